/*
 * Feeds small XML texts to the timeline reader and checks the resulting slots, conditions, keys
 * and progressors, or the exact failure message. A small parser handles the event types Log and
 * Other, so the common elements are tested without real game events. Most tests go through Parse()
 * and then look at the default data of a slot. The last ones cover the size limit, entities, very
 * deep nesting and the basic value parsers.
 */
#include "timeline/xml_to_timeline.hpp"

#include <gtest/gtest.h>

#include <map>

#include "timeline_test_support.hpp"

namespace sumfire::timeline::testing {
namespace {

// Reads <name> into the event's data and names LogEvent (or OtherEvent for "Other").
class LogEventParser final : public BaseTimelineEventDataParser {
 public:
  explicit LogEventParser(bool other = false) : _other(other) {}

 protected:
  // Only the event's own part is read here; common elements such as setKey are left to the reader.
  // The class is returned through `type`, and a missing name gives an empty string.
  std::shared_ptr<BaseTimelineEventData> ParseFromXmlSpecificDataNode(
      const pugi::xml_node& node, TimelineEventType& type) override {
    auto data = std::make_shared<LogEventData>();
    data->name = node.child_value("name");
    type = _other ? TimelineEventType::Of<OtherEvent>() : TimelineEventType::Of<LogEvent>();
    return data;
  }

