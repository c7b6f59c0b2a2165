// The scene root: its build and teardown orders, saving (and failing to save) around scene
// switches, focus loss and quitting; the colour overlay; the desktop keys.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../saveload/test_support.hpp"
#include "../ui/ui_fixture.hpp"
#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/mvc_util.hpp"
#include "framework/world/entity_model.hpp"
#include "progression/rewards_processor.hpp"
#include "scenes/base_scene_view.hpp"
#include "scenes/overlay_color_manager.hpp"
#include "scenes/safe_area.hpp"
#include "scenes/scene_flow.hpp"
#include "scenes/scene_keys.hpp"
#include "scenes/scene_layout.hpp"
#include "scenes/scene_manager.hpp"
#include "scenes/ui_dump.hpp"
#include "services/online/gpgs_login_module.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/settings/settings_popup_model.hpp"
#include "ui/topbar/top_bar_model.hpp"
#include "userdata/user_data.hpp"

namespace sumfire {
namespace {

namespace SLS = Orlo::SaveLoadSystem;
using Journal = std::vector<std::string>;

// Writes its two hooks into the same journal that receives the trace of the scene root's steps, so
// a single vector comparison can check where the hooks fall among those steps.
class ProbeSceneModel : public BaseSceneModel {
 public:
  ProbeSceneModel(float size, SceneModelOptions options, Journal* journal)
      : BaseSceneModel(size, std::move(options)), _journal(journal) {}

 protected:
  void OnModelReady() override { _journal->push_back("Ready"); }
  void OnDestroyScenePreSave() override { _journal->push_back("PreSave"); }

 private:
  // Borrowed, not owned. The teardown writes here too, so the vector must outlive the scene and
  // not just its build.
  Journal* _journal;
};

// A minimal concrete scene: it supplies the two things the scene root leaves to a real scene, the
// creation of the model and the scene's own links, and notes how far the root had got when the
// links were asked for.
class ProbeSceneView : public BaseSceneView<ProbeSceneModel> {
 public:
  ProbeSceneView(Journal* journal, SLS::StorageEnvironment environment)
      : _journal(journal), _environment(std::move(environment)) {}
  // The journal pointer and the environment are carried over, but managersLinkedBeforeSetLinks is
  // not in the list, so a copy starts at false again whatever the source held.
  ProbeSceneView(const ProbeSceneView& other)
      : BaseSceneView(other), _journal(other._journal), _environment(other._environment) {}
  bool managersLinkedBeforeSetLinks = false;

 protected:
  // The trace callback captures the journal pointer by value and not the view, so it stays usable
  // independently of this view. Each step is copied into a string, because a string_view only
  // borrows its text.
  std::shared_ptr<ProbeSceneModel> CreateSceneModel() override {
    SceneModelOptions options;
    options.storageEnvironment = _environment;
    options.trace = [journal = _journal](std::string_view step) {
      journal->push_back(std::string(step));
    };
    return MakeModel<ProbeSceneModel>(CameraOrthographicSize(), std::move(options), _journal);
  }
  // Runs after the managers have their views and before the model counts as set up; both are
  // checked here, since afterwards the second could no longer be observed.
  void SetLinks(ProbeSceneModel& model) override {
    _journal->push_back("SetLinks");
    // One flag for seven views and the set-up state: a single unlinked manager, or a model already
    // set up, makes it false.
    managersLinkedBeforeSetLinks = MVCUtil::HasView(*model.GetOverlayColorManagerModel()) &&
                                   MVCUtil::HasView(*model.GetSceneManagerModel()) &&
                                   MVCUtil::HasView(*model.GetTimekeeperModel()) &&
                                   MVCUtil::HasView(*model.GetAudioManagerModel()) &&
                                   MVCUtil::HasView(*model.GetCameraModel()) &&
                                   MVCUtil::HasView(*model.GetPopupManagerModel()) &&
                                   MVCUtil::HasView(*model.GetTopBarModel()) && !model.IsSetUp();
  }

