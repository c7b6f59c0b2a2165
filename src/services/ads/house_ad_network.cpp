/*
 * Runs one house ad at a time against a clock and reports how it ended. Initialize stamps both
 * placements with a time from which they are ready; Show turns a ready placement into the current
 * show. End is reached from Tick when the countdown is spent, or from Close, and it records the
 * result, stamps the placement again and calls back. A running show makes every placement not
 * ready, because IsReady looks at the same _current pointer.
 */
#include "services/ads/house_ad_network.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"

namespace sumfire::services {

namespace {
std::unique_ptr<HouseAdNetwork>& Slot() {
  static std::unique_ptr<HouseAdNetwork> network;
  return network;
}
}  // namespace

const char* ToString(AdShowResult result) {
  switch (result) {
    case AdShowResult::Finished:
      return "finished";
    case AdShowResult::Skipped:
      return "skipped";
    case AdShowResult::Failed:
      return "failed";
  }
  return "failed";
}

HouseAdShow::HouseAdShow(std::string placement, bool rewarded, double startTime, double duration,
                         double closableAfter, std::int32_t cardIndex)
    : _placement(std::move(placement)),
      _rewarded(rewarded),
      _startTime(startTime),
      _duration(duration),
      _closableAfter(closableAfter),
      _cardIndex(cardIndex) {}

// A clock that reads earlier than the start counts as nothing elapsed, so Remaining cannot exceed
// the duration.
double HouseAdShow::Elapsed(double now) const {
  return std::max(0.0, now - _startTime);
}

double HouseAdShow::Remaining(double now) const {
  return std::max(0.0, _duration - Elapsed(now));
}

std::int32_t HouseAdShow::CountdownSeconds(double now) const {
  // The small subtraction keeps rounding noise from adding a second: 3.0000000001 left shows 3,
  // while 2.1 left also shows 3.
  return static_cast<std::int32_t>(std::ceil(Remaining(now) - 1e-9));
}

bool HouseAdShow::CanClose(double now) const {
  // A rewarded show can always be closed (and is then not finished).
  return _rewarded || Elapsed(now) >= _closableAfter;
}

HouseAdNetwork& HouseAdNetwork::Instance() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<HouseAdNetwork>();
  return *slot;
}

void HouseAdNetwork::Reset() {
  Slot().reset();
}

HouseAdNetwork::HouseAdNetwork() = default;

HouseAdNetwork::~HouseAdNetwork() {
  _life.End();
}

double HouseAdNetwork::Now() const {
  // A set clock wins over the application. With neither, time stands still at 0.
  if (_clock) return _clock();
  const auto app = _app.lock();
  return app ? app->Time() : 0.0;
}

void HouseAdNetwork::Initialize(const std::string& gameID, bool testMode) {
  if (_initialized) return;
  _initialized = true;
  _gameID = gameID;
  _testMode = testMode;
  // The delay is read at stamping time, so new settings affect only later stamps. At time 10 with
  // a delay of 1.5, both placements are ready from 11.5.
  const double readyAt = Now() + _settings.LoadDelaySeconds;
  _readyAt[REWARDED_PLACEMENT] = readyAt;
  _readyAt[INTERSTITIAL_PLACEMENT] = readyAt;
}

bool HouseAdNetwork::IsReady(const std::string& placement) const {
  if (!_initialized || _current) return false;
  const auto it = _readyAt.find(placement);
  return it != _readyAt.end() && Now() >= it->second;
}

void HouseAdNetwork::Show(const std::string& placement,
                          std::function<void(AdShowResult)> callback) {
  const auto app = _app.lock();
  // With no application and no clock the countdown could not advance, so such a show is failed
  // before it starts.
  if (!IsReady(placement) || (!app && !_clock)) {
    if (callback) callback(AdShowResult::Failed);
    return;
  }
  const bool rewarded = placement == REWARDED_PLACEMENT;
  const double duration = rewarded ? _settings.RewardedSeconds : _settings.InterstitialSeconds;
  const double closable = rewarded ? 0.0 : _settings.InterstitialClosableAfterSeconds;
  _current =
      std::make_shared<HouseAdShow>(placement, rewarded, Now(), duration, closable, _nextCard);
  // Wraps after the last card: 5 is followed by 0.
  _nextCard = (_nextCard + 1) % CARD_COUNT;
  _current->_callback = std::move(callback);
  const std::shared_ptr<HouseAdShow> show = _current;
  // With only a clock set, no task is started, and the show ends through outside calls to Tick or
  // Close.
  if (app) {
    // The countdown ends on the engine clock even when no screen draws the show.
    std::weak_ptr<HouseAdShow> weak = show;
    app->StartSteps(
        [this, weak] {
          auto running = weak.lock();
          if (!running || running->IsOver()) return engine::TaskStep::Done();
          // Tick works on the current show, so a step left from an earlier show must not drive it.
          // Tick may end the show, hence the second IsOver check below.
          if (running == _current) Tick();
          return running->IsOver() ? engine::TaskStep::Done() : engine::TaskStep::NextFrame();
        },
        _life);
  }
  _showStarted.Raise(show);
}

bool HouseAdNetwork::Close() {
  if (!_current) return false;
  const double now = Now();
  if (!_current->CanClose(now)) return false;
  End(_current->Remaining(now) <= 0.0 ? AdShowResult::Finished : AdShowResult::Skipped);
  return true;
}

void HouseAdNetwork::Tick() {
  if (_current && _current->Remaining(Now()) <= 0.0) End(AdShowResult::Finished);
}

void HouseAdNetwork::End(AdShowResult result) {
  // The show leaves _current before the event and the callback run, so both see nothing showing
  // and may start another ready placement.
  const std::shared_ptr<HouseAdShow> show = std::move(_current);
  _current.reset();
  if (!show || show->IsOver()) return;
  show->_result = result;
  _readyAt[show->Placement()] = Now() + _settings.LoadDelaySeconds;
  std::function<void(AdShowResult)> callback = std::move(show->_callback);
  show->_callback = nullptr;
  _showEnded.Raise(show);
  if (callback) callback(result);
}

}  // namespace sumfire::services
