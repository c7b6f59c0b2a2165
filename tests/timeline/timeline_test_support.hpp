/*
 * Provides a hand-driven progressor, an event that logs its hooks and replacements for the random
 * source. The data object given to an event carries the recorder and the goal, and the event
 * passes both on to the progressors it creates. Events and their progressors thus write into one
 * text in the order in which things happen. The recorder is held as a plain pointer throughout, so
 * it has to outlive whatever writes to it.
 */
#pragma once
// Events, progressors and helpers shared by the timeline tests.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "timeline/timeline.hpp"

namespace sumfire::timeline::testing {

struct TestGame {
  std::string name = "game";
};

// Appends "entry|" lines; the whole sequence is compared as one string.
struct Recorder {
  std::string text;
  // Subscriptions that record into this recorder; they end with it.
  std::vector<engine::Subscription> tokens;
  void Add(const std::string& entry) { text += entry + "|"; }
};

// Has no source of progress of its own: tests call UpdateValue() on it directly. The recorder and
// the state are borrowed and may both be null, in which case it stays silent.
class CounterProgressor final : public BaseTimelineEventProgressor {
 public:
  CounterProgressor(std::string name, int goal, Recorder* recorder,
                    const TimelineState<TestGame>* state)
      : BaseTimelineEventProgressor(goal),
        _name(std::move(name)),
        _recorder(recorder),
        _state(state) {}
  std::string ProgressorName() const override { return _name; }
  void StartProgressor(const std::string& optionalValueStrings) override {
    // Gives, for example, "A.Counter.start(opt,startKey=1)". Reading the key at this moment shows
    // whether start keys were set before the progressors start.
    if (_recorder)
      _recorder->Add(_name + ".start(" + optionalValueStrings +
                     ",startKey=" + (_state && _state->GetKey("startKey") ? "1" : "0") + ")");
  }
  void EndProgressor() override {
    if (_recorder) _recorder->Add(_name + ".end");
  }

 private:
  std::string _name;
  Recorder* _recorder;
  const TimelineState<TestGame>* _state;
};

// The goal goes to every progressor LogEvent creates from this data, so two progressors of one
// event share it.
struct LogEventData : BaseTimelineEventData {
  std::string name = "E";
  Recorder* recorder = nullptr;
  int goal = 2;
};

// Records its hooks; supports progressors named "Counter*".
class LogEvent : public BaseTimelineEvent<LogEventData, TestGame> {
 public:
  // Does nothing before Setup has supplied the data, or when the data has no recorder.
  void Add(const std::string& entry) {
    if (EventData() && EventData()->recorder)
      EventData()->recorder->Add(EventData()->name + "." + entry);
  }
  // The first created progressor, as the concrete class.
  CounterProgressor* Counter(std::size_t index = 0) const {
    // The cast relies on CreateSupportedProgressor handing out CounterProgressors only. The result
    // is not owning, so it is valid only while something else holds the progressor.
    auto all = GetProgressors();
    return index < all.size() ? static_cast<CounterProgressor*>(all[index].get()) : nullptr;
  }
  using BaseTimelineEvent::EndEvent;

 protected:
  void PreActivate(timeline::TimelineState<TestGame>&,
                   const std::shared_ptr<LogEventData>&) override {
    Add("preActivate");
  }
  void EventActivated() override { Add("activated"); }
  std::shared_ptr<BaseTimelineEventProgressor> CreateSupportedProgressor(
      const std::string& progressorName) override {
    // A prefix test: "CounterNever" passes, while "Unknown" gives null and is thereby marked as
    // unsupported.
    if (progressorName.rfind("Counter", 0) != 0) return nullptr;
    return std::make_shared<CounterProgressor>(EventData()->name + "." + progressorName,
                                               EventData()->goal, EventData()->recorder,
                                               &TimelineState());
  }
  void ExecuteEndingTypeEffect(const std::optional<std::string>& endingType) override {
    // Logging endKey here shows whether the end keys were set before the effect runs.
    Add("effect(" + endingType.value_or("none") +
        ",endKey=" + (TimelineState().GetKey("endKey") ? "1" : "0") + ")");
  }
  void EventDeactivated() override { Add("deactivated"); }
};

// A second class, to tell chosen events apart by class.
class OtherEvent final : public LogEvent {};

inline std::shared_ptr<LogEventData> MakeData(const std::string& name,
                                              Recorder* recorder = nullptr) {
  auto data = std::make_shared<LogEventData>();
  data->name = name;
  data->recorder = recorder;
  return data;
}

inline PotentialEvent Potential(const std::string& name, Recorder* recorder = nullptr) {
  return PotentialEvent::Create<LogEvent>(MakeData(name, recorder));
}

inline std::string NameOf(const std::shared_ptr<ITimelineEvent>& event) {
  // Gives "?" for a null event, another class or an event without data, so a comparison fails
  // instead of crashing.
  auto* log = dynamic_cast<LogEvent*>(event.get());
  return log && log->EventData() ? log->EventData()->name : std::string("?");
}
inline std::string NameOf(const std::shared_ptr<IReadableTimelineEvent>& event) {
  auto* log = dynamic_cast<LogEvent*>(event.get());
  return log && log->EventData() ? log->EventData()->name : std::string("?");
}

// Replaces the engine's shared random source for a test and restores a seeded one after.
class ScopedSharedRandom {
 public:
  explicit ScopedSharedRandom(std::unique_ptr<engine::IRandomSource> source) {
    engine::Random::SetShared(std::move(source));
  }
  explicit ScopedSharedRandom(std::uint64_t seed) { engine::Random::SeedShared(seed); }
  ~ScopedSharedRandom() { engine::Random::SeedShared(20261222); }
  ScopedSharedRandom(const ScopedSharedRandom&) = delete;
  ScopedSharedRandom& operator=(const ScopedSharedRandom&) = delete;
};

// Gives the listed values from Value() in turn (then repeats the last); Range maps the value.
class ScriptedRandom final : public engine::IRandomSource {
 public:
  explicit ScriptedRandom(std::vector<float> values) : _values(std::move(values)) {}
  float Value() override {
    ++draws;
    if (_values.empty()) return 0.0f;
    // Stays on the last value once the list is used up: {0.2, 0.9} gives 0.2, 0.9, 0.9. The empty
    // check above is needed because size() - 1 would wrap around.
    float v = _values[std::min(_next, _values.size() - 1)];
    ++_next;
    return v;
  }
  float Range(float min, float max) override { return min + (max - min) * Value(); }
  int Range(int min, int maxExclusive) override {
    // An empty range uses up no draw, so the count and the position in the list stay as they were.
    if (maxExclusive <= min) return min;
    int span = maxExclusive - min;
    int r = min + static_cast<int>(Value() * static_cast<float>(span));
    // With min 1 and maxExclusive 4, the value 0.5 gives 1 + 1 = 2. A scripted 1.0 would give 4,
    // which is outside the range, and is brought back to 3.
    return r >= maxExclusive ? maxExclusive - 1 : r;
  }
  int draws = 0;

 private:
  std::vector<float> _values;
  std::size_t _next = 0;
};

}  // namespace sumfire::timeline::testing
