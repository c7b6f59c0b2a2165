/*
 * Keeps a sorted list of the user's achievements and shows it as rows that open a quest popup. The
 * popup model makes one item model per achievement, and the popup view builds one row for each and
 * links the two. A click goes from the row to SelectAchievement(), which asks the popup manager
 * for the quest popup; once that popup is destroyed, Refresh() reads the progress again and each
 * item's update event redraws its row. The order is settled in the constructor, so a row keeps its
 * place even if its achievement is finished while the list is open.
 */
#include "ui/customization/achievements_popup.hpp"

#include <algorithm>
#include <cmath>

#include "data/assets/game_assets.hpp"
#include "data/settings/data_settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mvc_util.hpp"
#include "framework/core/session_settings.hpp"
#include "localization/localization_system.hpp"
#include "progression/quests/quest_globals.hpp"
#include "progression/reward_globals.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/popup_frame.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/popups/popup_view_templates.hpp"
#include "ui/quests/quest_popup_model.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::Vector2;
using engine::ui::Tweens;
using QuestProgressResponse = userdata::UserQuestsData::QuestProgressResponse;

namespace {
constexpr float ROW_GAP = 10;
constexpr engine::Color FILL_COLOR{0.349f, 0.851f, 1.0f, 1};
}  // namespace

void AchievementItemModel::UpdateItem(QuestProgressResponse questProgress) {
  // Stored before the event is raised, because the listeners read the new value back through
  // QuestProgress().
  _questProgress = std::move(questProgress);
  _updatedEvent.Raise();
}

AchievementsPopupModel::AchievementsPopupModel(std::shared_ptr<userdata::UserQuestsData> userQuests)
    : _userQuests(std::move(userQuests)) {
  // Without quest data the list stays empty, and SelectAchievement() and Refresh() do nothing
  // either.
  if (!_userQuests) return;
  for (const data::QuestData& quest : _userQuests->GetActiveQuestsData(true))
    if (quest.IsAchievement()) _allAchievements.push_back(quest);
  // Finished achievements go last; among the others the one further along comes first, and
  // only a difference of more than half a goal changes the order.
  auto& quests = *_userQuests;
  std::stable_sort(_allAchievements.begin(), _allAchievements.end(),
                   [&quests](const data::QuestData& a, const data::QuestData& b) {
                     const QuestProgressResponse pa = quests.GetQuestProgression(a.DataID(), true);
                     const QuestProgressResponse pb = quests.GetQuestProgression(b.DataID(), true);
                     // True when b is the finished one, which puts the unfinished a in front.
                     if (pa.IsFinished != pb.IsFinished) return pb.IsFinished;
                     const float difference = pb.GetProgressPercentageAtIndex(false) -
                                              pa.GetProgressPercentageAtIndex(false);
                     return std::lround(difference) < 0;
                   });
  for (const data::QuestData& quest : _allAchievements)
    _achievementItems.push_back(
        MakeModel<AchievementItemModel>(quests.GetQuestProgression(quest.DataID(), true)));
}

void AchievementsPopupModel::SelectAchievement(const AchievementItemModel& item) {
  if (!_userQuests || IsDestroyed()) return;
  // Lets go of an earlier quest popup that still exists, so its end no longer triggers a refresh.
  // This call refreshes the items as well, which is why the progress is read from the item only
  // afterwards.
  if (_questPopupModel.lock()) ForgetQuestPopup();
  const QuestProgressResponse& progress = item.QuestProgress();
  auto popup = MakeModel<QuestPopupModel>(_userQuests, progress.QuestData.DataID(),
                                          progress.CurrentProgress);
  // The list does not own the quest popup: after this function it lives only as long as others,
  // such as the manager, hold it.
  _questPopupModel = popup;
  std::weak_ptr<BaseModel> weak = WeakSelf();
  // Subscribed before the popup is requested, so its end is noticed even if it comes during the
  // request. The callback holds the list weakly and does nothing once the list is gone.
  _questPopupDestroyed = popup->DestroyEvent().Subscribe([weak](BaseModel*) {
    if (auto self = std::dynamic_pointer_cast<AchievementsPopupModel>(weak.lock()))
      self->ForgetQuestPopup();
  });
  if (auto manager = PopupManager()) manager->RequestPopup(popup, true);
}

void AchievementsPopupModel::ForgetQuestPopup() {
  // This also runs inside the destroy callback, where the locked self keeps the list alive until
  // Refresh() returns. Both members are cleared first, so OpenQuestPopup() is already empty while
  // the rows redraw.
  _questPopupDestroyed.Reset();
  _questPopupModel.reset();
  Refresh();
}

void AchievementsPopupModel::Refresh() {
  if (!_userQuests) return;
  // The item models stay and only their contents are replaced, so the rows remain linked and
  // subscribed to them.
  for (const auto& item : _achievementItems)
    item->UpdateItem(
        _userQuests->GetQuestProgression(item->QuestProgress().QuestData.DataID(), true));
}

