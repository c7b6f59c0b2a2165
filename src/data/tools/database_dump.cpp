#include "data/tools/database_dump.hpp"

#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <vector>

#include "data/database/static_database.hpp"

namespace sumfire::data {

namespace {

// Keys of one node are unique, so entries are appended without the object's own (linear)
// look-up for an existing key, which made wide nodes quadratic.
void AppendEntry(nlohmann::ordered_json& object, const std::string& key,
                 nlohmann::ordered_json value) {
  auto& entries = object.get_ref<nlohmann::ordered_json::object_t&>();
  static_cast<std::vector<std::pair<const std::string, nlohmann::ordered_json>>&>(entries)
      .emplace_back(key, std::move(value));
}

nlohmann::ordered_json NodeJson(const Properties& node) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  nlohmann::ordered_json nodes = nlohmann::ordered_json::object();
  for (const auto& key : node.GetAllPropertyKeys())
    AppendEntry(values, key, node.GetProp(key).Value.value_or(""));
  for (const auto& key : node.GetAllHoldingPropertyKeys())
    AppendEntry(nodes, key, NodeJson(*node.FindChild(key)));
  AppendEntry(json, "values", std::move(values));
  AppendEntry(json, "nodes", std::move(nodes));
  return json;
}

// The pretty form of the value as it reads nested `depth` levels deep in a larger document.
void WriteNested(std::ostream& out, const nlohmann::ordered_json& json, std::size_t depth) {
  const std::string text =
      json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  const std::string newline = "\n" + std::string(depth * 2, ' ');
  std::size_t start = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos;
       start = at + 1, at = text.find('\n', start))
    out << std::string_view(text).substr(start, at - start) << newline;
  out << std::string_view(text).substr(start);
}

}  // namespace

void WriteDatabaseJson(std::string_view databaseText, std::ostream& out) {
  auto parsed = StaticDatabaseParser::Parse(databaseText);
  // Written record by record: a large table never exists twice as one JSON document.
  out << "{\n  \"version\": " << parsed.databaseProperties->GetProp("version").GetULong(0)
      << ",\n  \"database\": ";
  WriteNested(out, NodeJson(*parsed.databaseProperties), 1);
  out << ",\n  \"records\": ";
  if (parsed.records.empty()) {
    out << "[]";
  } else {
    out << "[";
    for (std::size_t i = 0; i < parsed.records.size(); ++i) {
      const auto& [id, node] = parsed.records[i];
      nlohmann::ordered_json record = nlohmann::ordered_json::object();
      AppendEntry(record, "id", id);
      AppendEntry(record, "properties", NodeJson(*node));
      out << (i == 0 ? "\n    " : ",\n    ");
      WriteNested(out, record, 2);
    }
    out << "\n  ]";
  }
  out << "\n}";
}

std::string DumpDatabaseJson(std::string_view databaseText) {
  std::ostringstream out;
  WriteDatabaseJson(databaseText, out);
  return out.str();
}

}  // namespace sumfire::data
