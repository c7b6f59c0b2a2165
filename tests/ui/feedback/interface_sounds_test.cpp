/*
 * Checks that clicking a kit button plays a tap sound through the audio manager, and that nothing
 * plays in a scene without one. The fixture builds a scene with one button and, on request, an
 * audio manager view, then links a model to that view. The audio system records the calls made to
 * it, and the tests read clip, source and volume back from that record. Build has to run before a
 * test touches the button.
 */
#include "ui/feedback/interface_sounds.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "audio/audio_manager_view.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/application.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/base_model.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/session_settings.hpp"
#include "framework/world/entity_tracker.hpp"
#include "localization/localization_system.hpp"
#include "ui/kit/ui_kit.hpp"

namespace sumfire::ui::feedback {
namespace {

using engine::audio::AudioAction;
using engine::audio::AudioSystem;

class InterfaceSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sumfire::SessionSettings::UseContent(
        std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
    EntityTracker::Instance().Reset();
    // Recording must be on before the first click, because OneShots sees only recorded calls.
    AudioSystem::Of(app).SetRecording(true);
  }
  void TearDown() override {
    // The model is null in a test built without audio. Otherwise it is destroyed while the
    // application can still run a frame, before the shared tracker, localization and content are
    // reset.
    if (model) model->Destroy();
    model.reset();
    app.Advance(1.0 / 60);
    EntityTracker::Instance().Reset();
    DeferredRelease::Of(app).Flush();
    localization::Localization::Reset();
    sumfire::SessionSettings::UseContent(nullptr);
  }
  // A scene with a kit button, and an audio manager when asked for.
  void Build(bool withAudio) {
    app.Scenes().Register("S", [this, withAudio](engine::Scene& scene) {
      if (withAudio)
        audioView = &scene.CreateObject("<AudioManagerView>").AddComponent<AudioManagerView>();
      engine::SceneObject& canvas = scene.CreateObject("Canvas");
      kit::MakeCanvas(canvas, 0);
      button = &kit::MakeButton(canvas, "Ok", kit::ButtonKind::Positive,
                                localization::LocalizedString("OK"), 28, {220, 76});
    });
    app.LoadScene("S");
    if (withAudio) {
      // The scene callback sets audioView during LoadScene, so the model can be linked only after
      // it.
      model = MakeModel<AudioManagerModel>(std::vector<std::pair<int, StationSettings>>{});
      Controller::Link(*model, *audioView);
    }
    app.Advance(1.0 / 60);
  }
  // Keeps call order and repeats, so two clicks give two entries.
  std::vector<std::string> OneShots() {
    std::vector<std::string> clips;
    for (const auto& call : AudioSystem::Of(app).Calls())
      if (call.action == AudioAction::PlayOneShot) clips.push_back(call.clip);
    return clips;
  }
  engine::Application app;
  std::shared_ptr<AudioManagerModel> model;
  AudioManagerView* audioView = nullptr;
  engine::ui::Button* button = nullptr;
};

TEST_F(InterfaceSoundsTest, EveryKitButtonClickTapsOnTheEffectsStation) {
  Build(true);
  ASSERT_TRUE(button->Click());
  ASSERT_TRUE(button->Click());
  EXPECT_EQ(OneShots(), (std::vector<std::string>{"Tap", "Tap"}));
  // The player's effects switch applies: muted effects play silently.
  StationSettings muted;
  muted.Muted = true;
  AudioGlobals::SetAudioManagerEffectSettings(*model, muted);
  ASSERT_TRUE(button->Click());
  const auto calls = AudioSystem::Of(app).Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().source, "Station 0");
  EXPECT_EQ(calls.back().clip, "Tap");
  // Either factor may carry the mute, so their product is compared; the muted click is still
  // recorded as a call.
  EXPECT_FLOAT_EQ(calls.back().volume * calls.back().volumeScale, 0.0f);
}

TEST_F(InterfaceSoundsTest, AScenesWithoutAnAudioManagerStaysSilent) {
  Build(false);
  ASSERT_TRUE(button->Click());
  EXPECT_TRUE(OneShots().empty());
}

}  // namespace
}  // namespace sumfire::ui::feedback
