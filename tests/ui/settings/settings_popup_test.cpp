// The settings popup: its switches and volume steps change the audio stations, are stored in
// the player's preferences and reach the save file; the language button; the scene's buttons.

#include <gtest/gtest.h>

#include "../ui_fixture.hpp"
#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/fonts.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/mvc_util.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/mono_popup_manager_view.hpp"
#include "ui/popups/popup_frame.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/popups/popup_view_templates.hpp"
#include "ui/settings/settings_popup_model.hpp"
#include "ui/settings/settings_popup_view.hpp"
#include "ui/widgets/toggle.hpp"

namespace sumfire {
namespace {

using localization::LocalizedString;

// The base class supplies the data folder, application and log. This struct adds a player loaded
// from that folder, an audio manager started from the player's stored settings, and a popup
// manager linked to a scene. Tests can therefore compare three places after one press: the audio
// station, the preference in memory and the save file.
struct SettingsPopupTest : ui_test::UiFixture {
  Player player;
  std::shared_ptr<AudioManagerModel> audio;
  std::shared_ptr<PopupManagerModel> manager;

  void SetUp() override {
    UiFixture::SetUp();
    player = LoadPlayer();
    audio = MakeModel<AudioManagerModel>(std::vector<std::pair<int, StationSettings>>{
        {AudioGlobals::MUSIC_STATION,
         player.data->PreferedData()->GetPreferedMusicStationSettings()}});
    // The music station gets its stored settings through the constructor above, while the effects
    // settings are applied to the finished model. Both must be in place before a popup opens,
    // because the tests expect the switches to start from them.
    AudioGlobals::SetAudioManagerEffectSettings(
        *audio, player.data->PreferedData()->GetPreferedEffectsStationSettings());
    // The template has to be registered under the popup's ID before the first request. The cast
    // gives the lambda the base view pointer as its return type.
    PopupViewTemplates::Register(SettingsPopupModel::POPUP_ID, [](engine::SceneObject& parent) {
      return static_cast<GamePopupView*>(SettingsPopupView::BuildTemplate(parent));
    });
    manager = LoadPopupScene("Settings");
  }
  void TearDown() override {
    // The models go before the base teardown, which destroys the application and then removes the
    // data folder they were loaded from.
    manager->Destroy();
    audio->Destroy();
    audio->Destroy();
    player.data->Clean();
    UiFixture::TearDown();
  }
  // Opens the popup and runs 0.3 seconds, which is 18 frames at 60 Hz, before looking up the view
  // linked to the model. Callers that use the view check it for null first. The buttons are moved
  // into the model, so an empty list gives a popup without scene buttons.
  SettingsPopupView* Open(std::vector<SettingsPopupModel::SettingsButtonData> buttons = {}) {
    popup = MakeModel<SettingsPopupModel>(player.data, audio, std::move(buttons));
    manager->RequestPopup(popup);
    Seconds(0.3);
    return MVCUtil::GetView<SettingsPopupView>(*popup);
  }
  // Set by each Open. It lets a test drive the model directly and keeps the model alive after the
  // popup has closed.
  std::shared_ptr<SettingsPopupModel> popup;
};

TEST_F(SettingsPopupTest, TheSwitchesMuteTheStationsStoreThePreferenceAndAreSaved) {
  SettingsPopupView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(analytics->Count("Open Settings"), 1u);
  EXPECT_TRUE(view->MusicToggle()->ToggleValue());
  EXPECT_TRUE(view->SoundsToggle()->ToggleValue());

  view->MusicToggle()->TogglePressed();
  EXPECT_TRUE(audio->GetStationSettings(AudioGlobals::MUSIC_STATION).Muted);
  // Muting the music must leave the effects alone, which would fail if both switches wrote to the
  // same station.
  EXPECT_FALSE(audio->GetStationSettings(AudioGlobals::EFFECTS_STATION).Muted);
  ASSERT_NE(analytics->Last("Toggle Music Setting"), nullptr);
  view->SoundsToggle()->TogglePressed();
  // One sounds switch covers two stations, the normal effects and those without pitch, so both are
  // checked.
  EXPECT_TRUE(audio->GetStationSettings(AudioGlobals::EFFECTS_STATION_NO_PITCH).Muted);
  EXPECT_TRUE(audio->GetStationSettings(AudioGlobals::EFFECTS_STATION).Muted);

  player.storage->Save(true);
  // A second player is read from the same folder, so these checks see what reached the file and
  // not the preferences still held in memory.
  Player reloaded = LoadPlayer();
  EXPECT_TRUE(reloaded.data->PreferedData()->GetPreferedMusicStationSettings().Muted);
  EXPECT_TRUE(reloaded.data->PreferedData()->GetPreferedEffectsStationSettings().Muted);
  reloaded.data->Clean();

  view->MusicToggle()->TogglePressed();  // back on
  EXPECT_FALSE(audio->GetStationSettings(AudioGlobals::MUSIC_STATION).Muted);
  EXPECT_FALSE(player.data->PreferedData()->GetPreferedMusicStationSettings().Muted);
}

TEST_F(SettingsPopupTest, TheReadingFontSwitchChangesTheFaceOfEveryTextAndIsStored) {
  using engine::render::FontFace;
  using engine::render::Fonts;
  SettingsPopupView* view = Open();
  ASSERT_NE(view, nullptr);
  // The switch is off for a new player, so the first press must turn the dyslexic face on.
  EXPECT_FALSE(view->FontToggle()->ToggleValue());
  view->FontToggle()->TogglePressed();
  EXPECT_EQ(Fonts::Face(), FontFace::Dyslexic);
  EXPECT_TRUE(player.data->PreferedData()->UsesDyslexicFont());
  // The face is read through a static call and so is shared by all texts. The second press checks
  // the way back and also leaves the reading face set when the test ends.
  view->FontToggle()->TogglePressed();
  EXPECT_EQ(Fonts::Face(), FontFace::Reading);
  EXPECT_FALSE(player.data->PreferedData()->UsesDyslexicFont());
}

TEST_F(SettingsPopupTest, VolumeStepsStayBetweenNothingAndFull) {
  Open();
  const float start = popup->GetVolumeMusic();
  // The loop adds a step to the current value without limiting it, so the setter has to clamp. Six
  // steps must be enough to reach full volume from the stored start, and any surplus must be
  // dropped for the result to be exactly 1.
  for (int i = 0; i < 6; ++i)
    popup->SetVolumeMusic(popup->GetVolumeMusic() + SettingsPopupModel::VOLUME_STEP);
  EXPECT_FLOAT_EQ(popup->GetVolumeMusic(), 1.0f);
  for (int i = 0; i < 6; ++i)
    popup->SetVolumeSounds(popup->GetVolumeSounds() - SettingsPopupModel::VOLUME_STEP);
  // The lower bound is checked in the station and in the preference, so a setter that clamps or
  // updates just one of them fails.
  EXPECT_FLOAT_EQ(audio->GetStationSettings(AudioGlobals::EFFECTS_STATION).Volume, 0.0f);
  EXPECT_FLOAT_EQ(player.data->PreferedData()->GetPreferedEffectsStationSettings().Volume, 0.0f);
  EXPECT_LE(start, 1.0f);
}

TEST_F(SettingsPopupTest, TheLanguageButtonGoesThroughTheLoadedLanguages) {
  Open();
  auto& loc = localization::Localization::Instance();
  const std::string first = loc.LanguageID();
  // With a single language the next one would be the same again and the comparison below could not
  // hold.
  ASSERT_GE(popup->LanguageIDs().size(), 2u);
  popup->SelectNextLanguage();
  EXPECT_NE(loc.LanguageID(), first);
  const std::string second = loc.LanguageID();
  EXPECT_EQ(player.data->PreferedData()->LanguageID(), second);
  // Starts at 1 because one step has already been taken. With three languages, that step and two
  // more here make three, which wraps round to the first.
  for (std::size_t i = 1; i < popup->LanguageIDs().size(); ++i) popup->SelectNextLanguage();
  EXPECT_EQ(loc.LanguageID(), first);

  // The choice comes back with the save file; a language that is not loaded is ignored.
  player.data->PreferedData()->SetLanguageID(second);
  player.storage->Save(true);
  Player reloaded = LoadPlayer();
  // The loop above ended on the first language, so finding the second one afterwards shows that
  // the stored choice was applied.
  SettingsPopupModel::ApplyLanguagePreference(*reloaded.data);
  EXPECT_EQ(loc.LanguageID(), second);
  reloaded.data->PreferedData()->SetLanguageID("klingon");
  SettingsPopupModel::ApplyLanguagePreference(*reloaded.data);
  EXPECT_EQ(loc.LanguageID(), second);
  reloaded.data->Clean();
}

// On a window too low for it the popup shrinks until it lies on the screen, its close button
// and its own buttons within reach; a tall window shows it at full size again.
TEST_F(SettingsPopupTest, OnALowWindowThePopupShrinksUntilEveryButtonIsOnScreen) {
  auto& loc = localization::Localization::Instance();
  // The size is set before the popup opens, so the first fit happens on opening. The resize
  // further down tests the same popup while it is already open.
  app->SetScreenSize({1280, 720});
  SettingsPopupView* view =
      Open({{SettingsPopupModel::ButtonType::NegativeButton, loc.Localize("main_menu"), [] {}}});
  ASSERT_NE(view, nullptr);
  auto* fit = view->Object().GetComponentInChildren<PopupFit>();
  ASSERT_NE(fit, nullptr);
  EXPECT_LT(fit->Scale(), 1);
  // These are bounds on the screen, after scaling, so they can be compared directly with the
  // window height of 720.
  const engine::Rect frame = fit->GetComponent<engine::ui::RectTransform>()->ScreenBounds();
  EXPECT_GE(frame.y, 0);
  EXPECT_LE(frame.YMax(), 720);
  for (const char* name : {"CloseButton", "MainMenuButton", "FontToggle"}) {
    SCOPED_TRACE(name);
    engine::SceneObject* object = ActiveScene().FindByName(name);
    ASSERT_NE(object, nullptr);
    const engine::Vector2 centre =
        object->GetComponent<engine::ui::RectTransform>()->ScreenCenter();
    // Only the vertical centre is tested here, since height is what the low window lacks.
    EXPECT_GT(centre.y, 0);
    EXPECT_LT(centre.y, 720);
  }
  app->SetScreenSize({540, 960});
  // The popup needs a frame to take up the new window size before its scale is read.
  Frames(1);
  EXPECT_FLOAT_EQ(fit->Scale(), 1);
}

TEST_F(SettingsPopupTest, AButtonIsNamedAfterItsTranslationKey) {
  auto& loc = localization::Localization::Instance();
  SettingsPopupView* view =
      Open({{SettingsPopupModel::ButtonType::NegativeButton, loc.Localize("main_menu"), [] {}}});
  ASSERT_EQ(view->ButtonsCreated().size(), 1u);
  // The localized string carries its key, and "main_menu" becomes "MainMenuButton". Other tests
  // find the button by this name, so it must not depend on the translated text.
  EXPECT_EQ(view->ButtonsCreated()[0]->Object().Name(), "MainMenuButton");
}

TEST_F(SettingsPopupTest, TheScenesButtonsAreShownInOrderAndAnUnknownKindIsAnError) {
  int pressed = 0;
  using BT = SettingsPopupModel::ButtonType;
  SettingsPopupView* view =
      Open({{BT::NegativeButton, LocalizedString("Main menu"), [&] { ++pressed; }},
            {BT::PositiveButton, LocalizedString("Restart"), [] {}}});
  ASSERT_EQ(view->ButtonsCreated().size(), 2u);
  EXPECT_EQ(ui::kit::ButtonText(*view->ButtonsCreated()[0].Get()), "Main menu");
  // A literal text has no translation key, so the name falls back to the button's kind and its
  // index in the list.
  EXPECT_EQ(view->ButtonsCreated()[0]->Object().Name(), "SettingsNegativeButton0");
  view->ButtonsCreated()[0]->Click();
  EXPECT_EQ(pressed, 1);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // text begins with "{v".
  EXPECT_EQ(view->VersionText()->GetText().rfind("{v", 0), 0u);
  popup->Close();
  // The first popup must be gone before the faulty one is requested, or the final count of zero
  // would not speak for the faulty one alone.
  Seconds(0.3);

  // A kind without a template is the scene's fault: reported, and the popup goes.
  auto bad = MakeModel<SettingsPopupModel>(player.data, audio,
                                           std::vector<SettingsPopupModel::SettingsButtonData>{
                                               {static_cast<BT>(7), LocalizedString("?"), [] {}}});
  manager->RequestPopup(bad);
  // No frame is run after the request, so the error and the removal must both have happened within
  // it.
  EXPECT_TRUE(log->Contains("no button template is defined for the button type 7"));
  EXPECT_EQ(manager->PopupsOpen(), 0);
}

}  // namespace
}  // namespace sumfire
