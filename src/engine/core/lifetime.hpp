#pragma once
// Lifetimes bound timers, tasks and event handlers that may outlive their object.
//
// A `Lifetime` is a cheap, copyable view of something's life: a behaviour, a scene object, any
// shared object, a `LifeToken`, or nothing (lives for the whole run). `Alive()` is true while
// that thing exists and is not destroyed.
//
// `LifeToken` is the life of an object that is not held by a shared pointer (a timeline, a
// brain, a tracker): a member that ends with its object, or earlier with `End()` when the
// destructor's own body may still raise events.

#include <memory>

namespace sumfire::engine {

class Behaviour;
class SceneObject;

class Lifetime {
 public:
  Lifetime() = default;
  static Lifetime Forever() { return Lifetime(); }
  static Lifetime Of(const Behaviour& behaviour);
  static Lifetime Of(const SceneObject& object);
  static Lifetime Of(std::weak_ptr<const void> anything) {
    Lifetime life;
    life._anchor = std::move(anything);
    life._bounded = true;
    return life;
  }
  template <typename T>
  static Lifetime Of(const std::weak_ptr<T>& anything) {
    return Of(std::weak_ptr<const void>(anything));
  }
  template <typename T>
  static Lifetime Of(const std::shared_ptr<T>& anything) {
    return Of(std::weak_ptr<const void>(anything));
  }

  // A shared owner kept in memory while the holder lives; false once the life is over.
  struct Held {
    std::shared_ptr<const void> owner;
    bool alive = false;
    explicit operator bool() const { return alive; }
  };
  Held Hold() const {
    if (!_bounded) return Held{nullptr, true};
    std::shared_ptr<const void> locked = _anchor.lock();
    const bool alive = locked && (_stillLive == nullptr || _stillLive(locked.get()));
    return Held{alive ? std::move(locked) : nullptr, alive};
  }
  // True while the owner exists and is not destroyed.
  bool Alive() const { return static_cast<bool>(Hold()); }

 private:
  std::weak_ptr<const void> _anchor;
  // Extra test on the locked owner (a destroyed behaviour is still in memory).
  bool (*_stillLive)(const void*) = nullptr;
  bool _bounded = false;
};

class LifeToken {
 public:
  LifeToken() : _anchor(std::make_shared<char>(0)) {}
  // A copy of an object is a new life.
  LifeToken(const LifeToken&) : LifeToken() {}
  LifeToken& operator=(const LifeToken&) { return *this; }
  ~LifeToken() = default;

  Lifetime Life() const { return Lifetime::Of(std::weak_ptr<const void>(_anchor)); }
  operator Lifetime() const { return Life(); }  // NOLINT: a token is used where a life is asked
  bool Alive() const { return _anchor != nullptr; }
  // Ends the life before the object goes (a destructor that still raises events calls this
  // first, so that handlers queued in a running raise already see it gone).
  void End() { _anchor.reset(); }

 private:
  std::shared_ptr<const char> _anchor;
};

}  // namespace sumfire::engine
