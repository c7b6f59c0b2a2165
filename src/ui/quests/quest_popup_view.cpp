/*
 * Shows one quest in a popup and animates its progress. BuildTemplate lays out fixed positions and
 * stores handles to the parts that change; OnViewReady fills these from the model and then starts
 * the bar effect. The text, scale and colour run as separate delayed tweens, so OnViewDestroy has
 * to stop them one by one. The button passes its click to the model, which performs the action and
 * closes.
 */
#include "ui/quests/quest_popup_view.hpp"

#include "data/assets/game_assets.hpp"
#include "data/static_database_utils.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "framework/core/mvc_util.hpp"
#include "localization/localization_system.hpp"
#include "progression/quests/quest_globals.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/popup_frame.hpp"
#include "ui/popups/popup_view_templates.hpp"
#include "ui/quests/quest_popup_model.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::Vector2;
using engine::ui::Tweens;

namespace {

constexpr float WIDTH = 440;
constexpr engine::Color FILL_COLOR{0.349f, 0.851f, 1.0f, 1};

}  // namespace

void QuestPopupView::RegisterTemplate() {
  PopupViewTemplates::Register(QuestPopupModel::POPUP_ID, [](SceneObject& parent) {
    return static_cast<GamePopupView*>(BuildTemplate(parent));
  });
}

QuestPopupView* QuestPopupView::BuildTemplate(SceneObject& parent) {
  PopupFrame frame = PopupFrame::Build(parent, QuestPopupModel::POPUP_ID, {WIDTH, 520});
  SceneObject& content = *frame.content;
  // The offsets in this layout are measured down from the top of the content: description, bar,
  // reward icon, reward text, button. The frame keeps its height of 520, so a taller part means
  // moving those below it.
  auto& description =
      kit::TextBlock(content, "QuestDescription", -34, {370, 68}, kit::BODY_FONT, kit::WHITE);

  SceneObject& bar = kit::Element(content, "ProgressBar", {0.5f, 1}, {0, -112}, {340, 40});
  const kit::ProgressBarParts barParts = kit::MakeProgressBar(
      bar, "UI/Kit/bar_fill_quest", FILL_COLOR, 4, kit::BODY_FONT, "ProgressTextLabel");
  auto& fillImage = *barParts.fill;
  auto& barText = *barParts.text;

  SceneObject& iconHolder = kit::Element(content, "RewardIcon", {0.5f, 1}, {0, -192}, {80, 80});
  // The picture is chosen in OnViewReady. The image keeps its proportions within the 80 by 80
  // holder and does not take pointer input.
  auto& icon = kit::AddImage(iconHolder, "");
  icon.SetPreserveAspect(true);
  icon.SetRaycastTarget(false);
  auto& reward =
      kit::TextBlock(content, "RewardDescription", -262, {370, 56}, kit::BODY_FONT, kit::GOLD);

  // The label stays blank here because its wording depends on the quest's state; OnViewReady sets
  // it through the text component found under the button.
  auto& button = kit::MakeButton(content, "ContinueButton", kit::ButtonKind::Positive,
                                 localization::LocalizedString(), kit::BUTTON_FONT, {260, 68});
  if (auto* rect = button.Object().GetComponent<engine::ui::RectTransform>()) {
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetAnchoredPosition({0, -340});
  }
  auto& view = frame.root->AddComponent<QuestPopupView>();
  view._questNameText = frame.title;
  view._questDescriptionText = &description;
  view._rewardDescriptionText = &reward;
  view._progressBarText = &barText;
  view._confirmButtonText = button.GetComponentInChildren<ui::LocalizedTextDisplay>();
  view._questRewardIconImage = &icon;
  view._progressBarFillImage = &fillImage;
  view._continueButton = &button;
  // Colour of a full bar; until then the fill keeps the blue it was built with.
  view._completeFillColor = kit::GOLD;
  return &view;
}

SceneObject* QuestPopupView::ProgressBarFill() const {
  auto* image = _progressBarFillImage.Get();
  return image != nullptr ? &image->Object() : nullptr;
}

float QuestPopupView::FillScale() const {
  return kit::FillShare(_progressBarFillImage.Get());
}

void QuestPopupView::SetFill(float scale) {
  kit::SetFillShare(_progressBarFillImage.Get(), scale);
}

