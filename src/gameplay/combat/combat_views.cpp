/*
 * Shows the fight's models on screen and passes contacts back to them. Once a view is ready it
 * casts its model to the expected type, shows the current state and subscribes to the events that
 * change it; on destruction it drops those subscriptions before the base class cleans up. A shot
 * runs from the gun model's event to a projectile view, whose trigger contacts then go to the
 * projectile model. Enemy views outlast their kill until the sinking ends, and hit target views
 * ease toward their model instead of following it directly.
 */
#include "gameplay/combat/combat_views.hpp"

#include <algorithm>

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/tween/ease.hpp"
#include "engine/ui/tweens.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/mvc_util.hpp"
#include "gameplay/combat/combat_sprites.hpp"
#include "gameplay/combat/enemy_model.hpp"
#include "gameplay/combat/gun_model.hpp"
#include "gameplay/combat/hit_target_model.hpp"
#include "gameplay/combat/player_model.hpp"
#include "gameplay/combat/projectile_model.hpp"

namespace sumfire {

using engine::render::PictureLibrary;
using engine::ui::Tweens;

// --- PlayerView -----------------------------------------------------------------------------

void PlayerView::OnViewReady() {
  EntityView::OnViewReady();
  auto player = std::dynamic_pointer_cast<PlayerModel>(SelfModel());
  if (!player) return;
  ShowSkin(player->SkinID());
  _skinChanged = player->SkinChangedEvent().Subscribe(
      engine::Lifetime::Of(*this), [this](const std::string& skinID) { ShowSkin(skinID); });
  GunView* gunView = GunViewRef.Get();
  const auto& gun = player->Gun();
  // The gun's view is part of the ship's template, so it is linked here and not by a factory. A
  // gun that is missing, destroyed or already linked is left alone.
  if (gunView != nullptr && gun && !gun->IsDestroyed() && !gunView->LinkingController())
    Controller::TryLink(*gun, *gunView);
}

void PlayerView::OnViewDestroy() {
  _skinChanged.Reset();
  EntityView::OnViewDestroy();
}

void PlayerView::ShowSkin(const std::string& skinID) {
  if (auto* body = PlayerBody.Get())
    body->SetPicture(PictureLibrary::Of(Object()).Load(CombatSprites::PartsOfSkin(skinID).body));
}

// --- GunView --------------------------------------------------------------------------------

void GunView::OnViewReady() {
  EntityView::OnViewReady();
  // The kick is measured from this resting place on every frame, so repeated shots can't make the
  // barrel drift.
  if (auto* sprite = GunSprite.Get()) _barrelRest = sprite->Object().GetTransform().LocalPosition();
  _recoilElapsed = RECOIL_SECONDS;
  auto gun = std::dynamic_pointer_cast<GunModel>(SelfModel());
  if (!gun) return;
  ShowSkin(gun->SkinID());
  const engine::Lifetime life = engine::Lifetime::Of(*this);
  _skinChanged = gun->SkinChangedEvent().Subscribe(
      life, [this](const std::string& skinID) { ShowSkin(skinID); });
  _fired = gun->ProjectileFiredEvent().Subscribe(
      life, [this](const std::shared_ptr<ProjectileModel>& p) { OnProjectileFired(p); });
}

void GunView::OnUpdate(float deltaSeconds) {
  EntityView::OnUpdate(deltaSeconds);
  if (_recoilElapsed >= RECOIL_SECONDS) return;
  auto* sprite = GunSprite.Get();
  if (sprite == nullptr) return;
  // Clamped to the full time, so the last step gives a kick of exactly 0 and the barrel lands on
  // its rest position.
  _recoilElapsed = std::min(RECOIL_SECONDS, _recoilElapsed + deltaSeconds);
  // Out in the first half (quadratic ease-out), the same way back in the second.
  const float half = RECOIL_SECONDS / 2;
  // With a half of 0.06 s, both 0.03 s and 0.09 s give u = 0.5, which eases to 0.75 and puts the
  // barrel 0.0375 units back. The peak of 0.05 comes at 0.06 s.
  const float u =
      _recoilElapsed < half ? _recoilElapsed / half : (RECOIL_SECONDS - _recoilElapsed) / half;
  const float kick = engine::tween::Evaluate(engine::tween::Ease::OutQuad, u);
  sprite->Object().GetTransform().SetLocalPosition(_barrelRest +
                                                   engine::Vector3{0, -RECOIL * kick, 0});
}

void GunView::OnViewDestroy() {
  _skinChanged.Reset();
  _fired.Reset();
  EntityView::OnViewDestroy();
}

void GunView::ShowSkin(const std::string& skinID) {
  const CombatSprites::SkinParts parts = CombatSprites::PartsOfSkin(skinID);
  // Kept for the projectile views that later shots create.
  _projectileColor = parts.gunColor;
  if (auto* sprite = GunSprite.Get())
    sprite->SetPicture(PictureLibrary::Of(Object()).Load(parts.gun));
}

void GunView::OnProjectileFired(const std::shared_ptr<ProjectileModel>& projectile) {
  // A new shot starts the kick again from wherever the barrel is; it always ends at rest.
  _recoilElapsed = 0.0f;
  // A projectile fired again may still have its view, which reappears through LaunchedEvent; a
  // second view for it would be wrong.
  if (!projectile || projectile->IsDestroyed() || MVCUtil::HasView(*projectile)) return;
  const ProjectileView* viewTemplate = ProjectileTemplate.Get();
  engine::Scene* scene = GetScene();
  if (viewTemplate == nullptr || scene == nullptr || scene->IsUnloaded()) return;
  ProjectileView& view = scene->Instantiate(*viewTemplate);
  // Activated before linking, because OnViewReady hides the view of a retired projectile and a
  // later activation would undo that.
  view.Object().SetActive(true);
  view.SetColor(_projectileColor);
  Controller::Link(*projectile, view);
}

// --- ProjectileView -------------------------------------------------------------------------

void ProjectileView::SetColor(engine::Color color) {
  if (auto* sprite = ProjectileRenderer.Get()) sprite->SetColor(color);
  if (auto* trail = Trail.Get()) {
    // Not clamped here: a colour of (0.35, 0.85, 1, 1) ends at (0.7, 1.7, 2, 2).
    const engine::Color end{color.r * 2.0f, color.g * 2.0f, color.b * 2.0f, color.a * 2.0f};
    trail->SetColors(color, end);
  }
}

void ProjectileView::OnViewReady() {
  EntityView::OnViewReady();
  auto projectile = std::dynamic_pointer_cast<ProjectileModel>(SelfModel());
  if (!projectile) return;
  const engine::Lifetime life = engine::Lifetime::Of(*this);
  _retired = projectile->RetiredEvent().Subscribe(life, [this](ProjectileModel*) {
    if (auto* trail = Trail.Get()) trail->Clear();
    Object().SetActive(false);
  });
  _launched = projectile->LaunchedEvent().Subscribe(life, [this](ProjectileModel*) {
    // The view moves to the model's new position before the trail is cleared; otherwise the trail
    // could draw a streak from where the last flight ended.
    Object().SetActive(true);
    UpdateTransformComponent();
    if (auto* trail = Trail.Get()) trail->Clear();
  });
  // Covers a projectile that was retired before the subscription above existed.
  if (projectile->IsRetired()) Object().SetActive(false);
}

void ProjectileView::OnViewDestroy() {
  _retired.Reset();
  _launched.Reset();
  EntityView::OnViewDestroy();
}

void ProjectileView::OnTriggerEnter2D(engine::contacts::Collider2D& other) {
  auto projectile = std::dynamic_pointer_cast<ProjectileModel>(SelfModel());
  if (!projectile || projectile->IsDestroyed()) return;
  // Contacts count only when the collider's own object carries an EntityView with a living model
  // other than this projectile. What the hit does is left to Collide.
  auto* otherView = other.Object().GetComponent<EntityView>();
  if (otherView == nullptr) return;
  std::shared_ptr<EntityModel> touched = otherView->SelfModel();
  if (!touched || touched->IsDestroyed() || touched.get() == projectile.get()) return;
  projectile->Collide(*touched);
}

// --- EnemyView ------------------------------------------------------------------------------

void EnemyView::OnViewReady() {
  EntityView::OnViewReady();
  auto enemy = std::dynamic_pointer_cast<EnemyModel>(SelfModel());
  if (!enemy) return;
  _killed = enemy->KilledEvent().Subscribe(engine::Lifetime::Of(*this), [this] { OnKilled(); });
}

void EnemyView::OnViewDestroy() {
  _killed.Reset();
  EntityView::OnViewDestroy();
}

void EnemyView::OnKilled() {
  // A second kill must not start another sink.
  if (_dying || IsDestroyed()) return;
  _dying = true;
  _killed.Reset();
  if (auto* living = LivingSprite.Get()) living->SetEnabled(false);
  // With its collider off, the sinking enemy no longer stops shots meant for others.
  if (auto* collider = GetComponent<engine::contacts::Collider2D>()) collider->SetEnabled(false);
  if (engine::SceneObject* death = DeathAnimationObject.Get()) death->SetActive(true);
  // The tween may finish after the view is gone, so the callback locks the weak pointer before it
  // touches any member through this.
  std::weak_ptr<engine::Behaviour> weak = weak_from_this();
  Tweens::MoveBy(Object(), engine::Vector3{0.0f, -DEATH_SINK, 0.0f}, DEATH_SINK_SECONDS)
      ->SetEase(engine::tween::Ease::Linear)
      .OnComplete([weak, this] {
        if (auto alive = weak.lock(); alive && !IsDestroyed()) FinishDeath();
      });
}

void EnemyView::OnUpdate(float deltaSeconds) {
  EntityView::OnUpdate(deltaSeconds);
  if (!_dying) return;
  engine::SceneObject* death = DeathAnimationObject.Get();
  if (death == nullptr || !death->ActiveSelf()) return;
  auto* flipbook = death->GetComponent<engine::render::Flipbook>();
  // The explosion ends after 0.4 s but the sink takes 1 s, so the object is hidden to keep the
  // last frame from hanging on screen.
  if (flipbook != nullptr && flipbook->Finished()) death->SetActive(false);
}

void EnemyView::FinishDeath() {
  _sinkDone = true;
  // Three outcomes: a destruction held back during the sink is carried out now; a view with no
  // controller destroys its own object; a view still linked stays until its controller asks, and
  // ViewDestruction then lets it through because the sink is done.
  if (_destructionAsked) {
    MonoBaseView::ViewDestruction();
  } else if (!LinkingController()) {
    Object().Destroy();
  }
}

void EnemyView::ViewDestruction() {
  // Only noted here; FinishDeath carries it out when the sink ends.
  if (_dying && !_sinkDone) {
    _destructionAsked = true;
    return;
  }
  MonoBaseView::ViewDestruction();
}

// --- HitTargetView --------------------------------------------------------------------------

void HitTargetView::OnCreated() {
  EntityView::OnCreated();
  if (auto* fuse = FuseColorRenderer.Get()) fuse->SetPicture(PictureLibrary::Of(Object()).White());
  // Keeps the base class from placing the view on the model each frame, which would cancel the
  // glide.
  IgnoreModelTransform = true;
}

void HitTargetView::OnViewReady() {
  EntityView::OnViewReady();
  auto target = std::dynamic_pointer_cast<HitTargetModel>(SelfModel());
  if (!target) return;
  // The first placement is immediate, so a new target doesn't glide in from where the template
  // stood.
  Object().GetTransform().SetPosition(target->GetModelTransform()->Position());
  _moveTarget = target->GetModelTransform()->Position();
  if (auto* fuse = FuseColorRenderer.Get()) fuse->SetColor(target->CurrentColor());
  _colorChanged = target->ColorChangedEvent().Subscribe(engine::Lifetime::Of(*this),
                                                        [this](engine::Color color) {
                                                          if (auto* fuse = FuseColorRenderer.Get())
                                                            fuse->SetColor(color);
                                                        });
}

void HitTargetView::OnViewDestroy() {
  _colorChanged.Reset();
  // A running glide is stopped so that it can't go on moving an object whose view is being taken
  // down.
  if (_move) _move->Kill();
  _move.reset();
  EntityView::OnViewDestroy();
}

void HitTargetView::OnUpdate(float deltaSeconds) {
  EntityView::OnUpdate(deltaSeconds);
  std::shared_ptr<EntityModel> target = SelfModel();
  if (!target || target->IsDestroyed()) return;
  const auto& transform = target->GetModelTransform();
  const engine::Vector3 goal = transform->Position();
  engine::Transform& own = Object().GetTransform();
  // Compared with the goal of the running move, so that one hit starts one glide.
  const engine::Vector3 current = _move && _move->IsActive() ? _moveTarget : own.Position();
  // A goal that changes during a glide ends it and starts a new one of 0.6 s from the place
  // reached so far. With no glide running, the view's own position is compared, so a target at
  // rest starts nothing.
  if (!(goal == current)) {
    if (_move) _move->Kill();
    _moveTarget = goal;
    _move = Tweens::Move(Object(), goal, MOVE_SECONDS);
    _move->SetEase(engine::tween::Ease::OutQuad);
  }
  // Scale is copied each frame without easing; only the position glides.
  own.SetLocalScale(transform->Scale());
}

}  // namespace sumfire
