/*
 * Checks the text outline made from timeline XML and the exception raised for XML that breaks the
 * rules. No event parser is passed in, so the outline has to come from the XML alone.
 */
#include "timeline/timeline_outline.hpp"

#include <gtest/gtest.h>

#include "timeline/xml_to_timeline.hpp"

namespace sumfire::timeline {
namespace {

TEST(TimelineOutlineTest, DescribesEverySlotWithoutEventParsers) {
  const auto lines = OutlineTimelineXml(
      "<level>"
      "<event><default><type>SpawnEnemies</type><data>"
      "  <setKey>started</setKey><setKey type='end' value='false'>fresh</setKey>"
      "  <progressor eventEndType='atValue' atValue='3' setKey='three'>KillsProgressor</progressor>"
      "  <endingType>win</endingType></data></default>"
      "  <condition><conditionKey "
      "value='false'>lost</conditionKey><type>Intro</type><data/></condition>"
      "</event>"
      "<event><default><type>Challenger</type><data><progressor "
      "value='x'>HitsProgressor</progressor>"
      "</data></default></event>"
      "</level>");
  // A setKey without type and value is a start key set to true, and a progressor without
  // eventEndType ends the event at its goal. With atValue='3' both the ending and the key "three"
  // are tied to 3.
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "event 0: SpawnEnemies; start keys started=true; end keys fresh=false; progressor "
                "KillsProgressor (ends the event at exactly 3; sets three=true at 3); ending type "
                "\"win\"",
                "  when lost=false: Intro",
                "event 1: Challenger; progressor HitsProgressor (ends the event at its goal; value "
                "\"x\")",
            }));
}

TEST(TimelineOutlineTest, ReportsTheReadersMessages) {
  try {
    OutlineTimelineXml(
        "<t><event><condition><conditionKey>k</conditionKey></condition></event></t>");
    // Without this, a call that returns normally would let the test pass.
    FAIL();
  } catch (const TimelineXmlException& e) {
    EXPECT_STREQ(e.what(), "Condition Event came before Default event.. Event number 0");
  }
}

}  // namespace
}  // namespace sumfire::timeline
