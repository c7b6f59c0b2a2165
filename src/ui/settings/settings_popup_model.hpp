#pragma once
// The settings popup: music and sound switches (stored in the player's preferences and applied
// to the audio stations at once), the language among the loaded ones, the game's version, and
// the buttons the current scene supplies (back to the main menu, restart, ...).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "framework/core/marked_constants.hpp"

#include "audio/station_settings.hpp"
#include "formulas/packs/formula_packs.hpp"
#include "localization/localized_string.hpp"
#include "ui/popups/base_popup_model.hpp"

namespace sumfire {

class AudioManagerModel;
namespace userdata {
class UserData;
}

class SettingsPopupModel : public BasePopupModel {
 public:
  SUMFIRE_MARKED_CONSTANT(PopupIDAttribute, SettingsPopupModel, POPUP_ID, "SettingsPopup");
  // Volume steps of the music and sound controls.
  static constexpr float VOLUME_STEP = 0.25f;

  enum class ButtonType : std::int32_t { PositiveButton = 0, AdButton = 1, NegativeButton = 2 };

  struct SettingsButtonData {
    ButtonType Type = ButtonType::PositiveButton;
    localization::LocalizedString ButtonText;
    std::function<void()> ButtonPressedCallback;
    SettingsButtonData(ButtonType buttonType, localization::LocalizedString buttonText,
                       std::function<void()> clickCallback)
        : Type(buttonType),
          ButtonText(std::move(buttonText)),
          ButtonPressedCallback(std::move(clickCallback)) {}
    bool IsValid() const { return !ButtonText.IsEmpty(); }
  };

  SettingsPopupModel(std::shared_ptr<userdata::UserData> userData,
                     std::shared_ptr<AudioManagerModel> audioManagerModel,
                     std::vector<SettingsButtonData> settingsButtonsData);

  std::string PopupModelID() const override { return POPUP_ID; }
  const std::vector<SettingsButtonData>& SettingsButtonsData() const {
    return _settingsButtonsData;
  }

  bool GetMuteValueMusic() const;
  bool GetMuteValueSounds() const;
  void SetMuteValueMusic(bool muteValue);
  void SetMuteValueSounds(bool muteValue);
  float GetVolumeMusic() const;
  float GetVolumeSounds() const;
  // Clamped to 0..1; stored and applied like the switches.
  void SetVolumeMusic(float volume);
  void SetVolumeSounds(float volume);

  // The dyslexia-friendly reading face for every text (stored in the preferences).
  bool GetUsesDyslexicFont() const;
  void SetUsesDyslexicFont(bool on);
  // Shows every text in the face the player's preferences name.
  static void ApplyFontPreference(const userdata::UserData& userData);
  // Switches to the language the player chose, when it is one of the loaded languages.
  static void ApplyLanguagePreference(const userdata::UserData& userData);
  // Makes the questions come from the player's chosen formula pack of the data folder (unless
  // --pack chose one).
  static void ApplyFormulaPackPreference(const userdata::UserData& userData,
                                         const engine::DataFolder& data);

  // The loaded languages, the current one and switching to the next one in that list.
  std::vector<std::string> LanguageIDs() const;
  std::string CurrentLanguageID() const;
  // The next one in that list; stored in the player's preferences.
  void SelectNextLanguage();
  // The installed formula packs of the popup's application (none while it is not shown); the
  // active one's id (empty: the built-in questions).
  std::vector<formulas::packs::FormulaPack> FormulaPacks() const;
  std::string CurrentFormulaPackID() const;
  // The built-in questions, then each installed pack by id, round; saved as the player's choice.
  void SelectNextFormulaPack();

 protected:
  void OnOpen() override;

 private:
  StationSettings Station(int station) const;
  std::optional<std::filesystem::path> PacksFolder() const;
  void StoreMusic(const StationSettings& settings);
  void StoreSounds(const StationSettings& settings);

  std::weak_ptr<userdata::UserData> _userData;
  std::weak_ptr<AudioManagerModel> _audioManagerModel;
  std::vector<SettingsButtonData> _settingsButtonsData;
};

}  // namespace sumfire
