/*
 * Supplies the literal strings that the XML reader matches nodes and attributes against, so a
 * changed string changes which level files can be read.
 */
#pragma once
// Element, attribute and value names of the timeline XML format.

namespace sumfire::timeline {

// XmlToTimeline matches element names with strcmp, so case and spelling count: an element written
// "conditionkey" is passed over as unknown, not read as "conditionKey".
struct TimelineInternalGlobals {
  static constexpr const char* NODE_EVENT = "event";
  static constexpr const char* NODE_EVENT_DEFAULT = "default";
  static constexpr const char* NODE_EVENT_CONDITION = "condition";
  static constexpr const char* NODE_EVENT_CONDITION_KEY = "conditionKey";
  static constexpr const char* ATTRIBUTE_EVENT_CONDITION_KEY_VALUE = "value";
  static constexpr const char* NODE_EVENT_INTERNAL_TYPE = "type";
  // Never looked up in the XML. It stands in for the type name when an event case has no type
  // element, so the reader's "No data parser found" message has something to show.
  static constexpr const char* CONST_EVENT_INTERNAL_DATA_TYPE_NONE_FOUND = "<No type node found>";
  static constexpr const char* NODE_EVENT_INTERNAL_DATA = "data";
  static constexpr const char* NODE_EVENT_INTERNAL_DATA_SET_KEY = "setKey";
  static constexpr const char* ATTRIBUTE_EVENT_INTERNAL_DATA_SET_KEY_TYPE = "type";
  static constexpr const char* CONST_EVENT_INTERNAL_DATA_SET_KEY_TYPE_START = "start";
  static constexpr const char* CONST_EVENT_INTERNAL_DATA_SET_KEY_TYPE_END = "end";
  static constexpr const char* ATTRIBUTE_EVENT_INTERNAL_DATA_SET_KEY_VALUE = "value";
  static constexpr const char* CONST_EVENT_INTERNAL_DATA_SET_KEY_VALUE_RANDOM = "random";
  static constexpr const char* NODE_EVENT_INTERNAL_DATA_PROGRESSOR = "progressor";
  static constexpr const char* ATTRIBUTE_EVENT_INTERNAL_DATA_PROGRESSOR_EVENT_END_TYPE =
      "eventEndType";
  static constexpr const char* CONST_EVENT_INTERNAL_DATA_PROGRESSOR_EVENT_END_TYPE_NONE = "none";
  // The same text is also an attribute name below. This one is a value of eventEndType, so the two
  // constants must be changed independently.
  static constexpr const char* CONST_EVENT_INTERNAL_DATA_PROGRESSOR_EVENT_END_TYPE_AT_VALUE =
      "atValue";
  // An attribute of the progressor element, unlike the "setKey" element above that shares its
  // spelling.
  static constexpr const char* ATTRIBUTE_EVENT_INTERNAL_DATA_PROGRESSOR_SET_KEY = "setKey";
  static constexpr const char* ATTRIBUTE_EVENT_INTERNAL_DATA_PROGRESSOR_KEY_VALUE = "keyValue";
  static constexpr const char* ATTRIBUTE_EVENT_INTERNAL_DATA_PROGRESSOR_AT_VALUE = "atValue";
  static constexpr const char* ATTRIBUTE_EVENT_INTERNAL_DATA_PROGRESSOR_VALUE = "value";
  static constexpr const char* NODE_EVENT_INTERNAL_DATA_ENDING_TYPE = "endingType";
};

}  // namespace sumfire::timeline
