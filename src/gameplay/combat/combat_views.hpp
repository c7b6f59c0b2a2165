#pragma once
// The scene-object views of the fight. Each follows its entity every frame (EntityView);
// the parts they show (sprites, trails, colliders) are child objects of the view's template,
// held through ObjectRef so that copies of a template point at their own parts.
//
// - PlayerView: the ship's body picture of its skin; links the gun to its child GunView.
// - GunView: the gun picture; makes a view from its projectile template for every projectile
//   fired, coloured in the skin's gun colour.
// - ProjectileView: sprite, trail and a trigger collider; every entity view it starts to
//   touch is handed to its projectile (the contact world sweeps fast movers). It hides while
//   its projectile is retired and shows again when the gun fires it anew.
// - EnemyView: on KilledEvent it swaps the living picture for the explosion flipbook, sinks
//   0.2 units in 1 s and only then goes; a take-down asked for meanwhile waits for the sink.
// - HitTargetView: glides to the target's position in 0.6 s (quadratic ease-out) and shows
//   its fuse in the target's colour.

#include <memory>
#include <string>

#include "engine/contacts/contacts.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/render/world.hpp"
#include "engine/tween/tween.hpp"
#include "framework/world/entity_view.hpp"

namespace sumfire {

class EnemyModel;
class GunModel;
class HitTargetModel;
class PlayerModel;
class ProjectileModel;
class GunView;
class ProjectileView;

class PlayerView : public EntityView {
 public:
  PlayerView() = default;
  PlayerView(const PlayerView& other)
      : EntityView(other), GunViewRef(other.GunViewRef), PlayerBody(other.PlayerBody) {}

  // Set when the template is built.
  engine::ObjectRef<GunView> GunViewRef;
  engine::ObjectRef<engine::render::SpriteRenderer> PlayerBody;

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void ShowSkin(const std::string& skinID);
  engine::Subscription _skinChanged;
};

class GunView : public EntityView {
 public:
  GunView() = default;
  GunView(const GunView& other)
      : EntityView(other),
        ProjectileTemplate(other.ProjectileTemplate),
        GunSprite(other.GunSprite) {}

  // The barrel kicks back this far (world units, along the barrel) on each shot and returns.
  static constexpr float RECOIL = 0.05f;
  static constexpr float RECOIL_SECONDS = 0.12f;

  engine::ObjectRef<ProjectileView> ProjectileTemplate;
  engine::ObjectRef<engine::render::SpriteRenderer> GunSprite;
  engine::Color ProjectileColor() const { return _projectileColor; }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;
  // Moves the barrel through its kick (no tween: steady fire allocates nothing).
  void OnUpdate(float deltaSeconds) override;

 private:
  void ShowSkin(const std::string& skinID);
  void OnProjectileFired(const std::shared_ptr<ProjectileModel>& projectile);
  engine::Subscription _skinChanged;
  engine::Subscription _fired;
  engine::Color _projectileColor = engine::Color::White();
  engine::Vector3 _barrelRest{};
  float _recoilElapsed = RECOIL_SECONDS;  // at rest
};

class ProjectileView : public EntityView, public engine::contacts::ITriggerListener {
 public:
  ProjectileView() = default;
  ProjectileView(const ProjectileView& other)
      : EntityView(other), ProjectileRenderer(other.ProjectileRenderer), Trail(other.Trail) {}

  engine::ObjectRef<engine::render::SpriteRenderer> ProjectileRenderer;
  engine::ObjectRef<engine::render::TrailRenderer> Trail;

  // Sprite colour c, trail from c to c × 2.
  void SetColor(engine::Color color);
  void OnTriggerEnter2D(engine::contacts::Collider2D& other) override;

 protected:
  // A retired projectile's view waits hidden (no drawing, no contacts) until it flies again.
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  engine::Subscription _retired, _launched;
};

class EnemyView : public EntityView {
 public:
  static constexpr float DEATH_SINK = 0.2f;
  static constexpr float DEATH_SINK_SECONDS = 1.0f;

  EnemyView() = default;
  EnemyView(const EnemyView& other)
      : EntityView(other),
        LivingSprite(other.LivingSprite),
        DeathAnimationObject(other.DeathAnimationObject) {}

  engine::ObjectRef<engine::render::SpriteRenderer> LivingSprite;
  engine::ObjectRef<engine::SceneObject> DeathAnimationObject;
  bool IsDying() const { return _dying; }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;
  void ViewDestruction() override;
  void OnUpdate(float deltaSeconds) override;

 private:
  void OnKilled();
  void FinishDeath();
  engine::Subscription _killed;
  bool _dying = false;
  bool _destructionAsked = false;
  bool _sinkDone = false;
};

class HitTargetView : public EntityView {
 public:
  static constexpr float MOVE_SECONDS = 0.6f;

  HitTargetView() = default;
  HitTargetView(const HitTargetView& other)
      : EntityView(other), FuseColorRenderer(other.FuseColorRenderer) {}

  engine::ObjectRef<engine::render::SpriteRenderer> FuseColorRenderer;

 protected:
  void OnCreated() override;
  void OnViewReady() override;
  void OnViewDestroy() override;
  void OnUpdate(float deltaSeconds) override;

 private:
  engine::Subscription _colorChanged;
  std::shared_ptr<engine::tween::Tween> _move;
  engine::Vector3 _moveTarget;
  bool _moving = false;
};

}  // namespace sumfire
