#pragma once
// A shared fixture for the interface tests: the shipped content, a fresh data folder per test,
// an application with the presentation layer (tweens, input) stepped at a fixed 60 Hz, the
// common popup templates, captured analytics and a log recorder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../saveload/test_support.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/application.hpp"
#include "engine/core/data_folder.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/present/presentation.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/base_model.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/session_settings.hpp"
#include "framework/world/entity_tracker.hpp"
#include "localization/localization_system.hpp"
#include "progression/rewards_processor.hpp"
#include "saveload/storage.hpp"
#include "services/analytics/analytics.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/mono_popup_manager_view.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "userdata/user_data.hpp"

namespace ui_test {

// Keeps every log line of the test.
class LogRecorder final : public sumfire::engine::ILogSink {
 public:
  void Write(const sumfire::engine::LogEntry& entry) override {
    lines.push_back({entry.level, std::string(entry.message)});
  }
  bool Contains(std::string_view part) const {
    for (const auto& line : lines)
      if (line.second.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::pair<sumfire::engine::LogLevel, std::string>> lines;
};

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dataFolder.emplace("sumfire_ui_tests");
    dataRoot = dataFolder->Root();
    sumfire::EntityTracker::Instance().Reset();
    sumfire::localization::Localization::Reset();
    analytics = sumfire::services::AnalyticsService::Instance().CaptureForTests();
    log = std::make_shared<LogRecorder>();
    sumfire::engine::Log::AddSink(log);
    app = std::make_unique<sumfire::engine::Application>();
    sumfire::engine::DataFolder::Use(*app, dataRoot);
    // As in the game: the tables load from the application's content folder.
    sumfire::engine::Resources::Use(*app, SUMFIRE_TEST_CONTENT_DIR);
    sumfire::SessionSettings::UseContent(sumfire::engine::Resources::Shared(*app));
    sumfire::engine::audio::AudioSystem::Of(*app).SetRecording(true);
    presentation = std::make_unique<sumfire::engine::present::Presentation>(*app);
  }

  void TearDown() override {
    presentation.reset();
    app.reset();
    // The scene's last save is written in the background: it must not land in (or recreate)
    // the data folder after the folder has gone.
    Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();
    sumfire::engine::Log::RemoveSink(log);
    sumfire::services::AnalyticsService::Instance().ResetSinks();
    sumfire::localization::Localization::Reset();
    sumfire::EntityTracker::Instance().Reset();
    sumfire::SessionSettings::Reset();
    sumfire::SessionSettings::UseContent(nullptr);
    // Saves still on the background writer finish before the folder goes.
    dataFolder.reset();
  }

  // Registers and loads a scene built by `build`.
  void Load(const std::string& name, std::function<void(sumfire::engine::Scene&)> build) {
    app->Scenes().Register(name, std::move(build));
    app->LoadScene(name);
  }
  // Loads an empty scene, so the active scene is torn down, and lets the save its teardown
  // started finish.
  void UnloadScene() {
    app->Scenes().Register("Empty", [](sumfire::engine::Scene&) {});
    app->LoadScene("Empty");
    Frames(2);
    Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) app->Advance(1.0 / 60.0);
  }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  sumfire::engine::Scene& ActiveScene() { return *app->ActiveScene(); }

  // Loads a scene holding only a popup layer and gives a manager linked to it.
  std::shared_ptr<sumfire::PopupManagerModel> LoadPopupScene(const std::string& name) {
    sumfire::MonoPopupManagerView* view = nullptr;
    Load(name, [&view](sumfire::engine::Scene& scene) {
      sumfire::engine::SceneObject& canvas = scene.CreateObject("PopupCanvas");
      sumfire::ui::kit::MakeCanvas(canvas, 0);
      view = &canvas.AddComponent<sumfire::MonoPopupManagerView>();
    });
    auto manager = sumfire::MakeModel<sumfire::PopupManagerModel>();
    sumfire::Controller::Link(*manager, *view);
    return manager;
  }

