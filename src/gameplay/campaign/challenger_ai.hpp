#pragma once
// The challenger's answering rule. The challenger does not answer questions: it gains one
// bullet at random moments drawn from a range that depends on its difficulty. Every six
// seconds of its activity there is a one-second window (seconds 2 to 3) in which draws come
// from a lower range, so the challenger has a burst now and then.
//
//   difficulty   range outside the window   reduction inside the window
//   Beginner     3 to 4 s                   1 s
//   Easy         2 to 4 s                   1 s
//   Medium       2 to 3 s                   0.75 s
//   Hard         1 to 3 s                   0.5 s
//   other        1 to 2 s                   0 s
//
// Time is the frame clock's scaled time; a paused clock stops the challenger. Draws come from
// the engine's shared generator (both ends included).

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/event.hpp"
#include "engine/core/lifetime.hpp"
#include "framework/core/timekeeper_model.hpp"

namespace sumfire::gameplay {

class ChallengerAI {
 public:
  enum class Difficulty : std::int32_t { Beginner = 0, Easy = 1, Medium = 2, Hard = 3 };

  static constexpr double CYCLE_SECONDS = 6.0;
  static constexpr double WINDOW_START_SECONDS = 2.0;
  static constexpr double WINDOW_END_SECONDS = 3.0;

  struct MomentRange {
    float Min = 1.0f;
    float Max = 2.0f;
    float WindowReduction = 0.0f;
  };
  static MomentRange RangeOf(Difficulty difficulty);
  // The range a draw made at that activity time uses.
  static MomentRange DrawRange(Difficulty difficulty, double timeActive);

  using AddBullets = std::function<void(std::int32_t)>;

  // Listens to the clock at once; addBullets receives each gained bullet. Both are dropped by
  // Clean() or when this object goes away.
  ChallengerAI(const std::shared_ptr<TimekeeperModel>& timekeeperModel, AddBullets addBullets,
               Difficulty difficulty);
  ~ChallengerAI();
  ChallengerAI(const ChallengerAI&) = delete;
  ChallengerAI& operator=(const ChallengerAI&) = delete;

  Difficulty AIDifficulty() const { return _difficulty; }
  float NextBulletMoment() const { return _nextBulletMoment; }
  float TimeWaitedSinceLastBullet() const { return _timeWaited; }
  double TimeActive() const { return _timeActive; }
  bool IsClean() const { return !_addBullets; }

  void Clean();

 private:
  void SetNextSolutionMoment();
  void OnFrameTick(float deltaTime, float timeScale);

  Difficulty _difficulty;
  AddBullets _addBullets;
  engine::LifeToken _life;
  engine::Subscription _tick;
  float _timeWaited = 0.0f;
  float _nextBulletMoment = 0.0f;
  double _timeActive = 0.0;
};

}  // namespace sumfire::gameplay
