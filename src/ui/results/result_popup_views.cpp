/*
 * Builds the victory, defeat, reward and double-reward popups and connects their widgets to their
 * models. RegisterResultPopupTemplates ties each popup id to a BuildTemplate, which lays out a
 * PopupFrame, adds the view to the frame's root and stores references to the widgets. OnViewReady
 * then fills in what depends on the model. Victory, defeat and reward subscribe their clicks in
 * OnOpened, the double-reward view already in OnViewReady, and OnViewDestroy resets the
 * subscriptions. Victory and defeat also hold a LevelsProgressView, which gets its own model from
 * the popup's model.
 */
#include "ui/results/result_popup_views.hpp"

#include "data/assets/game_assets.hpp"
#include "data/static_database_utils.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/mvc_util.hpp"
#include "localization/localization_system.hpp"
#include "progression/reward_globals.hpp"
#include "ui/ads/ad_button_visuals.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/popup_frame.hpp"
#include "ui/popups/popup_view_templates.hpp"
#include "ui/results/levels_progress_model.hpp"
#include "ui/results/levels_progress_view.hpp"
#include "ui/results/reward_popup_model.hpp"
#include "ui/results/victory_popup_model.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::Vector2;
using engine::ui::Tweens;

namespace {

constexpr Vector2 WIDE_BUTTON{280, 68};
constexpr Vector2 BAR_SIZE{340, 44};
constexpr float ICON = 96;

// Makes a kit button and pins it to the top centre of the content, so y is an offset from the top
// edge and negative values go down. Without a RectTransform the button stays where the kit put it.
engine::ui::Button& PlaceButton(SceneObject& content, const char* name, kit::ButtonKind kind,
                                const std::string& key, float y) {
  auto& loc = localization::Localization::Instance();
  auto& button =
      kit::MakeButton(content, name, kind, loc.Localize(key), kit::BUTTON_FONT, WIDE_BUTTON);
  if (auto* rect = button.Object().GetComponent<engine::ui::RectTransform>()) {
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetAnchoredPosition({0, y});
  }
  return button;
}

// The image starts without a picture, which the caller or ShowRewardPicture loads later. It keeps
// its aspect inside a square of the given size and takes no raycasts, so it cannot catch a click.
engine::ui::Image& PlaceImage(SceneObject& content, const char* name, Vector2 position,
                              float size) {
  SceneObject& holder = kit::Element(content, name, {0.5f, 1}, position, {size, size});
  auto& image = kit::AddImage(holder, "");
  image.SetPreserveAspect(true);
  image.SetRaycastTarget(false);
  return image;
}

// A plain Text rather than a LocalizedTextDisplay: it starts empty and is later given a finished
// string.
engine::ui::Text& PlaceValue(SceneObject& content, const char* name, Vector2 position) {
  SceneObject& holder = kit::Element(content, name, {0.5f, 1}, position, {150, 40});
  auto& text = holder.AddComponent<engine::ui::Text>("", kit::TITLE_FONT, kit::GOLD);
  text.SetBold(true);
  text.SetRaycastTarget(false);
  return text;
}

// The reward's picture from the reward pictures table, when it has one.
void ShowRewardPicture(engine::ui::Image* image, const std::string& rewardID) {
  if (image == nullptr) return;
  DataAssets::SpriteReference sprite;
  bool found = false;
  // A throwing lookup is logged and then treated like a reward without a picture, so the popup
  // still opens.
  try {
    found = DataAssets::RewardAssets::Instance()->TryGetAsset(rewardID, sprite);
  } catch (const std::exception& error) {
    engine::Log::Warning(error.what());
  }
  if (found)
    image->SetPicture(engine::render::PictureLibrary::Of(image->Object()).Load(sprite.Path));
  // Runs for both outcomes: a missing picture hides the image, and a later reward that has one
  // brings it back.
  image->Object().SetActive(found);
}

// Linking is what gives the bar its model; when either side is missing the bar is left unlinked.
void LinkProgress(const std::shared_ptr<LevelsProgressModel>& model, LevelsProgressView* view) {
  if (model && view != nullptr) Controller::Link(*model, *view);
}

}  // namespace

