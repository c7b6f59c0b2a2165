// A busy frame of the presentation layer: 200 world sprites, 50 UI elements with text,
// 30 running tweens and 100 trigger colliders of which 20 are fast movers (half a unit per
// frame). Three parts are timed apart: the frame's logic (input, per-frame hooks, tweens,
// contacts, layouts, trails), collecting the draw list, and drawing it offscreen with the
// software renderer at 540 x 960.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/contacts/contacts.hpp"
#include "engine/core/application.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/present/presentation.hpp"
#include "engine/render/picture.hpp"
#include "engine/render/world.hpp"
#include "engine/sdl/host.hpp"
#include "engine/sdl/sdl_fonts.hpp"
#include "engine/sdl/sdl_graphics.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "engine/ui/widgets.hpp"

namespace {

using namespace sumfire::engine;

// Flies up at 30 units per second and starts again from the bottom.
class FastMover : public Behaviour {
 protected:
  // At 60 Hz a step is 0.5 units, more than the mover's own collider radius of 0.05. The way from
  // -5.5 to 5.5 takes about 22 frames, after which y is set back to -5.5 and the overshoot is
  // dropped.
  void OnUpdate(float dt) override {
    Vector3 p = Object().GetTransform().Position();
    p.y += 30.0f * dt;
    if (p.y > 5.5f) p.y = -5.5f;
    Object().GetTransform().SetPosition(p);
  }
};

// Member order matters: `presentation` is built from `app`, so `app` comes first. On destruction
// the subscriptions go first and `app` last, while the counter they write to still exists.
struct BusyScene {
  Application app;
  present::Presentation presentation{app};
  int contacts = 0;
  std::vector<Subscription> contactCounters;

  // Fonts go in before the scene builds its texts, and the shared random generator is seeded
  // before `Build` draws positions from it, so each benchmark starts from the same layout. The ten
  // frames run here stay outside the timed loops.
  BusyScene() {
    sdl::InstallFonts(Resources::Of(app));
    Random::SeedShared(7);
    app.Scenes().Register("Busy", [this](Scene& scene) { Build(scene); });
    app.LoadScene("Busy");
    for (int i = 0; i < 10; ++i) app.Advance(1.0 / 60.0);
  }