 private:
  Journal* _journal;
  SLS::StorageEnvironment _environment;
};

// Each test starts with the Probe scene loaded, its build steps in the journal and its save files
// going through a file system that can be told to fail.
struct SceneFlowTest : ui_test::UiFixture {
  Journal journal;
  // Shared with the scene's storage environment, so a test can flip failWrites while the scene is
  // alive and the next save sees it.
  std::shared_ptr<saveload_test::FaultyFileSystem> files;
  // Set by the scene builder and owned by the scene. The tests use it, and Model() through it,
  // only while Probe is the active scene.
  ProbeSceneView* view = nullptr;

  // The base set-up comes first because dataRoot and app come from it. The file system must exist
  // before Load, whose builder hands it on. Next and Other are empty scenes that only serve as
  // targets for a switch; NoSuchScene is left unregistered for the test that needs a failing load.
  void SetUp() override {
    UiFixture::SetUp();
    files = std::make_shared<saveload_test::FaultyFileSystem>(dataRoot);
    RegisterCommonPopupTemplates();
    app->Scenes().Register("Next", [](engine::Scene&) {});
    app->Scenes().Register("Other", [](engine::Scene&) {});
    Load("Probe", [this](engine::Scene& scene) {
      view = &SceneLayout::Build(scene).FinishScene<ProbeSceneView>(
          scene, &journal, saveload_test::TestEnvironment(files));
    });
  }
  ProbeSceneModel& Model() { return *view->GetSceneModel(); }
  // The coins in the save file, read as the next scene would.
  std::uint64_t SavedCoins() {
    // A fresh UserData is filled from disk, so the number shows what was written and not what the
    // running scene still holds in memory. A test can therefore compare it with the live wallet at
    // the same moment.
    auto player =
        std::make_shared<userdata::UserData>(sumfire::progression::RewardsProcessor::Factory());
    auto storage = SLS::StorageGlobals::CreateStorage({player}, PlayerEnvironment());
    storage->Load();
    return player->WalletData()->CurrentCurrency();
  }
};

TEST_F(SceneFlowTest, TheSceneIsBuiltInItsFixedOrder) {
  // Comparing whole vectors also catches a missing, doubled or extra step. SetLinks and Ready come
  // from the probe, the other eleven from the trace. UserData stands before LoadStorage, as the
  // object must exist before the file can fill it, and Ready comes last, once the scene's own
  // links are made.
  EXPECT_EQ(journal, (Journal{"OverlayColorManager", "SceneManager", "PopupManager", "UserData",
                              "Timekeeper", "Camera", "LoginModule", "LoadStorage", "AudioManager",
                              "TopBar", "Leaderboards", "SetLinks", "Ready"}));
  EXPECT_TRUE(view->managersLinkedBeforeSetLinks);
  // The scene's models reach their application, through the scene manager's plain view too.
  EXPECT_EQ(Model().App(), app.get());
  EXPECT_EQ(Model().GetSceneManagerModel()->App(), app.get());
  std::shared_ptr<services::GPGSLoginModule> login;
  EXPECT_TRUE(Model().TryGetLoginModuleAs(login));
  // The scene starts black and fades in.
  auto* overlay = view->GetOverlayView()->OverlayImage();
  EXPECT_TRUE(overlay->Object().ActiveSelf());
  EXPECT_FLOAT_EQ(overlay->Alpha(), 1.0f);
  // The fade ends with the image's object switched off, not merely transparent.
  Seconds(0.7);
  EXPECT_FALSE(overlay->Object().ActiveSelf());
}

// A scene model made without its root's options would have nowhere to save the player.
TEST_F(SceneFlowTest, ASceneModelWithoutADataFolderIsRefused) {
  Journal none;
  // The size and the journal are valid here, so the default options are the only reason left for
  // the exception.
  EXPECT_THROW(MakeModel<ProbeSceneModel>(5.0f, SceneModelOptions{}, &none), std::logic_error);
  SceneModelOptions options = view->SceneOptions();
  // Checked with ASSERT because the next line dereferences it. The options that a real view hands
  // out do carry the folder, in contrast to the default ones above.
  ASSERT_TRUE(options.dataFolder);
  EXPECT_EQ(options.dataFolder->Root(), dataRoot);
}

TEST_F(SceneFlowTest, TheTeardownSavesAfterTheSceneCleanupThenDestroysManagersAndEntities) {
  Model().GetUserData()->WalletData()->GainCurrency(7);
  // Weak pointers watch the entity and the popup manager without keeping them alive. The checks
  // below accept either outcome: the object is gone, or someone still holds it but it is marked
  // destroyed.
  std::weak_ptr<EntityModel> entity = MakeEntity<EntityModel>(engine::Vector3{0, 0, 0});
  std::weak_ptr<BaseModel> popups = Model().GetPopupManagerModel();
  // Drops the build steps, so the comparison below covers the teardown alone.
  journal.clear();
  app->LoadScene("Next");
  // PreSave, written by the probe's hook, precedes the step named after it, and FinalSave follows
  // both: what a scene changes in its hook still reaches the file. The user data is cleaned only
  // after the managers are gone, and the entities come last.
  EXPECT_EQ(journal, (Journal{"PreSave", "OnDestroyScenePreSave", "FinalSave", "UpdateLeaderboards",
                              "DestroyTopBar", "DestroyOverlayColorManager", "DestroyPopupManager",
                              "DestroyCamera", "DestroyAudioManager", "DestroyTimekeeper",
                              "DropSceneManager", "CleanUserData", "CleanEntities"}));
  EXPECT_TRUE(entity.expired() || entity.lock()->IsDestroyed());
  EXPECT_TRUE(popups.expired() || popups.lock()->IsDestroyed());
  // The tracker is a single instance shared by all scenes, so an entity left in it would show up
  // in the next one.
  EXPECT_EQ(EntityTracker::Instance().GetAll().size(), 0u);
  EXPECT_EQ(SavedCoins(), 7u);
}

TEST_F(SceneFlowTest, ASwitchSavesFadesToBlackAndLoadsAndASecondSwitchMeanwhileIsIgnored) {
  // Lets the opening fade finish, so the overlay seen further down belongs to the switch.
  Seconds(0.7);
  Model().GetUserData()->WalletData()->GainCurrency(3);
  Model().GetSceneManagerModel()->SwitchScene("Next");
  // No frame has run since SwitchScene, so the save happens inside that call.
  EXPECT_EQ(SavedCoins(), 3u);  // saved before anything is shown
  Model().GetSceneManagerModel()->SwitchScene("Other");
  EXPECT_TRUE(log->Contains("switch to Other ignored"));
  // 0.3 s into the switch the old scene is still active under the overlay; at 0.6 s the new one
  // has replaced it.
  Seconds(0.3);
  EXPECT_EQ(ActiveScene().Name(), "Probe");
  EXPECT_TRUE(view->GetOverlayView()->OverlayImage()->Object().ActiveSelf());
  Seconds(0.3);
  EXPECT_EQ(ActiveScene().Name(), "Next");
  // A further second shows that the request for Other was dropped, not queued until the first
  // switch was over.
  Seconds(1);
  EXPECT_EQ(ActiveScene().Name(), "Next");
}

TEST_F(SceneFlowTest, ASceneThatCannotLoadEndsTheSwitchAndTheScreenComesBack) {
  Seconds(0.7);
  Model().GetSceneManagerModel()->SwitchScene("NoSuchScene");
  Seconds(0.6);
  EXPECT_TRUE(log->Contains("cannot load scene NoSuchScene"));
  EXPECT_EQ(ActiveScene().Name(), "Probe");
  // The pending name must be emptied after a failed load, or every later switch would be refused
  // as a second one. The switch to Next below proves that the manager accepts requests again.
  EXPECT_EQ(Model().GetSceneManagerModel()->PendingScene(), "");
  // The screen was black when the load failed; this is the time for the overlay to fade out again
  // over the old scene.
  Seconds(0.6);
  EXPECT_FALSE(view->GetOverlayView()->OverlayImage()->Object().ActiveSelf());
  Model().GetSceneManagerModel()->SwitchScene("Next");
  Seconds(0.6);
  EXPECT_EQ(ActiveScene().Name(), "Next");
}

TEST_F(SceneFlowTest, DestroyingTheSceneModelFirstTearsItDownOnceAndTheUnloadAfterIsSafe) {
  std::weak_ptr<BaseModel> model = view->SceneModel();
  // Destroys the model directly, while its view and scene still exist. The later unload then meets
  // a model that is already torn down and must not save a second time.
  Model().Destroy();
  EXPECT_TRUE(model.expired() || model.lock()->IsDestroyed());
  // The journal still holds the build steps, but none of them is called FinalSave, so the count is
  // that of the teardown alone.
  const auto saves = std::count(journal.begin(), journal.end(), "FinalSave");
  Frames(2);
  app->LoadScene("Next");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "FinalSave"), saves);
  EXPECT_EQ(saves, 1);
}

