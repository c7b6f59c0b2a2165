#pragma once
// One quest in a popup: its name, description and reward, and a bar that runs from a previous
// progress to the present one. The button claims a complete quest, performs the opener's
// action when one is given, and closes the popup.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include "framework/core/marked_constants.hpp"

#include "localization/localized_string.hpp"
#include "ui/popups/base_popup_model.hpp"
#include "userdata/user_quests_data.hpp"

namespace sumfire {

namespace progression {
class QuestsProgressRecorder;
}

class PopupManagerModel;

class QuestPopupModel : public BasePopupModel {
 public:
  SUMFIRE_MARKED_CONSTANT(PopupIDAttribute, QuestPopupModel, POPUP_ID, "QuestPopup");

  // The bar animates from previousProgressValue.
  QuestPopupModel(std::shared_ptr<userdata::UserQuestsData> userQuests, const std::string& questID,
                  std::int32_t previousProgressValue);
  // The bar shows the present progress.
  QuestPopupModel(std::shared_ptr<userdata::UserQuestsData> userQuests, const std::string& questID);
  // The button performs the action.
  QuestPopupModel(std::shared_ptr<userdata::UserQuestsData> userQuests, const std::string& questID,
                  std::function<void()> doQuestAction);

  std::string PopupModelID() const override { return POPUP_ID; }
  std::int32_t PreviousProgressValue() const { return _previousProgressValue; }
  const userdata::UserQuestsData::QuestProgressResponse& QuestProgress() const {
    return _questProgress;
  }
  const data::QuestData& QuestData() const { return _questProgress.QuestData; }

  void PerformPopupAction();
  float GetProgressPercentage(std::int32_t progress) const;
  localization::LocalizedString GetButtonText() const;

  // The end-of-level quest popups: the recorder's quests chosen by
  // QuestGlobals::SelectQuestPopupRecords, each animating from its progress before the level.
  static void RequestQuestPopups(PopupManagerModel& popupManager,
                                 const progression::QuestsProgressRecorder& questsProgressRecorder,
                                 const std::shared_ptr<userdata::UserQuestsData>& questsData,
                                 int maxQuests);

 private:
  std::int32_t _previousProgressValue;
  userdata::UserQuestsData::QuestProgressResponse _questProgress;
  std::shared_ptr<userdata::UserQuestsData> _userQuests;
  std::function<void()> _doQuestAction;
};

}  // namespace sumfire
