#pragma once
// The interface's own sounds: a tap for every button, a sweep when a popup opens or closes.
// They play on the scene's audio manager (the scene's AudioManagerView and its model), on the
// effects station without pitch changes, so the player's effects switch and volume apply; a
// scene without an audio manager stays silent.

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"

namespace sumfire::engine {
class SceneObject;
}

namespace sumfire::ui::feedback {

// Plays `path` once through the audio manager of the scene `object` belongs to.
void PlayInterfaceSound(const engine::SceneObject& object, const char* path);

// Put next to a Button: every click plays the tap sound.
class TapSound final : public engine::Behaviour {
 public:
  TapSound() = default;
  TapSound(const TapSound& other) : engine::Behaviour(other) {}

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  engine::Subscription _click;
};

}  // namespace sumfire::ui::feedback
