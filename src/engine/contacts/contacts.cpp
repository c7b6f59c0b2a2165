/*
 * Finds which colliders touch, or crossed since the last step, and tells both sides about it. Each
 * shape test is reduced to a segment against a circle or box grown by the other shape's size. A
 * step first gathers shapes and motions, then compares each pair with the sorted list from the
 * step before, stores the new state, and only then runs handlers. That order matters because
 * handlers may destroy colliders or step the same world again.
 */
#include "engine/contacts/contacts.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/component_cast.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"

namespace sumfire::engine::contacts {
namespace {

// Ids count up and are not handed out again, so a new collider placed at a freed one's address is
// not taken for it in the touching pairs.
std::uint64_t NextId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

float Dot(Vector2 a, Vector2 b) {
  return a.x * b.x + a.y * b.y;
}

// Segment p0 -> p0 + d against a circle at c: closest approach within r.
bool SegmentCircle(Vector2 p0, Vector2 d, Vector2 c, float r) {
  const float len2 = Dot(d, d);
  float t = 0;
  // A zero-length segment keeps t at 0 and becomes a point test, which is what Overlap relies on.
  if (len2 > 0) t = std::clamp(Dot(c - p0, d) / len2, 0.0f, 1.0f);
  const Vector2 closest = p0 + d * t;
  const Vector2 diff = closest - c;
  return Dot(diff, diff) <= r * r;
}

// Segment against an axis-aligned box centred at c (slab test).
bool SegmentBox(Vector2 p0, Vector2 d, Vector2 c, Vector2 half) {
  float tMin = 0, tMax = 1;
  const float p[2] = {p0.x - c.x, p0.y - c.y};
  const float dir[2] = {d.x, d.y};
  const float h[2] = {half.x, half.y};
  for (int i = 0; i < 2; ++i) {
    // With almost no movement along this axis the division is unusable; the point is either within
    // the slab for the whole path or never.
    if (std::fabs(dir[i]) < 1e-12f) {
      if (p[i] < -h[i] || p[i] > h[i]) return false;
      continue;
    }
    // The times at which the path meets the slab's two sides. From p = -3 with dir = 4 and h = 1
    // they are 0.5 and 1. The path hits the box if the intervals of both axes and 0 to 1 share a
    // moment.
    float t1 = (-h[i] - p[i]) / dir[i];
    float t2 = (h[i] - p[i]) / dir[i];
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  return true;
}

// A moving circle (centre p0, path d, radius r) against a box: the box grown by r with
// rounded corners.
bool CircleBoxSwept(Vector2 p0, Vector2 d, float r, Vector2 c, Vector2 half) {
  // Two boxes, one widened and one heightened by r, cover all of the grown shape except its round
  // corners, which the four circles add.
  if (SegmentBox(p0, d, c, {half.x + r, half.y})) return true;
  if (SegmentBox(p0, d, c, {half.x, half.y + r})) return true;
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      if (SegmentCircle(p0, d, c + Vector2{sx * half.x, sy * half.y}, r)) return true;
  return false;
}

}  // namespace

Collider2D::Collider2D() : _id(NextId()) {}
// The copy gets its own id and starts with no event subscribers and no previous position.
Collider2D::Collider2D(const Collider2D& other)
    : Behaviour(other), _offset(other._offset), _id(NextId()) {}

ColliderShape CircleCollider2D::WorldShape() const {
  const Transform& t = Object().GetTransform();
  const Vector3 scale = t.LossyScale();
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Circle;
  shape.center = t.TransformPoint(Vector3{Offset().x, Offset().y, 0}).XY();
  // A circle stays a circle under uneven scale, and a mirrored axis counts by its size: radius 0.5
  // with scale (2, -3) gives 1.5.
  shape.radius = _radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
  return shape;
}

ColliderShape BoxCollider2D::WorldShape() const {
  const Transform& t = Object().GetTransform();
  const Vector3 scale = t.LossyScale();
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Box;
  shape.center = t.TransformPoint(Vector3{Offset().x, Offset().y, 0}).XY();
  shape.halfSize =
      Vector2{std::fabs(_size.x * scale.x) * 0.5f, std::fabs(_size.y * scale.y) * 0.5f};
  return shape;
}

bool Overlap(const ColliderShape& a, const ColliderShape& b) {
  return Swept(a, Vector2{}, b);
}

bool Swept(const ColliderShape& a, Vector2 motion, const ColliderShape& b) {
  using K = ColliderShape::Kind;
  if (a.kind == K::Circle && b.kind == K::Circle)
    return SegmentCircle(a.center, motion, b.center, a.radius + b.radius);
  if (a.kind == K::Circle && b.kind == K::Box)
    return CircleBoxSwept(a.center, motion, a.radius, b.center, b.halfSize);
  // Here the box is the one moving, so the circle is swept the opposite way against a resting box,
  // which is the same relative movement.
  if (a.kind == K::Box && b.kind == K::Circle)
    return CircleBoxSwept(b.center, motion * -1.0f, b.radius, a.center, a.halfSize);
  // Two boxes touch when the centre of one lies in the other grown by its half size. Edges that
  // just meet count as touching.
  return SegmentBox(a.center, motion, b.center, a.halfSize + b.halfSize);
}

void ContactWorld::Clear() {
  _touching.clear();
}

void ContactWorld::Step(Scene& scene) {
  _entries.clear();
  scene.CollectComponents(_colliders, false);
  for (Collider2D* c : _colliders) {
    if (!c->IsActiveAndEnabled()) continue;
    ColliderShape shape = c->WorldShape();
    // A collider just enabled has no previous position and gets no motion, so it is not swept from
    // where it was before it was disabled.
    const Vector2 motion = c->_hasPrevious ? shape.center - c->_previous : Vector2{};
    _entries.push_back(Entry{c, shape, motion});
  }
  _colliders.clear();

  _contacts.clear();
  _touchingNext.clear();
  for (std::size_t i = 0; i < _entries.size(); ++i) {
    // Starting at i + 1 tests each pair once and no collider with itself: four colliders make six
    // pairs.
    for (std::size_t j = i + 1; j < _entries.size(); ++j) {
      const Entry& a = _entries[i];
      const Entry& b = _entries[j];
      const std::uint64_t ida = a.collider->Id(), idb = b.collider->Id();
      // The smaller id goes first, so a pair is found again even if the colliders are collected in
      // another order.
      const Pair pair{std::min(ida, idb), std::max(ida, idb)};
      const bool now = Overlap(a.now, b.now);
      const bool was = std::binary_search(_touching.begin(), _touching.end(), pair);
      // A pair that merely crossed between steps is not stored as touching, so its entered contact
      // has no exited one after it.
      if (now) _touchingNext.push_back(pair);
      if (!was) {
        bool hit = now;
        if (!hit) {
          // Where a was at the previous step, relative to b.
          ColliderShape start = a.now;
          start.center = a.now.center - a.motion;
          ColliderShape target = b.now;
          target.center = b.now.center - b.motion;
          // Taking b's motion away from a's lets b stand still. If a goes from x = 0 to 10 past a
          // resting b at 5, neither end overlaps, but the path does.
          hit = Swept(start, a.motion - b.motion, target);
        }
        if (hit)
          _contacts.push_back(
              Contact{ObjectRef<Collider2D>(a.collider), ObjectRef<Collider2D>(b.collider), true});
      } else if (!now) {
        _contacts.push_back(
            Contact{ObjectRef<Collider2D>(a.collider), ObjectRef<Collider2D>(b.collider), false});
      }
    }
  }
  // The binary search in the next step needs this order.
  std::sort(_touchingNext.begin(), _touchingNext.end());
  std::swap(_touching, _touchingNext);
  // Positions are stored before any handler runs, while the raw collider pointers in the entries
  // are still good.
  for (auto& e : _entries) {
    e.collider->_previous = e.now.center;
    e.collider->_hasPrevious = true;
  }
  _entries.clear();

  auto alive = [](const ObjectRef<Collider2D>& ref) {
    Collider2D* c = ref.Get();
    return c != nullptr && c->IsActiveAndEnabled();
  };
  auto notify = [&](const ObjectRef<Collider2D>& self, const ObjectRef<Collider2D>& other,
                    bool entered) {
    // Earlier handlers of this step may have destroyed or disabled either collider, so both are
    // checked before each notification.
    if (!alive(self) || !alive(other)) return;
    // These keep both colliders in memory until the notification ends, even if a handler destroys
    // them.
    auto keepSelf = self.Lock();
    auto keepOther = other.Lock();
    if (entered) {
      keepSelf->_entered.RaiseGuarded("trigger entered", *keepOther);
    } else {
      keepSelf->_exited.RaiseGuarded("trigger exited", *keepOther);
    }
    SceneObject* object = keepSelf->ObjectOrNull();
    if (object == nullptr) return;
    // The behaviours are read into a list of this call's own (borrowed from the world and
    // given back), so that a handler adding behaviours changes nothing under the loop.
    std::vector<Behaviour*> listeners = std::move(_listeners);
    struct GiveBack {
      std::vector<Behaviour*>& from;
      std::vector<Behaviour*>& to;
      ~GiveBack() {
        from.clear();
        // The larger buffer survives, since a nested step may have grown one of its own in the
        // meantime. This also runs on the early returns in the loop.
        if (to.capacity() < from.capacity()) to = std::move(from);
      }
    } giveBack{listeners, _listeners};
    object->CollectComponents(listeners);
    for (Behaviour* b : listeners) {
      // Checked again before each listener, because the one before may have ended the contact for
      // the rest.
      if (!alive(self) || !alive(other)) return;
      if (!b->IsActiveAndEnabled()) continue;
      auto* listener = ComponentCast<ITriggerListener>(b);
      if (listener == nullptr) continue;
      // Keeps the behaviour alive while its own handler runs, and for the error message after it.
      auto keep = b->SharedFromThis();
      try {
        if (entered) {
          listener->OnTriggerEnter2D(*keepOther);
        } else {
          listener->OnTriggerExit2D(*keepOther);
        }
      } catch (const std::exception& e) {
        Log::Error(std::string("Exception in a trigger handler of ") + b->TypeName() + ": " +
                   e.what());
      }
    }
  };
  // Handlers run over a list of their own (a handler that advances the application steps
  // this world again); the list's storage is kept for the next step.
  std::vector<Contact> contacts = std::move(_contacts);
  _contacts.clear();
  for (const auto& contact : contacts) {
    notify(contact.a, contact.b, contact.entered);
    notify(contact.b, contact.a, contact.entered);
  }
  if (_contacts.empty()) _contacts = std::move(contacts);
}

}  // namespace sumfire::engine::contacts