// A concrete scene whose own links fail: the model is never linked, yet the unload still saves
// and cleans up.
class BrokenSceneView : public ProbeSceneView {
 public:
  using ProbeSceneView::ProbeSceneView;

 protected:
  // Calls the probe's version first, so the journal shows that the build got as far as SetLinks
  // before it failed.
  void SetLinks(ProbeSceneModel& model) override {
    ProbeSceneView::SetLinks(model);
    throw std::runtime_error("a view of this scene is missing");
  }
};

TEST_F(SceneFlowTest, AFailedSceneBuildStillSavesAndCleansUpWhenItUnloads) {
  // A journal apart from the fixture's, which also receives the teardown of Probe. It must outlive
  // the Broken scene; the load of Next below unloads that scene while this vector is still in
  // scope.
  Journal broken;
  std::weak_ptr<EntityModel> entity;
  Load("Broken", [&](engine::Scene& scene) {
    SceneLayout::Build(scene).FinishScene<BrokenSceneView>(scene, &broken,
                                                           saveload_test::TestEnvironment(files));
  });
  // The exception ends up in the log and does not leave Load, so the test goes on with a
  // half-built scene.
  EXPECT_TRUE(log->Contains("a view of this scene is missing"));
  entity = MakeEntity<EntityModel>(engine::Vector3{0, 0, 0});
  app->LoadScene("Next");
  // Only the save and the last step are checked here, not the full order, because a build that
  // broke off need not go through every step.
  EXPECT_NE(std::find(broken.begin(), broken.end(), "FinalSave"), broken.end());
  EXPECT_EQ(broken.back(), "CleanEntities");
  EXPECT_TRUE(entity.expired() || entity.lock()->IsDestroyed());
}

