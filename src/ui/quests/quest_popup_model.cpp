/*
 * Holds one quest's progress for a popup and decides what its button says and does. The progress
 * is read once at construction, so the bar's end value does not move while the popup is open. The
 * three constructors build on one another, differing in the bar's start value and in whether an
 * action replaces the claim.
 */
#include "ui/quests/quest_popup_model.hpp"

#include <algorithm>

#include "localization/localization_system.hpp"
#include "progression/quests/quest_globals.hpp"
#include "progression/quests/quests_progress_recorder.hpp"
#include "ui/popups/popup_manager_model.hpp"

namespace sumfire {

QuestPopupModel::QuestPopupModel(std::shared_ptr<userdata::UserQuestsData> userQuests,
                                 const std::string& questID, std::int32_t previousProgressValue)
    : _previousProgressValue(previousProgressValue), _userQuests(std::move(userQuests)) {
  if (_userQuests) _questProgress = _userQuests->GetQuestProgression(questID, true);
}

QuestPopupModel::QuestPopupModel(std::shared_ptr<userdata::UserQuestsData> userQuests,
                                 const std::string& questID)
    : QuestPopupModel(std::move(userQuests), questID, 0) {
  // Start and end are now equal, which the view takes as a bar that stands still.
  _previousProgressValue = _questProgress.CurrentProgress;
}

QuestPopupModel::QuestPopupModel(std::shared_ptr<userdata::UserQuestsData> userQuests,
                                 const std::string& questID, std::function<void()> doQuestAction)
    : QuestPopupModel(std::move(userQuests), questID) {
  _doQuestAction = std::move(doQuestAction);
}

void QuestPopupModel::PerformPopupAction() {
  // A given action takes the place of the claim. Either way the popup closes afterwards, whatever
  // the claim returned.
  if (_doQuestAction) {
    _doQuestAction();
  } else if (_userQuests) {
    _userQuests->TryClaimQuest(QuestData().DataID());
  }
  Close();
}

float QuestPopupModel::GetProgressPercentage(std::int32_t progress) const {
  // Clamped so that progress beyond the goal cannot draw the bar past its full length.
  return std::clamp(_questProgress.GetProgressPercentageAtIndex(progress, true), 0.0f, 1.0f);
}

localization::LocalizedString QuestPopupModel::GetButtonText() const {
  auto& loc = localization::Localization::Instance();
  // The order matters: an action outranks the quest's state, and a quest both finished and
  // completed reads "close", not "claim".
  if (_doQuestAction) return loc.Localize("do_quest");
  if (_questProgress.IsFinished) return loc.Localize("close");
  if (_questProgress.IsCompleted) return loc.Localize("claim_btn");
  return loc.Localize("continue");
}

void QuestPopupModel::RequestQuestPopups(
    PopupManagerModel& popupManager,
    const progression::QuestsProgressRecorder& questsProgressRecorder,
    const std::shared_ptr<userdata::UserQuestsData>& questsData, int maxQuests) {
  if (!questsData) return;
  for (const auto& record : progression::QuestGlobals::SelectQuestPopupRecords(
           questsProgressRecorder, *questsData, maxQuests))
    popupManager.RequestPopup(
        MakeModel<QuestPopupModel>(questsData, record.QuestID, record.OriginalProgressValue));
}

}  // namespace sumfire