  // The sprite index decides the role: 0 to 79 are still sprites with counted colliders, 80 to 99
  // are fast movers with trails, 100 to 114 slide back and forth on a tween, and 115 to 199 are
  // only drawn.
  void Build(Scene& scene) {
    auto& pictures = render::PictureLibrary::Of(scene.App());
    const auto ship = pictures.Load("UI/Gallery/Ship");
    const auto enemy = pictures.Load("UI/Gallery/Enemy");
    SceneObject& cam = scene.CreateObject("Camera");
    cam.GetTransform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>(5.0f);
    // Shared by both loops below: the sprites take it to 15 and the UI rows from there to 30.
    int tweens = 0;
    for (int i = 0; i < 200; ++i) {
      SceneObject& o = scene.CreateObject("Sprite" + std::to_string(i));
      o.GetTransform().SetPosition({Random::Range(-2.6f, 2.6f), Random::Range(-4.8f, 4.8f), 0});
      o.GetTransform().SetLocalScale({0.4f, 0.4f, 1});
      o.AddComponent<render::SpriteRenderer>(i % 2 ? ship : enemy, Color{0.6f, 0.9f, 1, 1},
                                             render::WorldLayer::Enemies);
      if (i < 80) {
        auto& collider = o.AddComponent<contacts::CircleCollider2D>(0.2f);
        // Only the 80 still sprites subscribe, so an entry reported to a fast mover's collider is
        // not counted. The subscriptions are kept in the vector for as long as the scene object
        // lives.
        contactCounters.push_back(
            collider.TriggerEntered().Subscribe([this](contacts::Collider2D&) { ++contacts; }));
      } else if (i < 100) {
        o.AddComponent<contacts::CircleCollider2D>(0.05f);
        o.AddComponent<FastMover>();
        auto& trail = o.AddComponent<render::TrailRenderer>();
        trail.SetTime(0.15f);
      }
      if (i >= 100 && tweens < 15) {
        // Loops endlessly, so the number of running tweens does not fall during a long
        // measurement.
        ui::Tweens::MoveBy(o, Vector3{0.5f, 0, 0}, 1.0f)->SetLoops(-1, tween::LoopType::Yoyo);
        ++tweens;
      }
    }
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<ui::RectTransform>();
    canvas.AddComponent<ui::Canvas>(Vector2{1080, 1920}, 0.5f);
    SceneObject& list = canvas.CreateChild("List");
    list.AddComponent<ui::RectTransform>(Vector2{0, 0}, Vector2{1, 1}, Vector2{}, Vector2{});
    list.AddComponent<ui::LayoutGroup>(ui::LayoutGroup::Axis::Vertical, 4.0f);
    // 25 rows, each an image with a text label, make up the 50 UI elements.
    for (int i = 0; i < 25; ++i) {
      SceneObject& row = list.CreateChild("Row" + std::to_string(i));
      row.AddComponent<ui::RectTransform>(Vector2{0.5f, 0.5f}, Vector2{0.5f, 0.5f}, Vector2{},
                                          Vector2{900, 70});
      auto& image = row.AddComponent<ui::Image>(nullptr, Color{0.2f, 0.3f, 0.6f, 0.8f});
      row.AddComponent<ui::Button>();
      SceneObject& label = row.CreateChild("Label");
      label.AddComponent<ui::RectTransform>().Stretch();
      // Row 3 reads "3 × 7 = 21" with the part before the equals sign coloured. The two escaped
      // bytes are the UTF-8 multiplication sign; the space after them also ends the hex escape,
      // which would otherwise take in the digit 7.
      auto& text =
          label.AddComponent<ui::Text>("<color=#FFD233FF>" + std::to_string(i) +
                                           " \xC3\x97 7</color> = " + std::to_string(i * 7),
                                       40);
      // Rows 0 to 14 bring the count from 15 to 30: the eight even ones fade their image and the
      // seven odd ones type over their label. Later rows stay still.
      if (tweens < 30) {
        if (i % 2 == 0) {
          ui::Tweens::Fade(image, 0.3f, 0.8f)->SetLoops(-1, tween::LoopType::Yoyo);
        } else {
          ui::Tweens::Type(text, "typing " + std::to_string(i), 2.0f)
              ->SetLoops(-1, tween::LoopType::Restart);
        }
        ++tweens;
      }
    }
  }
};

void BM_BusyFrameLogic(benchmark::State& state) {
  BusyScene busy;
  for (auto _ : state) busy.app.Advance(1.0 / 60.0);
  state.counters["tweens"] = static_cast<double>(tween::TweenRunner::Of(busy.app).ActiveCount());
  // `kAvgIterations` divides the total by the iterations, and one iteration is one frame.
  state.counters["contacts/frame"] =
      benchmark::Counter(busy.contacts, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BusyFrameLogic)->Unit(benchmark::kMicrosecond);

// The scene does not advance here, so every iteration collects the same frame and the figure holds
// no logic cost.
void BM_BusyFrameCollect(benchmark::State& state) {
  BusyScene busy;
  render::DrawList list;
  for (auto _ : state) {
    busy.presentation.Collect(list);
    benchmark::DoNotOptimize(list.Size());
  }
  state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(BM_BusyFrameCollect)->Unit(benchmark::kMicrosecond);

// An iteration runs logic and collecting as well as drawing, so that each drawn frame differs from
// the last. Compare with the two benchmarks above to judge the share of drawing.
void BM_BusyFrameRenderSoftware(benchmark::State& state) {
  BusyScene busy;
  auto graphics = sdl::SdlGraphics::CreateOffscreen(540, 960, std::make_shared<sdl::TtfFonts>());
  render::DrawList list;
  busy.presentation.Collect(list);
  graphics->Draw(list);  // warm the texture caches
  for (auto _ : state) {
    busy.app.Advance(1.0 / 60.0);
    busy.presentation.Collect(list);
    graphics->Draw(list);
  }
}
BENCHMARK(BM_BusyFrameRenderSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