// Each factory is stored under the POPUP_ID of the model it serves, the same id its frame is built
// with. The casts make the lambdas return the common base pointer instead of four different types.
void RegisterResultPopupTemplates() {
  PopupViewTemplates::Register(VictoryPopupModel::POPUP_ID, [](SceneObject& parent) {
    return static_cast<GamePopupView*>(VictoryPopupView::BuildTemplate(parent));
  });
  PopupViewTemplates::Register(DefeatPopupModel::POPUP_ID, [](SceneObject& parent) {
    return static_cast<GamePopupView*>(DefeatPopupView::BuildTemplate(parent));
  });
  PopupViewTemplates::Register(RewardPopupModel::POPUP_ID, [](SceneObject& parent) {
    return static_cast<GamePopupView*>(RewardPopupView::BuildTemplate(parent));
  });
  PopupViewTemplates::Register(DoubleRewardPopupModel::POPUP_ID, [](SceneObject& parent) {
    return static_cast<GamePopupView*>(DoubleRewardPopupView::BuildTemplate(parent));
  });
}

// --- Victory ----------------------------------------------------------------------------

VictoryPopupView* VictoryPopupView::BuildTemplate(SceneObject& parent) {
  PopupFrame frame = PopupFrame::Build(parent, VictoryPopupModel::POPUP_ID, {440, 440});
  auto& loc = localization::Localization::Instance();
  frame.title->SetLocalizedString(loc.Localize("victory_title"));
  SceneObject& content = *frame.content;
  // Left without text here, because the wording needs the levels from the model; OnViewReady
  // supplies it.
  auto& description = kit::TextBlock(content, "Description", -32, {360, 64}, kit::BODY_FONT);
  auto& progress = LevelsProgressView::Build(content, {0, -112}, BAR_SIZE);
  auto& next = PlaceButton(content, "NextLevelButton", kit::ButtonKind::Positive,
                           "campaign_next_level", -196);
  auto& menu = PlaceButton(content, "MainMenuButton", kit::ButtonKind::Neutral, "main_menu", -278);
  // The view is added after its widgets exist, and the references below must be set before
  // OnViewReady looks them up.
  auto& view = frame.root->AddComponent<VictoryPopupView>();
  view._nextLevelButton = &next;
  view._mainMenuButton = &menu;
  view._levelsProgressView = &progress;
  view._description = &description;
  return &view;
}

void VictoryPopupView::OnViewReady() {
  auto model = MVCUtil::GetModel<VictoryPopupModel>(*this);
  _model = model;
  if (!model) return;
  auto& loc = localization::Localization::Instance();
  if (auto* description = _description.Get()) {
    const auto& progress = model->GetLevelsProgressModel();
    // Both levels are shown one higher than the model holds them: previous 4 and current 5 appear
    // as 5 and 6.
    description->SetLocalizedString(loc.LocalizeFormat(
        "campaign_victory_description",
        {loc.Localize(progress->PreviousLevel() + 1), loc.Localize(progress->CurrentLevel() + 1)}));
  }
  if (LevelsProgressView* progress = _levelsProgressView.Get()) {
    std::weak_ptr<VictoryPopupModel> weak = model;
    // Registered before LinkProgress, because a bar whose levels are equal runs its end callbacks
    // as soon as it is ready; a callback added after that would wait until the bar is destroyed.
    // The rewards therefore follow the animation, or the bar's early end.
    progress->RegisterForEndAnimation([weak] {
      if (auto popup = weak.lock()) popup->ShowRewards();
    });
    LinkProgress(model->GetLevelsProgressModel(), progress);
  }
}

// Clicks are connected only now, so the buttons do nothing until the popup has opened. It relies
// on OnViewReady having stored the model; the handlers hold it weakly, so a click after the model
// is gone has no effect.
void VictoryPopupView::OnOpened() {
  std::weak_ptr<VictoryPopupModel> weak = _model;
  if (auto* next = _nextLevelButton.Get())
    _nextClick = next->OnClick().Subscribe([weak] {
      if (auto popup = weak.lock()) popup->GoToNextLevel();
    });
  if (auto* menu = _mainMenuButton.Get())
    _menuClick = menu->OnClick().Subscribe([weak] {
      if (auto popup = weak.lock()) popup->GoToMainMenu();
    });
}

