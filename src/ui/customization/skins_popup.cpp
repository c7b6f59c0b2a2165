/*
 * Shows the ships as a two-column list of cards and lets the player equip one or look at the quest
 * that unlocks it. The popup model makes one item model per skin, sorts them once and then follows
 * the inventory's events to refresh quest progress and the current mark. The popup view builds a
 * card per item and sends presses to SelectSkin. A press never changes a card itself: the
 * inventory reports the new skin, the popup model updates the item models, and their events redraw
 * the cards. Each card switches between an equipped look and a progress look, which share the same
 * bar and label.
 */
#include "ui/customization/skins_popup.hpp"

#include <algorithm>

#include "data/assets/game_assets.hpp"
#include "data/settings/data_settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/mvc_util.hpp"
#include "framework/core/session_settings.hpp"
#include "localization/localization_system.hpp"
#include "progression/skin_utils.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/popup_frame.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/popups/popup_view_templates.hpp"
#include "ui/quests/quest_popup_model.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::Vector2;
using engine::ui::Tweens;
using QuestProgressResponse = userdata::UserQuestsData::QuestProgressResponse;

namespace {
constexpr int COLUMNS = 2;
constexpr engine::Color BAR_FILL_COLOR = kit::SKY;
constexpr engine::Color IDLE_FILL_COLOR{0.239f, 0.8f, 0.42f, 1};  // green: ready to fly
constexpr engine::Color EQUIPED_FILL_COLOR = kit::GOLD;
}  // namespace

// --- item model -----------------------------------------------------------------------------

void SkinItemModel::UpdateQuestProgress(QuestProgressResponse questProgress) {
  // The new progress is stored before the event is raised, because the listening card reads it
  // back from the model. The event carries no data and is raised even if nothing changed.
  _questProgress = std::move(questProgress);
  _questProgressUpdatedEvent.Raise();
}

void SkinItemModel::SetCurrent(bool current) {
  // Setting the same value again raises no event, so listeners hear only real changes.
  if (_current == current) return;
  _current = current;
  _currentChangedEvent.Raise(current);
}

// --- popup model ----------------------------------------------------------------------------

SkinsPopupModel::SkinsPopupModel(std::shared_ptr<userdata::UserInventoryData> userInventory,
                                 std::shared_ptr<userdata::UserQuestsData> userQuests)
    : _userQuests(std::move(userQuests)), _userInventory(std::move(userInventory)) {
  // Without both the inventory and the quests the list stays empty and nothing is subscribed. The
  // methods below test the pointers again because such a model can still be called.
  if (!_userInventory || !_userQuests) return;
  // Both subscriptions capture the popup weakly, so the longer-lived user data does not hold a
  // closed popup in memory.
  std::weak_ptr<BaseModel> weak = WeakSelf();
  _itemAdded = _userInventory->ItemAddedEvent().Subscribe(
      [weak](const std::string& itemID, std::uint64_t quantity) {
        if (auto self = std::dynamic_pointer_cast<SkinsPopupModel>(weak.lock()))
          self->OnItemAddedEvent(itemID, quantity);
      });
  _newSkinEquiped =
      _userInventory->NewSkinEquipedEvent().Subscribe([weak](const std::string& skinID) {
        if (auto self = std::dynamic_pointer_cast<SkinsPopupModel>(weak.lock()))
          self->OnNewSkinEquipedEvent(skinID);
      });

  const std::optional<std::string> equipped = CurrentSkinEquiped();
  const auto& items = SessionSettings::Request<data::ItemsSettings>()->ItemsDatabase();
  for (const progression::SkinUtils::SkinInfoResponse& skin :
       progression::SkinUtils::GetAllSkins()) {
    // Stays empty for a ship without an unlock quest, which SkinItemModel::IsUnlocked reads as
    // unlocked.
    std::optional<QuestProgressResponse> progress;
    if (skin.UnlockQuest)
      progress = _userQuests->GetQuestProgression(skin.UnlockQuest->DataID(), true);
    data::ItemData record;
    if (!items.GetFirstData(skin.SkinID, record))
      engine::Log::Warning("The ship \"" + skin.SkinID + "\" has no item record.");
    const bool current = equipped && *equipped == skin.SkinID;
    auto item = MakeModel<SkinItemModel>(std::move(record), std::move(progress), current);
    if (current) _currentSkinItem = item;
    // The map and the list share the same item. The map entry has to come first, because the push
    // below moves the pointer away.
    _idToResponse[skin.SkinID] = item;
    _skinItems.push_back(std::move(item));
  }

  // Ships whose quest is complete come before those whose quest is not; otherwise the ships
  // the player owns come first.
  auto& inventory = *_userInventory;
  // The sort is stable, so ships that compare equal keep the order of GetAllSkins. It runs only
  // here: a ship unlocked or equipped while the popup is open keeps its place.
  std::stable_sort(_skinItems.begin(), _skinItems.end(),
                   [&inventory](const std::shared_ptr<SkinItemModel>& a,
                                const std::shared_ptr<SkinItemModel>& b) {
                     // Completion counts only between two ships that both have a quest. With one
                     // complete and one not, the complete one leads whatever the amounts are; if
                     // both are in the same state, or one has no quest, an owned amount of 1 comes
                     // before 0.
                     if (a->QuestProgress() && b->QuestProgress()) {
                       const bool aComplete = a->QuestProgress()->IsCompleted;
                       const bool bComplete = b->QuestProgress()->IsCompleted;
                       if (aComplete != bComplete) return aComplete;
                     }
                     return inventory.GetItemAmount(a->SkinData().DataID()) >
                            inventory.GetItemAmount(b->SkinData().DataID());
                   });
}