 private:
  bool _other;
};

// Returning null is how an unknown type is reported, and the reader turns it into its "No data
// parser found" message.
DataParserGetter Parsers() {
  return [](const std::string& type) -> std::shared_ptr<BaseTimelineEventDataParser> {
    if (type == "Log") return std::make_shared<LogEventParser>();
    if (type == "Other") return std::make_shared<LogEventParser>(true);
    return nullptr;
  };
}

std::shared_ptr<Timeline<TestGame>> Parse(const std::string& xml, TestGame* game = nullptr) {
  return XmlToTimeline::ParseXml<TestGame>(game, xml, Parsers());
}

// Returns a fixed text when parsing succeeds, so that a missing failure shows up in the
// comparison. Exceptions of other types pass through and fail the test.
std::string FailureOf(const std::string& xml) {
  try {
    Parse(xml);
  } catch (const TimelineXmlException& e) {
    return e.what();
  }
  return "<no failure>";
}

// The cast is valid because both parsers in this file create LogEventData.
std::shared_ptr<LogEventData> DefaultData(const std::shared_ptr<Timeline<TestGame>>& timeline,
                                          std::size_t slot) {
  return std::static_pointer_cast<LogEventData>(
      timeline->EventSlots().at(slot)->DefaultPotentialEvent().Data);
}

// A complete, valid case body. Wrapping it in faulty structure leaves that structure as the only
// possible reason for a failure.
const char* const kCase = "<type>Log</type><data><name>x</name></data>";

TEST(XmlToTimelineTest, FailureMessagesNameTheEventNumber) {
  const std::string caseBody = kCase;
  struct Case {
    std::string xml;
    std::string message;
  };
  // The number is the zero-based index among the event elements: with notes in between, the second
  // event is still number 1. The doubled dots come from messages that end in a dot before the
  // event number is added.
  const std::vector<Case> cases = {
      {"<t><event><condition><conditionKey>k</conditionKey>" + caseBody +
           "</condition></event></t>",
       "Condition Event came before Default event.. Event number 0"},
      {"<t><event><default>" + caseBody + "</default><default>" + caseBody +
           "</default></event></t>",
       "Event may only have 1 default node.. Event number 0"},
      {"<t><event><default>" + caseBody + "</default><condition>" + caseBody +
           "</condition></event></t>",
       "Condition Event given without conditionKey nodes.. Event number 0"},
      {"<t><event><default>" + caseBody + "</default></event><event><other/></event></t>",
       "Timeline could not add event due to it not having a default nor condition tags.. Event "
       "number 1"},
      {"<t><event><default><type>Log</type></default></event></t>",
       "No data node given to the event. Event number 0"},
      {"<t><event><default><type>Nope</type><data/></default></event></t>",
       "No data parser found for the event type Nope. Event number 0"},
      {"<t><event><default><data/></default></event></t>",
       "No data parser found for the event type <No type node found>. Event number 0"},
      // Children of the root other than "event" do not count.
      {"<t><note/><event><default>" + caseBody + "</default></event><note/><event/></t>",
       "Timeline could not add event due to it not having a default nor condition tags.. Event "
       "number 1"},
      // A missing data element is reported before a missing parser.
      {"<t><event><default><type>Nope</type></default></event></t>",
       "No data node given to the event. Event number 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(FailureOf(c.xml), c.message);
  }
}

// Where type or data occurs more than once, the last one counts. "Nope" has no parser, so the test
// would fail if the reader looked up the first type as well.
TEST(XmlToTimelineTest, ReadsSlotsConditionsAndTheLastTypeAndData) {
  TestGame game;
  auto timeline = Parse(
      "<level>"
      "  <event><default><type>Log</type><data><name>first</name></data></default></event>"
      "  <comment>ignored</comment>"
      "  <event>"
      "    <default><type>Nope</type><type>Log</type><data><name>old</name></data>"
      "             <data><name>plain</name></data></default>"
      "    <condition><conditionKey>won</conditionKey><conditionKey value=' FALSE "
      "'>lost</conditionKey>"
      "               <type>Other</type><data><name>bonus</name></data></condition>"
      "    <unknown/>"
      "  </event>"
      "</level>",
      &game);
  ASSERT_EQ(timeline->EventSlots().size(), 2u);
  EXPECT_EQ(timeline->Game(), &game);
  EXPECT_EQ(timeline->TimelinePosition(), -1);
  EXPECT_EQ(DefaultData(timeline, 0)->name, "first");
  EXPECT_EQ(DefaultData(timeline, 1)->name, "plain");
  const auto& conditional = timeline->EventSlots()[1]->ConditionalPotentialEvents();
  ASSERT_EQ(conditional.size(), 1u);
  // A conditionKey without a value expects true, and ' FALSE ' is understood despite its spaces
  // and capitals.
  EXPECT_EQ(conditional[0].KeyConditions,
            (std::vector<TimelineKeyValue>{{"won", true}, {"lost", false}}));
  EXPECT_EQ(conditional[0].PotentialEvent.TimelineEventType, TimelineEventType::Of<OtherEvent>());

  // The parsed timeline runs: the conditional case is chosen once its key is set.
  timeline->Up();
  EXPECT_EQ(NameOf(timeline->CurrentEvent()), "first");
  // Both conditions now hold: "won" was just set, and "lost" was never set, which reads as false.
  timeline->TimelineState().SetKey("won", true);
  timeline->Up();
  EXPECT_EQ(NameOf(timeline->CurrentEvent()), "bonus");
}

// Only a spelling of false makes a condition expect false. Anything the reader does not
// understand, including "0" and an empty value, falls back to true.
TEST(XmlToTimelineTest, ConditionKeyValues) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},  // no attribute
      {" value='true'", true},
      {" value='FALSE'", false},
      {" value='  false\t'", false},
      {" value='False'", false},
      {" value='no'", true},  // not a truth value: expects true
      {" value='0'", true},
      {" value=''", true},
  };
  for (const auto& [attribute, expected] : cases) {
    SCOPED_TRACE(attribute);
    auto timeline =
        Parse(std::string("<t><event><default>") + kCase + "</default><condition><conditionKey" +
              attribute + ">k</conditionKey>" + kCase + "</condition></event></t>");
    const auto& conditions =
        timeline->EventSlots()[0]->ConditionalPotentialEvents().at(0).KeyConditions;
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0], (TimelineKeyValue{"k", expected}));
  }
}

std::shared_ptr<LogEventData> ParseData(const std::string& dataChildren) {
  auto timeline = Parse("<t><event><default><type>Log</type><data><name>n</name>" + dataChildren +
                        "</data></default></event></t>");
  return DefaultData(timeline, 0);
}

