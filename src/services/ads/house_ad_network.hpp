#pragma once
// The advertising network the game talks to: a local network of our own that serves house
// ads (a math tip or a card of the game's art) and never downloads anything. A placement
// "loads" for a settable time after the network starts and after each of its shows, then is
// ready. A show runs on the engine clock (unscaled) with a visible countdown: a rewarded show
// is finished only when its countdown ends, closing it earlier skips it; an interstitial may
// be closed once a short lock time has passed. A screen (ui/ads) draws the running show.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/application.hpp"
#include "engine/core/event.hpp"
#include "engine/core/lifetime.hpp"

namespace sumfire::services {

enum class AdShowResult : std::int32_t { Finished = 0, Skipped = 1, Failed = 2 };
const char* ToString(AdShowResult result);

struct HouseAdSettings {
  // Time from the start (and from the end of each show) until a placement is ready again.
  double LoadDelaySeconds = 1.5;
  double RewardedSeconds = 5.0;
  double InterstitialSeconds = 5.0;
  // An interstitial takes no close before this much of it has run.
  double InterstitialClosableAfterSeconds = 2.0;
};

// One ad on screen.
class HouseAdShow {
 public:
  HouseAdShow(std::string placement, bool rewarded, double startTime, double duration,
              double closableAfter, std::int32_t cardIndex);

  const std::string& Placement() const { return _placement; }
  bool IsRewarded() const { return _rewarded; }
  double Duration() const { return _duration; }
  // Which card of the house ads is shown (the screen picks its text and picture with it).
  std::int32_t CardIndex() const { return _cardIndex; }
  double Elapsed(double now) const;
  double Remaining(double now) const;
  // Whole seconds left, as the countdown shows them (rounded up).
  std::int32_t CountdownSeconds(double now) const;
  bool CanClose(double now) const;
  bool IsOver() const { return _result.has_value(); }
  const std::optional<AdShowResult>& Result() const { return _result; }

 private:
  friend class HouseAdNetwork;
  std::string _placement;
  bool _rewarded;
  double _startTime;
  double _duration;
  double _closableAfter;
  std::int32_t _cardIndex;
  std::optional<AdShowResult> _result;
  std::function<void(AdShowResult)> _callback;
};

class HouseAdNetwork {
 public:
  static constexpr std::int32_t CARD_COUNT = 6;
  // The placements the network serves: rewarded shows and interstitials.
  static constexpr const char* REWARDED_PLACEMENT = "rewardedVideo";
  static constexpr const char* INTERSTITIAL_PLACEMENT = "interstitial";

  // The one network of the run.
  static HouseAdNetwork& Instance();
  // A fresh network (tests).
  static void Reset();

  HouseAdNetwork();
  ~HouseAdNetwork();
  HouseAdNetwork(const HouseAdNetwork&) = delete;
  HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

  void SetSettings(const HouseAdSettings& settings) { _settings = settings; }
  const HouseAdSettings& Settings() const { return _settings; }
  // The application whose engine clock and tasks the network runs on, held weakly (the scene
  // that shows the ads hands it; the last one handed wins).
  void AttachTo(engine::Application& app) { _app = app.Weak(); }
  // The clock the network runs on: the engine time of the attached application unless set.
  void SetClock(std::function<double()> clock) { _clock = std::move(clock); }
  double Now() const;

  // Starts loading every placement. Later calls keep the first identifier.
  void Initialize(const std::string& gameID, bool testMode);
  bool IsInitialized() const { return _initialized; }
  const std::string& GameID() const { return _gameID; }
  bool IsTestMode() const { return _testMode; }
  // A known placement that has loaded, while nothing is showing.
  bool IsReady(const std::string& placement) const;
  bool IsShowing() const { return _current != nullptr; }
  const std::shared_ptr<HouseAdShow>& CurrentShow() const { return _current; }

  // Shows the placement; the callback gets the result when it ends. A placement that is not
  // ready (or no attached application and no clock) ends at once with Failed.
  void Show(const std::string& placement, std::function<void(AdShowResult)> callback);
  // Closes the running show: Finished once its countdown is over, else Skipped. Refused (false)
  // while the show may not be closed yet.
  bool Close();
  // Ends the running show when its countdown is over (run every frame while showing).
  void Tick();

  // Raised when a show begins (the screen builds itself) and when it ends.
  engine::Event<const std::shared_ptr<HouseAdShow>&>& ShowStartedEvent() { return _showStarted; }
  engine::Event<const std::shared_ptr<HouseAdShow>&>& ShowEndedEvent() { return _showEnded; }

 private:
  void End(AdShowResult result);

  engine::LifeToken _life;
  HouseAdSettings _settings;
  std::weak_ptr<engine::Application> _app;
  std::function<double()> _clock;
  bool _initialized = false;
  bool _testMode = false;
  std::string _gameID;
  std::map<std::string, double> _readyAt;
  std::shared_ptr<HouseAdShow> _current;
  std::int32_t _nextCard = 0;
  engine::EventSource<const std::shared_ptr<HouseAdShow>&> _showStarted;
  engine::EventSource<const std::shared_ptr<HouseAdShow>&> _showEnded;
};

}  // namespace sumfire::services
