/*
 * Builds a fight scene that runs without a player's answers and drives it from one frame-tick
 * handler. The scene builder places cameras, view factories, labels and the bullet bar, then adds
 * the CombatPreview behaviour, which makes the models in OnCreated and links them to the views it
 * finds in the scene. On each tick the ship is either alive, so bullets and enemies arrive on
 * separate timers, or out of lives, so only the restart timer runs. The labels are rewritten from
 * the models' counts when these change. Release undoes the setup.
 */
#include "gameplay/combat/combat_preview.hpp"

#include <string>

#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "audio/audio_manager_view.hpp"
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
#include "gameplay/combat/bullet_slots.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/combat_sprites.hpp"
#include "gameplay/combat/combat_templates.hpp"
#include "gameplay/combat/enemy_spawner.hpp"
#include "gameplay/combat/gun_model.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "gameplay/combat/player_model.hpp"
#include "gameplay/combat/preview_stage.hpp"
#include "localization/localization_system.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

namespace {

using engine::Color;
using engine::Vector2;
using engine::render::PictureLibrary;
using engine::ui::RectTransform;

// Goes to both BuildWorld and Link, so that the scene and the camera model agree on the size.
constexpr float kCameraSize = 5.0f;
// Half of kCameraSize below the centre.
constexpr Vector2 kShipStart{0.0f, -2.5f};

// Hangs the label from the middle of the canvas's top edge, so a negative y moves it down: -70,
// -160 and -230 stack the three labels. The Text is added before the display because the display
// is constructed with a reference to it.
ui::LocalizedTextDisplay& Label(engine::SceneObject& canvas, const std::string& name,
                                Vector2 position, int fontSize) {
  engine::SceneObject& o = canvas.CreateChild(name);
  o.AddComponent<RectTransform>(Vector2{0.5f, 1}, Vector2{0.5f, 1}, position, Vector2{980, 90});
  auto& text = o.AddComponent<engine::ui::Text>("", fontSize, Color::White());
  text.SetRaycastTarget(false);
  return o.AddComponent<ui::LocalizedTextDisplay>("", engine::ObjectRef<engine::ui::Text>(text));
}

// The bar sits at the right edge, one slot above the other, filling from the bottom.
void BuildBulletBar(engine::Scene& scene, engine::SceneObject& canvas) {
  auto& pictures = PictureLibrary::Of(scene.App());
  engine::SceneObject& slot = scene.CreateTemplate("BulletSlot");
  slot.AddComponent<RectTransform>(Vector2{0.5f, 0.5f}, Vector2{0.5f, 0.5f}, Vector2{},
                                   Vector2{96, 96});
  slot.AddComponent<engine::ui::Image>(pictures.Load(CombatSprites::BULLET_SLOT_EMPTY));
  // The full picture is a stretched child of the empty one, so both cover the same 96 × 96 square.
  engine::SceneObject& bullet = slot.CreateChild("Bullet");
  bullet.AddComponent<RectTransform>().Stretch();
  bullet.AddComponent<engine::ui::Image>(pictures.Load(CombatSprites::BULLET_SLOT_FULL));
  auto& display = slot.AddComponent<BulletSlotDisplay>();
  display.BulletItemImage = bullet;

  engine::SceneObject& bar = canvas.CreateChild("BulletSlots");
  bar.AddComponent<RectTransform>(Vector2{1, 0.5f}, Vector2{1, 0.5f}, Vector2{-80, -80},
                                  Vector2{110, 620});
  auto& layout =
      bar.AddComponent<engine::ui::LayoutGroup>(engine::ui::LayoutGroup::Axis::Vertical, 14.0f);
  layout.SetAlignment(1.0f, 0.5f);
  bar.AddComponent<BulletSlotsUIView>().SlotDisplayTemplate = display;
}

void BuildCombatPreview(engine::Scene& scene) {
  PreviewStage::BuildWorld(scene, kCameraSize);
  scene.CreateObject("AudioManager").AddComponent<AudioManagerView>();
  // The factories must stand in the scene before OnCreated makes the player or the spawner makes
  // enemies, since they give views to models created while they live.
  CombatTemplates::AddFactories(scene, CombatTemplates::Build(scene));

  engine::SceneObject& canvas = PreviewStage::BuildCanvas(scene);
  auto& title = Label(canvas, "Title", {0, -70}, 56);
  title.SetLocalizedStringKey("combat_preview_title");
  auto& lives = Label(canvas, "Lives", {0, -160}, 44);
  auto& kills = Label(canvas, "Kills", {0, -230}, 44);
  BuildBulletBar(scene, canvas);

  auto& preview = scene.CreateObject("CombatPreview").AddComponent<CombatPreview>();
  preview.LivesText = lives;
  preview.KillsText = kills;
}

}  // namespace