std::shared_ptr<SkinItemModel> SkinsPopupModel::ItemOf(const std::string& skinID) const {
  auto it = _idToResponse.find(skinID);
  return it == _idToResponse.end() ? nullptr : it->second;
}

std::optional<std::string> SkinsPopupModel::CurrentSkinEquiped() const {
  if (!_userInventory) return std::nullopt;
  return _userInventory->SkinIDEquiped();
}

// A press on either button of a card ends here, and the quest state decides what it does. Unknown
// skins and calls after destruction are ignored.
void SkinsPopupModel::SelectSkin(const std::string& skinID) {
  if (!_userQuests || !_userInventory || IsDestroyed()) return;
  std::shared_ptr<SkinItemModel> item = ItemOf(skinID);
  if (!item) return;
  // The test is IsFinished, not IsCompleted, the same one IsUnlocked uses. A quest that is
  // complete but not yet claimed therefore still opens its popup instead of equipping the ship.
  if (const auto& progress = item->QuestProgress(); progress && !progress->IsFinished) {
    auto popup = MakeModel<QuestPopupModel>(_userQuests, progress->QuestData.DataID(),
                                            progress->CurrentProgress);
    if (auto manager = PopupManager()) manager->RequestPopup(popup, true);
    return;
  }
  // The item models are left alone here; the current mark moves in OnNewSkinEquipedEvent when the
  // inventory reports the change.
  _userInventory->EquipSkin(skinID);
}

// Ships are inventory items under their skin identifier, so an added item that matches a listed
// ship is the cue to read its quest again. Other items, and ships without a quest, need no
// refresh; the quantity does not matter.
void SkinsPopupModel::OnItemAddedEvent(const std::string& itemID, std::uint64_t) {
  std::shared_ptr<SkinItemModel> item = ItemOf(itemID);
  if (!item || !item->QuestProgress() || !_userQuests) return;
  item->UpdateQuestProgress(
      _userQuests->GetQuestProgression(item->QuestProgress()->QuestData.DataID(), true));
}

void SkinsPopupModel::OnNewSkinEquipedEvent(const std::string& skinID) {
  // The old mark is cleared before the new one is set, so two cards are never current at once. If
  // the same ship is reported again, it goes to false and back to true and ends up current. A skin
  // that is not listed leaves no ship marked.
  if (auto previous = _currentSkinItem.lock()) previous->SetCurrent(false);
  std::shared_ptr<SkinItemModel> item = ItemOf(skinID);
  _currentSkinItem = item;
  if (item) item->SetCurrent(true);
}

