/*
 * Builds the two-player scene in code and stages the duel's opening. Build creates the bar, the
 * two answer fields and the settings button, hands them to the state view as parts, and SetLinks
 * later registers that view with the model's state machine. When the state starts, the opening
 * plays first and then links the fields and the bar to their models. Linking the bar makes it grow
 * in, and its ready event finally reveals the target, so the subscription to that event has to
 * exist before the linking.
 */
#include "versus/game/vs_game_scene.hpp"

#include <string>

#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/tween/ease.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/tweens.hpp"
#include "formulas/input/answer_field_keyboard.hpp"
#include "formulas/input/math_input_field_layout.hpp"
#include "formulas/input/math_input_field_model.hpp"
#include "framework/core/mvc_util.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/camera_model.hpp"
#include "gameplay/combat/combat_templates.hpp"
#include "gameplay/combat/hit_target_model.hpp"
#include "scenes/overlay_color_manager.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_layout.hpp"
#include "ui/kit/ui_kit.hpp"
#include "versus/duel/hit_versus_gameplay_manager.hpp"
#include "versus/game/vs_gameplay_state.hpp"

namespace sumfire::versus {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::Vector2;
using engine::ui::Tweens;

namespace {

constexpr float BACKDROP_HEIGHT = 16.0f;
// The duel's bar stands at the left edge between the fields, player 1's share growing
// upwards from player 1's side.
constexpr Vector2 BAR_POSITION{60, 0};
// Measured before the bar's quarter turn: 1000 is its length, which ends up vertical, and 56 its
// thickness.
constexpr Vector2 BAR_SIZE{1000, 56};
constexpr Vector2 SETTINGS_POSITION{-80, 0};
constexpr Vector2 SETTINGS_SIZE{120, 120};

VsProgressView& BuildBar(SceneObject& parent) {
  VsProgressView& view = BuildVsProgressBar(parent, BAR_POSITION, BAR_SIZE);
  // The icons are children of the bar and so hide, grow and turn with it. Their anchors use the
  // bar's unturned axes: x 0 is the end that becomes the bottom, x 1 the top, and the offsets of
  // 46 push each icon outwards past its end.
  SceneObject& bar = view.Object();
  // The sides differ by shape as well as colour: a triangle for player 1, a circle for 2.
  kit::AddImage(kit::Element(bar, "Side1", {0, 0.5f}, {-46, 0}, {64, 64}), "Sprites/Versus/side_1",
                HitVersusGameplayManager::User1Color)
      .SetRaycastTarget(false);
  kit::AddImage(kit::Element(bar, "Side2", {1, 0.5f}, {46, 0}, {64, 64}), "Sprites/Versus/side_2",
                HitVersusGameplayManager::User2Color)
      .SetRaycastTarget(false);
  return view;
}

// Both fields are built with the same object names; each player's question and answer buttons
// get the player's prefix ("Player1Question", "Player2AnswerButton3"), so that a test or the
// interface dump tells the two rows apart.
void NameFieldForPlayer(SceneObject& field, const std::string& prefix) {
  if (SceneObject* question = field.Find("QuestionBand/Question"))
    question->SetName(prefix + "Question");
  // Button names count from 1. A renamed button no longer answers to the path used here, so the
  // prefix is added once, right after the field is built; a missing button is skipped.
  for (int i = 1; i <= MathInputFieldLayout::BUTTON_COUNT; ++i)
    if (SceneObject* button = field.Find(engine::Format("AnswerButtons/AnswerButton{0}", i)))
      button->SetName(prefix + button->Name());
}

}  // namespace

// --- state view ----------------------------------------------------------------------------

engine::SceneObject* VsGameplayStateView::TargetObject() const {
  // Null while there is no state, no target or no view for the target, so callers test the result
  // each time.
  std::shared_ptr<VsGameplayState> state = State();
  if (!state || !state->HitTarget()) return nullptr;
  auto* view = MVCUtil::GetView<engine::Behaviour>(*state->HitTarget());
  return view != nullptr ? &view->Object() : nullptr;
}

void VsGameplayStateView::OnPreStartStateView() {
  std::shared_ptr<VsGameplayState> state = TakeState();
  if (!state) return;
  engine::Lifetime life = engine::Lifetime::Of(*this);
  if (state->Duel()) {
    // The duel's event should not keep the state alive, so the handler holds it weakly and gives
    // up when the state, its game, the overlay manager or the duel is missing.
    std::weak_ptr<VsGameplayState> weak = state;
    _gameOver =
        state->Duel()->GameOverEvent().Subscribe(life, [this, weak](const std::string& winner) {
          auto current = weak.lock();
          VsGameModel* game = current ? current->ParentGame() : nullptr;
          if (game == nullptr || !game->GetOverlayColorManagerModel() || !current->Duel()) return;
          // The winner's own colour tints the whole-screen flash; its alpha of 1 is replaced, as
          // the flash would otherwise cover the scene completely.
          engine::Color color = current->Duel()->GetColorForUserTag(winner);
          color.a = WINNER_FLASH_ALPHA;
          game->GetOverlayColorManagerModel()->RequestOverlay(
              OverlayRequestData::InOutEffect(color, 0.05f, 0.15f, 1.0f));
        });
  }
  if (const auto& permitter = state->GetMethodPermitter())
    _opening.HoldUntilZoomEnds(*permitter, VsGameplayState::START_GAME_PERMISSION_CHANNEL);
  // The target stays hidden until the bar has grown in; ShowTarget brings it back.
  if (SceneObject* target = TargetObject()) target->SetActive(false);
  if (auto* bar = _parts.vsProgressView.Get())
    _progressReady = bar->VsProgressViewReadyEvent().Subscribe(life, [this] {
      // The bar raises this event after every grow-in. Dropping the subscription here makes the
      // reveal happen once, so a later link does not shrink and regrow a target already in play.
      _progressReady.Reset();
      ShowTarget();
    });
  CensorWhilePaused();
}

void VsGameplayStateView::ShowTarget() {
  std::shared_ptr<VsGameplayState> state = State();
  SceneObject* target = TargetObject();
  if (!state || target == nullptr) return;
  // The final size comes from the model, because the object's own scale is overwritten on the next
  // line.
  const engine::Vector3 scale = state->HitTarget()->GetModelTransform()->Scale();
  target->GetTransform().SetLocalScale({0.1f, 0.1f, 0});
  // Activated after the scale is set, so the target does not appear at full size before it grows.
  target->SetActive(true);
  Tweens::Scale(*target, scale, TARGET_GROW_SECONDS);
}

void VsGameplayStateView::OnStartStateView() {
  std::shared_ptr<VsGameplayState> state = State();
  if (!state) return;
  VsGameModel* game = state->ParentGame();
  // The fields are linked from the opening's callback, not here, so they have no link to their
  // models from this view until the opening calls back.
  _opening.Play(_parts.cameraView, game ? game->GetCameraModel() : nullptr,
                game ? game->GetOverlayColorManagerModel() : nullptr, engine::Lifetime::Of(*this),
                [this] { LinkFields(); });
}

void VsGameplayStateView::LinkFields() {
  std::shared_ptr<VsGameplayState> state = State();
  if (!state) return;
  MVCUtil::LinkIfFree(state->Field1(), _parts.mathInputFieldViewPlayer.Get());
  if (VsGameModel* game = state->ParentGame())
    if (const auto& audio = game->GetAudioManagerModel()) audio->StopAudio(1);
  MVCUtil::LinkIfFree(state->Field2(), _parts.mathInputFieldViewPlayer2.Get());
  // Sets off the bar's grow-in, since the view shows its link state as soon as it is ready with a
  // model that has a duel.
  MVCUtil::LinkIfFree(state->Progress(), _parts.vsProgressView.Get());
  RefreshCensored();
}

void VsGameplayStateView::SetCensored(bool paused) {
  for (auto* field :
       {_parts.mathInputFieldViewPlayer.Get(), _parts.mathInputFieldViewPlayer2.Get()})
    if (field != nullptr) field->SetCensoredState(paused);
}

void VsGameplayStateView::OnEndStateView() {
  // The growth started by ShowTarget may still be running when the state ends.
  if (SceneObject* target = TargetObject()) Tweens::Kill(&target->GetTransform());
  _progressReady.Reset();
  _gameOver.Reset();
  EndPlayState();
}

void VsGameplayStateView::OnDestroyed() {
  // Repeats the resets of OnEndStateView, for a view destroyed without its state having ended; the
  // handlers capture this.
  _progressReady.Reset();
  _gameOver.Reset();
  PlayStateView::OnDestroyed();
}

// --- scene ---------------------------------------------------------------------------------

void VsGameView::Build(engine::Scene& scene) {
  // The layout is built without a top bar, so the scene adds its own settings button further down.
  SceneLayout layout = SceneLayout::Build(scene, {.topBar = false,
                                                  .cameraSize = CAMERA_SIZE,
                                                  .starsDrift = true,
                                                  .backdropHeight = BACKDROP_HEIGHT});
  CombatTemplates::AddFactories(scene, CombatTemplates::Build(scene));
  SceneObject& play = SceneLayout::BuildPlayCanvas(scene, PLAY_CANVAS_REFERENCE);

  // Filled step by step and passed to the state view when that component is added, so every part
  // has to be set before then.
  VsGameplayStateView::Parts parts;
  parts.vsProgressView = BuildBar(play);
  // Each field in its own holder; player 2's holder is turned to face the top edge.
  const AnswerKeyScheme keys1 = AnswerKeyScheme::FirstField();
  const AnswerKeyScheme keys2 = AnswerKeyScheme::SecondField();
  SceneObject& holder1 = kit::Stretched(play, "Player1FieldHolder");
  const MathInputFieldLayout::Built field1 =
      MathInputFieldLayout::Build(holder1, &keys1, "Player1Field");
  NameFieldForPlayer(*field1.root, "Player1");
  parts.mathInputFieldViewPlayer = field1.view;
  SceneObject& holder2 = kit::Stretched(play, "Player2FieldHolder");
  // Turning the holder rather than the field lets both players' fields come from the same layout
  // code.
  holder2.GetTransform().SetLocalEulerAngles({0, 0, 180});
  const MathInputFieldLayout::Built field2 =
      MathInputFieldLayout::Build(holder2, &keys2, "Player2Field");
  NameFieldForPlayer(*field2.root, "Player2");
  parts.mathInputFieldViewPlayer2 = field2.view;
  parts.cameraView = layout.views.camera;
  // Anchored at the middle of the right edge, opposite the bar, and so between the two players'
  // sides.
  auto& settings = kit::MakeIconButton(play, "SettingsButton", "settings", {1, 0.5f},
                                       SETTINGS_POSITION, SETTINGS_SIZE);

  auto& stateView =
      scene.CreateObject("VsGameplayStateView").AddComponent<VsGameplayStateView>(parts);
  layout.FinishScene<VsGameView>(scene, engine::ObjectRef<VsGameplayStateView>(stateView),
                                 engine::ObjectRef<engine::ui::Button>(&settings));
}

std::shared_ptr<VsGameModel> VsGameView::CreateSceneModel() {
  return MakeModel<VsGameModel>(CameraOrthographicSize(), SceneOptions());
}

void VsGameView::SetLinks(VsGameModel& sceneModel) {
  // The click handler outlives this call, so it captures a weak pointer instead of the reference
  // passed in; a click after the model is gone does nothing.
  std::weak_ptr<VsGameModel> weak = SceneModel();
  if (auto* button = _settingsButton.Get())
    _settingsClick = button->OnClick().Subscribe([weak] {
      if (auto model = weak.lock()) model->OpenSettingsPopup();
    });
  VsGameplayStateView* view = _stateView.Get();
  // The settings click is wired by now and works even when there is no state view or state machine
  // to connect.
  if (view == nullptr || sceneModel.GameStateMachine() == nullptr) return;
  sceneModel.GameStateMachine()->SetupStateView<VsGameplayState>(
      view->SharedAs<IGameStateView<VsGameModel>>());
}

void VsGameView::OnViewDestroy() {
  _settingsClick.Reset();
  SceneRootView::OnViewDestroy();
}

void RegisterVsGameScene(engine::Application& app) {
  // DoRestart switches to this same name, so a rematch runs Build again on a fresh scene.
  app.Scenes().Register(SceneGlobals::VS_GAME,
                        [](engine::Scene& scene) { VsGameView::Build(scene); });
}

}  // namespace sumfire::versus
