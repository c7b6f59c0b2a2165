/*
 * Turns changes in the player's wallet and levels into two argument-free events and offers the
 * current values as numbers or text. A listener is told only that something changed and reads the
 * value through a getter. The popup manager and audio manager are held weakly and looked up at
 * each use, while the user data is shared until OnModelDestroy.
 */
#include "ui/topbar/top_bar_model.hpp"

#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "data/database/quantity_utils.hpp"
#include "engine/core/format.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "userdata/user_data.hpp"

namespace sumfire {

// Wraps the fixed list in a provider that returns a copy on each call, so the list survives
// several openings of the popup and both constructors share one path.
TopBarModel::TopBarModel(std::shared_ptr<userdata::UserData> userData,
                         std::shared_ptr<PopupManagerModel> popupManagerModel,
                         std::shared_ptr<AudioManagerModel> audioManagerModel,
                         SettingsButtons settingsButtonsData)
    : TopBarModel(
          std::move(userData), std::move(popupManagerModel), std::move(audioManagerModel),
          SettingsButtonsProvider([buttons = std::move(settingsButtonsData)] { return buttons; })) {
}

TopBarModel::TopBarModel(std::shared_ptr<userdata::UserData> userData,
                         std::shared_ptr<PopupManagerModel> popupManagerModel,
                         std::shared_ptr<AudioManagerModel> audioManagerModel,
                         SettingsButtonsProvider settingsButtonsProvider)
    : _popupManagerModel(std::move(popupManagerModel)),
      _userData(std::move(userData)),
      _audioManagerModel(std::move(audioManagerModel)),
      _settingsButtonData(std::move(settingsButtonsProvider)) {
  Subscribe();
}

// The handlers capture this, so OnModelDestroy has to reset both subscriptions. Missing user data,
// wallet or levels just leave the matching event silent.
void TopBarModel::Subscribe() {
  if (!_userData) return;
  if (const auto& wallet = _userData->WalletData())
    _currencySubscription = wallet->CurrentCurrencyChangedEvent().Subscribe(
        [this](std::uint64_t now, std::uint64_t before) {  // (new, old)
          // Coins booked land in the counter with their ping.
          if (auto audio = _audioManagerModel.lock(); audio && now > before)
            audio->PlaySoloAudio(AudioGlobals::EFFECT_COIN, AudioGlobals::EFFECTS_STATION_NO_PITCH);
          // Raised for spending as well as gains; only the sound is limited to gains.
          _currencyAmountChangedEvent.Raise();
        });
  if (const auto& levels = _userData->LevelsData())
    _levelSubscription = levels->LevelProgressedEvent().Subscribe(
        [this](int, int) { _currentLevelChangedEvent.Raise(); });
}

// Without level data the text is built for level 0.
std::string TopBarModel::GetLevelProgressText() const {
  const auto& levels = _userData ? _userData->LevelsData() : nullptr;
  const std::int32_t level = levels ? levels->CurrentLevel : 0;
  return engine::Format("{0}/{1}", level,
                        userdata::UserLevelsData::GetNextMilestoneForLevel(level));
}

std::uint64_t TopBarModel::GetCurrentCurrency() const {
  const auto& wallet = _userData ? _userData->WalletData() : nullptr;
  return wallet ? wallet->CurrentCurrency() : 0;
}

std::string TopBarModel::GetCurrentCurrecyText() const {
  const auto& wallet = _userData ? _userData->WalletData() : nullptr;
  return data::QuantityUtils::GetQuantityString(wallet ? wallet->CurrentCurrency() : 0,
                                                data::QuantityLevel::Millions);
}

// Returns null when the popup manager is gone or this model is destroyed. The provider runs on
// each call, and an empty one gives a popup without scene buttons.
std::shared_ptr<SettingsPopupModel> TopBarModel::RequestSettingsPopup() {
  auto manager = _popupManagerModel.lock();
  if (!manager || IsDestroyed()) return nullptr;
  SettingsButtons buttons = _settingsButtonData ? _settingsButtonData() : SettingsButtons{};
  auto popup =
      MakeModel<SettingsPopupModel>(_userData, _audioManagerModel.lock(), std::move(buttons));
  manager->RequestPopup(popup, false);
  return popup;
}

// Subscriptions go first, so no handler runs while the members it uses are released. Clearing the
// provider also frees whatever the scene captured in it.
void TopBarModel::OnModelDestroy() {
  _currencySubscription.Reset();
  _levelSubscription.Reset();
  _userData.reset();
  _audioManagerModel.reset();
  _popupManagerModel.reset();
  _settingsButtonData = nullptr;
}

}  // namespace sumfire
