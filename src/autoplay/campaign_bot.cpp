#include "autoplay/campaign_bot.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "autoplay/answerer.hpp"
#include "autoplay/driver.hpp"
#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "gameplay/campaign/campaign_level_figures.hpp"
#include "scenes/scene_globals.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::autoplay {

namespace {

class CampaignBot {
 public:
  explicit CampaignBot(Driver& driver) : _d(driver) {}

  int Run() {
    const double wallStart = WallSeconds();
    if (!_d.PlayRounds(
            "level", [this] { return _finished; }, [this] { Step(); },
            [this] { return _d.state.scene == SceneGlobals::MAIN_MENU; }))
      return 1;
    _d.Print(_d.Summary("levels", _finished, wallStart));
    return 0;
  }

 private:
  void Step() {
    const UiState& state = _d.state;
    const bool tapped = _d.TapWhenDue();
    _answerer.Commit(_d);
    if (tapped || !_d.fresh) return;
    if (state.scene == SceneGlobals::MAIN_MENU) {
      CloseLevel();
      _d.Want(state.popups.empty() ? "PlayButton" : "CloseButton");
      return;
    }
    if (state.scene != SceneGlobals::GAME) return;  // the splash, a scene switch
    OpenLevel();
    if (state.Button("CloseAdButton") != nullptr) {
      // A rewarded ad is watched to its end; an interstitial is closed once it can be.
      if (!_watchingRewarded) _d.Want("CloseAdButton");
      return;
    }
    const std::string& top = state.TopPopup();
    if (top == "VictoryPopup" || top == "DefeatPopup")
      _result = top == "VictoryPopup" ? "victory" : "defeat";
    if (top.empty()) {
      _watchingRewarded = false;
      if (!_result.empty()) {
        CloseLevel();
        return;
      }
      if (state.Button("SkipButton") != nullptr && _d.Ready("SkipButton")) {
        _d.Want("SkipButton");  // a cinematic or the tutorial's skip
        return;
      }
      if (engine::Scene* scene = _d.app.ActiveScene())
        if (engine::SceneObject* cinematic = scene->FindByName("ChallengerCinematic"))
          if (cinematic->ActiveInHierarchy()) _challenger = true;
      _answerer.Step(_d, _d.options.accuracy);
      return;
    }
    Popup(top);
  }

  void Popup(const std::string& top) {
    if (top == "PowerUpsUsagePopup") {
      if (!_d.Wanted().empty()) return;  // a choice made waits for its tap
      if (_d.options.buy && !_usedPowerUp) {
        if (_d.Ready("UseButton") != nullptr) {
          _usedPowerUp = true;
          _d.Want("UseButton");
          return;
        }
        if (const UiButton* buy = CheapestBuy(); buy != nullptr && !_boughtPowerUp) {
          _boughtPowerUp = true;
          _d.Want(buy->name, buy->text);  // this one of the buy buttons
          return;
        }
      }
      // Continue once something was chosen, otherwise play without.
      _d.Want(_d.options.buy && _d.Ready("ContinueButton") != nullptr ? "ContinueButton"
                                                                      : "SkipButton");
      return;
    }
    // The victory's reward popups open over it after a moment: the bot watches first.
    if (top == "VictoryPopup") {
      if (_d.Now() - _d.topSince < kVictoryWatchSeconds) return;
      return _d.Want("NextLevelButton");
    }
    if (top == "DefeatPopup") {
      if (_d.Ready("SkipLevelButton") != nullptr) {
        _watchingRewarded = true;  // the skip is paid for with a rewarded ad
        return _d.Want("SkipLevelButton");
      }
      return _d.Want("RetryLevelButton");
    }
    if (top == "DoubleRewardPopup") {
      if (_d.options.doubleReward && _d.Ready("DoubleButton") != nullptr) {
        _watchingRewarded = true;
        return _d.Want("DoubleButton");
      }
      return _d.Want("CloseButton");  // declined: the reward comes undoubled
    }
    if (top == "RewardPopup") return _d.Want("ClaimButton");
    if (top == "QuestPopup") {
      // The popup's one button claims a completed quest; without --claim it is closed.
      if (_d.options.claim || _d.state.Button("CloseButton") == nullptr)
        return _d.Want("ContinueButton");
      return _d.Want("CloseButton");
    }
    for (const char* name :
         {"PositiveButton", "ContinueButton", "CloseButton", "NeutralButton", "NegativeButton"})
      if (_d.Ready(name) != nullptr) return _d.Want(name);
    _d.Want("CloseButton");
  }

  // The buy button of the power-up with the lowest price shown, among those tappable.
  const UiButton* CheapestBuy() const {
    const UiButton* best = nullptr;
    long bestPrice = 0;
    for (const UiButton& button : _d.state.buttons) {
      if (button.name != "BuyButton" || !button.interactable) continue;
      const long price = std::strtol(Trimmed(button.text).c_str(), nullptr, 10);
      if (best == nullptr || price < bestPrice) best = &button, bestPrice = price;
    }
    return best;
  }

  void OpenLevel() {
    if (_open) return;
    _open = true;
    _result.clear();
    _challenger = false;
    _boughtPowerUp = _usedPowerUp = false;
    _answerer.Reset();
    _start = _d.Now();
    _d.frameMsSince = 0;
    _level = -1;
    _enemies = 0;
    if (userdata::UserData* data = PlayerData(_d.app)) {
      if (data->LevelsData()) _level = data->LevelsData()->CurrentLevel;
      if (data->StatsData())
        _enemies = gameplay::CampaignLevelFigures::ForLevel(
                       _level, data->StatsData()->GetCurrentCampaignLevelSettings())
                       .EnemiesInLevel;
    }
  }

  // Reports the level once its result popups are done with (the reward is in the wallet).
  void CloseLevel() {
    if (!_open) return;
    _open = false;
    if (_result.empty()) return;  // left without a result (the menu from a pause)
    json line;
    line["level"] = _level;
    line["result"] = _result;
    line["enemies"] = _enemies;
    line["challenger"] = _challenger;
    line["right"] = _answerer.right;
    line["wrong"] = _answerer.wrong;
    line["engine_seconds"] = std::round((_d.Now() - _start) * 1000.0) / 1000.0;
    std::uint64_t currency = 0;
    double rankXp = 0;
    int rank = 0;
    if (userdata::UserData* data = PlayerData(_d.app)) {
      if (data->WalletData()) currency = data->WalletData()->CurrentCurrency();
      if (data->StatsData()) {
        rankXp = data->StatsData()->CampaignRankXP();
        rank = data->StatsData()->CampaignRank();
      }
    }
    line["currency"] = currency;
    line["rank_xp"] = std::round(rankXp * 1000.0) / 1000.0;
    line["rank"] = rank;
    line["max_frame_ms"] = _d.frameMsSince;
    line["questions"] = _answerer.questions;
    _d.Print(line);
    ++_finished;
    _result.clear();
  }

  static constexpr double kVictoryWatchSeconds = 3.0;
  Driver& _d;
  Answerer _answerer;
  int _finished = 0;
  bool _open = false;
  std::string _result;
  bool _challenger = false;
  bool _watchingRewarded = false;
  bool _boughtPowerUp = false;
  bool _usedPowerUp = false;
  double _start = 0;
  int _level = -1;
  int _enemies = 0;
};

}  // namespace

int PlayCampaign(Driver& driver) {
  return CampaignBot(driver).Run();
}

}  // namespace sumfire::autoplay