void SkinsPopupModel::OnModelDestroy() {
  _itemAdded.Reset();
  _newSkinEquiped.Reset();
  BasePopupModel::OnModelDestroy();
}

// --- item view ------------------------------------------------------------------------------

SkinItemView& SkinItemView::Build(SceneObject& parent, const std::string& name) {
  SceneObject& card = kit::Element(parent, name, {0.5f, 1}, {}, SIZE);
  kit::AddImage(card, kit::CARD).SetRaycastTarget(false);
  SceneObject& picture = kit::Element(card, "SkinImage", {0.5f, 1}, {0, -52}, {84, 84});
  auto& image = kit::AddImage(picture, "");
  image.SetPreserveAspect(true);
  image.SetRaycastTarget(false);
  SceneObject& title = kit::Element(card, "Title", {0.5f, 1}, {0, -112}, {SIZE.x - 16, 30});
  auto& titleText = kit::Label(title, "Text", localization::LocalizedString(), 22, kit::WHITE);
  // Measured from the top of the 214 high card, the bar covers 130 to 156. The buttons below cover
  // 160 to 204, so a change to one height has to respect the gap of 4.
  SceneObject& bar = kit::Element(card, "ProgressBar", {0.5f, 1}, {0, -143}, {SIZE.x - 28, 26});
  const kit::ProgressBarParts barParts =
      kit::MakeProgressBar(bar, "UI/Kit/bar_fill", BAR_FILL_COLOR, 3, 17);
  auto& fillImage = *barParts.fill;
  auto& barText = *barParts.text;
  auto& loc = localization::Localization::Instance();
  constexpr Vector2 buttonSize{SIZE.x - 28, 44};
  auto& equip = kit::MakeButton(card, "EquipButton", kit::ButtonKind::Positive,
                                loc.Localize("equip"), 20, buttonSize);
  auto& locked = kit::MakeButton(card, "EquipDisabledButton", kit::ButtonKind::Disabled,
                                 loc.Localize("locked"), 20, buttonSize);
  // Locked ships carry the lock, not only the grey button.
  SceneObject& lock = kit::Element(locked.Object(), "Lock", {0, 0.5f}, {24, 0}, {28, 28});
  kit::AddImage(lock, kit::Icon("lock")).SetRaycastTarget(false);
  // Both buttons take the same spot, with the centre at 10 + 44 / 2 = 32 above the card's bottom
  // edge. UpdateVisuals shows one and hides the other.
  for (auto* button : {&equip, &locked}) {
    auto* rect = button->Object().GetComponent<engine::ui::RectTransform>();
    rect->SetAnchors({0.5f, 0}, {0.5f, 0});
    rect->SetAnchoredPosition({0, 10 + buttonSize.y / 2});
  }
  auto& view = card.AddComponent<SkinItemView>();
  view._title = &titleText;
  view._skinImage = &image;
  view._equipButton = &equip;
  view._equipDisabledButton = &locked;
  view._progressBarFill = &fillImage;
  view._progressionBarText = &barText;
  view._equipedFillColor = EQUIPED_FILL_COLOR;
  view._equipedTextColor = kit::INK;  // dark on the gold fill
  view._idleFillColor = IDLE_FILL_COLOR;
  // The colours the bar was built with are kept because the idle and equipped looks recolour the
  // same parts; SetupProgressBar returns to them for an unfinished quest.
  view._originalFillColor = fillImage.GetColor();
  if (auto* text = barText.TextComponent()) view._originalTextColor = text->GetColor();
  return view;
}

// Replaces any earlier listener and gives both buttons the same callback, so the card need not
// know what a press means for a locked ship. An empty callback is allowed and makes presses do
// nothing.
void SkinItemView::SetEquipListener(std::function<void(SkinItemView&)> callback) {
  _equipClick.Reset();
  _equipDisabledClick.Reset();
  auto call = [this, callback] {
    if (callback) callback(*this);
  };
  if (auto* button = _equipButton.Get()) _equipClick = button->OnClick().Subscribe(call);
  if (auto* button = _equipDisabledButton.Get())
    _equipDisabledClick = button->OnClick().Subscribe(call);
}

