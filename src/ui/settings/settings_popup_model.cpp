/*
 * Reads and changes the player's settings: sound, font, language and formula pack. A change is
 * generally applied in two places, the running system and the preferences in the user data, while
 * the getters for sound, language and pack ask the running system. The Apply methods go the other
 * way and bring stored preferences into effect. User data and audio manager are held weakly, so
 * each method copes with either being gone. Languages and packs are chosen by stepping through a
 * list that wraps round.
 */
#include "ui/settings/settings_popup_model.hpp"

#include <algorithm>

#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "engine/core/application.hpp"
#include "engine/render/fonts.hpp"
#include "localization/localization_system.hpp"
#include "services/analytics/analytics_globals.hpp"
#include "userdata/user_data.hpp"

namespace sumfire {

using services::AnalyticsGlobals;

SettingsPopupModel::SettingsPopupModel(std::shared_ptr<userdata::UserData> userData,
                                       std::shared_ptr<AudioManagerModel> audioManagerModel,
                                       std::vector<SettingsButtonData> settingsButtonsData)
    : _userData(std::move(userData)),
      _audioManagerModel(std::move(audioManagerModel)),
      _settingsButtonsData(std::move(settingsButtonsData)) {}

void SettingsPopupModel::OnOpen() {
  AnalyticsGlobals::SendOpenSettingsEvent();
}

// Falls back to default-constructed settings when the audio manager is gone, so the getters below
// always have a value to return.
StationSettings SettingsPopupModel::Station(int station) const {
  if (auto audio = _audioManagerModel.lock()) return audio->GetStationSettings(station);
  return StationSettings{};
}

bool SettingsPopupModel::GetMuteValueMusic() const {
  return Station(AudioGlobals::MUSIC_STATION).Muted;
}

bool SettingsPopupModel::GetMuteValueSounds() const {
  return Station(AudioGlobals::EFFECTS_STATION).Muted;
}

float SettingsPopupModel::GetVolumeMusic() const {
  return Station(AudioGlobals::MUSIC_STATION).Volume;
}

float SettingsPopupModel::GetVolumeSounds() const {
  return Station(AudioGlobals::EFFECTS_STATION).Volume;
}

// The two writes are independent: without user data the music still changes for now, and without
// an audio manager the choice is still stored.
void SettingsPopupModel::StoreMusic(const StationSettings& settings) {
  if (auto user = _userData.lock(); user && user->PreferedData())
    user->PreferedData()->SetPreferedMusicStationSettings(settings);
  if (auto audio = _audioManagerModel.lock())
    audio->SetAudioStationSettings(AudioGlobals::MUSIC_STATION, settings);
}

void SettingsPopupModel::StoreSounds(const StationSettings& settings) {
  if (auto user = _userData.lock(); user && user->PreferedData())
    user->PreferedData()->SetPreferedEffectsStationSettings(settings);
  // Effects go through an AudioGlobals helper instead of a direct call for one station as music
  // does, while the getters read EFFECTS_STATION back.
  if (auto audio = _audioManagerModel.lock())
    AudioGlobals::SetAudioManagerEffectSettings(*audio, settings);
}

void SettingsPopupModel::SetMuteValueMusic(bool muteValue) {
  // Starts from the current settings and replaces one field, because the whole struct is written
  // back; a fresh one would reset the volume.
  StationSettings settings = Station(AudioGlobals::MUSIC_STATION);
  settings.Muted = muteValue;
  StoreMusic(settings);
  // The event carries whether music is on, the opposite of the mute value: muting sends false.
  AnalyticsGlobals::SendToggleMusicSettingEvent(!muteValue);
}

void SettingsPopupModel::SetMuteValueSounds(bool muteValue) {
  StationSettings settings = Station(AudioGlobals::EFFECTS_STATION);
  settings.Muted = muteValue;
  StoreSounds(settings);
  AnalyticsGlobals::SendToggleSoundSettingEvent(!muteValue);
}

void SettingsPopupModel::SetVolumeMusic(float volume) {
  StationSettings settings = Station(AudioGlobals::MUSIC_STATION);
  // Kept within 0 to 1, so 1.3 is stored as 1 and -0.2 as 0. The mute flag is left as it was, so
  // raising the volume does not unmute.
  settings.Volume = std::clamp(volume, 0.0f, 1.0f);
  StoreMusic(settings);
}

void SettingsPopupModel::SetVolumeSounds(float volume) {
  StationSettings settings = Station(AudioGlobals::EFFECTS_STATION);
  settings.Volume = std::clamp(volume, 0.0f, 1.0f);
  StoreSounds(settings);
}

// Read from the preferences, not from the font in use; false when there is no user data.
bool SettingsPopupModel::GetUsesDyslexicFont() const {
  auto user = _userData.lock();
  return user && user->PreferedData() && user->PreferedData()->UsesDyslexicFont();
}

void SettingsPopupModel::SetUsesDyslexicFont(bool on) {
  if (auto user = _userData.lock(); user && user->PreferedData()) {
    // Stored first, since ApplyFontPreference picks the face from the stored value; the other
    // order would apply the previous choice. Without user data neither the preference nor the font
    // changes.
    user->PreferedData()->SetUsesDyslexicFont(on);
    ApplyFontPreference(*user);
  }
}

// Missing preferences select the Reading face, so a face is set in every case.
void SettingsPopupModel::ApplyFontPreference(const userdata::UserData& userData) {
  const bool dyslexic = userData.PreferedData() && userData.PreferedData()->UsesDyslexicFont();
  engine::render::Fonts::SetFace(dyslexic ? engine::render::FontFace::Dyslexic
                                          : engine::render::FontFace::Reading);
}

std::vector<std::string> SettingsPopupModel::LanguageIDs() const {
  return localization::Localization::Instance().GetAllLanguageIDs();
}

std::string SettingsPopupModel::CurrentLanguageID() const {
  return localization::Localization::Instance().LanguageID();
}

void SettingsPopupModel::SelectNextLanguage() {
  const std::vector<std::string> ids = LanguageIDs();
  // With fewer than two languages there is nothing to step to.
  if (ids.size() < 2) return;
  auto it = std::find(ids.begin(), ids.end(), CurrentLanguageID());
  // Wraps at the end: with three languages, index 2 gives (2 + 1) % 3 = 0. A current language
  // missing from the list also leads to the first.
  const std::size_t next = it == ids.end() ? 0 : (std::distance(ids.begin(), it) + 1) % ids.size();
  localization::Localization::Instance().SetLanguageID(ids[next]);
  // The new language is already active here; without user data it simply is not remembered.
  if (auto user = _userData.lock(); user && user->PreferedData())
    user->PreferedData()->SetLanguageID(ids[next]);
}

void SettingsPopupModel::ApplyLanguagePreference(const userdata::UserData& userData) {
  if (!userData.PreferedData()) return;
  const std::string& chosen = userData.PreferedData()->LanguageID();
  // No language has been chosen yet, so the current one stays.
  if (chosen.empty()) return;
  auto& localization = localization::Localization::Instance();
  const std::vector<std::string> ids = localization.GetAllLanguageIDs();
  // A save naming a language that is not loaded (removed, or edited by hand) keeps the current.
  if (std::find(ids.begin(), ids.end(), chosen) == ids.end() || localization.LanguageID() == chosen)
    return;
  localization.SetLanguageID(chosen);
}

// Passes an empty ID when there are no preferences, the same ID that SelectNextFormulaPack lists
// for the built-in questions.
void SettingsPopupModel::ApplyFormulaPackPreference(const userdata::UserData& userData,
                                                    const engine::DataFolder& data) {
  formulas::packs::ApplyPackPreference(
      userData.PreferedData() ? userData.PreferedData()->FormulaPackID() : std::string(),
      formulas::packs::PacksFolder(data));
}

// Empty when there is no application to ask for its data folder; callers must check before using
// the path.
std::optional<std::filesystem::path> SettingsPopupModel::PacksFolder() const {
  engine::Application* app = App();
  if (app == nullptr) return std::nullopt;
  return formulas::packs::PacksFolder(engine::DataFolder::Of(*app));
}

// No folder gives the same result as no installed packs: an empty list.
std::vector<formulas::packs::FormulaPack> SettingsPopupModel::FormulaPacks() const {
  const auto folder = PacksFolder();
  return folder ? formulas::packs::InstalledPacks(*folder)
                : std::vector<formulas::packs::FormulaPack>{};
}

std::string SettingsPopupModel::CurrentFormulaPackID() const {
  return formulas::packs::ActivePackId();
}

void SettingsPopupModel::SelectNextFormulaPack() {
  std::vector<std::string> ids{std::string()};  // the built-in questions first
  for (const auto& pack : FormulaPacks()) ids.push_back(pack.Id);
  // Stops when no packs are installed and the built-in questions are already active. If a pack is
  // active but no longer installed, it goes on, so the player can get back to the built-in ones.
  if (ids.size() < 2 && CurrentFormulaPackID().empty()) return;
  auto it = std::find(ids.begin(), ids.end(), CurrentFormulaPackID());
  // With one pack installed the list has two entries: from the built-in questions, (0 + 1) % 2 = 1
  // picks the pack, and from the pack, (1 + 1) % 2 = 0 goes back. An active pack not in the list
  // leads to entry 0.
  const std::size_t next = it == ids.end() ? 0 : (std::distance(ids.begin(), it) + 1) % ids.size();
  const auto folder = PacksFolder();
  if (!folder) return;
  formulas::packs::ActivatePack(ids[next], *folder);
  // Stores the ID that is active after the call instead of the one asked for, so the preference
  // matches what is really in use.
  if (auto user = _userData.lock(); user && user->PreferedData())
    user->PreferedData()->SetFormulaPackID(formulas::packs::ActivePackId());
}

}  // namespace sumfire
