#pragma once
// The versus scene's root model ("VsGameScene"): two players on one device, the bottom one
// against the top one, pushing one shared target onto each other's goal. It runs one state,
// VsGameplayState, from the scene's start until it is left; a rematch loads the scene again.

#include <memory>

#include "framework/world/game_state.hpp"
#include "scenes/base_scene_model.hpp"

namespace sumfire::versus {

class VsGameModel : public BaseSceneModel, public IGame {
 public:
  static constexpr const char* BACK_TO_MAIN_MENU_QUESTION_KEY = "back_to_main_menu_question";
  static constexpr const char* RESTART_QUESTION_KEY = "restart_session_question";
  static constexpr const char* MAIN_MENU_KEY = "main_menu";
  static constexpr const char* RESTART_KEY = "restart";

  explicit VsGameModel(float orthographicSize, SceneModelOptions options = {});
  ~VsGameModel() override;

  // None after the scene's cleanup.
  GameStateManager<VsGameModel>* GameStateMachine() const { return _gameStateMachine.get(); }

  void OpenSettingsPopup();
  // Each asks first; yes switches to the menu, or loads a fresh versus game.
  void GotoMainMenu();
  void DoRestart();
  // Restart and main menu. Built from the model's handle alone, so that it may be asked at
  // any time, the base model's construction included.
  SettingsButtons CreateTopMenuSettingsButtonData() override;

 protected:
  void OnModelReady() override;
  void OnDestroyScenePreSave() override;

 private:
  std::unique_ptr<GameStateManager<VsGameModel>> _gameStateMachine;
};

}  // namespace sumfire::versus
