#pragma once
// The duel's shared target: it can be hit but never dies. Every hit flips its life amount
// between 2 and 1 (without a lives event), so shooters see each hit land; it stops the
// projectiles that touch it, and shows the colour of the side that hit it last.

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "framework/world/entity_model.hpp"

namespace sumfire {

class LivesComp;

class HitTargetModel : public EntityModel {
 public:
  HitTargetModel();

  // (colour)
  engine::Event<engine::Color>& ColorChangedEvent() { return _colorChangedEvent; }

  // None once destroyed.
  const std::shared_ptr<LivesComp>& Lives() const { return _lives; }
  engine::Color CurrentColor() const { return _currentColor; }

  // Stores a different colour and raises ColorChangedEvent; the current colour does nothing.
  void SetColor(engine::Color color);

 protected:
  void OnModelDestroy() override;

 private:
  engine::EventSource<engine::Color> _colorChangedEvent;
  std::shared_ptr<LivesComp> _lives;
  engine::Subscription _damagedSubscription;
  engine::Color _currentColor = engine::Color::White();
  bool _hitSwitch = false;
};

}  // namespace sumfire
