#pragma once
// What the per-table checks share: the loaded tables, log capture into findings, the values
// the code knows for types and flags, and the set-string and translation-key checks.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/database/static_database.hpp"
#include "data/records/item_data.hpp"
#include "data/records/item_feature_data.hpp"
#include "data/records/quest_data.hpp"
#include "data/records/reward_data.hpp"
#include "data/records/stat_settings_data.hpp"
#include "data/settings/data_settings.hpp"
#include "data/static_database_utils.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "framework/core/session_settings.hpp"
#include "verification/content_check.hpp"

namespace sumfire::verification {

using data::ItemData;
using data::ItemFeatureData;
using data::Properties;
using data::Property;
using data::QuestData;
using data::RewardData;
using data::StatSettingsData;
template <typename T>
using StaticDatabase = data::StaticDatabase<T>;
using engine::LogLevel;
using engine::ScopedLogCapture;

// Log lines written while it lives are turned into findings.
class CaptureInto {
 public:
  CaptureInto(ContentReport& report, std::string context)
      : _report(report), _context(std::move(context)), _capture(true) {}
  ~CaptureInto() { Flush(); }
  void Flush() {
    for (const auto& entry : _capture.Sink().Entries()) {
      if (entry.level == LogLevel::Info) continue;
      _report.Error(_context + ": " + engine::StripColorTags(entry.message));
    }
    _capture.Sink().Clear();
  }

 private:
  ContentReport& _report;
  std::string _context;
  ScopedLogCapture _capture;
};

template <typename T>
std::shared_ptr<StaticDatabase<T>> LoadTable(ContentReport& report, const std::string& path) {
  if (!SessionSettings::Content().LoadText(path)) {
    report.Error(path + ": the table is missing");
    return std::make_shared<StaticDatabase<T>>();
  }
  CaptureInto capture(report, path);
  return data::LoadStaticDatabase<T>(path);
}

bool Contains(const std::vector<std::string>& list, const std::string& value);
std::string Lower(std::string text);

// Values the code handles (anything else is content the game would trip over).
extern const std::set<std::string> kRewardTypes;
extern const std::set<std::string> kItemTypes;
extern const std::set<std::string> kQuestTypes;
extern const std::set<std::string> kLevelStates;
extern const std::set<std::string> kRewardFlags;
extern const std::set<std::string> kFeatureTypes;

struct Tables {
  std::shared_ptr<StaticDatabase<QuestData>> quests;
  std::shared_ptr<StaticDatabase<RewardData>> rewards;
  std::shared_ptr<StaticDatabase<ItemData>> items;
  std::shared_ptr<StaticDatabase<ItemFeatureData>> features;
  std::shared_ptr<StaticDatabase<StatSettingsData>> stats;
};

// A set string must come out without visible fallbacks and without logged problems.
void CheckSetString(ContentReport& report, const std::string& where, const std::string& setString,
                    const std::shared_ptr<Properties>& node);
void CheckKey(ContentReport& report, const std::string& where, const std::string& key);

// The checks of one table each.
void CheckRewards(ContentReport& report, const Tables& t);
void CheckItemsAndFeatures(ContentReport& report, const Tables& t);
void CheckQuests(ContentReport& report, const Tables& t);
void CheckStats(ContentReport& report, const Tables& t);
void CheckLanguages(ContentReport& report);
void CheckAssets(ContentReport& report, const Tables& t);
void CheckFormulas(ContentReport& report);

}  // namespace sumfire::verification
