#pragma once
// The presentation layer attached to an application: input, tweens, trigger contacts, trails,
// sound time and drawing, each in its step of the frame loop:
//   Input    - queued pointer, key and window events (clicks happen here)
//   Tweens   - the main tween runner, after every per-frame hook
//   Contacts - trigger contacts of the active scene, after the transforms are synced
//   Render   - layout groups place their children, trails record their points, sound time moves on
//   (without a device), and
//              when a renderer is set the frame is collected (world, then canvases) and drawn
// Services registered on the application: ui::InputSystem, contacts::ContactWorld.
// Destroying the presentation removes its handlers and stops every tween.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/audio_system.hpp"
#include "engine/contacts/contacts.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/ui/input.hpp"

namespace sumfire::engine {
class Application;
class Scene;
}  // namespace sumfire::engine

namespace sumfire::engine::render {
class TrailRenderer;
}  // namespace sumfire::engine::render

namespace sumfire::engine::present {

class Presentation {
 public:
  explicit Presentation(Application& app);
  ~Presentation();
  Presentation(const Presentation&) = delete;
  Presentation& operator=(const Presentation&) = delete;

  Application& App() { return _app; }
  ui::InputSystem& Input() { return *_input; }
  contacts::ContactWorld& Contacts() { return *_contacts; }
  audio::AudioSystem& Audio() { return audio::AudioSystem::Of(_app); }

  // Called in every Render step with the frame's draw list; none: nothing is collected.
  using Renderer = std::function<void(const render::DrawList&)>;
  void SetRenderer(Renderer renderer) { _renderer = std::move(renderer); }

  // The frame as it would be drawn now: the world through the main camera, then the canvases.
  void Collect(render::DrawList& list) const;
  static void CollectScene(const Scene& scene, render::DrawList& list, double now);

 private:
  void Render(double now, float dt);

  Application& _app;
  std::shared_ptr<ui::InputSystem> _input;
  std::shared_ptr<contacts::ContactWorld> _contacts;
  std::vector<Subscription> _handlers;
  Subscription _sceneLoaded;
  Renderer _renderer;
  render::DrawList _list;
  std::vector<render::TrailRenderer*> _trails;  // reused every frame
};

}  // namespace sumfire::engine::present
