/*
 * Turns frame ticks into bullets for a computer opponent. A tick adds scaled time to a wait
 * counter and to a running total; once the wait reaches the drawn moment, one bullet goes to the
 * callback and a new moment is drawn. The total only decides which range a draw uses.
 */
#include "gameplay/campaign/challenger_ai.hpp"

#include <cmath>
#include <utility>

#include "engine/core/random.hpp"

namespace sumfire::gameplay {

ChallengerAI::MomentRange ChallengerAI::RangeOf(Difficulty difficulty) {
  switch (difficulty) {
    case Difficulty::Beginner:
      return {3.0f, 4.0f, 1.0f};
    case Difficulty::Easy:
      return {2.0f, 4.0f, 1.0f};
    case Difficulty::Medium:
      return {2.0f, 3.0f, 0.75f};
    case Difficulty::Hard:
      return {1.0f, 3.0f, 0.5f};
  }
  return {1.0f, 2.0f, 0.0f};
}

ChallengerAI::MomentRange ChallengerAI::DrawRange(Difficulty difficulty, double timeActive) {
  MomentRange range = RangeOf(difficulty);
  const double t = std::fmod(timeActive, CYCLE_SECONDS);
  // Both bounds are strict, and the time tested is that of the draw, not of the bullet it
  // schedules. A Medium draw at 8.5 s gives t = 2.5, so the range becomes 1.25 to 2.25 s.
  if (t > WINDOW_START_SECONDS && t < WINDOW_END_SECONDS) {
    range.Min -= range.WindowReduction;
    range.Max -= range.WindowReduction;
  }
  return range;
}

ChallengerAI::ChallengerAI(const std::shared_ptr<TimekeeperModel>& timekeeperModel,
                           AddBullets addBullets, Difficulty difficulty)
    : _difficulty(difficulty), _addBullets(std::move(addBullets)) {
  SetNextSolutionMoment();
  if (timekeeperModel) {
    _tick = timekeeperModel->ListenToFrameTick(
        _life, [this](float dt, float scale) { OnFrameTick(dt, scale); });
  }
}

ChallengerAI::~ChallengerAI() {
  _life.End();
}

void ChallengerAI::Clean() {
  _tick.Reset();
  _addBullets = nullptr;
}

void ChallengerAI::SetNextSolutionMoment() {
  const MomentRange range = DrawRange(_difficulty, _timeActive);
  _nextBulletMoment = engine::Random::Range(range.Min, range.Max);
}

void ChallengerAI::OnFrameTick(float deltaTime, float timeScale) {
  if (!_addBullets) return;
  const float dt = deltaTime * timeScale;
  _timeWaited += dt;
  _timeActive += dt;
  if (_nextBulletMoment > _timeWaited) return;
  // The copy keeps the callable alive if the call leads to Clean(), which empties the member.
  // Resetting and redrawing come first, so no member is touched after the call. Time beyond the
  // moment is dropped: one tick gives at most one bullet.
  AddBullets addBullets = _addBullets;
  _timeWaited = 0.0f;
  SetNextSolutionMoment();
  addBullets(1);
}

}  // namespace sumfire::gameplay
