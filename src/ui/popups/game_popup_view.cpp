/*
 * Drives the popup's life on screen by tweens on its object's scale. OnCreated() grows it from
 * zero; a click on the close button goes to the model's Close(). ViewDestruction() holds back the
 * base class's destruction until the shrinking tween completes, or runs it at once when no live
 * object is left to animate.
 */
#include "ui/popups/game_popup_view.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/ui/tweens.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mvc_util.hpp"
#include "ui/popups/base_popup_model.hpp"

namespace sumfire {

using engine::ui::Tweens;

void GamePopupView::OnCreated() {
  MonoBaseView::OnCreated();
  engine::Transform& transform = Object().GetTransform();
  // Read before the scale is zeroed; read later, the tween's target would be zero and the popup
  // would never appear.
  _openScale = transform.LocalScale();
  transform.SetLocalScale({0, 0, 0});
  Tweens::Scale(Object(), _openScale, SCALE_DURATION)
      ->SetEase(engine::tween::Ease::OutBack)
      .OnComplete([this] {
        _isOpen = true;
        OnOpened();
      });
}

void GamePopupView::OnPreViewReady() {
  // Wired when linked: templates set the close button after adding the view.
  if (engine::ui::Button* close = _optionalCloseButton.Get())
    _closeClick = close->OnClick().Subscribe([this] { OnCloseClicked(); });
}

void GamePopupView::OnCloseClicked() {
  if (auto model = MVCUtil::GetModel<BasePopupModel>(*this)) model->Close();
}

void GamePopupView::OnViewDestroy() {
  _closeClick.Reset();
  if (engine::ui::Button* close = _optionalCloseButton.Get()) close->RemoveAllListeners();
}

void GamePopupView::ViewDestruction() {
  // A repeated call would restart the scale-out, so only the first one counts.
  if (_closing) return;
  _closing = true;
  engine::SceneObject* object = ObjectOrNull();
  if (object == nullptr || object->IsDestroyed()) {
    MonoBaseView::ViewDestruction();
    OnClosed();
    return;
  }
  // The popup no longer takes clicks while it scales away.
  for (auto* button : object->GetComponentsInChildren<engine::ui::Button>(true))
    button->SetInteractable(false);
  // A popup closed within its first 0.18 s is still growing, and that tween would work against the
  // one started below.
  Tweens::KillObject(*object, false);
  Tweens::Scale(*object, engine::Vector3{0, 0, 0}, SCALE_DURATION)
      ->SetEase(engine::tween::Ease::InBack)
      .OnComplete([this] {
        MonoBaseView::ViewDestruction();
        OnClosed();
      });
}

void GamePopupView::PostEngineViewDestruction() {
  if (engine::SceneObject* object = ObjectOrNull()) Tweens::KillObject(*object, _isOpen);
}

}  // namespace sumfire
