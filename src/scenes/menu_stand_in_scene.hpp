#pragma once
// A small main menu until the real one exists: the game's title and a button to the campaign
// scene (shown once a scene named SceneGlobals::GAME is registered). Registered as
// SceneGlobals::MAIN_MENU by RegisterMenuStandInScene; the real menu replaces that line.

#include "engine/core/handle.hpp"
#include "engine/ui/widgets.hpp"
#include "scenes/base_scene_model.hpp"
#include "scenes/base_scene_view.hpp"

namespace sumfire::engine {
class Application;
namespace ui {
class Button;
}
}  // namespace sumfire::engine

namespace sumfire {

class MenuStandInModel : public BaseSceneModel {
 public:
  explicit MenuStandInModel(float orthographicSize, SceneModelOptions options = {})
      : BaseSceneModel(orthographicSize, std::move(options)) {}
  void Play();
};

class MenuStandInView : public BaseSceneView<MenuStandInModel> {
 public:
  MenuStandInView() = default;
  explicit MenuStandInView(engine::ui::Button* playButton) : _playButton(playButton) {}
  MenuStandInView(const MenuStandInView& other)
      : BaseSceneView(other), _playButton(other._playButton) {}

  static void Build(engine::Scene& scene);

 protected:
  std::shared_ptr<MenuStandInModel> CreateSceneModel() override;
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  engine::ObjectRef<engine::ui::Button> _playButton;
  engine::Subscription _playClick;
};

void RegisterMenuStandInScene(engine::Application& app);

}  // namespace sumfire
