// sumfire: the game.
//
// Structure: the command line fills a RunOptions; BuildApplication() sets up the engine
// services (content, data folder, seeds) and registers the scenes; Run() drives the frame
// loop, in the SDL window or headless (sumfire::engine::sdl host), with the presentation layer
// (input, tweens, contacts, drawing, sound) attached to the application.

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/autoplay.hpp"
#include "engine/core/app_info.hpp"
#include "engine/core/application.hpp"
#include "engine/core/data_folder.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/present/presentation.hpp"
#include "engine/present/widget_gallery.hpp"
#include "engine/sdl/host.hpp"
#include "engine/ui/input.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "formulas/display/formula_rain_scene.hpp"
#include "formulas/packs/formula_packs.hpp"
#include "formulas/preview/answer_field_preview.hpp"
#include "framework/core/session_settings.hpp"
#include "gameplay/campaign_scene/game_scene.hpp"
#include "gameplay/combat/combat_preview.hpp"
#include "saveload/storage.hpp"
#include "scenes/scene_flow.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_keys.hpp"
#include "scenes/ui_dump.hpp"
#include "services/analytics/analytics_store.hpp"
#include "services/online/local_game_service.hpp"
#include "ui/artsheet/art_sheet.hpp"
#include "ui/customization/character_customization_scene.hpp"
#include "ui/menu/main_menu_model.hpp"
#include "ui/menu/main_menu_view.hpp"
#include "ui/platform/platform_button_model.hpp"
#include "ui/platform/platform_button_view.hpp"
#include "ui/platform/store_globals.hpp"
#include "ui/quests/quest_preview.hpp"
#include "ui/results/results_preview.hpp"
#include "userdata/user_data.hpp"
#include "versus/duel/duel_preview.hpp"
#include "versus/game/vs_game_scene.hpp"

namespace {

using sumfire::engine::Application;
using sumfire::engine::Format;

struct RunOptions {
  bool headless = false;
  int frames = 180;   // 3 s at 60 Hz
  std::string scene;  // empty: the start scene
  std::optional<std::filesystem::path> content;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::string> pack;  // --pack: the formula pack of this run
  std::optional<std::uint64_t> seed;
  double frameSeconds = 1.0 / 60.0;
  bool framesGiven = false;                         // window mode runs until closed otherwise
  std::optional<std::filesystem::path> screenshot;  // PNG of the last frame
  int width = 540;                                  // --size WxH
  int height = 960;
  bool sizeGiven = false;
  std::optional<std::filesystem::path> uiDump;  // the interface state, rewritten on change
  std::optional<sumfire::autoplay::AutoplayOptions> autoplay;  // the bot plays (headless)
  std::vector<std::string> taps;  // --tap: buttons pressed in turn (to reach a screen)
};

// A scene that exercises the frame loop and reports it (for scripts and CI).
constexpr const char* kPlaceholderScene = "EnginePlaceholder";

// SIGTERM and SIGINT ask the game to quit: the frame loop ends after the current frame, the
// scene saves and is torn down as when the window is closed.
volatile std::sig_atomic_t gQuitSignal = 0;
extern "C" void OnQuitSignal(int) {
  gQuitSignal = 1;
}

sumfire::engine::Subscription InstallQuitSignals(Application& app) {
  std::signal(SIGTERM, OnQuitSignal);
  std::signal(SIGINT, OnQuitSignal);
  return app.AddPhaseHandler(sumfire::engine::FramePhase::Input, "QuitSignals",
                             [](Application& application, const sumfire::engine::FrameInfo&) {
                               if (gQuitSignal != 0) application.RequestQuit();
                             });
}

// Presses the named buttons in turn, each once it has been reachable for a moment (a popup
// that has only just opened may not take a press yet), to reach a popup for a screenshot.
sumfire::engine::Subscription InstallTaps(Application& app, sumfire::engine::ui::InputSystem& input,
                                          std::vector<std::string> names) {
  constexpr int kSettleFrames = 45;
  struct State {
    std::vector<std::string> names;
    std::size_t next = 0;
    int wait = kSettleFrames;
  };
  auto state = std::make_shared<State>(State{std::move(names)});
  return app.AddPhaseHandler(
      sumfire::engine::FramePhase::Input, "Taps",
      [state, &input](Application& application, const sumfire::engine::FrameInfo&) {
        if (state->next >= state->names.size()) return;
        const sumfire::engine::Scene* scene = application.ActiveScene();
        if (scene == nullptr) return;
        for (auto* button : sumfire::SceneKeys::ReachableButtons(*scene)) {
          if (button->Object().Name() != state->names[state->next]) continue;
          if (--state->wait > 0) return;
          input.Tap(button->GetComponent<sumfire::engine::ui::RectTransform>()->ScreenCenter());
          ++state->next;
          state->wait = kSettleFrames;
          return;
        }
        state->wait = kSettleFrames;
      });
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}

// What the placeholder scene saw, printed at the end of the run.
struct PlaceholderReport {
  int starts = 0;
  int updates = 0;
  int timerCalls = 0;
  int taskSteps = 0;
  bool taskFinished = false;
  int destroyedHooks = 0;
};

// A small honest stand-in until the game's scenes exist: it exercises the frame loop
// (start, updates, a repeating call, a cooperative task, teardown) and reports it.
class PlaceholderProbe : public sumfire::engine::Behaviour {
 public:
  explicit PlaceholderProbe(std::shared_ptr<PlaceholderReport> report)
      : _report(std::move(report)) {}

