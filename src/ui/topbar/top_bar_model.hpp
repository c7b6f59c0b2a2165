#pragma once
// The top bar of every scene: the current level against its next milestone, the player's
// currency, and the settings button that opens the settings popup with the scene's buttons.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "framework/core/base_model.hpp"
#include "ui/settings/settings_popup_model.hpp"

namespace sumfire {

class AudioManagerModel;
class PopupManagerModel;
namespace userdata {
class UserData;
}

class TopBarModel : public BaseModel {
 public:
  using SettingsButtons = std::vector<SettingsPopupModel::SettingsButtonData>;
  // Asked each time the settings popup opens, so the scene can build its buttons from its
  // state at that moment.
  using SettingsButtonsProvider = std::function<SettingsButtons()>;

  TopBarModel(std::shared_ptr<userdata::UserData> userData,
              std::shared_ptr<PopupManagerModel> popupManagerModel,
              std::shared_ptr<AudioManagerModel> audioManagerModel,
              SettingsButtons settingsButtonsData);
  TopBarModel(std::shared_ptr<userdata::UserData> userData,
              std::shared_ptr<PopupManagerModel> popupManagerModel,
              std::shared_ptr<AudioManagerModel> audioManagerModel,
              SettingsButtonsProvider settingsButtonsProvider);

  engine::Event<>& CurrencyAmountChangedEvent() { return _currencyAmountChangedEvent; }
  engine::Event<>& CurrentLevelChangedEvent() { return _currentLevelChangedEvent; }

  // "{current level}/{next milestone}".
  std::string GetLevelProgressText() const;
  // Thousands in full, millions and above shortened ("2.5M").
  std::string GetCurrentCurrecyText() const;
  std::uint64_t GetCurrentCurrency() const;
  // A new settings popup with the scene's buttons, queued (not stacked).
  std::shared_ptr<SettingsPopupModel> RequestSettingsPopup();

 protected:
  void OnModelDestroy() override;

 private:
  void Subscribe();

  engine::EventSource<> _currencyAmountChangedEvent;
  engine::EventSource<> _currentLevelChangedEvent;
  std::weak_ptr<PopupManagerModel> _popupManagerModel;
  std::shared_ptr<userdata::UserData> _userData;
  std::weak_ptr<AudioManagerModel> _audioManagerModel;
  SettingsButtonsProvider _settingsButtonData;
  engine::Subscription _currencySubscription;
  engine::Subscription _levelSubscription;
};

}  // namespace sumfire
