#pragma once
// Reads a timeline from XML: one "event" element per slot, each with a "default" event case and
// any number of "condition" cases. The caller maps event type names to data parsers.
//
// The reader never resolves document type definitions or external entities (references to
// unknown entities stay literal text), and refuses texts larger than MAX_XML_BYTES.

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "timeline/timeline.hpp"
#include "timeline/timeline_event_data_parser.hpp"

namespace sumfire::timeline {

// Every failure of reading a timeline; the message is the one shown to the content author.
class TimelineXmlException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Event type name -> its data parser; none for a name the caller does not know.
using DataParserGetter =
    std::function<std::shared_ptr<BaseTimelineEventDataParser>(const std::string& typeName)>;

class XmlToTimeline {
 public:
  static constexpr std::size_t MAX_XML_BYTES = 4u * 1024u * 1024u;

  // The slot's default event and its conditional events, as read from one "event" element.
  struct ParsedSlot {
    PotentialEvent defaultEvent;
    std::vector<ConditionalPotentialEventData> conditionalEvents;
  };

  template <typename T>
  static std::shared_ptr<Timeline<T>> ParseXml(T* game, std::string_view xmlString,
                                               const DataParserGetter& getDataParserForTypeMethod) {
    std::unique_ptr<pugi::xml_document> document = LoadDocument(xmlString);
    return ParseXml<T>(game, document->document_element(), getDataParserForTypeMethod);
  }

  // A new timeline (position -1, no keys) with one slot per "event" child of the root.
  template <typename T>
  static std::shared_ptr<Timeline<T>> ParseXml(T* game, const pugi::xml_node& root,
                                               const DataParserGetter& getDataParserForTypeMethod) {
    std::vector<ParsedSlot> parsed = ParseSlots(root, getDataParserForTypeMethod);
    auto timeline = std::make_shared<Timeline<T>>(game);
    for (auto& slot : parsed) timeline->EnqueueTimelineSlot({MakeSlot<T>(std::move(slot))});
    return timeline;
  }

  template <typename T>
  static std::shared_ptr<TimelineEventSlot<T>> ParseEventNodeToTimelineSlot(
      const pugi::xml_node& eventNode, const DataParserGetter& getDataParserForTypeMethod) {
    return MakeSlot<T>(ParseEventNode(eventNode, getDataParserForTypeMethod));
  }

  static PotentialEvent ParseNodeToPotentialEvent(
      const pugi::xml_node& eventCaseNode, const DataParserGetter& getDataParserForTypeMethod);

  // The untyped steps behind the templates.
  static std::unique_ptr<pugi::xml_document> LoadDocument(std::string_view xmlString);
  static ParsedSlot ParseEventNode(const pugi::xml_node& eventNode,
                                   const DataParserGetter& getDataParserForTypeMethod);
  // Every "event" child of the root; a failure names the index of the event element.
  static std::vector<ParsedSlot> ParseSlots(const pugi::xml_node& root,
                                            const DataParserGetter& getDataParserForTypeMethod);

 private:
  template <typename T>
  static std::shared_ptr<TimelineEventSlot<T>> MakeSlot(ParsedSlot parsed) {
    auto slot = std::make_shared<TimelineEventSlot<T>>(std::move(parsed.defaultEvent));
    for (auto& conditional : parsed.conditionalEvents)
      slot->AddConditionalEvent(std::move(conditional.PotentialEvent),
                                std::move(conditional.KeyConditions));
    return slot;
  }
};

}  // namespace sumfire::timeline