  void OnStart() override {
    ++_report->starts;
    const auto screen = App()->Screen();
    std::cout << Format("  frame {0}: placeholder scene started (screen {1}x{2})\n",
                        App()->FrameCount(), screen.width, screen.height);
    CallRepeating(1.0, 1.0, [this] {
      ++_report->timerCalls;
      std::cout << Format("  t={0} s: repeating call on engine time\n", Seconds(App()->Time()));
    });
    StartTask(Steps(_report));
  }
  void OnUpdate(float) override { ++_report->updates; }
  void OnDestroyed() override { ++_report->destroyedHooks; }

 private:
  static sumfire::engine::Task Steps(std::shared_ptr<PlaceholderReport> report) {
    for (int i = 0; i < 3; ++i) {
      ++report->taskSteps;
      co_await sumfire::engine::WaitSeconds(0.5);
    }
    report->taskFinished = true;
  }

  std::shared_ptr<PlaceholderReport> _report;
};

// The main menu's share button and online service button, over the local game service.
void InstallOnlineServices() {
  sumfire::MainMenuModel::Services services;
  services.shareGame = [](Application& app, std::function<void()> onShared) {
    sumfire::StoreGlobals::ShareGame(app, std::move(onShared));
  };
  services.platformButtonModel =
      [](sumfire::BaseSceneModel& scene) -> std::shared_ptr<sumfire::BaseModel> {
    if (!scene.LoginModule()) return nullptr;
    return sumfire::MakeModel<sumfire::GooglePlayPlatformButtonModel>(scene.LoginModule(),
                                                                      scene.GetPopupManagerModel());
  };
  services.platformButtonView = [](sumfire::engine::SceneObject& holder) -> sumfire::MonoBaseView* {
    return &sumfire::PlatformButtonView::BuildIn(holder);
  };
  sumfire::MainMenuModel::InstallServices(std::move(services));
}

void RegisterScenes(Application& app, const std::shared_ptr<PlaceholderReport>& report) {
  app.Scenes().Register(kPlaceholderScene, [report](sumfire::engine::Scene& scene) {
    auto& root = scene.CreateObject("Placeholder");
    root.AddComponent<PlaceholderProbe>(report);
  });
  sumfire::engine::present::RegisterWidgetGallery(app);
  sumfire::formulas::RegisterFormulaRainScene(app);
  sumfire::RegisterAnswerFieldPreviewScene(app);
  sumfire::ui::artsheet::RegisterArtSheet(app);
  sumfire::RegisterCombatPreviewScene(app);
  sumfire::RegisterDuelPreviewScene(app);
  // The game's scenes register here as they are built, one line each.
  sumfire::RegisterSceneFlow(app);
  sumfire::RegisterMainMenuScene(app);
  sumfire::RegisterCharacterCustomizationScene(app);
  sumfire::versus::RegisterVsGameScene(app);
  InstallOnlineServices();
  sumfire::gameplay::RegisterGameScene(app);
  sumfire::RegisterResultsPreviewScenes(app);
  sumfire::RegisterQuestPreviewScene(app);
}

std::string StartScene(const Application& app, const RunOptions& options) {
  if (!options.scene.empty()) return options.scene;
  (void)app;
  return sumfire::SceneGlobals::SPLASH;
}

// Engine services for this run. Returns false (after printing why) when the options are
// unusable.
bool ConfigureServices(const RunOptions& options) {
  if (options.content) {
    std::error_code ec;
    if (!std::filesystem::is_directory(*options.content, ec)) {
      std::cerr << "sumfire: the content folder " << *options.content << " does not exist\n";
      return false;
    }
  }
  if (options.seed) {
    sumfire::engine::Random::SeedShared(*options.seed);
    sumfire::engine::Random::SetSeeds(
        std::make_unique<sumfire::engine::FixedSeedSource>(*options.seed));
  }
  return true;
}

// The application's data folder, handed to the run-long stores; the pinned formula pack.
// Returns false (after printing why) when the pack is not installed.
bool ConfigureDataFolder(Application& app, const RunOptions& options) {
  const sumfire::engine::DataFolder& data =
      options.dataDir ? sumfire::engine::DataFolder::Use(app, *options.dataDir)
                      : sumfire::engine::DataFolder::Of(app);
  sumfire::services::SqliteAnalyticsStore::Shared()->UseDataFolder(data);
  sumfire::services::LocalGameService::Instance().UseDataFolder(data);
  const std::filesystem::path packs = sumfire::formulas::packs::PacksFolder(data);
  if (options.pack && !sumfire::formulas::packs::PinPackForRun(*options.pack, packs)) {
    std::cerr << "sumfire: there is no formula pack '" << *options.pack << "' in " << packs.string()
              << "\n";
    return false;
  }
  return true;
}

std::unique_ptr<Application> BuildApplication(const RunOptions& options,
                                              const std::shared_ptr<PlaceholderReport>& report) {
  sumfire::engine::ApplicationConfig config;
  config.screen = sumfire::engine::ScreenSize{options.width, options.height};
  auto app = std::make_unique<Application>(config);
  if (options.content) sumfire::engine::Resources::Use(*app, *options.content);
  // The game-wide tables and languages load from the application's content folder.
  sumfire::SessionSettings::UseContent(sumfire::engine::Resources::Shared(*app));
  RegisterScenes(*app, report);
  return app;
}

// Writes FOLDER/NN-Screen.png for each screen the tour looks at, numbered in order.
std::function<void(const std::string&)> TourPictures(
    sumfire::engine::present::Presentation& presentation, const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) std::cerr << "sumfire: cannot make the folder " << folder.string() << "\n";
  auto count = std::make_shared<int>(0);
  return [&presentation, folder, count](const std::string& screen) {
    std::string file = std::to_string(++*count);
    if (file.size() < 2) file.insert(0, "0");
    file += "-";
    for (char c : screen) file += (c == ' ' || c == '/') ? '-' : c;
    sumfire::engine::sdl::SaveScreenshot(presentation, folder / (file + ".png"));
  };
}

