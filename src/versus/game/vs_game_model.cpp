/*
 * Runs the versus scene's single gameplay state and the ways out of it. The state starts when the
 * model is ready and is cleaned up before the scene goes. Restart and main menu share one path: a
 * confirmation popup whose acceptance switches the scene, and both can be reached through the
 * settings buttons built here.
 */
#include "versus/game/vs_game_model.hpp"

#include "localization/localization_system.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_manager.hpp"
#include "services/analytics/analytics_globals.hpp"
#include "ui/popups/generic_popup_model.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/topbar/top_bar_model.hpp"
#include "versus/game/vs_gameplay_state.hpp"

namespace sumfire::versus {

namespace {

// The callback runs later, when the player answers, so it holds the scene manager weakly and its
// own copy of the scene name. Without a popup manager nothing is asked and no switch happens.
void AskAndSwitch(BaseSceneModel& model, const char* questionKey, const char* scene) {
  const std::shared_ptr<PopupManagerModel>& popups = model.GetPopupManagerModel();
  if (!popups) return;
  std::weak_ptr<SceneManagerModel> scenes = model.GetSceneManagerModel();
  std::string target = scene;
  PopupUtils::RequestAreYouSurePopup(
      *popups, localization::Localization::Instance().Localize(questionKey), [scenes, target] {
        if (auto manager = scenes.lock()) manager->SwitchScene(target);
      });
}

}  // namespace

VsGameModel::VsGameModel(float orthographicSize, SceneModelOptions options)
    : BaseSceneModel(orthographicSize, std::move(options)),
      _gameStateMachine(std::make_unique<GameStateManager<VsGameModel>>(this)) {}

VsGameModel::~VsGameModel() = default;

void VsGameModel::OnModelReady() {
  services::AnalyticsGlobals::SendStartedVersusEvent();
  if (_gameStateMachine) _gameStateMachine->SetGameState<VsGameplayState>();
}

void VsGameModel::OnDestroyScenePreSave() {
  if (!_gameStateMachine) return;
  // The machine is moved out before it is cleaned, so GameStateMachine() already returns null to
  // code called during the cleanup, and a second call returns early.
  std::unique_ptr<GameStateManager<VsGameModel>> machine = std::move(_gameStateMachine);
  machine->Clean();
}

void VsGameModel::OpenSettingsPopup() {
  if (IsDestroyed()) return;
  if (const auto& topBar = GetTopBarModel()) topBar->RequestSettingsPopup();
}

void VsGameModel::GotoMainMenu() {
  if (!IsDestroyed()) AskAndSwitch(*this, BACK_TO_MAIN_MENU_QUESTION_KEY, SceneGlobals::MAIN_MENU);
}

void VsGameModel::DoRestart() {
  if (!IsDestroyed()) AskAndSwitch(*this, RESTART_QUESTION_KEY, SceneGlobals::VS_GAME);
}

BaseSceneModel::SettingsButtons VsGameModel::CreateTopMenuSettingsButtonData() {
  using Type = SettingsPopupModel::ButtonType;
  auto& localization = localization::Localization::Instance();
  std::weak_ptr<BaseModel> weak = WeakSelf();
  return {SettingsPopupModel::SettingsButtonData(
              Type::PositiveButton, localization.Localize(RESTART_KEY),
              [weak] {
                // The popup can outlive the model, so each button locks the handle on click and
                // does nothing if the model is gone.
                if (auto self = std::dynamic_pointer_cast<VsGameModel>(weak.lock()))
                  self->DoRestart();
              }),
          SettingsPopupModel::SettingsButtonData(
              Type::NegativeButton, localization.Localize(MAIN_MENU_KEY), [weak] {
                if (auto self = std::dynamic_pointer_cast<VsGameModel>(weak.lock()))
                  self->GotoMainMenu();
              })};
}

}  // namespace sumfire::versus
