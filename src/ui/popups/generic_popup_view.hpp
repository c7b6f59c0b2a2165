#pragma once
// The view of the generic popup: fills the frame's title, description and icon, creates the
// sign-in button (first) and one button per generic button of the model, and sizes the frame
// to what it holds.

#include <memory>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/popups/game_popup_view.hpp"
#include "ui/popups/generic_popup_model.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::engine {
class SceneObject;
namespace ui {
class Image;
}
}  // namespace sumfire::engine

namespace sumfire::ui {
class LocalizedTextDisplay;
}

namespace sumfire {

class GenericPopupView : public GamePopupView {
 public:
  static constexpr const char* NO_TEMPLATE_MESSAGE =
      "[GenericPopupView]: no button template is defined for the button type {0}";
  // Builds the view's objects under the parent (the popup template of "GenericPopup").
  static GenericPopupView* BuildTemplate(engine::SceneObject& parent);

  GenericPopupView() = default;
  GenericPopupView(const GenericPopupView& other) : GamePopupView(other) {}

  engine::ui::Button* PositiveButton() const override;
  const std::vector<engine::ObjectRef<engine::ui::Button>>& ButtonInstances() const {
    return _buttonInstances;
  }
  engine::SceneObject* DescriptionObject() const;
  engine::SceneObject* IconObject() const;

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  struct Parts {
    engine::ObjectRef<engine::SceneObject> root;
    engine::ObjectRef<ui::LocalizedTextDisplay> title;
    engine::ObjectRef<ui::LocalizedTextDisplay> description;
    engine::ObjectRef<engine::ui::Image> icon;
    engine::ObjectRef<engine::SceneObject> buttonsHolder;
  };
  void ShowDescription(const localization::LocalizedString& description);
  void ShowIcon(const std::string& icon);
  void Relayout();

  Parts _parts;
  std::weak_ptr<GenericPopupModel> _model;
  std::vector<engine::ObjectRef<engine::ui::Button>> _buttonInstances;
  std::vector<GenericPopupModel::ButtonType> _buttonTypes;
  engine::ObjectRef<engine::SceneObject> _loginButton;
  engine::Subscription _descriptionChanged;
  engine::Subscription _iconChanged;
  std::vector<engine::Subscription> _clicks;
  GenericPopupModel::GenericSize _size = GenericPopupModel::GenericSize::Normal;
};

}  // namespace sumfire