int Run(const RunOptions& options) {
  if (!ConfigureServices(options)) return 1;
  auto report = std::make_shared<PlaceholderReport>();
  auto app = BuildApplication(options, report);
  if (!ConfigureDataFolder(*app, options)) return 1;
  // Decoded on the save writer's thread while the window opens; the first scene finds it ready.
  sumfire::userdata::PrefetchUserData(sumfire::engine::DataFolder::Of(*app));
  const std::string scene = StartScene(*app, options);
  if (!app->Scenes().Has(scene)) {
    std::cerr << "sumfire: there is no scene named '" << scene << "'. Known scenes:";
    for (const auto& name : app->Scenes().Names()) std::cerr << " " << name;
    std::cerr << "\n";
    return 1;
  }

  // With the bot, standard output carries its JSON lines only.
  if (!options.autoplay) std::cout << "Sumfire " << sumfire::engine::VersionText() << "\n";
  const sumfire::engine::Subscription quitSignals = InstallQuitSignals(*app);
  sumfire::engine::sdl::HostOptions host;
  host.width = options.width;
  host.height = options.height;
  host.sizeGiven = options.sizeGiven;
  host.frameSeconds = options.frameSeconds;
  host.screenshot = options.screenshot;
  // The start screen is light: it goes on screen before the renderer is ready.
  host.earlyFrame = options.scene.empty();
  int exitCode = 0;
  {
    sumfire::engine::present::Presentation presentation(*app);
    sumfire::engine::Subscription uiDump;
    if (options.uiDump) uiDump = sumfire::UiDump::Attach(*app, *options.uiDump);
    sumfire::engine::Subscription taps;
    if (!options.taps.empty()) taps = InstallTaps(*app, presentation.Input(), options.taps);
    app->LoadScene(scene);
    if (options.autoplay) {
      sumfire::engine::sdl::InstallFonts(sumfire::engine::Resources::Of(*app));
      sumfire::autoplay::AutoplayOptions autoplay = *options.autoplay;
      // With --screenshot FOLDER the tour leaves a picture of every screen it looks at.
      if (options.screenshot && autoplay.mode == sumfire::autoplay::Mode::Tour)
        autoplay.onScreen = TourPictures(presentation, *options.screenshot);
      exitCode = sumfire::autoplay::RunAutoplay(*app, presentation.Input(), autoplay, std::cout);
    } else if (options.headless) {
      std::cout << Format("Running scene '{0}' headless for {1} frames at 60 Hz.\n", scene,
                          options.frames);
      if (!sumfire::engine::sdl::RunHeadless(*app, presentation, options.frames, host))
        exitCode = 1;
    } else {
      host.maxFrames = options.framesGiven ? options.frames : -1;
      std::cout << Format("Running scene '{0}' in a window.\n", scene);
      exitCode = sumfire::engine::sdl::RunWindow(*app, presentation, host);
    }
    if (options.screenshot && exitCode == 0 && !options.autoplay)
      std::cout << "Screenshot written to " << options.screenshot->string() << "\n";
  }
  const auto frames = app->FrameCount();
  const double time = app->Time();
  app.reset();  // unloads the scene: every destroyed hook runs, the scene saves the player
  // The last saves are written in the background: the process ends only once they are on disk.
  Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();

  if (options.autoplay) return exitCode;
  if (scene == kPlaceholderScene) {
    std::cout << Format(
        "Done: {0} frames, {1} s of engine time; the placeholder started {2} time(s), was "
        "updated {3} times, its repeating call ran {4} times, its task ran {5} steps{6}, and "
        "its destroyed hook ran {7} time(s) at shutdown.\n",
        frames, Seconds(time), report->starts, report->updates, report->timerCalls,
        report->taskSteps, report->taskFinished ? " and finished" : "", report->destroyedHooks);
  } else {
    std::cout << Format("Done: {0} frames, {1} s of engine time.\n", frames, Seconds(time));
  }
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Sumfire: an arithmetic shooter"};
  cli.set_version_flag("--version", std::string(sumfire::engine::VersionText()));
  RunOptions options;
  std::string content, dataDir;
  std::uint64_t seed = 0;
  cli.add_flag("--headless", options.headless, "Run without a window (fixed 60 Hz clock)");
  cli.add_option("--frames", options.frames, "Number of frames to run")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  cli.add_option("--scene", options.scene, "Scene to start with (default: the start scene)");
  cli.add_option("--content", content, "Content folder (default: the build's content/)");
  cli.add_option("--data-dir", dataDir, "Folder for saves and other persistent data")
      ->envname("SUMFIRE_DATA_DIR");
  auto* seedOption =
      cli.add_option("--seed", seed, "Seed for the shared random source and clock seeds");
  std::string screenshot, size;
  cli.add_option("--screenshot", screenshot, "Write the last frame to this PNG file");
  cli.add_option("--size", size, "Screen size in pixels, WxH (default 540x960)");
  std::string pack;
  cli.add_option("--pack", pack,
                 "Ask the questions of this formula pack (<data>/Packs/ID) for this run");
  cli.add_option("--tap", options.taps,
                 "Press the button of this name once it can be pressed (repeat for a path, "
                 "e.g. --tap SettingsButton to screenshot the settings)");
  std::string uiDump;
  cli.add_option("--ui-dump", uiDump,
                 "Keep this JSON file describing the scene, popups and buttons up to date");
  std::string autoplayMode;
  sumfire::autoplay::AutoplayOptions autoplay;
  cli.add_option("--autoplay", autoplayMode,
                 "The bot plays headless: campaign, versus or tour (JSON lines on stdout)");
  cli.add_option("--levels", autoplay.count, "Autoplay: campaign levels to play")
      ->check(CLI::PositiveNumber);
  cli.add_option("--matches", autoplay.count, "Autoplay: versus matches to play")
      ->check(CLI::PositiveNumber);
  cli.add_option("--accuracy", autoplay.accuracy, "Autoplay: chance of a right answer")
      ->check(CLI::Range(0.0, 1.0));
  cli.add_option("--accuracy2", autoplay.accuracy2, "Autoplay: the second player's chance")
      ->check(CLI::Range(0.0, 1.0));
  cli.add_flag("--claim", autoplay.claim, "Autoplay: claim completed quests");
  cli.add_flag("--double", autoplay.doubleReward, "Autoplay: watch the ad that doubles a reward");
  cli.add_flag("--buy", autoplay.buy, "Autoplay: buy and use the cheapest affordable power-up");
  CLI11_PARSE(cli, argc, argv);
  if (!autoplayMode.empty()) {
    if (!sumfire::autoplay::ParseMode(autoplayMode, autoplay.mode)) {
      std::cerr << "sumfire: --autoplay wants campaign, versus or tour\n";
      return 2;
    }
    if (!options.headless) {
      std::cerr << "sumfire: --autoplay runs with --headless\n";
      return 2;
    }
    autoplay.seed = seed;
    options.autoplay = autoplay;
  }
  options.framesGiven = cli.count("--frames") > 0;
  if (!screenshot.empty()) options.screenshot = screenshot;
  if (!uiDump.empty()) options.uiDump = uiDump;
  if (!size.empty()) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
        w < 16 || h < 16 || w > 8192 || h > 8192) {
      std::cerr << "sumfire: --size wants WxH with each side between 16 and 8192, e.g. 540x960\n";
      return 2;
    }
    options.width = w;
    options.height = h;
    options.sizeGiven = true;
  }
  if (!content.empty()) options.content = content;
  if (!dataDir.empty()) options.dataDir = dataDir;
  if (!pack.empty()) options.pack = pack;
  if (seedOption->count() > 0) options.seed = seed;
  return Run(options);
}