void QuestPopupView::OnViewReady() {
  auto model = MVCUtil::GetModel<QuestPopupModel>(*this);
  _model = model;
  if (!model) return;
  // A reference into the model, valid because the local shared pointer keeps the model alive
  // through this method.
  const data::QuestData& quest = model->QuestData();
  if (auto* name = _questNameText.Get()) name->SetLocalizedString(quest.GetLocalizedName());
  const data::RewardData reward = progression::QuestGlobals::GetLinkedReward(quest);
  if (auto* text = _rewardDescriptionText.Get())
    text->SetLocalizedString(data::StaticDatabaseUtils::LocalizeDatabaseFormatSet(
        reward.DescriptionSetString, reward.GetProperties()));
  if (auto* text = _questDescriptionText.Get())
    text->SetLocalizedString(quest.GetLocalizedDescription());
  if (auto* icon = _questRewardIconImage.Get()) {
    DataAssets::SpriteReference sprite;
    bool found = false;
    // A failed lookup must not stop the rest of the popup from being set up, so an exception is
    // logged and counts as not found. The icon is then hidden rather than left empty.
    try {
      found = DataAssets::RewardAssets::Instance()->TryGetAsset(quest.RewardID, sprite);
    } catch (const std::exception& error) {
      engine::Log::Warning(error.what());
    }
    if (found)
      icon->SetPicture(engine::render::PictureLibrary::Of(icon->Object()).Load(sprite.Path));
    icon->Object().SetActive(found);
  }
  std::weak_ptr<QuestPopupModel> weak = model;
  if (auto* button = _continueButton.Get())
    _continueClick = button->OnClick().Subscribe([weak] {
      // The locked pointer keeps the model alive until PerformPopupAction returns, even though
      // that call closes the popup.
      if (auto popup = weak.lock()) popup->PerformPopupAction();
    });
  if (auto* text = _confirmButtonText.Get()) text->SetLocalizedString(model->GetButtonText());
  ApplyProgressBarEffect(model->PreviousProgressValue(), model->QuestProgress().CurrentProgress,
                         quest.GoalProgress());
}

// Moves the bar from the previous progress to the present one. Going from 2 to 5 with a goal of 5,
// the text starts with 2 and 5, then types the new one, while the fill grows from the share for 2
// to the share for 5, turns gold and ends with a punch.
void QuestPopupView::ApplyProgressBarEffect(int previous, int next, int total) {
  auto model = _model.lock();
  auto& loc = localization::Localization::Instance();
  ui::LocalizedTextDisplay* barText = _progressBarText.Get();
  if (barText != nullptr)
    barText->SetLocalizedString(
        loc.LocalizeFormat("progress_x_y", {loc.Localize(previous), loc.Localize(total)}));
  // A quest without a goal is treated as complete: equal ends lead to the branch without a fill
  // animation, and the closing text uses 1 and 1.
  if (total == 0) {
    previous = 1;
    next = 1;
  }
  const bool completed = total == 0 || total == next;
  const float start = model ? model->GetProgressPercentage(previous) : 0.0f;
  const float end = model ? model->GetProgressPercentage(next) : 0.0f;
  const localization::LocalizedString endText = loc.LocalizeFormat(
      "progress_x_y", {loc.Localize(next), loc.Localize(total == 0 ? 1 : total)});
  if (barText != nullptr && barText->TextComponent() != nullptr) {
    ui::LocalizedTextDisplay* display = barText;
    // The tween can outlast the text object, so its callback goes through a handle that is checked
    // before use.
    engine::ObjectRef<ui::LocalizedTextDisplay> ref = display;
    // The typing works on the plain translated string; once it ends, the localized string itself
    // is set on the display.
    Tweens::Type(*barText->TextComponent(), endText.GetTranslation(), BAR_SECONDS)
        ->SetDelay(BAR_DELAY)
        .OnComplete([ref, endText] {
          if (auto* shown = ref.Get()) shown->SetLocalizedString(endText);
        });
  }
  engine::ui::Image* fill = _progressBarFillImage.Get();
  if (fill == nullptr) return;
  // With no progress to show, the fill takes its final size and colour at once, since a tween
  // would have nothing to move.
  if (next == previous) {
    SetFill(end);
    if (completed) fill->SetColor(_completeFillColor);
    return;
  }
  // The start size is set before the tween so the bar already stands at the old progress during
  // the delay.
  SetFill(start);
  if (completed) Tweens::ColorTo(*fill, _completeFillColor, BAR_SECONDS)->SetDelay(BAR_DELAY);
  engine::ObjectRef<engine::ui::Image> fillRef = fill;
  Tweens::ScaleX(fill->Object(), end, BAR_SECONDS)
      ->SetDelay(BAR_DELAY)
      .OnComplete([fillRef, completed] {
        // The punch is on y alone, so it does not disturb the x scale that now shows the progress.
        if (auto* image = fillRef.Get(); image != nullptr && completed)
          Tweens::PunchScale(image->Object(), {0, 0.25f, 0}, PUNCH_SECONDS, 3, 1);
      });
}

void QuestPopupView::OnViewDestroy() {
  _continueClick.Reset();
  GamePopupView::OnViewDestroy();
  // The tweens have different targets: the typing belongs to the text component, the scale and
  // punch to the fill's transform and the colour to the image. A tween added to this view needs
  // its own kill here.
  if (auto* text = _progressBarText.Get())
    if (text->TextComponent() != nullptr) Tweens::Kill(text->TextComponent());
  if (auto* fill = _progressBarFillImage.Get()) {
    Tweens::Kill(&fill->Object().GetTransform());
    Tweens::Kill(fill);
  }
  _model.reset();
}

}  // namespace sumfire