TEST_F(SceneFlowTest, AFailingSaveIsLoggedAndNeitherStopsTheSwitchNorLosesTheData) {
  Model().GetUserData()->WalletData()->GainCurrency(5);
  // First half: a failed save returns false and is logged, and the same data is written by the
  // next attempt.
  files->failWrites = true;
  EXPECT_FALSE(Model().SaveStorage());
  EXPECT_TRUE(log->Contains("Could not save file UserData. Error: disk full"));
  files->failWrites = false;
  EXPECT_TRUE(Model().SaveStorage());  // the data stayed in memory; the next save works
  EXPECT_EQ(SavedCoins(), 5u);

  // Second half: memory now holds 6 coins and the file 5. Writing keeps failing through the whole
  // switch, including the save of the teardown.
  Model().GetUserData()->WalletData()->GainCurrency(1);
  std::weak_ptr<EntityModel> entity = MakeEntity<EntityModel>(engine::Vector3{0, 0, 0});
  files->failWrites = true;
  Model().GetSceneManagerModel()->SwitchScene("Next");
  Seconds(0.6);
  EXPECT_EQ(ActiveScene().Name(), "Next");
  EXPECT_TRUE(entity.expired() || entity.lock()->IsDestroyed());
  EXPECT_EQ(EntityTracker::Instance().GetAll().size(), 0u);
  // Still 5, not 0: a failed write leaves the earlier file readable.
  EXPECT_EQ(SavedCoins(), 5u);
}