// Only the exact, lower-case "end" selects the end keys; any other type leaves a start key. Keys
// of one kind keep their document order, as a and c do around b.
TEST(XmlToTimelineTest, SetKeyAttributes) {
  struct Case {
    std::string xml;
    std::vector<TimelineKeyValue> start, end;
  };
  const std::vector<Case> cases = {
      {"<setKey>a</setKey>", {{"a", true}}, {}},
      {"<setKey type='end' value='false'>a</setKey>", {}, {{"a", false}}},
      {"<setKey type='start' value='False'>a</setKey>", {{"a", false}}, {}},
      {"<setKey type='END'>a</setKey>", {{"a", true}}, {}},  // not "end": a start key
      {"<setKey type='later' value='maybe'>a</setKey>", {{"a", true}}, {}},
      {"<setKey>a</setKey><setKey type='end'>b</setKey><setKey>c</setKey>",
       {{"a", true}, {"c", true}},
       {{"b", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto data = ParseData(c.xml);
    EXPECT_EQ(data->KeysToSetStartEvent(), c.start);
    EXPECT_EQ(data->KeysToSetEndEvent(), c.end);
  }
}

TEST(XmlToTimelineTest, RandomSetKeyDrawsOnceWhileParsing) {
  for (float drawn : {0.2f, 0.9f}) {
    // The scope object below owns the source. This plain pointer only reads the draw count and is
    // valid until the end of the loop body.
    auto* source = new ScriptedRandom({drawn});
    ScopedSharedRandom random{std::unique_ptr<engine::IRandomSource>(source)};
    auto data = ParseData("<setKey value='random'>r</setKey>");
    EXPECT_EQ(source->draws, 1);
    // The draw is compared with 0.5, so 0.2 stores false and 0.9 stores true. The stored value is
    // then fixed for this timeline, as the draw happens while parsing and not when the event
    // starts.
    EXPECT_EQ(data->KeysToSetStartEvent(), (std::vector<TimelineKeyValue>{{"r", drawn > 0.5f}}));
  }
}

// The fallbacks differ by attribute. An unreadable atValue becomes 0 and not the goal, which
// applies only when the attribute is absent. An unreadable keyValue becomes false, whereas an
// unreadable value on setKey becomes true.
TEST(XmlToTimelineTest, ProgressorAttributes) {
  struct Case {
    std::string xml;
    EventEndType endType;
    int atValue;
    TimelineKeyValue key;
    std::string optional;
  };
  const int goal = EventProgressorData::VALUE_AT_GOAL;
  const std::vector<Case> cases = {
      {"<progressor>KillsProgressor</progressor>", EventEndType::AtGoalReach, goal, {}, ""},
      {"<progressor eventEndType='atValue' atValue='3'>P</progressor>",
       EventEndType::AtHitValue,
       3,
       {},
       ""},
      {"<progressor eventEndType='none'>P</progressor>", EventEndType::None, goal, {}, ""},
      {"<progressor eventEndType='NONE'>P</progressor>", EventEndType::AtGoalReach, goal, {}, ""},
      {"<progressor atValue='abc'>P</progressor>", EventEndType::AtGoalReach, 0, {}, ""},
      {"<progressor atValue=' -7 '>P</progressor>", EventEndType::AtGoalReach, -7, {}, ""},
      {"<progressor setKey='k'>P</progressor>", EventEndType::AtGoalReach, goal, {"k", true}, ""},
      {"<progressor setKey='k' keyValue='FALSE'>P</progressor>",
       EventEndType::AtGoalReach,
       goal,
       {"k", false},
       ""},
      {"<progressor setKey='k' keyValue='yes'>P</progressor>",
       EventEndType::AtGoalReach,
       goal,
       {"k", false},
       ""},
      {"<progressor value='12,3'>P</progressor>", EventEndType::AtGoalReach, goal, {}, "12,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // The optional value is passed on as plain text, so "12,3" arrives with its comma and is not
    // split or converted.
    auto all = ParseData(c.xml)->GetAllEventProgressorData();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].EndEventType, c.endType);
    EXPECT_EQ(all[0].ValueToSetKeyAt, c.atValue);
    EXPECT_EQ(all[0].KeyValuePairToSet, c.key);
    EXPECT_EQ(all[0].OptionalStringValue, c.optional);
  }
  EXPECT_EQ(ParseData("<progressor>KillsProgressor</progressor>")
                ->GetAllEventProgressorData()[0]
                .ProgressorName,
            "KillsProgressor");
}

TEST(XmlToTimelineTest, EndingTypeLaterOverwritesAndOtherChildrenAreLeftAlone) {
  auto data =
      ParseData("<endingType>first</endingType><custom>x</custom><endingType>last</endingType>");
  EXPECT_EQ(data->EndingType, std::optional<std::string>("last"));
  // Having no ending type is different from having an empty one, so the optional must hold
  // nothing.
  EXPECT_EQ(ParseData("")->EndingType, std::nullopt);
  EXPECT_EQ(data->name, "n");
}

TEST(XmlToTimelineTest, MalformedAndOversizedTextsAreRefusedClearly) {
  EXPECT_NE(FailureOf("<t><event>").find("Timeline XML could not be read"), std::string::npos);
  EXPECT_NE(FailureOf("").find("Timeline XML could not be read"), std::string::npos);

  std::string big = "<t>";
  // The tags add 7 bytes to a filling that already has the full permitted size, so the text is
  // just over the limit.
  big.append(XmlToTimeline::MAX_XML_BYTES, ' ');
  big += "</t>";
  EXPECT_EQ(FailureOf(big), "Timeline XML of " + std::to_string(big.size()) +
                                " bytes is larger than the limit of 4194304 bytes");
  // Exactly at the limit is still read.
  std::string limit = "<t></t>";
  // Fills up with blanks after the root element, which remain valid XML. A root without events
  // then gives an empty timeline and no failure.
  limit.append(XmlToTimeline::MAX_XML_BYTES - limit.size(), ' ');
  EXPECT_TRUE(Parse(limit)->EventSlots().empty());
}

TEST(XmlToTimelineTest, DocumentTypeDefinitionsAndExternalEntitiesAreNotResolved) {
  // An external entity pointing at a file that exists on every test machine: the reader must
  // neither read the file nor expand the entity.
  const std::string source = SUMFIRE_TEST_SOURCE_DIR "/xml_to_timeline_test.cpp";
  // Uses two entities because they could go wrong separately: one would need a file to be read,
  // the other only text from the document itself.
  const std::string xml =
      "<?xml version='1.0'?>"
      "<!DOCTYPE t [<!ENTITY ext SYSTEM 'file://" +
      source +
      "'><!ENTITY inner 'expanded'>]>"
      "<t><event><default><type>Log</type><data><name>&ext;&inner;</name></data></default></"
      "event></t>";
  auto timeline = Parse(xml);
  const std::string name = DefaultData(timeline, 0)->name;
  // This very file is the entity's target and contains "TEST(", so finding it in the name would
  // mean that the file had been read.
  EXPECT_EQ(name.find("TEST("), std::string::npos);
  EXPECT_EQ(name.find("expanded"), std::string::npos);
  EXPECT_EQ(name, "&ext;&inner;");
}

TEST(XmlToTimelineTest, DeeplyNestedTextDoesNotExhaustTheStack) {
  std::string nested;
  // Deep enough that a reader calling itself once per level would be likely to run out of stack.
  const int depth = 200000;
  for (int i = 0; i < depth; ++i) nested += "<b>";
  nested += "Log";
  for (int i = 0; i < depth; ++i) nested += "</b>";
  auto timeline =
      Parse("<t><event><default><type>" + nested + "</type><data/></default></event></t>");
  // The type is found under all the nesting, because a failed parser lookup would have thrown
  // before this line.
  EXPECT_EQ(timeline->EventSlots().size(), 1u);
}

TEST(XmlTruthValueTest, ReadsTrueAndFalseOnly) {
  EXPECT_EQ(xml::ParseTruthValue(" TRUE "), std::optional<bool>(true));
  EXPECT_EQ(xml::ParseTruthValue("fAlSe"), std::optional<bool>(false));
  EXPECT_EQ(xml::ParseTruthValue("yes"), std::nullopt);
  EXPECT_EQ(xml::ParseTruthValue("1"), std::nullopt);
  EXPECT_EQ(xml::ParseInteger("2147483647"), std::optional<int>(2147483647));
  // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
  // applied.
  EXPECT_EQ(xml::ParseInteger("-2147483648"), std::optional<int>(-2147483647 - 1));
  // One above the largest int gives no value instead of wrapping or stopping at the limit.
  EXPECT_EQ(xml::ParseInteger("2147483648"), std::nullopt);
  EXPECT_EQ(xml::ParseInteger("3.0"), std::nullopt);
  EXPECT_EQ(xml::ParseInteger("+"), std::nullopt);
}

}  // namespace
}  // namespace sumfire::timeline::testing
