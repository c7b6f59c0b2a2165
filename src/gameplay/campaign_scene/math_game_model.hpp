#pragma once
// The game scene's root model: the scene's managers and player data (BaseSceneModel) and the
// state manager that runs the campaign level. Ready, it starts the level; before the final
// save it ends it.

#include <memory>

#include "framework/world/game_state.hpp"
#include "scenes/base_scene_model.hpp"

namespace sumfire::gameplay {

class MathGameModel : public BaseSceneModel, public IGame {
 public:
  static constexpr const char* BACK_TO_MAIN_MENU_QUESTION_KEY = "back_to_main_menu_question";
  static constexpr const char* MAIN_MENU_KEY = "main_menu";

  explicit MathGameModel(float orthographicSize, SceneModelOptions options = {});
  ~MathGameModel() override;

  // None after the scene's cleanup.
  GameStateManager<MathGameModel>* GameStateMachine() const { return _gameStateMachine.get(); }

  // Asks whether to leave; yes switches to the menu.
  void GotoMainMenu();
  SettingsButtons CreateTopMenuSettingsButtonData() override;

 protected:
  void OnModelReady() override;
  void OnDestroyScenePreSave() override;

 private:
  std::unique_ptr<GameStateManager<MathGameModel>> _gameStateMachine;
};

}  // namespace sumfire::gameplay
