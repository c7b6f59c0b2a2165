/*
 * Declares the view that presents a QuestPopupModel through texts, images and a single button. The
 * static functions supply the popup's template, the accessors reach the widgets through object
 * references, and ApplyProgressBarEffect takes the counts before and after a change together with
 * the total. Widget references and the click subscription belong to one instance, so copying
 * leaves them out.
 */
#pragma once
// The view of the quest popup: name, quest description, reward icon and description, a
// progress bar with its "x/y" text, and the one button.

#include <memory>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/popups/game_popup_view.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::engine::ui {
class Image;
}

namespace sumfire {

class QuestPopupModel;

class QuestPopupView : public GamePopupView {
 public:
  static constexpr float BAR_DELAY = 0.45f;
  static constexpr float BAR_SECONDS = 0.5f;
  static constexpr float PUNCH_SECONDS = 0.35f;

  static QuestPopupView* BuildTemplate(engine::SceneObject& parent);
  static void RegisterTemplate();

  QuestPopupView() = default;
  // Carries over the base part and the fill colour alone; the widget references, model link and
  // click subscription of the copy start default-constructed.
  QuestPopupView(const QuestPopupView& other)
      : GamePopupView(other), _completeFillColor(other._completeFillColor) {}

  // Hands the base class the same button that ContinueButton returns.
  engine::ui::Button* PositiveButton() const override { return _continueButton.Get(); }
  engine::ui::Button* ContinueButton() const { return _continueButton.Get(); }
  ui::LocalizedTextDisplay* ProgressBarText() const { return _progressBarText.Get(); }
  ui::LocalizedTextDisplay* ConfirmButtonText() const { return _confirmButtonText.Get(); }
  engine::SceneObject* ProgressBarFill() const;
  float FillScale() const;

  void ApplyProgressBarEffect(int previous, int next, int total);

  engine::Color _completeFillColor{1, 1, 1, 1};

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void SetFill(float scale);

  engine::ObjectRef<ui::LocalizedTextDisplay> _questNameText;
  engine::ObjectRef<ui::LocalizedTextDisplay> _rewardDescriptionText;
  engine::ObjectRef<ui::LocalizedTextDisplay> _questDescriptionText;
  engine::ObjectRef<ui::LocalizedTextDisplay> _progressBarText;
  engine::ObjectRef<ui::LocalizedTextDisplay> _confirmButtonText;
  engine::ObjectRef<engine::ui::Image> _questRewardIconImage;
  engine::ObjectRef<engine::ui::Image> _progressBarFillImage;
  engine::ObjectRef<engine::ui::Button> _continueButton;
  // Weak, so the view does not keep its model alive and has to lock this before use.
  std::weak_ptr<QuestPopupModel> _model;
  engine::Subscription _continueClick;
};

}  // namespace sumfire
