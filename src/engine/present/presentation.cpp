/*
 * Hooks input, tweens, contacts and drawing into the application's frame phases and publishes the
 * input and contact objects as services. The handlers capture this object, so their subscriptions
 * are held as members and dropped first on destruction. Within the render step, layouts and trails
 * are updated before the draw list is collected, so the list shows the current frame.
 */
#include "engine/present/presentation.hpp"

#include "engine/core/application.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/world.hpp"
#include "engine/tween/runner.hpp"
#include "engine/ui/ui_system.hpp"

namespace sumfire::engine::present {

Presentation::Presentation(Application& app)
    : _app(app),
      _input(std::make_shared<ui::InputSystem>()),
      _contacts(std::make_shared<contacts::ContactWorld>()) {
  audio::AudioSystem::RegisterGeneratedContent(Resources::Of(app));
  app.SetService<ui::InputSystem>(_input);
  app.SetService<contacts::ContactWorld>(_contacts);
  _handlers.push_back(
      app.AddPhaseHandler(FramePhase::Input, "input",
                          [this](Application& a, const FrameInfo&) { _input->Process(a); }));
  _handlers.push_back(
      app.AddPhaseHandler(FramePhase::Tweens, "tweens", [](Application& a, const FrameInfo& frame) {
        tween::TweenRunner::Of(a).Update(frame.deltaSeconds);
      }));
  _handlers.push_back(app.AddPhaseHandler(FramePhase::Contacts, "contacts",
                                          [this](Application& a, const FrameInfo&) {
                                            if (Scene* scene = a.ActiveScene())
                                              _contacts->Step(*scene);
                                          }));
  _handlers.push_back(app.AddPhaseHandler(
      FramePhase::Render, "render",
      [this](Application&, const FrameInfo& frame) { Render(frame.time, frame.deltaSeconds); }));
  // A new scene starts without contacts or input state left from the one before.
  _sceneLoaded = app.SceneLoaded().Subscribe([this](Scene&) {
    _contacts->Clear();
    _input->Reset();
  });
}

Presentation::~Presentation() {
  _handlers.clear();
  _sceneLoaded.Reset();
  tween::TweenRunner::Of(_app).KillAll();
  // Removes the service only if it is still the one registered here; a replacement stays in place.
  if (_app.Service<ui::InputSystem>() == _input.get()) _app.RemoveService<ui::InputSystem>();
  if (_app.Service<contacts::ContactWorld>() == _contacts.get())
    _app.RemoveService<contacts::ContactWorld>();
}

void Presentation::CollectScene(const Scene& scene, render::DrawList& list, double now) {
  list.Clear();
  render::CollectWorld(scene, list, now);
  ui::CollectCanvases(scene, list);
}

// Neither rebuilds layouts nor records trails, so it shows them as the last render step left them.
void Presentation::Collect(render::DrawList& list) const {
  list.Clear();
  if (Scene* scene = _app.ActiveScene()) CollectScene(*scene, list, _app.Time());
}

void Presentation::Render(double now, float dt) {
  Scene* scene = _app.ActiveScene();
  if (scene != nullptr) {
    // Layouts are placed every frame, drawn or not, so that positions read by code and by
    // hit tests match what a window would show.
    ui::RebuildLayouts(*scene);
    scene->CollectComponents(_trails, false);
    for (auto* trail : _trails)
      if (trail->Enabled()) trail->Record(now);
    // Drops the raw pointers so that none outlives the frame, while the vector keeps its capacity.
    _trails.clear();
  }
  // Comes before the renderer check, so sound time also moves on without a renderer or a scene.
  Audio().Update(dt);
  if (!_renderer) return;
  // Without an active scene the renderer is still called, with an empty list instead of the
  // previous frame's.
  _list.Clear();
  if (scene != nullptr) CollectScene(*scene, _list, now);
  _renderer(_list);
}

}  // namespace sumfire::engine::present