void SkinItemView::OnViewReady() {
  auto model = MVCUtil::GetModel<SkinItemModel>(*this);
  _model = model;
  if (!model) return;
  _progressUpdated = model->QuestProgressUpdatedEvent().Subscribe([this] { UpdateVisuals(); });
  _currentChanged = model->CurrentChangedEvent().Subscribe(
      [this](bool current) { OnCurrentChangedEvent(current); });
  // Both calls are needed. UpdateVisuals draws the progress look, and the second call replaces it
  // only on the equipped ship: _displaysCurrent starts as false, so passing false returns at once.
  UpdateVisuals();
  OnCurrentChangedEvent(model->Current());
}

void SkinItemView::UpdateVisuals() {
  auto model = _model.lock();
  if (!model) return;
  // The equipped look uses the same bar and label, so a quest update must not draw progress over
  // it. The buttons, picture and title are refreshed in either case.
  if (!_displaysCurrent) SetupProgressBar();
  const bool unlocked = model->IsUnlocked();
  if (auto* button = _equipButton.Get()) button->Object().SetActive(unlocked);
  if (auto* button = _equipDisabledButton.Get()) button->Object().SetActive(!unlocked);
  if (auto* image = _skinImage.Get()) {
    // A picture that fails to load is only logged, so the title below is still set and the rest of
    // the list still gets built.
    try {
      const auto data =
          DataAssets::SkinAssets::Instance()->GetSkinDataOrDefault(model->SkinData().DataID());
      if (!data.PreviewSprite.Path.empty())
        image->SetPicture(
            engine::render::PictureLibrary::Of(image->Object()).Load(data.PreviewSprite.Path));
    } catch (const std::exception& error) {
      engine::Log::Warning(error.what());
    }
  }
  if (auto* title = _title.Get())
    title->SetLocalizedString(model->SkinData().GetItemNameLocalized());
}

// Draws the look of a ship that is not equipped: share and count for an unfinished quest,
// otherwise a full bar in the idle colour with its text faded out.
void SkinItemView::SetupProgressBar() {
  auto model = _model.lock();
  if (!model) return;
  auto* fill = _progressBarFill.Get();
  auto* text = _progressionBarText.Get();
  engine::ui::Text* label = text != nullptr ? text->TextComponent() : nullptr;
  // A new look replaces the one still animating.
  if (fill != nullptr) Tweens::Kill(fill);
  if (label != nullptr) Tweens::Kill(label);
  const auto& progress = model->QuestProgress();
  if (progress && !progress->IsFinished) {
    const std::int32_t goal = progress->QuestData.GoalProgress();
    // With a goal of 10, progress 4 gives 0.4, and 12 is cut to 10 and gives 1. The inner max
    // keeps the upper bound from falling below 0, which std::clamp does not allow. A goal of 0
    // shows a full bar instead of dividing by zero.
    const std::int32_t current = std::clamp(progress->CurrentProgress, 0, std::max(goal, 0));
    SetFillScale(goal > 0 ? static_cast<float>(current) / static_cast<float>(goal) : 1.0f);
    if (fill != nullptr) Tweens::ColorTo(*fill, _originalFillColor, ANIMATION_SPEED);
    if (label != nullptr) Tweens::ColorTo(*label, _originalTextColor, ANIMATION_SPEED);
    if (text != nullptr) {
      auto& loc = localization::Localization::Instance();
      text->SetLocalizedString(
          loc.LocalizeFormat("progress_x_y", {loc.Localize(current), loc.Localize(goal)}));
    }
  } else {
    SetFillScale(1);
    if (fill != nullptr) Tweens::ColorTo(*fill, _idleFillColor, ANIMATION_SPEED);
    if (label != nullptr) Tweens::Fade(*label, 0, ANIMATION_SPEED);
  }
}