// Each step earns 2 more coins after the previous save, so the totals 2, 4 and 6 can only appear
// if each of the three events saved by itself.
TEST_F(SceneFlowTest, LosingTheFocusMinimisingAndQuittingSave) {
  auto& wallet = *Model().GetUserData()->WalletData();
  wallet.GainCurrency(2);
  app->SetFocused(false);
  EXPECT_EQ(SavedCoins(), 2u);
  app->SetFocused(true);
  wallet.GainCurrency(2);
  // Focus and pause save within the call. Quitting is only a request, so one frame is run before
  // the file is read.
  app->SetPaused(true);
  EXPECT_EQ(SavedCoins(), 4u);
  app->SetPaused(false);
  wallet.GainCurrency(2);
  app->RequestQuit();
  Frames(1);
  EXPECT_EQ(SavedCoins(), 6u);
}

TEST_F(SceneFlowTest, EscapeOpensTheSettingsAndClosesThemAndTabAndSpacePressAButton) {
  Seconds(0.7);
  auto& input = presentation->Input();
  auto& popups = *Model().GetPopupManagerModel();
  std::vector<std::string> sounds;
  // The handle is kept for the whole test. It is declared after the vector its callback fills, so
  // it is also released before that vector.
  auto listen = Model().GetAudioManagerModel()->PlaySoloAudioEvent().Subscribe(
      [&](const std::string& path, int, float, float) { sounds.push_back(path); });
  input.PressKey(engine::ui::Key::Escape);
  Frames(1);
  ASSERT_EQ(popups.PopupsOpen(), 1);
  EXPECT_EQ(popups.CurrentlyFocussedPopup()->PopupModelID(), SettingsPopupModel::POPUP_ID);
  Seconds(0.3);
  input.PressKey(engine::ui::Key::Escape);
  Frames(1);
  // The popup stops counting as open one frame after the key.
  EXPECT_EQ(popups.PopupsOpen(), 0);
  // Escape presses the popup's close button, which taps like any button.
  EXPECT_EQ(sounds, (std::vector<std::string>{AudioGlobals::EFFECT_POPUP_OPEN,
                                              AudioGlobals::EFFECT_BUTTON_TAP,
                                              AudioGlobals::EFFECT_POPUP_CLOSE}));
  Seconds(0.3);

  // The only button of this scene is the top bar's settings button.
  auto* keys = ActiveScene().FindComponent<SceneKeys>();
  ASSERT_NE(keys, nullptr);
  // Tab only moves the focus and shows the ring; no popup opens until Space presses the focused
  // button.
  input.PressKey(engine::ui::Key::Tab);
  Frames(1);
  ASSERT_NE(keys->FocusedButton(), nullptr);
  EXPECT_EQ(keys->FocusedButton()->Object().Name(), "SettingsButton");
  EXPECT_TRUE(ActiveScene().FindByName(SceneKeys::FOCUS_RING_OBJECT)->ActiveSelf());
  input.PressKey(engine::ui::Key::Space);
  Frames(1);
  EXPECT_EQ(popups.PopupsOpen(), 1);
}

// ---- the overlay ------------------------------------------------------------------------

struct OverlayTest : ui_test::UiFixture {
  // The overlay alone, without a scene root: the fixture owns the model and links it by hand to a
  // view in a small scene.
  std::shared_ptr<OverlayColorManagerModel> model;
  OverlayColorManagerView* view = nullptr;
  void SetUp() override {
    UiFixture::SetUp();
    model = MakeModel<OverlayColorManagerModel>();
    Load("Overlay", [this](engine::Scene& scene) {
      engine::SceneObject& canvas = scene.CreateObject("OverlayCanvas");
      ui::kit::MakeCanvas(canvas, 0);
      engine::SceneObject& overlay = ui::kit::Stretched(canvas, "Overlay");
      ui::kit::AddImage(overlay, "");
      view = &overlay.AddComponent<OverlayColorManagerView>();
    });
    // Must follow Load, because the view pointer is null until the builder has run.
    Controller::Link(*model, *view);
  }
  void TearDown() override {
    // The model belongs to the fixture and not to the scene, so nothing else destroys it; it goes
    // before the base class takes the application down.
    model->Destroy();
    UiFixture::TearDown();
  }
  engine::ui::Image& Image() { return *view->OverlayImage(); }
};