// The clicks are dropped before the base teardown, while the model link is cleared after it and so
// is still there during the base call.
void VictoryPopupView::OnViewDestroy() {
  _nextClick.Reset();
  _menuClick.Reset();
  GamePopupView::OnViewDestroy();
  _model.reset();
}

// --- Defeat -----------------------------------------------------------------------------

DefeatPopupView* DefeatPopupView::BuildTemplate(SceneObject& parent) {
  PopupFrame frame = PopupFrame::Build(parent, DefeatPopupModel::POPUP_ID, {440, 530});
  auto& loc = localization::Localization::Instance();
  frame.title->SetLocalizedString(loc.Localize("defeat_title"));
  SceneObject& content = *frame.content;
  auto& description = kit::TextBlock(content, "Description", -36, {360, 72}, kit::BODY_FONT);
  // This text does not depend on the model, so unlike the victory description it is set once in
  // the template.
  description.SetLocalizedString(loc.Localize("defeat_description"));
  auto& progress = LevelsProgressView::Build(content, {0, -118}, BAR_SIZE);
  auto& retry = PlaceButton(content, "RetryLevelButton", kit::ButtonKind::Positive, "retry", -200);
  auto& skip =
      PlaceButton(content, "SkipLevelButton", kit::ButtonKind::Ad, "skip_level_button", -284);
  // Adds the ad visuals to the skip button, the only one in this popup that is of the Ad kind.
  ui::AdButtonVisuals::Attach(skip);
  auto& menu = PlaceButton(content, "MainMenuButton", kit::ButtonKind::Neutral, "main_menu", -368);
  auto& view = frame.root->AddComponent<DefeatPopupView>();
  view._skipLevelButton = &skip;
  view._retryLevelButton = &retry;
  view._mainMenuButton = &menu;
  view._levelsProgressView = &progress;
  return &view;
}

void DefeatPopupView::OnViewReady() {
  auto model = MVCUtil::GetModel<DefeatPopupModel>(*this);
  _model = model;
  if (!model) return;
  // No end callback is registered, since nothing in this popup waits for the bar to finish.
  LinkProgress(model->GetLevelsProgressModel(), _levelsProgressView.Get());
  // Decided once, when the view becomes ready. The buttons have fixed offsets, so hiding this one
  // at -284 leaves its space empty between retry at -200 and the menu at -368.
  if (auto* skip = _skipLevelButton.Get()) skip->Object().SetActive(model->CanSkipLevel());
}

// Works like the victory popup: three weak handlers, connected on opening and kept in members so
// that OnViewDestroy can drop them. The skip handler is connected even when OnViewReady has hidden
// its button.
void DefeatPopupView::OnOpened() {
  std::weak_ptr<DefeatPopupModel> weak = _model;
  if (auto* skip = _skipLevelButton.Get())
    _skipClick = skip->OnClick().Subscribe([weak] {
      if (auto popup = weak.lock()) popup->SkipLevel();
    });
  if (auto* retry = _retryLevelButton.Get())
    _retryClick = retry->OnClick().Subscribe([weak] {
      if (auto popup = weak.lock()) popup->RetryLevel();
    });
  if (auto* menu = _mainMenuButton.Get())
    _menuClick = menu->OnClick().Subscribe([weak] {
      if (auto popup = weak.lock()) popup->GoToMainMenu();
    });
}

void DefeatPopupView::OnViewDestroy() {
  _skipClick.Reset();
  _retryClick.Reset();
  _menuClick.Reset();
  GamePopupView::OnViewDestroy();
  _model.reset();
}

// --- Reward -----------------------------------------------------------------------------

RewardPopupView* RewardPopupView::BuildTemplate(SceneObject& parent) {
  PopupFrame frame = PopupFrame::Build(parent, RewardPopupModel::POPUP_ID, {420, 470});
  auto& loc = localization::Localization::Instance();
  frame.title->SetLocalizedString(loc.Localize("reward_title"));
  SceneObject& content = *frame.content;
  auto& icon = PlaceImage(content, "RewardIcon", {0, -56}, ICON);
  auto& name = kit::TextBlock(content, "RewardName", -134, {340, 40}, kit::TITLE_FONT, kit::GOLD);
  auto& doubled = kit::TextBlock(content, "Doubled", -174, {340, 32}, kit::BODY_FONT, kit::SKY);
  // The wording is fixed; whether the line is visible is decided by ShowReward for each reward.
  doubled.SetLocalizedString(loc.Localize("reward_doubled"));
  auto& description = kit::TextBlock(content, "Description", -222, {340, 56}, kit::BODY_FONT);
  auto& claim =
      PlaceButton(content, "ClaimButton", kit::ButtonKind::Positive, "reward_collect", -300);
  auto& view = frame.root->AddComponent<RewardPopupView>();
  view._claimButton = &claim;
  view._rewardNameText = &name;
  view._doubledText = &doubled;
  view._descriptionText = &description;
  view._rewardIconImage = &icon;
  return &view;
}