void SkinItemView::OnCurrentChangedEvent(bool isCurrent) {
  // A repeated value must not restart the animations. The flag also tells UpdateVisuals which look
  // owns the bar.
  if (isCurrent == _displaysCurrent) return;
  _displaysCurrent = isCurrent;
  if (!isCurrent) {
    SetupProgressBar();
    return;
  }
  // The equipped ship shows a full bar whatever its quest progress is. The animations still
  // running from the other look are stopped first, or they would compete over the same colours.
  SetFillScale(1);
  if (auto* fill = _progressBarFill.Get()) {
    Tweens::Kill(fill);
    Tweens::ColorTo(*fill, _equipedFillColor, ANIMATION_SPEED);
  }
  if (auto* text = _progressionBarText.Get()) {
    if (auto* label = text->TextComponent()) {
      Tweens::Kill(label);
      Tweens::ColorTo(*label, _equipedTextColor, ANIMATION_SPEED);
    }
    text->SetLocalizedString(localization::Localization::Instance().Localize("equiped"));
  }
}

void SkinItemView::SetFillScale(float scale) {
  kit::SetFillShare(_progressBarFill.Get(), scale);
}

std::string SkinItemView::ProgressText() const {
  return kit::ShownText(_progressionBarText.Get());
}

float SkinItemView::FillScale() const {
  return kit::FillShare(_progressBarFill.Get());
}

void SkinItemView::OnViewDestroy() {
  // The click and model callbacks capture this card directly and the animations act on its parts,
  // so all of them have to end before the card goes away.
  _equipClick.Reset();
  _equipDisabledClick.Reset();
  if (auto* fill = _progressBarFill.Get()) Tweens::Kill(fill);
  if (auto* text = _progressionBarText.Get())
    if (auto* label = text->TextComponent()) Tweens::Kill(label);
  _progressUpdated.Reset();
  _currentChanged.Reset();
  _model.reset();
}

// --- popup view -----------------------------------------------------------------------------

void SkinsPopupView::RegisterTemplate() {
  // The identifier is the one SkinsPopupModel returns from PopupModelID, so view and model are
  // registered and requested under the same constant.
  RegisterList<SkinsPopupView>(SkinsPopupModel::POPUP_ID, "ships_title", "SkinItems");
}

// Builds the cards in the order the model sorted them, filling each row from left to right.
// Without a model or a container for the rows nothing is built.
void SkinsPopupView::OnViewReady() {
  auto model = MVCUtil::GetModel<SkinsPopupModel>(*this);
  SceneObject* container = Rows();
  if (!model || container == nullptr) return;
  std::weak_ptr<SkinsPopupModel> weak = model;
  const float columnStep = SkinItemView::SIZE.x + GAP;
  const float rowStep = SkinItemView::SIZE.y + GAP;
  int index = 0;
  for (const auto& item : model->SkinItems()) {
    SkinItemView& card = SkinItemView::Build(*container, "Skin_" + item->SkinData().DataID());
    const int column = index % COLUMNS;
    const int row = index / COLUMNS;
    // Columns are centred on the container. With a step of 214 + 12 = 226 the two stand at -113
    // and 113. Rows go downwards, and half a card is added because the position marks the card's
    // centre: -107 for the first row, -333 for the second.
    card.Object().GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(
        {(static_cast<float>(column) - (COLUMNS - 1) / 2.0f) * columnStep,
         -static_cast<float>(row) * rowStep - SkinItemView::SIZE.y / 2});
    ++index;
    Controller::Link(*item, card);
    // The callback gets its own copy of the identifier and a weak popup pointer, so a card's
    // listener neither keeps the popup alive nor relies on the item.
    const std::string skinID = item->SkinData().DataID();
    card.SetEquipListener([weak, skinID](SkinItemView&) {
      if (auto popup = weak.lock()) popup->SelectSkin(skinID);
    });
    _itemViews.emplace_back(&card);
  }
  // Rounds up so that a half-filled last row counts: 5 ships give (5 + 1) / 2 = 3 rows. The height
  // is then 3 * 226 - 12 = 666, as no gap follows the last row.
  const int rows = (index + COLUMNS - 1) / COLUMNS;
  FitRows(static_cast<float>(rows) * rowStep - GAP);
}

void SkinsPopupView::OnViewDestroy() {
  GamePopupView::OnViewDestroy();
  _itemViews.clear();
}

}  // namespace sumfire