TEST_F(OverlayTest, AnOverlayFadesInStaysFadesOutAndThenCallsBackOnce) {
  int finished = 0;
  // The numbers are stay 0.2, fade in 0.3 and fade out 0.3, so 0.8 s in all. At 0.15 s the fade in
  // is half done, at 0.4 s the colour is full and stays until 0.5 s, and at 0.85 s everything is
  // over.
  model->RequestOverlay({engine::Color{0, 0, 0, 1}, 0.2f, 0.3f, 0.3f, [&] { ++finished; }});
  Seconds(0.15);
  EXPECT_NEAR(Image().Alpha(), 0.5f, 0.1f);
  Seconds(0.25);  // fully in, staying
  EXPECT_FLOAT_EQ(Image().Alpha(), 1.0f);
  EXPECT_EQ(finished, 0);
  Seconds(0.45);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(Image().Object().ActiveSelf());
  // The finished request is forgotten as well, so the model no longer reports a current overlay.
  EXPECT_FALSE(model->CurrentData().has_value());
}

TEST_F(OverlayTest, WithoutFadesTheColourCoversAtOnceAndFinishesAtOnce) {
  int finished = 0;
  model->RequestOverlay({engine::Color{0.2f, 0, 0, 1}, 0, OverlayRequestData::NO_FADE_IN,
                         OverlayRequestData::NO_FADE_OUT, [&] { ++finished; }});
  // The callback has run inside RequestOverlay, before any frame. Without a fade out nothing
  // uncovers the screen again, which is how a caller can keep it covered while a scene is
  // exchanged.
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(Image().Object().ActiveSelf());
  EXPECT_FLOAT_EQ(Image().Alpha(), 1.0f);
  Seconds(1);
  EXPECT_TRUE(Image().Object().ActiveSelf());  // the screen stays covered
}

TEST_F(OverlayTest, ANewerOverlayFinishesTheOldOneAtOnceAndEachCallsBackOnce) {
  int first = 0, second = 0;
  model->RequestOverlay(
      {engine::Color{0, 0, 0, 1}, 0, 0.5f, OverlayRequestData::NO_FADE_OUT, [&] { ++first; }});
  Seconds(0.1);
  // The first overlay is only 0.1 s into its 0.5 s fade. Its callback runs inside this call, so
  // whoever waits for it is not left hanging.
  model->RequestOverlay(
      {engine::Color{1, 1, 1, 1}, 0, OverlayRequestData::NO_FADE_IN, 0.2f, [&] { ++second; }});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // Longer than the second fade of 0.2 s and than what was left of the first one, so a late second
  // callback of the first overlay would be seen here.
  Seconds(0.5);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(OverlayTest, AnyEntityCanAskForAnOverlayAndWithoutAViewItFinishesAtOnce) {
  auto entity = MakeEntity<EntityModel>(engine::Vector3{0, 0, 0});
  auto requester = entity->AddComponent<OverlayColorReqComp>();
  int finished = 0;
  requester->RequestOverlay(
      OverlayRequestData(engine::Color{0, 0, 0, 1}, 0, 0.2f, -1, [&] { ++finished; }));
  EXPECT_EQ(finished, 0);
  Seconds(0.3);
  EXPECT_EQ(finished, 1);

  // Never linked to a view, so there is nothing to animate the 0.2 s fade; the callback runs
  // inside the request.
  auto lonely = MakeModel<OverlayColorManagerModel>();
  int lonelyFinished = 0;
  lonely->RequestOverlay(
      OverlayRequestData(engine::Color{0, 0, 0, 1}, 0, 0.2f, -1, [&] { ++lonelyFinished; }));
  EXPECT_EQ(lonelyFinished, 1);
  lonely->Destroy();
  // A repeated Destroy must be accepted without an exception.
  lonely->Destroy();
}

}  // namespace
}  // namespace sumfire