void AchievementsPopupModel::OnModelDestroy() {
  // Unsubscribes first, so a quest popup that outlives the list does not call back.
  // ForgetQuestPopup() would also refresh the rows of a list that is going away.
  _questPopupDestroyed.Reset();
  _questPopupModel.reset();
  BasePopupModel::OnModelDestroy();
}

// --- item view ------------------------------------------------------------------------------

AchievementItemView& AchievementItemView::Build(SceneObject& parent, const std::string& name,
                                                float width) {
  SceneObject& row = kit::Element(parent, name, {0.5f, 1}, {}, {width, HEIGHT});
  kit::AddImage(row, kit::CARD).SetRaycastTarget(false);
  SceneObject& iconHolder = kit::Element(row, "RewardImage", {0, 0.5f}, {46, 8}, {56, 56});
  auto& icon = kit::AddImage(iconHolder, "");
  icon.SetPreserveAspect(true);
  icon.SetRaycastTarget(false);
  SceneObject& quantity = kit::Element(row, "RewardQuantity", {0, 0.5f}, {46, -32}, {80, 26});
  auto& quantityText = kit::Label(quantity, "Text", localization::LocalizedString(), 20, kit::GOLD);
  // Title and bar leave 88 units on the left for the reward and 162 on the right for the buttons,
  // together 250. In a row 600 wide they span 88 to 438, and a button spans 457 to 587.
  SceneObject& title =
      kit::Element(row, "Title", {0, 1}, {88 + (width - 250) / 2, -24}, {width - 250, 36});
  auto& titleText = kit::Label(title, "Text", localization::LocalizedString(), 22, kit::WHITE);
  SceneObject& bar =
      kit::Element(row, "ProgressBar", {0, 0}, {88 + (width - 250) / 2, 28}, {width - 250, 28});
  const kit::ProgressBarParts barParts =
      kit::MakeProgressBar(bar, "UI/Kit/bar_fill", FILL_COLOR, 3, 18);
  auto& fillImage = *barParts.fill;
  auto& barText = *barParts.text;
  auto& loc = localization::Localization::Instance();
  auto& claim = kit::MakeButton(row, "ClaimButton", kit::ButtonKind::Positive,
                                loc.Localize("claim_btn"), 20, {130, 56});
  auto& info = kit::MakeButton(row, "InfoButton", kit::ButtonKind::Neutral,
                               loc.Localize("do_quest"), 20, {130, 56});
  // Both buttons take the same place at the right edge; RefreshItem() shows one of them at a time.
  for (auto* button : {&claim, &info}) {
    auto* rect = button->Object().GetComponent<engine::ui::RectTransform>();
    rect->SetAnchors({1, 0.5f}, {1, 0.5f});
    rect->SetAnchoredPosition({-78, 0});
  }
  // The row has no model yet. The caller links one afterwards, and OnViewReady() fills in the
  // contents from it.
  auto& view = row.AddComponent<AchievementItemView>();
  view._title = &titleText;
  view._rewardImage = &icon;
  view._rewardQuantityText = &quantityText;
  view._claimButton = &claim;
  view._infoButton = &info;
  view._progressBarFill = &fillImage;
  view._progressionBarText = &barText;
  view._completedFillColor = kit::GOLD;
  // Read from the bar as it was built, so the bar of an unfinished achievement can return to this
  // colour.
  view._originalFillColor = fillImage.GetColor();
  return view;
}

void AchievementItemView::SetClickListener(std::function<void(AchievementItemView&)> callback) {
  // Dropping the old subscriptions makes a second call replace the listener instead of adding one.
  // Both buttons report to the same callback, so in this list the claim button opens the quest
  // popup too. An empty callback is allowed and makes clicks do nothing.
  _claimClick.Reset();
  _infoClick.Reset();
  auto call = [this, callback] {
    if (callback) callback(*this);
  };
  if (auto* claim = _claimButton.Get()) _claimClick = claim->OnClick().Subscribe(call);
  if (auto* info = _infoButton.Get()) _infoClick = info->OnClick().Subscribe(call);
}

void AchievementItemView::OnViewReady() {
  auto model = MVCUtil::GetModel<AchievementItemModel>(*this);
  _model = model;
  if (!model) return;
  // The event reports later changes only, so the row is also drawn once right away.
  _updated = model->UpdatedEvent().Subscribe([this] { RefreshItem(); });
  RefreshItem();
}