// Shows the present reward and redraws on every later update that carries one. The description's
// own colour has to be saved before the first ShowReward, which may paint it in the doubled
// colour; saved afterwards, that colour would be taken for the original.
void RewardPopupView::OnViewReady() {
  auto model = MVCUtil::GetModel<RewardPopupModel>(*this);
  _model = model;
  if (!model) return;
  // This handler captures the view itself, not a weak model as the click handlers do, so
  // OnViewDestroy must reset the subscription before the view goes.
  _rewardUpdated = model->RewardUpdatedEvent().Subscribe(
      [this](const std::shared_ptr<progression::Reward>& reward) {
        if (reward) ShowReward(*reward);
      });
  if (auto* description = _descriptionText.Get())
    if (auto* text = description->TextComponent()) _originalDescriptionColor = text->GetColor();
  if (model->GetReward()) ShowReward(*model->GetReward());
}

// Redraws everything that depends on the reward, so it can run again when the reward changes. Name
// and description are built from the record's format strings and its properties, and each widget
// is skipped if it is gone.
void RewardPopupView::ShowReward(const progression::Reward& reward) {
  const data::RewardData& record = reward.RewardData();
  if (auto* name = _rewardNameText.Get())
    name->SetLocalizedString(data::StaticDatabaseUtils::LocalizeDatabaseFormatSet(
        record.RewardNameSetString, record.GetProperties()));
  ShowRewardPicture(_rewardIconImage.Get(), record.DataID());
  const bool doubled = reward.HasUsedFlag(progression::RewardGlobals::FLAG_DOUBLEABLE);
  ui::LocalizedTextDisplay* doubledText = _doubledText.Get();
  // The switch acts on the parent of the text's object, so whatever else sits under that parent is
  // shown and hidden with it.
  if (doubledText != nullptr) doubledText->Object().Parent()->SetActive(doubled);
  if (auto* description = _descriptionText.Get()) {
    description->SetLocalizedString(data::StaticDatabaseUtils::LocalizeDatabaseFormatSet(
        record.DescriptionSetString, record.GetProperties()));
    if (auto* text = description->TextComponent()) {
      // Starts from the saved colour each time, so a reward without the flag returns the
      // description to normal after a doubled one. A doubled reward borrows the colour of the
      // "doubled" line, which keeps the two matching; if that line is missing, the saved colour
      // stays.
      engine::Color color = _originalDescriptionColor;
      if (doubled && doubledText != nullptr && doubledText->TextComponent() != nullptr)
        color = doubledText->TextComponent()->GetColor();
      text->SetColor(color);
    }
  }
}

void RewardPopupView::OnOpened() {
  std::weak_ptr<RewardPopupModel> weak = _model;
  if (auto* claim = _claimButton.Get())
    _claimClick = claim->OnClick().Subscribe([weak] {
      if (auto popup = weak.lock()) popup->Claim();
    });
}

// Both subscriptions end before the base teardown, so neither a click nor a reward update reaches
// a view that is being taken down.
void RewardPopupView::OnViewDestroy() {
  _claimClick.Reset();
  _rewardUpdated.Reset();
  GamePopupView::OnViewDestroy();
  _model.reset();
}

// --- Double reward ----------------------------------------------------------------------

