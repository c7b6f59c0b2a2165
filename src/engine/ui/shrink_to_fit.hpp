#pragma once
// Keeps an element inside its room on any window: each frame the object's scale is the
// largest, at most 1, at which its rectangle fits the room less a margin on every side. The
// room is the parent's rectangle, or the whole canvas. Laid out for a tall window, a column
// or a panel keeps its own arrangement and simply shrinks on a low one, and grows back.

#include "engine/core/behaviour.hpp"

namespace sumfire::engine::ui {

class ShrinkToFit : public Behaviour {
 public:
  enum class Room { Parent, Canvas };

  ShrinkToFit() = default;
  explicit ShrinkToFit(Room room, float margin = 0) : _room(room), _margin(margin) {}
  ShrinkToFit(const ShrinkToFit& other)
      : Behaviour(other), _room(other._room), _margin(other._margin) {}

  float Scale() const { return _scale; }
  // Refits at once (after the rectangle changed), without waiting for the next frame.
  void Fit();

 protected:
  void OnCreated() override { Fit(); }
  void OnUpdate(float) override { Fit(); }

 private:
  Room _room = Room::Parent;
  float _margin = 0;
  float _scale = 1;
};

}  // namespace sumfire::engine::ui
