/*
 * Exercises an application together with its presentation: services kept per application, a widget
 * gallery driven by simulated taps and drags, tweens, generated sounds and flipbooks. Scenes are
 * registered as builder functions, so the pointers a builder fills in are usable only after
 * LoadScene. Time moves through Advance alone, which makes tween and flipbook values predictable
 * from the number of steps. The gallery tests share a fixture that loads the scene and lets it run
 * for half a second first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "engine/audio/audio_source.hpp"
#include "engine/core/application.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/present/presentation.hpp"
#include "engine/present/widget_gallery.hpp"
#include "engine/render/world.hpp"
#include "engine/sdl/host.hpp"
#include "engine/sdl/sdl_fonts.hpp"
#include "engine/sdl/sdl_graphics.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "engine/ui/widgets.hpp"

namespace sumfire::engine::present {
namespace {

// Each application has its own tween runner, sound and pictures: two of them in one process
// (two tests, a tool beside a game) never step, stop or hear each other's.
TEST(Services, TwoApplicationsShareNoTweensSoundsOrPictures) {
  Application first;
  Application second;
  Presentation firstPresentation(first);
  Presentation secondPresentation(second);
  for (Application* app : {&first, &second})
    app->Scenes().Register("S", [](Scene& scene) {
      SceneObject& o = scene.CreateObject("Box");
      o.AddComponent<audio::AudioSource>("Voice");
    });
  first.LoadScene("S");
  second.LoadScene("S");
  SceneObject& box = *first.ActiveScene()->Find("Box");
  // The move lasts 1 s and is advanced by 0.5 s below, so it is still running when the counts are
  // compared.
  ui::Tweens::MoveBy(box, Vector3{1, 0, 0}, 1.0f);
  EXPECT_EQ(tween::TweenRunner::Of(first).ActiveCount(), 1u);
  EXPECT_EQ(tween::TweenRunner::Of(second).ActiveCount(), 0u);
  second.Advance(0.5);  // the second frame loop does not move the first one's box
  EXPECT_EQ(box.GetTransform().Position(), (Vector3{0, 0, 0}));
  first.Advance(0.5);
  EXPECT_GT(box.GetTransform().Position().x, 0.0f);
  // Stopping everything in one application leaves the other's tweens alone.
  tween::TweenRunner::Of(second).KillAll();
  EXPECT_EQ(tween::TweenRunner::Of(first).ActiveCount(), 1u);

  audio::AudioSystem::Of(first).SetRecording(true);
  audio::AudioSystem::Of(second).SetRecording(true);
  second.ActiveScene()->Find("Box")->GetComponent<audio::AudioSource>()->Play();
  EXPECT_TRUE(audio::AudioSystem::Of(first).Calls().empty());
  ASSERT_EQ(audio::AudioSystem::Of(second).Calls().size(), 1u);
  EXPECT_EQ(audio::AudioSystem::Of(second).Calls()[0].source, "Voice");
  EXPECT_NE(&render::PictureLibrary::Of(first), &render::PictureLibrary::Of(second));
  // A template made by an application's library reaches its services; a free one does not.
  auto free = SceneObject::CreateTemplate("Free");
  // Starting a tween throws for a template without an application, while Kill on the same object
  // reports 0 stopped tweens.
  EXPECT_THROW(ui::Tweens::MoveBy(*free, Vector3{1, 0, 0}, 1.0f), std::logic_error);
  EXPECT_EQ(ui::Tweens::Kill(&free->GetTransform()), 0);
}

// A sound source kept past its application (someone still holds the behaviour) goes silent
// instead of reaching the freed audio system.
TEST(Services, ASoundSourceThatOutlivesItsApplicationStaysSilent) {
  // Declared outside the block so that the behaviour survives the application, which is destroyed
  // at the closing brace.
  std::shared_ptr<Behaviour> kept;
  {
    Application app;
    app.Scenes().Register("S", [&kept](Scene& scene) {
      kept = scene.CreateObject("Box").AddComponent<audio::AudioSource>("Voice").shared_from_this();
    });
    app.LoadScene("S");
    audio::AudioSystem::Of(app).SetRecording(true);
    static_cast<audio::AudioSource&>(*kept).Play();
    // One recorded call while the application lives shows that the source was connected, so the
    // later silence means something.
    EXPECT_EQ(audio::AudioSystem::Of(app).Calls().size(), 1u);
  }
  auto& source = static_cast<audio::AudioSource&>(*kept);
  source.SetVolume(0.4f);
  source.Source().Play();
  EXPECT_FALSE(source.IsPlaying());
  kept.reset();
}

constexpr double kFrame = 1.0 / 60.0;

struct GalleryFixture : ::testing::Test {
  Application app;
  // Declared after app because it is built from it; members are destroyed in reverse order, so the
  // presentation goes first.
  Presentation presentation{app};

  void SetUp() override {
    ASSERT_TRUE(sdl::InstallFonts(Resources::Of(app)));
    RegisterWidgetGallery(app);
    app.LoadScene(kWidgetGalleryScene);
    for (int i = 0; i < 30; ++i) app.Advance(kFrame);
  }
  // Looks the button up in the active scene on each call, so after a reload it finds the new
  // label.
  ui::Text* LabelOf(const char* button) {
    SceneObject* o = app.ActiveScene()->FindByName(button);
    return o == nullptr ? nullptr : o->GetComponentInChildren<ui::Text>();
  }
};

TEST_F(GalleryFixture, RendersOffscreenWithButtonColourAndText) {
  auto graphics = sdl::SdlGraphics::CreateOffscreen(540, 960, std::make_shared<sdl::TtfFonts>());
  render::DrawList list;
  presentation.Collect(list);
  graphics->Draw(list);

  auto* play = app.ActiveScene()->FindByName("PlayButton")->GetComponent<ui::RectTransform>();
  const Vector2 c = play->ScreenCenter();
  // 95 pixels left of the centre the sample keeps away from the middle, where the label's letters
  // could change the colour.
  const Color blue = graphics->ReadPixel(static_cast<int>(c.x - 95), static_cast<int>(c.y));
  EXPECT_NEAR(blue.r, 0.18f, 0.04f);
  EXPECT_NEAR(blue.g, 0.45f, 0.04f);
  EXPECT_NEAR(blue.b, 0.95f, 0.04f);
  // The locked button is drawn dimmed.
  auto* locked = app.ActiveScene()->FindByName("LockedButton")->GetComponent<ui::RectTransform>();
  const Vector2 l = locked->ScreenCenter();
  const Color dim = graphics->ReadPixel(static_cast<int>(l.x - 95), static_cast<int>(l.y));
  EXPECT_LT(dim.b, blue.b - 0.2f);
  // The title's letters: light pixels on the dark background.
  auto* title = app.ActiveScene()->FindByName("Title")->GetComponent<ui::RectTransform>();
  const auto corners = title->ScreenCorners();
  int light = 0;
  // Corners 0 and 2 serve as the low and high ends of both axes. The other way round the loops
  // would not run, and the count of 0 would fail the check.
  for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[2].y); ++y)
    for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[2].x); ++x)
      if (graphics->ReadPixel(x, y).r > 0.7f) ++light;
  EXPECT_GT(light, 300);
  // World: the background is the camera's colour.
  const Color bg = graphics->ReadPixel(5, 955);
  EXPECT_NEAR(bg.b, 0.14f, 0.02f);
}

TEST_F(GalleryFixture, TapsByNameClickLiveButtonsIncludingTheTurnedOne) {
  ASSERT_TRUE(presentation.Input().TapObject(*app.ActiveScene(), "PlayButton"));
  // TapObject reports true for the locked button too, so its result does not tell whether anything
  // was clicked; the label does.
  ASSERT_TRUE(presentation.Input().TapObject(*app.ActiveScene(), "LockedButton"));
  ASSERT_TRUE(presentation.Input().TapObject(*app.ActiveScene(), "Player2Button", 7));
  app.Advance(kFrame);
  EXPECT_EQ(LabelOf("PlayButton")->GetText(), "Clicked 1");
  EXPECT_EQ(LabelOf("LockedButton")->GetText(), "Locked");
  EXPECT_EQ(LabelOf("Player2Button")->GetText(), "Clicked 1");
}

TEST_F(GalleryFixture, ScrollListDragsWithoutClickingAndClipsHiddenItems) {
  auto& scene = *app.ActiveScene();
  EXPECT_TRUE(presentation.Input().TapObject(scene, "ScrollItem6"));  // below the viewport
  app.Advance(kFrame);
  EXPECT_EQ(LabelOf("ScrollItem6")->GetText(), "Item 6");
  Vector2 p;
  ASSERT_TRUE(ui::InputSystem::ScreenPointOf(scene, "ScrollItem2", p));
  // The press starts on an item and travels 200 pixels before the release. That has to count as
  // scrolling, so the item's label must not change.
  presentation.Input().Press(p, 3);
  presentation.Input().MoveTo(p + Vector2{0, -200}, 3);
  presentation.Input().Release(p + Vector2{0, -200}, 3);
  app.Advance(kFrame);
  EXPECT_EQ(LabelOf("ScrollItem2")->GetText(), "Item 2");
  auto* scroll = scene.FindByName("ScrollView")->GetComponent<ui::ScrollView>();
  EXPECT_GT(scroll->NormalizedPosition(), 0.2f);
  EXPECT_TRUE(presentation.Input().TapObject(scene, "ScrollItem6"));  // scrolled into view now
  app.Advance(kFrame);
  // Exactly 1 also shows that the earlier tap, made while the item was hidden, was not counted
  // late.
  EXPECT_EQ(LabelOf("ScrollItem6")->GetText(), "Clicked 1");
}

TEST_F(GalleryFixture, ScreenshotFileAndReloadGivesAFreshScene) {
  // The process id keeps simultaneous runs apart. Nothing here creates the folder, so
  // SaveScreenshot has to.
  const auto file = std::filesystem::temp_directory_path() /
                    ("sumfire_gallery_test_" + std::to_string(::getpid())) / "gallery.png";
  EXPECT_TRUE(sdl::SaveScreenshot(presentation, file));
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
  std::filesystem::remove_all(file.parent_path());
  // The click changes the label first; otherwise "Play" at the end would look the same in the old
  // scene and a fresh one.
  ASSERT_TRUE(presentation.Input().TapObject(*app.ActiveScene(), "PlayButton"));
  app.Advance(kFrame);
  app.LoadScene(kWidgetGalleryScene);  // the gallery's endless tweens must let go of the old scene
  for (int i = 0; i < 5; ++i) app.Advance(kFrame);
  EXPECT_EQ(LabelOf("PlayButton")->GetText(), "Play");
}

// A per-frame hook that pins the camera, as the game's camera view does.
class PinCamera : public Behaviour {
 protected:
  // Overwrites the position in each update, so a shake written to the transform itself would be
  // lost.
  void OnUpdate(float) override { Object().GetTransform().SetPosition({0, 0, -10}); }
};

TEST(SceneTweens, StopWithTheirTargetAndApplyAfterFrameHooks) {
  Application app;
  Presentation presentation(app);
  SceneObject* box = nullptr;
  SceneObject* cameraObject = nullptr;
  ui::Text* text = nullptr;
  app.Scenes().Register("T", [&](Scene& scene) {
    box = &scene.CreateObject("Box");
    cameraObject = &scene.CreateObject("Camera");
    cameraObject->AddComponent<Camera>(5.0f);
    cameraObject->AddComponent<PinCamera>();
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<ui::RectTransform>();
    canvas.AddComponent<ui::Canvas>();
    SceneObject& label = canvas.CreateChild("Label");
    label.AddComponent<ui::RectTransform>();
    text = &label.AddComponent<ui::Text>("old");
  });
  app.LoadScene("T");
  int done = 0;
  // The linear ease makes the value below exact: 15 frames are 0.25 s of 1 s, so a scale going
  // from 1 to 2 stands at 1.25.
  ui::Tweens::Scale(*box, 2.0f, 1.0f)->SetEase(tween::Ease::Linear).OnComplete([&] { ++done; });
  ui::Tweens::Type(*text, "new text", 0.5f);
  ui::Tweens::ShakeCamera(*cameraObject->GetComponent<Camera>(), 1.0f, 0.5f, 20, 90);
  for (int i = 0; i < 15; ++i) app.Advance(kFrame);
  EXPECT_NEAR(box->GetTransform().LocalScale().x, 1.25f, 1e-3);
  EXPECT_TRUE(ui::Tweens::IsTweening(&box->GetTransform()));
  // The shake moves the drawn view although the hook pins the camera every frame.
  auto* offset = cameraObject->GetComponent<render::CameraOffset>();
  ASSERT_NE(offset, nullptr);
  EXPECT_GT(offset->Offset().Length(), 0.0f);
  EXPECT_EQ(cameraObject->GetTransform().Position(), (Vector3{0, 0, -10}));

  // Passing true finishes the tween instead of leaving it where it is: at 0.25 s of 0.5 s the
  // typing is only half way, yet the full text appears. The result counts the tweens stopped.
  EXPECT_EQ(ui::Tweens::KillObject(text->Object(), true), 1);
  EXPECT_EQ(text->GetText(), "new text");
  // Destroyed 0.25 s into its 1 s tween. The 60 frames that follow outlast the remaining 0.75 s,
  // so a tween that ran on would have raised done to 1.
  box->Destroy();
  for (int i = 0; i < 60; ++i) app.Advance(kFrame);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(offset->Offset(), Vector3{});  // the shake ended where it began
  // The three tweens end in three ways: the scaling with its target, the typing through KillObject
  // and the shake by running its full 0.5 s.
  EXPECT_EQ(tween::TweenRunner::Of(app).ActiveCount(), 0u);
}

}  // namespace
}  // namespace sumfire::engine::present

namespace sumfire::engine::present {
namespace {

TEST(Presentation, GeneratedSoundsAreResources) {
  Application app;
  Presentation presentation(app);
  // Nothing but the construction of the Presentation comes before this lookup, so that alone must
  // make the sounds findable, by names without a file extension.
  EXPECT_TRUE(Resources::Of(app).Find("Music/Orbit LOOP", ResourceKind::Audio).has_value());
  EXPECT_TRUE(Resources::Of(app).Find("AlarmLoop", ResourceKind::Audio).has_value());
  // Only the presented application's content folder gains them.
  Application other;
  EXPECT_TRUE(Resources::Of(other).ExtraRoots().empty());
}

}  // namespace
}  // namespace sumfire::engine::present

namespace sumfire::engine::present {
namespace {

TEST(Flipbook, StepsThroughPicturesOnEngineTimeOnceOrLooping) {
  Application app;
  Presentation presentation(app);
  auto& pictures = render::PictureLibrary::Of(app);
  std::vector<render::PicturePtr> frames;
  // The three pictures are equally white, so the checks tell them apart by PicturePtr and not by
  // colour.
  for (int i = 0; i < 3; ++i)
    frames.push_back(pictures.FromTexture(render::Texture::Solid(2, 2, Color::White())));
  render::SpriteRenderer* once = nullptr;
  render::SpriteRenderer* looped = nullptr;
  app.Scenes().Register("F", [&](Scene& scene) {
    SceneObject& a = scene.CreateObject("Once");
    once = &a.AddComponent<render::SpriteRenderer>();
    // Ten pictures a second give each one 0.1 s; the last argument selects looping.
    a.AddComponent<render::Flipbook>(frames, 10.0f, false);
    SceneObject& b = scene.CreateObject("Looped");
    looped = &b.AddComponent<render::SpriteRenderer>();
    b.AddComponent<render::Flipbook>(frames, 10.0f, true);
  });
  app.LoadScene("F");
  EXPECT_EQ(once->Picture(), frames[0]);
  for (int i = 0; i < 12; ++i) app.Advance(0.01);  // 0.12 s: the second picture
  EXPECT_EQ(once->Picture(), frames[1]);
  // After 42 steps both are at step 4 (0.42 / 0.1, rounded down): the single run is held at index
  // 2, the loop wraps to 4 mod 3 = 1. Sampling 0.02 s past a change keeps rounding in the summed
  // time from tipping the result.
  for (int i = 0; i < 30; ++i) app.Advance(0.01);  // 0.42 s
  EXPECT_EQ(once->Picture(), frames[2]);           // stays on the last
  EXPECT_TRUE(once->GetComponent<render::Flipbook>()->Finished());
  EXPECT_EQ(looped->Picture(), frames[1]);  // 4th step of a loop of three
}

}  // namespace
}  // namespace sumfire::engine::present
