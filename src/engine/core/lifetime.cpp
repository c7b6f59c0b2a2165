/*
 * Builds lifetimes for behaviours and scene objects from their weak self-references, adding a
 * destroyed test because the memory can outlast the life.
 */
#include "engine/core/lifetime.hpp"

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace sumfire::engine {

Lifetime Lifetime::Of(const Behaviour& behaviour) {
  Lifetime life = Of(std::weak_ptr<const Behaviour>(behaviour.weak_from_this()));
  // The anchor was made from a Behaviour pointer, so this cast restores its type.
  life._stillLive = [](const void* p) { return !static_cast<const Behaviour*>(p)->IsDestroyed(); };
  return life;
}

Lifetime Lifetime::Of(const SceneObject& object) {
  Lifetime life = Of(std::weak_ptr<const SceneObject>(object.weak_from_this()));
  life._stillLive = [](const void* p) {
    return !static_cast<const SceneObject*>(p)->IsDestroyed();
  };
  return life;
}

}  // namespace sumfire::engine