  // Runs `check` on the tall window and on a wide and a low one: first with the scene opened
  // (by `open`) at that size, then with the open scene resized to it.
  void OnEachWindow(const std::function<void()>& open, const std::function<void()>& check) {
    const sumfire::engine::ScreenSize sizes[] = {{540, 960}, {1280, 720}, {960, 540}};
    for (bool resized : {false, true})
      for (const sumfire::engine::ScreenSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                     (resized ? " (resized)" : ""));
        app->SetScreenSize(size);
        if (resized)
          Frames(1);
        else
          open();
        check();
      }
  }
  // Every shown button of the active scene (the `buttons` must be among them) and each named
  // piece (the first object of the name) lies inside the screen, and no two of them overlap
  // (touching is allowed).
  void ExpectOnScreenAndApart(const std::vector<std::string>& buttons,
                              const std::vector<std::string>& pieces) {
    std::vector<std::pair<std::string, sumfire::engine::Rect>> rects;
    for (auto* button : ActiveScene().FindComponents<sumfire::engine::ui::Button>())
      if (auto* rect = button->GetComponent<sumfire::engine::ui::RectTransform>())
        rects.emplace_back(button->Object().Name(), rect->ScreenBounds());
    for (const std::string& name : buttons)
      EXPECT_TRUE(std::any_of(rects.begin(), rects.end(),
                              [&](const auto& rect) { return rect.first == name; }))
          << name << " is not shown";
    for (const std::string& name : pieces) {
      sumfire::engine::SceneObject* object = ActiveScene().FindByName(name);
      auto* rect = object != nullptr && object->ActiveInHierarchy()
                       ? object->GetComponent<sumfire::engine::ui::RectTransform>()
                       : nullptr;
      EXPECT_NE(rect, nullptr) << name << " is not shown";
      if (rect != nullptr) rects.emplace_back(name, rect->ScreenBounds());
    }
    constexpr float SLACK = 0.5f;  // rounding of the scaled layout
    const sumfire::engine::ScreenSize screen = app->Screen();
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const auto& [name, r] = rects[i];
      EXPECT_TRUE(r.x >= -SLACK && r.y >= -SLACK &&
                  r.XMax() <= static_cast<float>(screen.width) + SLACK &&
                  r.YMax() <= static_cast<float>(screen.height) + SLACK)
          << name << " leaves the screen";
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const sumfire::engine::Rect& o = rects[j].second;
        const bool apart = r.XMax() <= o.x + SLACK || o.XMax() <= r.x + SLACK ||
                           r.YMax() <= o.y + SLACK || o.YMax() <= r.y + SLACK;
        EXPECT_TRUE(apart) << name << " overlaps " << rects[j].first;
      }
    }
  }

  // How the scenes of this test store the player: in its data folder.
  Orlo::SaveLoadSystem::StorageEnvironment PlayerEnvironment() const {
    return Orlo::SaveLoadSystem::StorageGlobals::GameEnvironment(
        sumfire::engine::DataFolder(dataRoot));
  }
  // The player's data as a scene loads it from this test's data folder.
  struct Player {
    std::shared_ptr<sumfire::userdata::UserData> data;
    std::unique_ptr<Orlo::SaveLoadSystem::Storage> storage;
  };
  Player LoadPlayer() const {
    Player player;
    player.data = std::make_shared<sumfire::userdata::UserData>(
        sumfire::progression::RewardsProcessor::Factory());
    player.storage =
        Orlo::SaveLoadSystem::StorageGlobals::CreateStorage({player.data}, PlayerEnvironment());
    player.storage->Load();
    return player;
  }

  std::optional<saveload_test::TempDataFolder> dataFolder;
  std::filesystem::path dataRoot;
  std::shared_ptr<sumfire::services::CapturingAnalytics> analytics;
  std::shared_ptr<LogRecorder> log;
  std::unique_ptr<sumfire::engine::Application> app;
  std::unique_ptr<sumfire::engine::present::Presentation> presentation;
};

}  // namespace ui_test
