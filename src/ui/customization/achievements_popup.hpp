/*
 * Declares the models and views of the achievements list. The popup model owns the item models,
 * while a row holds its item weakly and listens to its update event, so data flows from model to
 * row and clicks flow back through the listener set by the popup view. A row has to be built and
 * then linked to an item before it shows anything.
 */
#pragma once
// The achievements list: every active achievement (complete ones included) with its reward,
// its progress and a claim button once its current goal is reached. Selecting one opens its
// quest popup on top; when that popup goes, every row reads its quest again.

#include <memory>
#include <string>
#include <vector>
#include "framework/core/marked_constants.hpp"

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/base_model.hpp"
#include "framework/core/mono_base_view.hpp"
#include "ui/popups/base_popup_model.hpp"
#include "ui/popups/list_popup_view.hpp"
#include "ui/widgets/localized_text_display.hpp"
#include "userdata/user_quests_data.hpp"

namespace sumfire {

class QuestPopupModel;

// One achievement's progress as last read. It does not follow the quest by itself: the popup model
// replaces the whole value through UpdateItem().
class AchievementItemModel : public BaseModel {
 public:
  explicit AchievementItemModel(userdata::UserQuestsData::QuestProgressResponse questProgress)
      : _questProgress(std::move(questProgress)) {}

  engine::Event<>& UpdatedEvent() { return _updatedEvent; }
  // The reference stays valid as long as the item, but its contents change with the next
  // UpdateItem(); copy what has to outlast that.
  const userdata::UserQuestsData::QuestProgressResponse& QuestProgress() const {
    return _questProgress;
  }
  void UpdateItem(userdata::UserQuestsData::QuestProgressResponse questProgress);

 private:
  userdata::UserQuestsData::QuestProgressResponse _questProgress;
  engine::EventSource<> _updatedEvent;
};

class AchievementsPopupModel : public BasePopupModel {
 public:
  SUMFIRE_MARKED_CONSTANT(PopupIDAttribute, AchievementsPopupModel, POPUP_ID, "AchievementsPopup");

  explicit AchievementsPopupModel(std::shared_ptr<userdata::UserQuestsData> userQuests);

  std::string PopupModelID() const override { return POPUP_ID; }
  const std::vector<std::shared_ptr<AchievementItemModel>>& AchievementItems() const {
    return _achievementItems;
  }
  // Opens the item's quest popup on top of the list.
  void SelectAchievement(const AchievementItemModel& item);
  // Every item reads its quest's progression again.
  void Refresh();
  // The quest popup opened from the list, while it exists.
  std::shared_ptr<QuestPopupModel> OpenQuestPopup() const { return _questPopupModel.lock(); }

 protected:
  void OnModelDestroy() override;

 private:
  // Drops the link to the quest popup and refreshes the items; used when that popup ends and
  // before another one opens.
  void ForgetQuestPopup();

  std::shared_ptr<userdata::UserQuestsData> _userQuests;
  // Sorted once in the constructor; _achievementItems has the same order.
  std::vector<data::QuestData> _allAchievements;
  std::vector<std::shared_ptr<AchievementItemModel>> _achievementItems;
  // This and the subscription below belong to the same quest popup and are set and cleared
  // together.
  std::weak_ptr<QuestPopupModel> _questPopupModel;
  engine::Subscription _questPopupDestroyed;
};

// One row of the list. Its parts are set by Build(), and its contents come from the linked item
// model.
class AchievementItemView : public MonoBaseView {
 public:
  static constexpr float ANIMATION_SPEED = 0.15f;
  // With the gap of 10 between rows, a row starts every 106 units.
  static constexpr float HEIGHT = 96;

  // A row of the given width under the parent.
  static AchievementItemView& Build(engine::SceneObject& parent, const std::string& name,
                                    float width);

  AchievementItemView() = default;
  // Copies the base only: the parts, the model and the click subscriptions stay empty in the copy,
  // so they do not point into the original row.
  AchievementItemView(const AchievementItemView& other) : MonoBaseView(other) {}

  void SetClickListener(std::function<void(AchievementItemView&)> callback);
  // None before linking and after the item is gone. The pointer does not keep the item alive, so
  // it should not be stored.
  AchievementItemModel* RepresentingInfo() const { return _model.lock().get(); }
  engine::ui::Button* ClaimButton() const { return _claimButton.Get(); }
  engine::ui::Button* InfoButton() const { return _infoButton.Get(); }
  std::string ProgressText() const;
  float FillScale() const;

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void RefreshItem();
  void SetupProgressBar(const userdata::UserQuestsData::QuestProgressResponse& progress);

  engine::ObjectRef<ui::LocalizedTextDisplay> _title;
  engine::ObjectRef<engine::ui::Image> _rewardImage;
  engine::ObjectRef<ui::LocalizedTextDisplay> _rewardQuantityText;
  engine::ObjectRef<engine::ui::Button> _claimButton;
  engine::ObjectRef<engine::ui::Button> _infoButton;
  engine::ObjectRef<engine::ui::Image> _progressBarFill;
  engine::ObjectRef<ui::LocalizedTextDisplay> _progressionBarText;
  // Both colours are white until Build() sets them.
  engine::Color _completedFillColor{1, 1, 1, 1};
  engine::Color _originalFillColor{1, 1, 1, 1};
  std::weak_ptr<AchievementItemModel> _model;
  // The callbacks capture this row, so OnViewDestroy() resets all three.
  engine::Subscription _updated, _claimClick, _infoClick;
};

class AchievementsPopupView : public ListPopupView {
 public:
  static void RegisterTemplate();

  AchievementsPopupView() = default;
  // The copy starts without rows; OnViewReady() builds them from the model.
  AchievementsPopupView(const AchievementsPopupView& other) : ListPopupView(other) {}

  const std::vector<engine::ObjectRef<AchievementItemView>>& ItemViews() const {
    return _itemViews;
  }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  // In the order of the model's items, one entry per row.
  std::vector<engine::ObjectRef<AchievementItemView>> _itemViews;
};

}  // namespace sumfire