CombatPreview::CombatPreview() = default;
CombatPreview::~CombatPreview() {
  Release();
}

// Order matters: Link fills the clock and camera that the player and spawner are built with, and
// the audio model must exist before the bullet slots take it.
void CombatPreview::OnCreated() {
  engine::Scene* scene = GetScene();
  if (scene == nullptr) return;
  PreviewStage::Link(*scene, kCameraSize, _clock, _camera);
  _audio = MakeModel<AudioManagerModel>();
  if (auto* audioView = scene->FindComponent<AudioManagerView>())
    Controller::Link(*_audio, *audioView);

  _bulletSlots = MakeModel<BulletSlotsUIModel>(_audio);
  if (auto* bar = scene->FindComponent<BulletSlotsUIView>()) Controller::Link(*_bulletSlots, *bar);

  PlayerModel::Settings settings;
  settings.RegisterForUI = true;
  settings.StartPosition = kShipStart;
  _player = MakeEntity<PlayerModel>(DataAssets::SkinAssets::DEFAULT_SKIN_ID, _clock, settings);
  _spawner = std::make_unique<EnemySpawner>(_clock, _camera);
  _spawnTimer = SPAWN_EVERY_SECONDS;  // the first enemy at once
  // Multiplying by the scale puts all the timers on game time: at scale 0 they stand still, at 0.5
  // they run at half speed.
  _tick = _clock->ListenToFrameTick(engine::Lifetime::Of(*this),
                                    [this](float dt, float scale) { OnTick(dt * scale); });
  ShowCounts();
}

void CombatPreview::OnTick(float dt) {
  if (!_player || _player->IsDestroyed()) return;
  const auto& lives = _player->Lives();
  if (lives && !lives->IsAlive()) {
    // While the ship is out of lives neither bullets nor enemies are added, and both of their
    // timers keep their values.
    _restartTimer += dt;
    if (_restartTimer >= RESTART_AFTER_SECONDS) {
      _restartTimer = 0;
      _spawner->DestroyAll();
      lives->Heal(lives->MaxAmount(), nullptr);
      ++_rounds;
      // A full timer makes the next living tick spawn an enemy at once, as at the start.
      _spawnTimer = SPAWN_EVERY_SECONDS;
    }
    ShowCounts();
    return;
  }
  _bulletTimer += dt;
  // A loop, so a long tick loses no bullets: 2.5 s on an empty timer adds two and keeps 0.5 s. The
  // time is used up even when there is no gun to load.
  while (_bulletTimer >= BULLET_EVERY_SECONDS) {
    _bulletTimer -= BULLET_EVERY_SECONDS;
    if (const auto& gun = _player->Gun(); gun && gun->BulletsHolder())
      gun->BulletsHolder()->AddBullets(1);
  }
  _spawnTimer += dt;
  // At most one enemy a tick, so that a long one doesn't stack several together. The excess
  // carries over: 2.0 s spawns one, leaves 1.15 s, and the next tick spawns another.
  if (_spawnTimer >= SPAWN_EVERY_SECONDS) {
    _spawnTimer -= SPAWN_EVERY_SECONDS;
    _spawner->Spawn(ENEMY_SPEED);
  }
  _kills = _spawner->ShotDownCount();
  ShowCounts();
}

// Runs every tick but formats text only when a count differs from the one last shown. The shown
// counts start at -1, so even a first count of 0 is written.
void CombatPreview::ShowCounts() {
  auto& localization = localization::Localization::Instance();
  const int lives = _player && _player->Lives() ? _player->Lives()->Amount() : 0;
  if (lives != _shownLives) {
    _shownLives = lives;
    if (auto* text = LivesText.Get())
      text->SetLocalizedString(
          localization.LocalizeFormat("combat_preview_lives", {localization.Localize(lives)}));
  }
  if (_kills != _shownKills) {
    _shownKills = _kills;
    if (auto* text = KillsText.Get())
      text->SetLocalizedString(
          localization.LocalizeFormat("combat_preview_kills", {localization.Localize(_kills)}));
  }
}

void CombatPreview::OnDestroyed() {
  Release();
}

// Called by both OnDestroyed and the destructor, so it must bear a second run. The tick stops
// first, so OnTick can't meet half-released models; the enemies go before their spawner, and the
// spawner before the clock and camera it was given.
void CombatPreview::Release() {
  _tick.Reset();
  if (_spawner) _spawner->DestroyAll();
  _spawner.reset();
  DestroyNowAndReset(_player, _bulletSlots, _audio, _camera, _clock);
}

void RegisterCombatPreviewScene(engine::Application& app) {
  app.Scenes().Register(kCombatPreviewScene, &BuildCombatPreview);
}

}  // namespace sumfire
