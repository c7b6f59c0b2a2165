#pragma once
// The part of the autoplay bot every mode shares: the frame loop, the look at the interface,
// the seeded, human-like taps on named buttons, the stuck report and the JSON lines.

#include <chrono>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "autoplay/autoplay.hpp"
#include "engine/core/random.hpp"
#include "scenes/ui_dump.hpp"

namespace sumfire::engine {
class Scene;
namespace ui {
class Text;
}
}  // namespace sumfire::engine

namespace sumfire::userdata {
class UserData;
}

namespace sumfire::autoplay {

using json = nlohmann::ordered_json;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to);
// The text without its spaces ("1 000" reads as "1000").
std::string Trimmed(std::string text);
// The wall clock in seconds (for the summary's wall_seconds).
double WallSeconds();
// The text of an active object of that name, or null.
engine::ui::Text* TextOf(const engine::Scene& scene, std::string_view objectName);
// The player's data of the active scene, read only (for the report fields); null when none.
userdata::UserData* PlayerData(engine::Application& app);
// "[A, B]" for the popup stack, for the log.
std::string PopupsText(const UiState& state);

// The bot's own random numbers, seeded by the run's seed only. Stream 0 is the bot's own;
// each versus player draws from a stream of their own.
class BotRandom {
 public:
  explicit BotRandom(std::uint64_t seed, std::uint64_t stream = 0)
      : _random(seed ^ 0x5EEDB07ull ^ (stream * 0x9E3779B97F4A7C15ull)) {}
  double Unit() { return _random.NextFloat01(); }
  double Between(double low, double high) { return low + (high - low) * Unit(); }
  int Below(int count) {
    return count <= 1 ? 0 : static_cast<int>(_random.NextU32() % static_cast<std::uint32_t>(count));
  }

 private:
  engine::Xoshiro128 _random;
};

class Driver;

// One finger: a tap on a named button after a human-like delay drawn from its own generator.
// While it waits, Wanted() names the button. With `text`, the tap happens only while the
// button still shows it.
class Finger {
 public:
  // `who` names the finger on the log when there is more than one ("player 2").
  Finger(std::uint64_t seed, std::uint64_t stream, std::string who = {})
      : random(seed, stream), _who(std::move(who)) {}

  BotRandom random;
  int taps = 0;

  void Want(Driver& driver, std::string name, std::optional<std::string> text = std::nullopt,
            double minDelay = 0.4, double maxDelay = 1.5);
  // The same for the nth tappable button of that name (0 the first), where several share it.
  void WantNth(Driver& driver, std::string name, int nth);
  const std::string& Wanted() const { return _wanted; }
  bool Due(double now) const { return _tapAt && now >= *_tapAt; }
  void Forget();
  // Taps the wanted button when its delay is over and it can be tapped; true on a tap.
  bool TapWhenDue(Driver& driver);

 private:
  std::string _who;
  std::string _wanted;
  std::optional<std::string> _wantedText;
  int _wantedNth = 0;
  std::optional<double> _tapAt;
  double _wantedSince = 0;
};

// The frame loop shared by every mode: advances the engine clock, measures the wall-clock
// time of each frame, and taps what the mode asks for.
class Driver {
 public:
  Driver(engine::Application& app, engine::ui::InputSystem& input, const AutoplayOptions& options,
         std::ostream& out)
      : app(app), input(input), options(options), out(out), hand(options.seed, 0) {}
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  engine::Application& app;
  engine::ui::InputSystem& input;
  const AutoplayOptions& options;
  std::ostream& out;
  Finger hand;  // the menus' and the campaign's finger
  BotRandom& random = hand.random;
  UiState state;
  double maxFrameMs = 0;    // whole run
  double frameMsSince = 0;  // since the last reset (one level)
  bool failed = false;
  double topSince = 0;  // when the scene or the top popup last changed
  bool fresh = false;   // the state was read after this frame
  std::string lastTapped;
  std::string lookedFor;  // the button a finger waits for, for the stuck report
  int taps = 0;           // by every finger

  static constexpr double kLookSeconds = 0.1;

  double Now() const;

  // One frame; false when the application quit. The interface is looked at ten times per
  // second of engine time (a player's eye is slower than that) and whenever a tap is due.
  bool Frame();
  void Look();

  // The interactable button of that name (the nth of them, 0 the first), or null.
  const UiButton* Ready(std::string_view name, int nth = 0) const;
  // The interactable button of that name showing that text (of several with one name, such
  // as the power-ups' buy buttons), or null.
  const UiButton* ReadyShowing(std::string_view name, std::string_view text) const;

  // The hand's tap on a named button (Finger::Want), its wish, and its tap when due.
  void Want(std::string name, std::optional<std::string> text = std::nullopt, double minDelay = 0.4,
            double maxDelay = 1.5) {
    hand.Want(*this, std::move(name), std::move(text), minDelay, maxDelay);
  }
  const std::string& Wanted() const { return hand.Wanted(); }
  void Forget() { hand.Forget(); }
  bool TapWhenDue() { return hand.TapWhenDue(*this); }

  // Another finger (a second player's): the interface is looked at when its tap is due, and
  // its wish is dropped with the hand's when the screen changes. It must outlive the frames.
  void AddFinger(Finger& finger) { _fingers.push_back(&finger); }

  // Taps the button after a delay, then waits (bounded) until the condition holds and lets
  // the interface settle for a few frames. False (and stuck) when it never does.
  // With `nth`, the nth tappable button of that name.
  bool TapAndWait(const std::string& name, const std::function<bool()>& done, int nth = 0);

  // Runs frames until `finished()` reaches the run's count, calling `step()` (which looks and
  // taps) after each. Stuck when the game quits, or when no `noun` finished for the stuck time
  // (a frame where `resting()` holds, such as one in the menu, counts as progress). True when
  // all were played.
  bool PlayRounds(const char* noun, const std::function<int()>& finished,
                  const std::function<void()>& step, const std::function<bool()>& resting = {});
  // The summary line: {"summary": true, key: count, "wall_seconds", "engine_seconds",
  // "max_frame_ms"}.
  json Summary(const char* key, int count, double wallStart) const;

  // Runs frames until the menu shows its Play button. False (and stuck) when it never does.
  bool WaitForMenu();

  // Reports the run as stuck (once), naming the scene, the popups and the button looked for.
  void Stuck(const std::string& why);

  // One JSON object on its own line of the output.
  void Print(const json& line);

 private:
  double _nextLook = 0;
  std::vector<Finger*> _fingers{&hand};
};

}  // namespace sumfire::autoplay