void AchievementItemView::RefreshItem() {
  auto model = _model.lock();
  if (!model) return;
  const QuestProgressResponse& progress = model->QuestProgress();
  const data::QuestData& quest = progress.QuestData;
  SetupProgressBar(progress);
  // Goal reached but not yet finished shows the claim button. Both an unreached goal and a
  // finished achievement show the info button.
  const bool claimable = progress.IsCompleted && !progress.IsFinished;
  if (auto* claim = _claimButton.Get()) claim->Object().SetActive(claimable);
  if (auto* info = _infoButton.Get()) info->Object().SetActive(!claimable);
  if (auto* image = _rewardImage.Get()) {
    DataAssets::SpriteReference sprite;
    bool found = false;
    // A failed lookup costs only the picture: the error is logged, found stays false, the image
    // keeps what it showed before, and the rest of the row is still filled in.
    try {
      found = !quest.RewardID.empty() &&
              DataAssets::RewardAssets::Instance()->TryGetAsset(quest.RewardID, sprite);
    } catch (const std::exception& error) {
      engine::Log::Warning(error.what());
    }
    if (found)
      image->SetPicture(engine::render::PictureLibrary::Of(image->Object()).Load(sprite.Path));
  }
  if (auto* title = _title.Get()) title->SetLocalizedString(quest.GetLocalizedName());
  if (auto* quantity = _rewardQuantityText.Get()) {
    const data::RewardData reward = progression::QuestGlobals::GetLinkedReward(quest);
    bool single = false;
    if (reward.Reward.RewardType == progression::RewardGlobals::ITEM_REWARD_TYPE) {
      data::ItemData item;
      SessionSettings::Request<data::ItemsSettings>()->ItemsDatabase().GetFirstData(
          reward.Reward.RewardParameter, item);
      // An item that is not consumable is owned once, so a count beside it would say nothing.
      single = !item.Consumeable;
    }
    // An empty id means that the quest has no linked reward; the count is hidden then as well.
    quantity->Object().SetActive(!single && !reward.DataID().empty());
    quantity->SetLocalizedString(localization::Localization::Instance().Localize(
        static_cast<std::int64_t>(reward.Quantity())));
  }
}

void AchievementItemView::SetupProgressBar(const QuestProgressResponse& progress) {
  auto* fill = _progressBarFill.Get();
  auto& loc = localization::Localization::Instance();
  // A finished achievement keeps this full scale, whatever its progress numbers say.
  float scale = 1;
  if (progress.IsFinished) {
    if (fill != nullptr) Tweens::ColorTo(*fill, _completedFillColor, ANIMATION_SPEED);
    if (auto* text = _progressionBarText.Get()) text->SetLocalizedString(loc.Localize("completed"));
  } else {
    if (fill != nullptr) Tweens::ColorTo(*fill, _originalFillColor, ANIMATION_SPEED);
    // The clamp keeps the fill inside the bar: a share of 1.2 fills it to 1, while the text below
    // still shows the unclamped progress.
    scale = std::clamp(progress.GetProgressPercentageAtIndex(true), 0.0f, 1.0f);
    if (auto* text = _progressionBarText.Get())
      text->SetLocalizedString(
          loc.LocalizeFormat("progress_x_y", {loc.Localize(progress.CurrentProgress),
                                              loc.Localize(progress.QuestData.GoalProgress())}));
  }
  kit::SetFillShare(fill, scale);
}

std::string AchievementItemView::ProgressText() const {
  return kit::ShownText(_progressionBarText.Get());
}

float AchievementItemView::FillScale() const {
  return kit::FillShare(_progressBarFill.Get());
}

void AchievementItemView::OnViewDestroy() {
  _claimClick.Reset();
  _infoClick.Reset();
  // Stops a colour tween that SetupProgressBar() may have left running on the fill.
  if (auto* fill = _progressBarFill.Get()) Tweens::Kill(fill);
  _updated.Reset();
  _model.reset();
}

// --- popup view -----------------------------------------------------------------------------

void AchievementsPopupView::RegisterTemplate() {
  // The id has to be the one PopupModelID() returns, as it ties this view to its model.
  RegisterList<AchievementsPopupView>(AchievementsPopupModel::POPUP_ID, "achievements_title",
                                      "Items");
}

void AchievementsPopupView::OnViewReady() {
  auto model = MVCUtil::GetModel<AchievementsPopupModel>(*this);
  SceneObject* container = Rows();
  if (!model || container == nullptr) return;
  std::weak_ptr<AchievementsPopupModel> weak = model;
  float y = 0;
  int index = 0;
  for (const auto& item : model->AchievementItems()) {
    AchievementItemView& row =
        AchievementItemView::Build(*container, "Achievement" + std::to_string(index++), LIST_WIDTH);
    // Rows hang from the container's top edge by their centres: the first at -48, the second at
    // -(106 + 48) = -154.
    row.Object().GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(
        {0, -y - AchievementItemView::HEIGHT / 2});
    y += AchievementItemView::HEIGHT + ROW_GAP;
    Controller::Link(*item, row);
    // The row keeps this listener, so it holds both models weakly; a click after either is gone
    // does nothing.
    std::weak_ptr<AchievementItemModel> weakItem = item;
    row.SetClickListener([weak, weakItem](AchievementItemView&) {
      auto popup = weak.lock();
      auto shown = weakItem.lock();
      if (popup && shown) popup->SelectAchievement(*shown);
    });
    _itemViews.emplace_back(&row);
  }
  // Takes off the gap added after the last row: three rows give 3 * 106 - 10 = 308.
  FitRows(y - ROW_GAP);
}

void AchievementsPopupView::OnViewDestroy() {
  GamePopupView::OnViewDestroy();
  _itemViews.clear();
}

}  // namespace sumfire
