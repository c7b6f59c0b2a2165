#pragma once
// A readable outline of a timeline XML text, read without event-specific parsers: every event
// type name is accepted and only the common parts of the data (keys, progressors, ending type)
// are shown. For checking level files; failures are the reader's own messages.

#include <string>
#include <string_view>
#include <vector>

namespace sumfire::timeline {

// One line per slot and one per conditional case. Throws TimelineXmlException.
std::vector<std::string> OutlineTimelineXml(std::string_view xmlString);

}  // namespace sumfire::timeline