namespace sumfire {
namespace {

// ---- the safe area ----------------------------------------------------------------------

using SafeAreaTest = ui_test::UiFixture;

TEST_F(SafeAreaTest, APanelFollowsTheSafeAreaOfTheScreen) {
  engine::ui::RectTransform* panel = nullptr;
  Load("Safe", [&panel](engine::Scene& scene) {
    engine::SceneObject& canvas = scene.CreateObject("Canvas");
    ui::kit::MakeCanvas(canvas, 0);
    engine::SceneObject& area = ui::kit::Stretched(canvas, "SafeArea");
    area.AddComponent<SafeArea>();
    panel = area.GetComponent<engine::ui::RectTransform>();
  });
  EXPECT_EQ(panel->AnchorMin(), (engine::Vector2{0, 0}));  // the desktop: the whole window
  EXPECT_EQ(panel->AnchorMax(), (engine::Vector2{1, 1}));
  // A notch of 48 pixels at the top and a bar of 24 at the bottom of a 540 x 960 screen.
  app->SetSafeArea(engine::Rect{0, 24, 540, 960 - 24 - 48});
  // The rectangle is measured from the bottom: it starts at 24 and is 960 - 24 - 48 = 888 high.
  // The anchors are fractions of the screen, so they become 24 / 960 = 0.025 and 912 / 960 = 0.95.
  EXPECT_FLOAT_EQ(panel->AnchorMin().y, 24.0f / 960);
  EXPECT_FLOAT_EQ(panel->AnchorMax().y, (960.0f - 48) / 960);
  EXPECT_FLOAT_EQ(panel->AnchorMax().x, 1.0f);
}

}  // namespace
}  // namespace sumfire

namespace sumfire {
namespace {

// ---- the interface dump -----------------------------------------------------------------

TEST_F(SceneFlowTest, TheDumpNamesTheButtonsATapCanReachAndIsRewrittenOnlyOnChange) {
  Seconds(0.7);
  // Throws for an unknown name, so a button missing from the dump fails the test and does not pass
  // as one that cannot be pressed.
  auto interactable = [](const nlohmann::json& dump, const std::string& name) {
    for (const auto& button : dump["buttons"])
      if (button["name"] == name) return button["interactable"].get<bool>();
    throw std::runtime_error("no button " + name);
  };
  auto dump = nlohmann::json::parse(UiDump::Describe(*app));
  EXPECT_EQ(dump["scene"], "Probe");
  EXPECT_TRUE(interactable(dump, "SettingsButton"));
  // Left edge and top edge, counted from the top of the window, unlike the safe area above. 270 is
  // half of the width 540.
  const auto rect = dump["buttons"][0]["rect"];
  EXPECT_GT(rect[0].get<int>(), 270);  // the gear sits at the top right of the 540 x 960 window
  EXPECT_LT(rect[1].get<int>(), 100);

  Model().GetTopBarModel()->RequestSettingsPopup();
  Seconds(0.3);
  dump = nlohmann::json::parse(UiDump::Describe(*app));
  // Opening through the top bar's model gives the same popup as the keys do, and the dump lists it
  // by name.
  EXPECT_EQ(dump["popups"], nlohmann::json::array({"SettingsPopup"}));
  EXPECT_FALSE(interactable(dump, "SettingsButton"));  // behind the backdrop
  EXPECT_TRUE(interactable(dump, "MusicToggle"));

  const auto file = dataRoot / "ui.json";
  auto attached = UiDump::Attach(*app, file);
  Frames(1);
  const auto first = nlohmann::json::parse(saveload_test::ReadFile(file));
  Frames(5);
  // The number of the frame in which the file was written is part of the dump. Five frames without
  // a change leave it as it was, so the file was not written again.
  EXPECT_EQ(nlohmann::json::parse(saveload_test::ReadFile(file))["frame"], first["frame"]);
  Model().GetPopupManagerModel()->CloseAll();
  Seconds(0.3);
  const auto after = nlohmann::json::parse(saveload_test::ReadFile(file));
  EXPECT_GT(after["frame"].get<int>(), first["frame"].get<int>());
  // With no popup open the key stays, holding an empty array, so a reader need not test for it.
  EXPECT_EQ(after["popups"], nlohmann::json::array());
}

}  // namespace
}  // namespace sumfire
