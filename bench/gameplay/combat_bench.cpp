// A level-sized fight stepped headless: the ship with its bullet bar, 25 live enemies (a new
// one above the view for every one that dies), about 60 projectiles in flight, trigger
// contacts, entity views, explosions and their tweens. Each benchmark iteration runs 600
// frames at 60 Hz after a 120-frame warm-up; the counters give the time and the heap
// allocations per frame. BM_FightUnharmed is the same fight with enemies that cannot die
// (the cost of aiming, flying, contacts and views without the churn of deaths and spawns);
// BM_IdleScene runs the scene without a fight, the engine's own per-frame cost.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "../allocation_counter.hpp"
#include "engine/core/application.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/present/presentation.hpp"
#include "engine/tween/runner.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/core/timekeeper_view.hpp"
#include "framework/world/camera_model.hpp"
#include "framework/world/entity_tracker.hpp"
#include "gameplay/combat/bullet_slots.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "gameplay/combat/combat_templates.hpp"
#include "gameplay/combat/enemy_spawner.hpp"
#include "gameplay/combat/gun_model.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "gameplay/combat/player_model.hpp"

namespace sumfire {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kEnemies = 25;
constexpr std::size_t kProjectiles = 60;

struct Fight {
  engine::Application app;
  engine::present::Presentation presentation{app};
  std::shared_ptr<TimekeeperModel> clock;
  std::shared_ptr<CameraModel> camera;
  std::shared_ptr<PlayerModel> player;
  std::shared_ptr<BulletSlotsUIModel> bar;
  std::unique_ptr<EnemySpawner> spawner;
  bool fighting;
  bool enemiesDie;

  Fight(bool withFight, bool dying) : fighting(withFight), enemiesDie(dying) {
    EntityTracker::Instance().Reset();
    engine::Random::SeedShared(5);
    app.Scenes().Register("Fight", [](engine::Scene& scene) {
      scene.CreateObject("Clock").AddComponent<TimekeeperView>();
      CombatTemplates::AddFactories(scene, CombatTemplates::Build(scene));
    });
    app.LoadScene("Fight");
    app.Advance(kFrame);
    clock = MakeModel<TimekeeperModel>();
    Controller::Link(*clock, *app.ActiveScene()->FindComponent<TimekeeperView>());
    camera = MakeEntity<CameraModel>(5.0f);
    if (!fighting) return;
    bar = MakeModel<BulletSlotsUIModel>(nullptr);
    PlayerModel::Settings settings;
    settings.RegisterForUI = true;
    settings.StartPosition = {0, -2.5f};
    player = MakeEntity<PlayerModel>("skin_default", clock, settings);
    player->Lives()->Init(1 << 30);  // enemies sinking past the ship do not end the fight
    spawner = std::make_unique<EnemySpawner>(clock, camera);
    spawner->Enemies().Reserve(kEnemies * 2);
  }
  ~Fight() {
    if (spawner) spawner->DestroyAll();
    for (BaseModel* m :
         {static_cast<BaseModel*>(player.get()), static_cast<BaseModel*>(bar.get()),
          static_cast<BaseModel*>(camera.get()), static_cast<BaseModel*>(clock.get())})
      if (m != nullptr) DestroyNow(*m);
    EntityTracker::Instance().Reset();
    app.Scenes().Register("Empty", [](engine::Scene&) {});
    app.LoadScene("Empty");
    app.Advance(kFrame);
    engine::tween::TweenRunner::Of(app).KillAll();
  }

  std::size_t kills = 0;
  std::size_t frames = 0;

  void Frame() {
    ++frames;
    if (fighting) {
      kills += kEnemies - spawner->AliveCount();
      while (spawner->AliveCount() < kEnemies) {
        auto enemy = spawner->Spawn(EnemyModel::ENEMY_SPEED * 0.5f);
        if (!enemiesDie) enemy->Lives()->Init(1 << 30);
      }
      // Enemies about to reach the ship come back above the view (a crash would end them).
      spawner->Enemies().ForEach([](EnemyModel& enemy) {
        auto& transform = *enemy.GetModelTransform();
        if (transform.Position().y < -2.0f) transform.SetPosY(6.0f);
      });
      const auto& gun = player->Gun();
      if (getenv("NOSHOOT") == nullptr) {
        gun->BulletsHolder()->AddBullets(5);
        if (gun->ProjectilesInFlight() < kProjectiles) gun->Shoot();
      }
    }
    app.Advance(kFrame);
  }
};

void RunFight(benchmark::State& state, bool fighting, bool enemiesDie) {
  Fight fight(fighting, enemiesDie);
  for (int i = 0; i < 120; ++i) fight.Frame();
  std::size_t allocations = 0;
  std::size_t frames = 0;
  std::size_t projectiles = 0;
  double seconds = 0;
  for (auto _ : state) {
    const std::size_t before = bench::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 600; ++i) {
      fight.Frame();
      if (fighting) projectiles += fight.player->Gun()->ProjectilesInFlight();
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocations += bench::AllocationCount() - before;
    frames += 600;
  }
  state.counters["frame_us"] = seconds * 1e6 / static_cast<double>(frames == 0 ? 1 : frames);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames == 0 ? 1 : frames);
  if (fighting) {
    state.counters["projectiles_in_flight"] =
        static_cast<double>(projectiles) / static_cast<double>(frames == 0 ? 1 : frames);
    state.counters["enemies"] = static_cast<double>(fight.spawner->AliveCount());
    state.counters["kills_per_second"] = static_cast<double>(fight.kills) * 60.0 /
                                         static_cast<double>(fight.frames == 0 ? 1 : fight.frames);
  }
}

void BM_Fight600Frames(benchmark::State& state) {
  RunFight(state, true, true);
}
void BM_FightUnharmed600Frames(benchmark::State& state) {
  RunFight(state, true, false);
}
void BM_IdleScene600Frames(benchmark::State& state) {
  RunFight(state, false, false);
}

BENCHMARK(BM_Fight600Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FightUnharmed600Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleScene600Frames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sumfire
