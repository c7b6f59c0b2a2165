#pragma once
// 2D trigger contacts between circle and box colliders on scene objects.
//
// Once per frame (after the transforms are synced) the contact world tests every pair of
// active colliders. A pair that starts touching raises "entered" once, on both colliders
// (their TriggerEntered events, then OnTriggerEnter2D of every ITriggerListener behaviour on
// each object); it raises nothing more until the two separate ("exited"). Fast movers are
// swept: the path of each collider since the previous step is tested, so a projectile that
// crosses a collider between two frames still reports it (and one shot reports every
// collider it crossed). Boxes are axis aligned (rotations are ignored, scale is not).
//
// Handlers may destroy objects and colliders: every contact found in a step is dispatched
// only while both of its colliders are still alive and active.

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace sumfire::engine {
class Scene;
}

namespace sumfire::engine::contacts {

class Collider2D;

// Behaviours on a collider's object that want its contacts.
class ITriggerListener {
 public:
  virtual ~ITriggerListener() = default;
  virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
  virtual void OnTriggerExit2D(Collider2D& other) { (void)other; }
};

struct ColliderShape {
  enum class Kind { Circle, Box };
  Kind kind = Kind::Circle;
  Vector2 center;
  float radius = 0;  // circle
  Vector2 halfSize;  // box
};

class Collider2D : public Behaviour {
 public:
  Collider2D(const Collider2D& other);
  ~Collider2D() override = default;

  Vector2 Offset() const { return _offset; }
  void SetOffset(Vector2 offset) { _offset = offset; }
  std::uint64_t Id() const { return _id; }

  Event<Collider2D&>& TriggerEntered() { return _entered; }
  Event<Collider2D&>& TriggerExited() { return _exited; }

  // The shape in world units where the object is now.
  virtual ColliderShape WorldShape() const = 0;

 protected:
  Collider2D();
  void OnEnabled() override { _hasPrevious = false; }

 private:
  friend class ContactWorld;
  Vector2 _offset;
  std::uint64_t _id;
  EventSource<Collider2D&> _entered;
  EventSource<Collider2D&> _exited;
  Vector2 _previous;
  bool _hasPrevious = false;
};

class CircleCollider2D : public Collider2D {
 public:
  CircleCollider2D() = default;
  explicit CircleCollider2D(float radius) : _radius(radius) {}
  float Radius() const { return _radius; }
  void SetRadius(float r) { _radius = r; }
  // The radius grows with the larger of the object's x and y scales.
  ColliderShape WorldShape() const override;

 private:
  float _radius = 0.5f;
};

class BoxCollider2D : public Collider2D {
 public:
  BoxCollider2D() = default;
  explicit BoxCollider2D(Vector2 size) : _size(size) {}
  Vector2 Size() const { return _size; }
  void SetSize(Vector2 s) { _size = s; }
  ColliderShape WorldShape() const override;

 private:
  Vector2 _size{1, 1};
};

// Shape tests (world units). `Overlap`: the shapes touch. `Swept`: shape a moving by
// `motion` (relative to b) touches b somewhere along the way.
bool Overlap(const ColliderShape& a, const ColliderShape& b);
bool Swept(const ColliderShape& a, Vector2 motion, const ColliderShape& b);

class ContactWorld {
 public:
  // Finds and dispatches the contacts of the scene's active colliders.
  void Step(Scene& scene);
  // Forgets touching pairs and previous positions (a new scene).
  void Clear();
  std::size_t TouchingPairs() const { return _touching.size(); }

 private:
  using Pair = std::pair<std::uint64_t, std::uint64_t>;
  struct Entry {
    Collider2D* collider;
    ColliderShape now;
    Vector2 motion;  // since the previous step
  };
  struct Contact {
    ObjectRef<Collider2D> a;
    ObjectRef<Collider2D> b;
    bool entered;
  };
  // Sorted pairs of collider ids touching after the last step.
  std::vector<Pair> _touching;
  // Working lists kept between steps, so that a step allocates nothing once they have grown.
  std::vector<Pair> _touchingNext;
  std::vector<Collider2D*> _colliders;
  std::vector<Entry> _entries;
  std::vector<Contact> _contacts;
  std::vector<Behaviour*> _listeners;
};

}  // namespace sumfire::engine::contacts
