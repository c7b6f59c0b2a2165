/*
 * The view's state comes in two parts: the refs to fixed controls, set once by BuildTemplate, and
 * the model link, created buttons and subscriptions, which OnViewReady fills and OnViewDestroy
 * empties.
 */
#pragma once
// The view of the settings popup: a row per sound station (switch and volume), the language
// button, the version text and one button per settings button of the scene.

#include <memory>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/popups/game_popup_view.hpp"
#include "ui/widgets/localized_text_display.hpp"
#include "ui/widgets/toggle.hpp"

namespace sumfire::engine {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace sumfire::engine

namespace sumfire::ui {
class LocalizedTextDisplay;
class Toggle;
}  // namespace sumfire::ui

namespace sumfire {

class SettingsPopupModel;

class SettingsPopupView : public GamePopupView {
 public:
  // The placeholder takes the type's numeric value, as an unknown type has no name to show.
  static constexpr const char* UNKNOWN_BUTTON_TYPE_MESSAGE =
      "[SettingsPopupView]: no button template is defined for the button type {0}";
  // Builds the view's objects under the parent (the popup template of "SettingsPopup").
  static SettingsPopupView* BuildTemplate(engine::SceneObject& parent);

  SettingsPopupView() = default;
  // Copies the base's part only: the refs, subscriptions and lists declared here start empty in
  // the copy.
  SettingsPopupView(const SettingsPopupView& other) : GamePopupView(other) {}

  // This and the other pointer accessors give null when the ref has no object, so callers have to
  // check.
  ui::Toggle* MusicToggle() const { return _musicToggle.Get(); }
  ui::Toggle* SoundsToggle() const { return _soundsToggle.Get(); }
  ui::Toggle* FontToggle() const { return _fontToggle.Get(); }
  engine::ui::Text* VersionText() const { return _gameVersionText.Get(); }
  const std::vector<engine::ObjectRef<engine::ui::Button>>& ButtonsCreated() const {
    return _buttonsCreated;
  }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void ShowVolumes();
  void ShowLanguage();
  void ShowFormulaPack();
  void Relayout();

  engine::ObjectRef<engine::SceneObject> _root;
  engine::ObjectRef<engine::SceneObject> _buttonsHolder;
  engine::ObjectRef<ui::Toggle> _musicToggle;
  engine::ObjectRef<ui::Toggle> _soundsToggle;
  engine::ObjectRef<ui::Toggle> _fontToggle;
  engine::ObjectRef<engine::ui::Text> _musicVolumeText;
  engine::ObjectRef<engine::ui::Text> _soundsVolumeText;
  engine::ObjectRef<ui::LocalizedTextDisplay> _languageText;
  engine::ObjectRef<ui::LocalizedTextDisplay> _packText;
  engine::ObjectRef<engine::ui::Text> _gameVersionText;
  // BuildTemplate fills this as an aggregate, so reordering the members means reordering its
  // initializer as well.
  struct StepButtons {
    engine::ObjectRef<engine::ui::Button> musicDown, musicUp, soundsDown, soundsUp, language, pack;
  } _steps;
  std::weak_ptr<SettingsPopupModel> _model;
  // Kept in the order of the model's button data, which Relayout turns into the order from top to
  // bottom.
  std::vector<engine::ObjectRef<engine::ui::Button>> _buttonsCreated;
  engine::Subscription _musicToggled, _soundsToggled, _fontToggled;
  // Subscriptions of the volume, language, questions and scene buttons together. Several of their
  // handlers capture the view, so they must not outlast it.
  std::vector<engine::Subscription> _clicks;
};

}  // namespace sumfire