DoubleRewardPopupView* DoubleRewardPopupView::BuildTemplate(SceneObject& parent) {
  PopupFrame frame = PopupFrame::Build(parent, DoubleRewardPopupModel::POPUP_ID, {440, 420});
  auto& loc = localization::Localization::Instance();
  frame.title->SetLocalizedString(loc.Localize("reward_double"));
  // Switched on explicitly, since this popup can be closed without taking its offer; the other
  // three templates leave the frame's button as it was built.
  if (frame.closeButton != nullptr) frame.closeButton->Object().SetActive(true);
  SceneObject& content = *frame.content;
  // The two rewards stand 120 to either side of the centre with the arrow between them, the old
  // one at size 80 and the doubled one larger at 96.
  auto& oldImage = PlaceImage(content, "OldRewardImage", {-120, -56}, 80);
  auto& oldValue = PlaceValue(content, "OldRewardValue", {-120, -122});
  auto& arrow = PlaceImage(content, "DoubleArrow", {0, -64}, 56);
  // The arrow is the same for every reward, so its picture is loaded in the template; the two
  // reward images wait for the model.
  arrow.SetPicture(engine::render::PictureLibrary::Of(arrow.Object()).Load(kit::Icon("play")));
  auto& doubledImage = PlaceImage(content, "DoubledRewardImage", {120, -56}, ICON);
  auto& doubledValue = PlaceValue(content, "DoubledRewardValue", {120, -128});
  auto& button = PlaceButton(content, "DoubleButton", kit::ButtonKind::Ad, "reward_double", -220);
  ui::AdButtonVisuals::Attach(button);
  auto& view = frame.root->AddComponent<DoubleRewardPopupView>();
  view.SetOptionalCloseButton(frame.closeButton);
  view._doubleButton = &button;
  view._oldRewardImage = &oldImage;
  view._oldRewardValueText = &oldValue;
  view._doubledRewardImage = &doubledImage;
  view._doubledRewardValueText = &doubledValue;
  view._doubleArrowImage = &arrow;
  return &view;
}

void DoubleRewardPopupView::OnViewReady() {
  auto model = MVCUtil::GetModel<DoubleRewardPopupModel>(*this);
  if (!model) return;
  // The model is not kept in a member: after this method only the click handler refers to it, and
  // weakly.
  std::weak_ptr<DoubleRewardPopupModel> weak = model;
  if (auto* button = _doubleButton.Get())
    _doubleClick = button->OnClick().Subscribe([weak] {
      if (auto popup = weak.lock()) popup->DoubleReward();
    });
  const std::string rewardID = model->Reward() ? model->Reward()->RewardData().DataID() : "";
  ShowRewardPicture(_oldRewardImage.Get(), rewardID);
  // Both sides show the same picture, because doubling changes the quantity and not the reward.
  ShowRewardPicture(_doubledRewardImage.Get(), rewardID);
  auto& loc = localization::Localization::Instance();
  if (auto* text = _oldRewardValueText.Get())
    text->SetText(loc.Localize(static_cast<std::int64_t>(model->GetOriginalRewardQuantity()))
                      .GetTranslation());
  if (auto* text = _doubledRewardValueText.Get())
    text->SetText(loc.Localize(static_cast<std::int64_t>(model->GetDoubledRewardQuantity()))
                      .GetTranslation());
  auto pulse = [](SceneObject& object, float scale) {
    // A loop count of -1 never ends, and Yoyo runs each pass back the way it came, so an object at
    // scale 1 swells to the given scale and returns. Such a tween has to be killed by hand.
    Tweens::Scale(object, scale, PULSE_SECONDS)->SetLoops(-1, engine::tween::LoopType::Yoyo);
  };
  if (auto* arrow = _doubleArrowImage.Get()) pulse(arrow->Object(), 1.05f);
  if (auto* image = _doubledRewardImage.Get()) pulse(image->Object(), 1.1f);
  if (auto* text = _doubledRewardValueText.Get()) pulse(text->Object(), 1.1f);
}

void DoubleRewardPopupView::OnViewDestroy() {
  // One kill for each of the three pulses started in OnViewReady, as they would not stop by
  // themselves. An object given a new pulse there needs its kill here too.
  if (auto* arrow = _doubleArrowImage.Get()) Tweens::KillObject(arrow->Object());
  if (auto* image = _doubledRewardImage.Get()) Tweens::KillObject(image->Object());
  if (auto* text = _doubledRewardValueText.Get()) Tweens::KillObject(text->Object());
  _doubleClick.Reset();
  GamePopupView::OnViewDestroy();
}

}  // namespace sumfire
