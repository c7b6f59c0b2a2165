#pragma once
// A static database text as JSON: {"version": N, "database": NODE, "records": [{"id": ...,
// "properties": NODE}, ...]} where a NODE is {"values": {...}, "nodes": {...}}, maps in
// insertion order.

#include <iosfwd>
#include <string>
#include <string_view>

namespace sumfire::data {

std::string DumpDatabaseJson(std::string_view databaseText);
// The same, written to the stream record by record.
void WriteDatabaseJson(std::string_view databaseText, std::ostream& out);

}  // namespace sumfire::data
