#pragma once
// The scene's popup layer: creates each opened popup's view from its template (looked up by
// the popup's identifier), keeps the focussed popup's view in one holder and the others in
// another (below the backdrop), and shows the backdrop while any popup is open.
//
// A popup whose identifier has no template is logged as an error and closed at once, so the
// backdrop and whatever the scene did for the open popup (a slowed or paused clock) never stay
// behind.

#include <memory>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/core/mono_base_view.hpp"

namespace sumfire {

namespace engine {
class SceneObject;
namespace ui {
class Image;
}
}  // namespace engine

class BasePopupModel;
class GamePopupView;
class PopupManagerModel;

class MonoPopupManagerView : public MonoBaseView {
 public:
  static constexpr const char* MISSING_TEMPLATE_MESSAGE =
      "[PopupManager]: no popup view template for {0}; the popup is closed";

  MonoPopupManagerView() = default;
  MonoPopupManagerView(const MonoPopupManagerView& other);

  void SetHolders(engine::ui::Image* backdropImage, engine::SceneObject* unfocussedPopupsHolder,
                  engine::SceneObject* focussedPopupHolder);
  engine::ui::Image* BackdropImage() const { return _backdropImage.Get(); }
  engine::SceneObject* FocussedPopupHolder() const { return _focussedPopupHolder.Get(); }
  engine::SceneObject* UnfocussedPopupsHolder() const { return _unfocussedPopupsHolder.Get(); }
  std::shared_ptr<PopupManagerModel> Model() const { return _model.lock(); }
  // The view of the focussed popup, or none.
  GamePopupView* FocussedPopupView() const;

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void OnOpenedPopupEvent(BasePopupModel* popup);
  void OnPopupFocussedEvent(BasePopupModel* popup);
  void OnPopupUnfocussedEvent(BasePopupModel* popup);
  void OnPopupStateChangedEvent(BasePopupModel* popup);
  void MoveUnder(BasePopupModel* popup, engine::SceneObject* holder);
  void RefreshBackdrop();

  engine::ObjectRef<engine::ui::Image> _backdropImage;
  engine::ObjectRef<engine::SceneObject> _unfocussedPopupsHolder;
  engine::ObjectRef<engine::SceneObject> _focussedPopupHolder;
  std::weak_ptr<PopupManagerModel> _model;
  engine::Subscription _opened, _focussed, _unfocussed, _stateChanged;
};

}  // namespace sumfire
