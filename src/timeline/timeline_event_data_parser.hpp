#pragma once
// Reads the data element of one timeline event: the concrete parser reads the event's own
// children and names the event class, the base reads keys, progressors and the ending type.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "timeline/timeline_event.hpp"

namespace sumfire::timeline {

class BaseTimelineEventDataParser {
 public:
  virtual ~BaseTimelineEventDataParser() = default;

  // The event-specific part, then every setKey, progressor and endingType child in order.
  std::shared_ptr<BaseTimelineEventData> ParseFromXmlDataNode(const pugi::xml_node& xmlDataNode,
                                                              TimelineEventType& timelineEventType);

 protected:
  // Creates the event's data object (of the event's own data class), fills it from the
  // event-specific children and names the event class.
  virtual std::shared_ptr<BaseTimelineEventData> ParseFromXmlSpecificDataNode(
      const pugi::xml_node& xmlDataNode, TimelineEventType& timelineEventType) = 0;
};

namespace xml {
// "true" / "false", letter case and surrounding blanks ignored; none for anything else.
std::optional<bool> ParseTruthValue(std::string_view text);
// A decimal 32-bit integer with an optional sign and surrounding blanks; none otherwise.
std::optional<int> ParseInteger(std::string_view text);
// The text of the node and all its descendants, in document order.
std::string InnerText(const pugi::xml_node& node);
}  // namespace xml

}  // namespace sumfire::timeline
