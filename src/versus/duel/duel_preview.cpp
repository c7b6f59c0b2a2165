/*
 * Builds and runs a self-playing duel. The builder sets up the world, the progress bar and the
 * texts, then adds the DuelPreview component, which creates the clock, ships and progress model
 * once and a new target and manager for every round. Each clock tick either feeds bullets to the
 * two guns or, after a win, counts down to the next round. The manager's game-over event only
 * stores the winner's tag, and the next tick acts on it.
 */
#include "versus/duel/duel_preview.hpp"

#include "data/assets/game_assets.hpp"
#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/camera_model.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/combat_sprites.hpp"
#include "gameplay/combat/combat_templates.hpp"
#include "gameplay/combat/gun_model.hpp"
#include "gameplay/combat/hit_target_model.hpp"
#include "gameplay/combat/player_model.hpp"
#include "gameplay/combat/preview_stage.hpp"
#include "localization/localization_system.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/widgets/localized_text_display.hpp"
#include "versus/duel/hit_versus_gameplay_manager.hpp"
#include "versus/duel/vs_progress.hpp"

namespace sumfire {

namespace {

namespace kit = ui::kit;
using engine::Color;
using engine::Vector2;
using engine::render::PictureLibrary;
using engine::ui::RectTransform;

constexpr float kCameraSize = 5.0f;
constexpr Vector2 kUser1Start{0.0f, -3.5f};
constexpr Vector2 kUser2Start{0.0f, 3.5f};
// Each goal lies 1.1 units nearer the centre than its ship's start, -2.4 against -3.5, and the two
// sides mirror each other.
constexpr Vector2 kUser1Goal{0.0f, -2.4f};
constexpr Vector2 kUser2Goal{0.0f, 2.4f};
constexpr float kShipRange = 8.0f;

void BuildProgressBar(engine::SceneObject& canvas) {
  engine::SceneObject& bar = kit::Element(canvas, "VsProgress", {0.5f, 1}, {0, -130}, {720, 40});
  engine::SceneObject& sliderObject = bar.CreateChild("Slider");
  sliderObject.AddComponent<RectTransform>().Stretch();
  // Player 2's image covers the whole bar and player 1's fill lies over it, so moving one slider
  // edge shows the share of both sides.
  auto& user2 = sliderObject.AddComponent<engine::ui::Image>(nullptr, Color::Black());
  engine::SceneObject& fill = sliderObject.CreateChild("Fill");
  fill.AddComponent<RectTransform>();
  auto& user1 = fill.AddComponent<engine::ui::Image>(nullptr, Color::White());
  auto& slider = sliderObject.AddComponent<engine::ui::Slider>();
  slider.SetFillRect(fill.GetComponent<RectTransform>());
  engine::SceneObject& line = kit::Element(bar, "Indicator", {0.5f, 0.5f}, {0, 0}, {800, 70});
  auto& indicator = line.AddComponent<engine::ui::Image>(nullptr, Color::Clear());
  line.SetSiblingIndex(0);  // drawn behind the slider, a glow around it
  // The sides differ by shape as well as colour: a triangle for player 1, a circle for 2.
  auto& pictures = PictureLibrary::Of(canvas);
  kit::Element(bar, "Side1", {0, 0.5f}, {-46, 0}, {56, 56})
      .AddComponent<engine::ui::Image>(pictures.Load("Sprites/Versus/side_1"),
                                       HitVersusGameplayManager::User1Color);
  kit::Element(bar, "Side2", {1, 0.5f}, {46, 0}, {56, 56})
      .AddComponent<engine::ui::Image>(pictures.Load("Sprites/Versus/side_2"),
                                       HitVersusGameplayManager::User2Color);
  auto& view = bar.AddComponent<VsProgressView>();
  view.HitProgressSlider = slider;
  view.LineProgressIndicator = indicator;
  view.User1ProgressColorImage = user1;
  view.User2ProgressColorImage = user2;
}

void BuildDuelPreview(engine::Scene& scene) {
  PreviewStage::BuildWorld(scene, kCameraSize);
  CombatTemplates::AddFactories(scene, CombatTemplates::Build(scene));

  engine::SceneObject& canvas = PreviewStage::BuildCanvas(scene);
  engine::SceneObject& title = kit::Element(canvas, "Title", {0.5f, 1}, {0, -52}, {980, 80});
  auto& titleText = title.AddComponent<engine::ui::Text>("", 56, Color::White());
  title.AddComponent<ui::LocalizedTextDisplay>("duel_preview_title",
                                               engine::ObjectRef<engine::ui::Text>(titleText));
  BuildProgressBar(canvas);
  engine::SceneObject& winner = kit::Element(canvas, "Winner", {0.5f, 0.5f}, {0, 0}, {980, 110});
  auto& winnerText = winner.AddComponent<engine::ui::Text>("", 72, Color::White());
  auto& winnerDisplay = winner.AddComponent<ui::LocalizedTextDisplay>(
      "", engine::ObjectRef<engine::ui::Text>(winnerText));

  // Added last, so that the VsProgressView which OnCreated searches for is already in the scene.
  auto& preview = scene.CreateObject("DuelPreview").AddComponent<DuelPreview>();
  preview.WinnerText = winnerDisplay;
}

std::shared_ptr<PlayerModel> MakeShip(const std::shared_ptr<TimekeeperModel>& clock,
                                      const char* skin, const char* tag, Vector2 start,
                                      bool inverted) {
  PlayerModel::Settings settings;
  settings.Inverted = inverted;
  settings.StartPosition = start;
  auto ship = MakeEntity<PlayerModel>(skin, clock, settings);
  ship->SetRange(kShipRange);
  // The gun carries the same tag that StartDuel passes to the manager, which ties the ship to its
  // side.
  ship->Gun()->GetModelTags()->AddTag(tag);
  return ship;
}

}  // namespace

// Release may already have run through OnDestroyed, so it has to tolerate a second call on emptied
// members.
DuelPreview::~DuelPreview() {
  Release();
}

void DuelPreview::OnCreated() {
  engine::Scene* scene = GetScene();
  if (scene == nullptr) return;
  // Comes first because both ships are built on the clock.
  PreviewStage::Link(*scene, kCameraSize, _clock, _camera);
  _user1 = MakeShip(_clock, DataAssets::SkinAssets::DEFAULT_SKIN_ID, USER1_TAG, kUser1Start, false);
  _user2 = MakeShip(_clock, "skin_c", USER2_TAG, kUser2Start, true);
  _progress = MakeModel<VsProgressModel>();
  if (auto* bar = scene->FindComponent<VsProgressView>()) Controller::Link(*_progress, *bar);
  // Needs the ships and the progress model, which it dereferences without a test, and therefore
  // follows them. The tick is subscribed last, so OnTick never meets a half-built duel.
  StartDuel();
  _tick = _clock->ListenToFrameTick(engine::Lifetime::Of(*this),
                                    [this](float dt, float scale) { OnTick(dt * scale); });
}

void DuelPreview::StartDuel() {
  // The old duel is cleaned and its event dropped before its target is destroyed. In the first
  // round there is neither a duel nor a target, so both tests skip.
  if (_duel) _duel->Clean();
  _gameOver.Reset();
  if (_target) DestroyNow(*_target);
  _target = MakeEntity<HitTargetModel>();
  _duel = std::make_shared<HitVersusGameplayManager>(SIDE_PROGRESS, _target, USER1_TAG, USER2_TAG,
                                                     kUser1Goal, kUser2Goal);
  // The handler only notes the tag. Starting the next round from here would replace the manager
  // while it is still raising its own event.
  _gameOver = _duel->GameOverEvent().Subscribe(engine::Lifetime::Of(*this),
                                               [this](const std::string& won) { _winner = won; });
  _winner.clear();
  _restartTimer = 0;
  for (const auto& ship : {_user1, _user2}) ship->Gun()->BulletsHolder()->Empty();
  if (auto* text = WinnerText.Get()) text->SetLocalizedString(localization::LocalizedString());
  // The progress model outlives the rounds, so it must be pointed at each new manager.
  _progress->LinkToVersusGameplayManager(_duel);
  ++_duels;
}

void DuelPreview::OnTick(float dt) {
  if (!_winner.empty()) {
    // Zero marks the first tick after the win, so the text is set and the guns are emptied once,
    // before the timer begins to grow. The return below keeps new bullets from being added during
    // the pause.
    if (_restartTimer == 0) {
      auto& localization = localization::Localization::Instance();
      const char* key = _winner == USER1_TAG ? "duel_preview_player1" : "duel_preview_player2";
      if (auto* text = WinnerText.Get())
        text->SetLocalizedString(localization.LocalizeFormatKeys("x_wins", {key}));
      for (const auto& ship : {_user1, _user2}) ship->Gun()->BulletsHolder()->Empty();
    }
    _restartTimer += dt;
    if (_restartTimer >= RESTART_AFTER_SECONDS) StartDuel();
    return;
  }
  _timer1 += dt;
  _timer2 += dt;
  if (_timer1 >= USER1_BULLET_SECONDS) {
    // Subtracting keeps the remainder, so the pace does not drift: 0.79 plus a step of 0.02 gives
    // one bullet and leaves 0.01. Over four seconds player 1 gains five bullets and player 2 four.
    // At most one bullet per side is added in a tick, and a longer backlog is worked off in the
    // following ticks.
    _timer1 -= USER1_BULLET_SECONDS;
    _user1->Gun()->BulletsHolder()->AddBullets(1);
  }
  if (_timer2 >= USER2_BULLET_SECONDS) {
    _timer2 -= USER2_BULLET_SECONDS;
    _user2->Gun()->BulletsHolder()->AddBullets(1);
  }
}

void DuelPreview::OnDestroyed() {
  Release();
}

void DuelPreview::Release() {
  // Subscriptions go first, so that no tick or game-over event reaches models that are being
  // destroyed. The duel is then cleaned while the target it was given still exists.
  _tick.Reset();
  _gameOver.Reset();
  if (_duel) _duel->Clean();
  _duel.reset();
  DestroyNowAndReset(_progress, _target, _user1, _user2, _camera, _clock);
}

void RegisterDuelPreviewScene(engine::Application& app) {
  app.Scenes().Register(kDuelPreviewScene, &BuildDuelPreview);
}

}  // namespace sumfire
