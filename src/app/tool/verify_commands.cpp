// `sumfire-tool verify`: the asset verification of a content folder. Checks that every sound
// path, item, reward and popup identifier the code names is backed by the content.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/tool/tool_commands.hpp"
#include "engine/core/log.hpp"
#include "scenes/scene_flow.hpp"
#include "ui/customization/achievements_popup.hpp"
#include "ui/customization/skins_popup.hpp"
#include "ui/platform/platform_services.hpp"
#include "ui/popups/popup_view_templates.hpp"
#include "ui/progress/progress_popup.hpp"
#include "ui/quests/quest_popup_view.hpp"
#include "ui/results/result_popup_views.hpp"
#include "verification/content_check.hpp"
#include "verification/vertifier.hpp"
// The headers of every marked constant, so each registers in this program.
#include "audio/audio_globals.hpp"
#include "progression/item_globals.hpp"
#include "progression/reward_globals.hpp"
#include "ui/platform/leaderboard_popup.hpp"
#include "ui/platform/profile_popup.hpp"
#include "ui/popups/generic_popup_model.hpp"
#include "ui/powerups/power_ups_usage_popup_model.hpp"
#include "ui/quests/quest_popup_model.hpp"
#include "ui/results/reward_popup_model.hpp"
#include "ui/results/victory_popup_model.hpp"
#include "ui/settings/settings_popup_model.hpp"

namespace sumfire::tool {
namespace {

// Writes log lines to a stream, colour tags as terminal colours or removed.
class StreamLogSink final : public engine::ILogSink {
 public:
  StreamLogSink(std::ostream& out, bool colours) : _out(out), _colours(colours) {}
  void Write(const engine::LogEntry& entry) override {
    _out << (_colours ? engine::ColorTagsToAnsi(entry.message)
                      : engine::StripColorTags(entry.message))
         << "\n";
  }

 private:
  std::ostream& _out;
  bool _colours;
};

// Every popup view template the scenes register.
void RegisterEveryPopupTemplate() {
  RegisterCommonPopupTemplates();
  RegisterResultPopupTemplates();
  RegisterPlatformPopupTemplates();
  QuestPopupView::RegisterTemplate();
  SkinsPopupView::RegisterTemplate();
  AchievementsPopupView::RegisterTemplate();
  ProgressPopupView::RegisterTemplate();
}

int RunVerify(const std::optional<std::filesystem::path>& contentDir) {
  verification::ScopedContentRoot root(contentDir);
  RegisterEveryPopupTemplate();
  const bool colours = isatty(fileno(stdout)) != 0;
  auto sink = std::make_shared<StreamLogSink>(std::cout, colours);
  const bool consoleBefore = engine::Log::ConsoleEnabled();
  engine::Log::SetConsoleEnabled(false);
  engine::Log::AddSink(sink);
  using namespace verification;
  // Every check runs; a failing one does not stop the others.
  bool passed = AudioVertification::Run();
  passed = ItemsVertification::Run() && passed;
  passed = RewardsVertification::Run() && passed;
  passed = MonoPopupsVertification::Run(&PopupViewTemplates::Has) && passed;
  engine::Log::RemoveSink(sink);
  engine::Log::SetConsoleEnabled(consoleBefore);
  std::cout << (passed ? "Asset verification passed\n" : "Asset verification failed\n");
  return passed ? 0 : 1;
}

void RegisterVerify(CLI::App& app, ToolContext& context) {
  auto content = std::make_shared<std::string>();
  auto* verify = app.add_subcommand(
      "verify", "Check that every sound, item, reward and popup the code names has its asset");
  verify->add_option("--content", *content, "Content folder (default: the build's)");
  verify->callback([content, &context] {
    std::optional<std::filesystem::path> dir;
    if (!content->empty()) dir = *content;
    context.exitCode = RunVerify(dir);
  });
}

ToolRegistration registration("verify", &RegisterVerify);

}  // namespace
}  // namespace sumfire::tool
