// Feeds arbitrary bytes as level timeline XML to the outline reader and to the typed reader,
// then walks the timeline that was read up to its end and back, driving every progressor past
// its goal. Reading may only fail with TimelineXmlException; both readers must agree on
// whether the text is a timeline and on its number of slots.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "timeline/timeline.hpp"
#include "timeline/timeline_outline.hpp"
#include "timeline/xml_to_timeline.hpp"

namespace {

using namespace sumfire::timeline;

struct FuzzGame {};

struct StepData final : BaseTimelineEventData {
  int goal = 1;
};

class StepProgressor final : public BaseTimelineEventProgressor {
 public:
  explicit StepProgressor(int goal) : BaseTimelineEventProgressor(goal) {}
  std::string ProgressorName() const override { return "Step"; }
  void StartProgressor(const std::string&) override { started = true; }
  void EndProgressor() override { started = false; }
  bool started = false;
};

// Supports progressors whose name starts with "Step"; every created progressor is kept so that
// the walk can drive it.
class StepEvent : public BaseTimelineEvent<StepData, FuzzGame> {
 protected:
  std::shared_ptr<BaseTimelineEventProgressor> CreateSupportedProgressor(
      const std::string& progressorName) override {
    if (progressorName.rfind("Step", 0) != 0) return nullptr;
    return std::make_shared<StepProgressor>(EventData() ? EventData()->goal : 1);
  }
};
class OtherEvent final : public StepEvent {};

// Reads an optional <goal> child (0..16); "Other" names the second event class.
class StepParser final : public BaseTimelineEventDataParser {
 public:
  explicit StepParser(bool other) : _other(other) {}

 protected:
  std::shared_ptr<BaseTimelineEventData> ParseFromXmlSpecificDataNode(
      const pugi::xml_node& node, TimelineEventType& type) override {
    auto data = std::make_shared<StepData>();
    if (const pugi::xml_node goal = node.child("goal"))
      data->goal = std::clamp(xml::ParseInteger(xml::InnerText(goal)).value_or(1), 0, 16);
    type = _other ? TimelineEventType::Of<OtherEvent>() : TimelineEventType::Of<StepEvent>();
    return data;
  }

 private:
  bool _other;
};

const DataParserGetter kParsers = [](const std::string& typeName) {
  return std::make_shared<StepParser>(typeName == "Other");
};

void Walk(Timeline<FuzzGame>& timeline) {
  const int slots = static_cast<int>(timeline.EventSlots().size());
  for (int step = 0; step <= slots; ++step) {
    timeline.Up();
    std::shared_ptr<ITimelineEvent> event = timeline.CurrentEvent();
    if (!event) continue;
    for (const auto& progressor : event->GetProgressors()) {
      for (std::int32_t value = 0; value <= progressor->GoalValue() + 1; ++value) {
        progressor->UpdateValue(value);
        if (!event->IsActive()) break;
      }
      if (!event->IsActive()) break;
    }
  }
  if (timeline.TimelinePosition() != std::max(slots - 1, -1)) __builtin_trap();
  for (int step = 0; step <= slots; ++step) timeline.Down();
  if (timeline.TimelinePosition() != -1) __builtin_trap();
  timeline.Release();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sumfire::engine::Log::SetConsoleEnabled(false);
  sumfire::engine::Random::SeedShared(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  bool outlined = false;
  std::size_t outlinedSlots = 0;
  try {
    for (const std::string& line : OutlineTimelineXml(text))
      if (line.rfind("event ", 0) == 0) ++outlinedSlots;
    outlined = true;
  } catch (const TimelineXmlException&) {
  }

  FuzzGame game;
  std::shared_ptr<Timeline<FuzzGame>> timeline;
  try {
    timeline = XmlToTimeline::ParseXml<FuzzGame>(&game, text, kParsers);
  } catch (const TimelineXmlException&) {
    if (outlined) __builtin_trap();  // the outline accepted what the typed reader refused
    return 0;
  }
  if (!outlined || timeline->EventSlots().size() != outlinedSlots) __builtin_trap();
  Walk(*timeline);
  return 0;
}
