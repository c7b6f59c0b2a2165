// Frame-loop costs of the engine core: per-frame hooks over a populated scene, template
// copies, and destroy-and-free churn.

#include <benchmark/benchmark.h>

#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"

namespace {
using namespace sumfire::engine;

// The angle is summed from `dt` at 90 degrees a second, so a 1/60 s frame adds 1.5 degrees. It
// grows without wrapping.
struct Spinner : Behaviour {
  float angle = 0;
  void OnUpdate(float dt) override {
    angle += dt * 90;
    Object().GetTransform().SetLocalEulerAngles({0, 0, angle});
  }
};
// Copies the target's world position every frame; an empty `target` leaves the object where it is.
struct Follower : Behaviour {
  ObjectRef<SceneObject> target;
  void OnUpdate(float) override {
    if (target) Object().GetTransform().SetPosition(target->GetTransform().Position());
  }
};

// Each step adds two objects with one behaviour each, a spinning group and a child that follows
// it: 100 steps give 200 behaviours under one root.
void BuildBusyScene(Scene& scene, int objects) {
  auto& root = scene.CreateObject("Root");
  for (int i = 0; i < objects; ++i) {
    auto& group = root.CreateChild("Group");
    group.AddComponent<Spinner>();
    auto& child = group.CreateChild("Child");
    child.AddComponent<Follower>().target = group;
  }
}

void BM_FrameWithBehaviours(benchmark::State& state) {
  Application app;
  const int objects = static_cast<int>(state.range(0));
  app.Scenes().Register("Busy", [objects](Scene& scene) { BuildBusyScene(scene, objects); });
  app.LoadScene("Busy");
  for (auto _ : state) app.Advance(1.0 / 60);
  // Counts behaviours rather than groups, hence the factor of two.
  state.SetItemsProcessed(state.iterations() * objects * 2);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(100)->Arg(1000);

void BM_InstantiateTemplate(benchmark::State& state) {
  Application app;
  app.Scenes().Register("Empty", [](Scene&) {});
  app.LoadScene("Empty");
  auto tpl = SceneObject::CreateTemplate("Enemy");
  for (int i = 0; i < 10; ++i) {
    auto& part = tpl->CreateChild("Part");
    part.AddComponent<Spinner>();
    // All ten parts target the template's own root, a reference within the copied tree.
    part.AddComponent<Follower>().target = *tpl;
  }
  Scene& scene = *app.ActiveScene();
  for (auto _ : state) {
    SceneObject& copy = scene.Instantiate(*tpl);
    copy.Destroy();
    // No frame is advanced in this loop, so the destroy is processed by hand and its cost falls in
    // the same iteration.
    scene.ProcessDestroys();
  }
}
BENCHMARK(BM_InstantiateTemplate);

}  // namespace
