/*
 * Runs one enemy wave on the campaign timeline. PreActivate adds up the wave's enemies, and
 * CreateSupportedProgressor hands that total and the event's id to the progressor. While the event
 * is active, a frame tick moves to the next entry, waits, or spawns one enemy tagged with the same
 * id.
 */
#include "gameplay/campaign/spawn_mobs_event.hpp"

#include <algorithm>

#include "framework/core/timekeeper_model.hpp"
#include "framework/world/camera_model.hpp"
#include "framework/world/camera_utils.hpp"
#include "gameplay/campaign/kills_progressor.hpp"
#include "gameplay/combat/enemy_model.hpp"
#include "gameplay/combat/player_model.hpp"

namespace sumfire::gameplay {

// The height comes from the top side and x is kept between the two side values. std::clamp needs
// its low bound first, so they are ordered: left 0.2 and right -0.2 give the range -0.2 to 0.2.
engine::Vector2 WaveSpawnPoint(const CameraModel& camera) {
  const engine::Vector3 top =
      CameraUtils::GetOutOfOrthographicLocation(camera, CameraUtils::Side::Top, 1.0f);
  const float left =
      CameraUtils::GetOutOfOrthographicLocation(camera, CameraUtils::Side::Left, -1.2f).x;
  const float right =
      CameraUtils::GetOutOfOrthographicLocation(camera, CameraUtils::Side::Right, -1.2f).x;
  return {std::clamp(top.x, std::min(left, right), std::max(left, right)), top.y};
}

SpawnMobsEvent::~SpawnMobsEvent() {
  _life.End();
}

void SpawnMobsEvent::PreActivate(timeline::TimelineState<ICampaignLevel>& timelineState,
                                 const std::shared_ptr<SpawnMobsEventData>& data) {
  (void)timelineState;
  _totalEnemies = 0;
  if (data) {
    // Negative amounts count as 0, as OnFrameTick skips such entries: 3, -1 and 2 make 5.
    for (const SpawnData& entry : data->SpawnData)
      _totalEnemies += std::max<std::int32_t>(entry.EnemyAmount, 0);
    if (data->GetAllEventProgressorData().empty())
      data->AddEventProgressorData(
          timeline::EventProgressorData::Default(KillsProgressor::PROGRESSOR_NAME));
  }
  if (ICampaignLevel* level = Game()) {
    level->SetAnswersToBulletsActive(true);
    if (auto player = level->Player()) player->SetRegisteredForUI(true);
  }
}

std::shared_ptr<timeline::BaseTimelineEventProgressor> SpawnMobsEvent::CreateSupportedProgressor(
    const std::string& progressorName) {
  if (progressorName != KillsProgressor::PROGRESSOR_NAME) return nullptr;
  return std::make_shared<KillsProgressor>(UniqueEventId(), _totalEnemies);
}

void SpawnMobsEvent::EventActivated() {
  const auto& data = EventData();
  if (!data || data->SpawnData.empty()) {
    EndEvent();
    return;
  }
  ICampaignLevel* level = Game();
  std::shared_ptr<TimekeeperModel> clock = level ? level->Timekeeper() : nullptr;
  if (clock) {
    _tick =
        clock->ListenToFrameTick(_life, [this](float dt, float scale) { OnFrameTick(dt, scale); });
  }
}

void SpawnMobsEvent::EventDeactivated() {
  _tick.Reset();
  if (ICampaignLevel* level = Game()) {
    level->SetAnswersToBulletsActive(false);
    if (auto player = level->Player()) player->SetRegisteredForUI(false);
  }
}

void SpawnMobsEvent::OnFrameTick(float deltaTime, float timeScale) {
  const auto& data = EventData();
  if (!IsActive() || !data || _entryIndex >= data->SpawnData.size()) return;
  const SpawnData& entry = data->SpawnData[_entryIndex];
  if (_spawnedFromEntry >= entry.EnemyAmount) {
    ++_entryIndex;
    _spawnedFromEntry = 0;
    return;
  }
  // The wait set by the last spawn also holds back the next entry's first enemy. A delay of 0.5
  // with scaled ticks of 0.2 leaves 0.3, 0.1 and -0.1, so the third tick spawns.
  _waitTime -= deltaTime * timeScale;
  if (_waitTime > 0.0f) return;
  Spawn(entry);
}

void SpawnMobsEvent::Spawn(const SpawnData& entry) {
  ICampaignLevel* level = Game();
  std::shared_ptr<CameraModel> camera = level ? level->Camera() : nullptr;
  // Without a camera nothing is counted, so the next tick tries again.
  if (!camera) return;
  const engine::Vector2 position = WaveSpawnPoint(*camera);
  auto enemy = MakeEntity<EnemyModel>(level->Timekeeper(), position, entry.EnemySpeed);
  enemy->GetModelTags()->AddTag(UniqueEventId());
  _waitTime = entry.DelayAfterSpawn;
  ++_spawnedFromEntry;
  level->KeepEntity(enemy);
}

}  // namespace sumfire::gameplay
