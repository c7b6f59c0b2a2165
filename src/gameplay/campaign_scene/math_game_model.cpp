/*
 * Ties the level's state machine to the life of the scene: it is built with the model, enters
 * GameplayState when the model is ready and is cleaned up in the pre-save step. The rest serves
 * leaving the level, where the settings button calls GotoMainMenu, which asks through a popup
 * before it switches scenes.
 */
#include "gameplay/campaign_scene/math_game_model.hpp"

#include "gameplay/campaign_scene/gameplay_state.hpp"
#include "localization/localization_system.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_manager.hpp"
#include "ui/popups/generic_popup_model.hpp"
#include "ui/popups/popup_manager_model.hpp"

namespace sumfire::gameplay {

MathGameModel::MathGameModel(float orthographicSize, SceneModelOptions options)
    : BaseSceneModel(orthographicSize, std::move(options)),
      _gameStateMachine(std::make_unique<GameStateManager<MathGameModel>>(this)) {}

MathGameModel::~MathGameModel() = default;

void MathGameModel::OnModelReady() {
  if (_gameStateMachine) _gameStateMachine->SetGameState<GameplayState>();
}

void MathGameModel::OnDestroyScenePreSave() {
  if (!_gameStateMachine) return;
  // With the machine moved into a local, GameStateMachine() returns null while Clean runs and a
  // second call finds nothing to do. The machine is freed on return.
  std::unique_ptr<GameStateManager<MathGameModel>> machine = std::move(_gameStateMachine);
  machine->Clean();
}

void MathGameModel::GotoMainMenu() {
  const std::shared_ptr<PopupManagerModel>& popups = GetPopupManagerModel();
  if (!popups) return;
  auto& localization = localization::Localization::Instance();
  // Held weakly, so the popup's callback does not keep the scene manager alive, and a yes after it
  // has gone does nothing.
  std::weak_ptr<SceneManagerModel> scenes = GetSceneManagerModel();
  PopupUtils::RequestAreYouSurePopup(*popups, localization.Localize(BACK_TO_MAIN_MENU_QUESTION_KEY),
                                     [scenes] {
                                       if (auto manager = scenes.lock())
                                         manager->SwitchScene(SceneGlobals::MAIN_MENU);
                                     });
}

BaseSceneModel::SettingsButtons MathGameModel::CreateTopMenuSettingsButtonData() {
  std::weak_ptr<BaseModel> weak = WeakSelf();
  return {SettingsPopupModel::SettingsButtonData(
      SettingsPopupModel::ButtonType::NegativeButton,
      localization::Localization::Instance().Localize(MAIN_MENU_KEY), [weak] {
        if (auto self = std::dynamic_pointer_cast<MathGameModel>(weak.lock())) self->GotoMainMenu();
      })};
}

}  // namespace sumfire::gameplay
