// The challenger's answering rule over many simulated seconds of a stepped frame clock.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/random.hpp"
#include "framework/core/base_model.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "gameplay/campaign/challenger_ai.hpp"

namespace {

using namespace sumfire;
using gameplay::ChallengerAI;
using Difficulty = ChallengerAI::Difficulty;

constexpr float kDt = 1.0f / 60.0f;

// drawTimes starts with an entry for time 0 and so is one longer than gainMoments: drawTimes[i] is
// when the gap that ends at gainMoments[i] was drawn.
struct DuelRun {
  std::vector<double> gainMoments;  // activity time of each bullet
  std::vector<double> drawTimes;    // activity time at which each gap was drawn
  int bullets = 0;
};

// Runs one duel without a level. The generator is seeded before the AI exists, so that all of its
// draws come from the given seed.
DuelRun Simulate(Difficulty difficulty, double seconds, std::uint64_t seed) {
  engine::Random::SeedShared(seed);
  auto clock = MakeModel<TimekeeperModel>();
  DuelRun run;
  // The callback writes to run by reference, so run has to be declared before the AI.
  ChallengerAI ai(
      clock, [&](std::int32_t amount) { run.bullets += amount; }, difficulty);
  run.drawTimes.push_back(0.0);
  const int ticks = static_cast<int>(seconds / kDt);
  for (int i = 0; i < ticks; ++i) {
    const int before = run.bullets;
    clock->FrameTick(kDt);
    // The count is compared around a single tick, so a gain is dated to the tick it came in, at
    // most 1/60 s late.
    if (run.bullets != before) {
      run.gainMoments.push_back(ai.TimeActive());
      run.drawTimes.push_back(ai.TimeActive());
    }
  }
  clock->Destroy();
  return run;
}

// Gaps are drawn from a range per difficulty, and the range shifts down when the draw falls in a
// burst window, between 2 and 3 s of each 6 s of activity. A Beginner draws 3 to 4 s, but 2 to 3 s
// when drawing at 8.5 s, since 8.5 mod 6 = 2.5. The value 9 lies outside the four levels and
// expects 1 to 2 s with no burst.
TEST(ChallengerAITest, EveryDifficultyGainsBulletsAtTheRateItsRangesImply) {
  struct Case {
    Difficulty difficulty;
    float min, max, reduction;
  } cases[] = {{Difficulty::Beginner, 3.0f, 4.0f, 1.0f},
               {Difficulty::Easy, 2.0f, 4.0f, 1.0f},
               {Difficulty::Medium, 2.0f, 3.0f, 0.75f},
               {Difficulty::Hard, 1.0f, 3.0f, 0.5f},
               {static_cast<Difficulty>(9), 1.0f, 2.0f, 0.0f}};
  // An hour of play gives even the slowest challenger, with gaps of about 4 s, close to 900
  // bullets, enough for a steady mean.
  constexpr double kSeconds = 3600.0;
  double previousMean = 1e9;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "difficulty " << static_cast<int>(c.difficulty));
    const DuelRun run = Simulate(c.difficulty, kSeconds, 77);
    ASSERT_GT(run.gainMoments.size(), 100u);
    // Each gap lies in the range its draw used (plus one tick of granularity).
    double sum = 0.0;
    int windowDraws = 0;
    double previous = 0.0;
    for (std::size_t i = 0; i < run.gainMoments.size(); ++i) {
      const double gap = run.gainMoments[i] - previous;
      // The moment of the draw decides the range, not the moment the bullet arrives.
      const double t = std::fmod(run.drawTimes[i], 6.0);
      const bool inWindow = t > 2.0 && t < 3.0;
      windowDraws += inWindow ? 1 : 0;
      const double low = c.min - (inWindow ? c.reduction : 0.0f);
      const double high = c.max - (inWindow ? c.reduction : 0.0f);
      EXPECT_GE(gap, low - 1e-3) << "bullet " << i;
      EXPECT_LE(gap, high + kDt + 1e-3) << "bullet " << i;
      sum += gap;
      previous = run.gainMoments[i];
    }
    // The mean gap lies between the window's mean and the normal mean, nearer the latter.
    const double mean = sum / static_cast<double>(run.gainMoments.size());
    // A bullet waits for the next tick, which adds half a tick to the mean on average.
    const double normalMean = (c.min + c.max) / 2.0 + kDt / 2.0;
    const double windowMean = normalMean - c.reduction;
    EXPECT_LE(mean, normalMean + 0.05);
    // For a Beginner the normal mean is 3.508 and the window mean 2.508, so the lower bound is
    // 2.508 + 0.6 - 0.05 = 3.058.
    EXPECT_GE(mean, windowMean + 0.6 * (normalMean - windowMean) - 0.05);
    if (c.reduction > 0.0f) {
      EXPECT_GT(windowDraws, 0) << "the burst window is reached";
      EXPECT_LT(mean, normalMean - 0.01) << "the window makes the challenger faster";
    }
    // The value outside the enumeration is left out of the comparison between neighbouring levels.
    if (static_cast<int>(c.difficulty) <= 3) {
      EXPECT_LT(mean, previousMean) << "a harder challenger shoots more often";
      previousMean = mean;
    }
  }
}

TEST(ChallengerAITest, TheSameSeedGivesTheSameDuelAndAPausedClockStopsIt) {
  const DuelRun a = Simulate(Difficulty::Hard, 120.0, 5);
  const DuelRun b = Simulate(Difficulty::Hard, 120.0, 5);
  EXPECT_EQ(a.gainMoments, b.gainMoments);

  engine::Random::SeedShared(5);
  auto clock = MakeModel<TimekeeperModel>();
  int bullets = 0;
  ChallengerAI ai(
      clock, [&](std::int32_t amount) { bullets += amount; }, Difficulty::Hard);
  clock->SetPaused(true);
  for (int i = 0; i < 600; ++i) clock->FrameTick(kDt);
  EXPECT_EQ(bullets, 0);
  EXPECT_EQ(ai.TimeActive(), 0.0);
  clock->SetPaused(false);
  clock->TimeScale = 0.0f;
  for (int i = 0; i < 600; ++i) clock->FrameTick(kDt);
  EXPECT_EQ(bullets, 0) << "time scale 0 stops the challenger too";
  clock->TimeScale = 1.0f;
  for (int i = 0; i < 600; ++i) clock->FrameTick(kDt);
  // The 600 ticks are 10 s, and a hard challenger's gap is at most 3 s plus a tick, so three
  // bullets must have come.
  EXPECT_GE(bullets, 3);
  ai.Clean();
  // Clean takes the AI off the clock at once, while the object itself still lives.
  EXPECT_EQ(clock->FrameTickListenerCount(), 0u);
  const int after = bullets;
  for (int i = 0; i < 600; ++i) clock->FrameTick(kDt);
  EXPECT_EQ(bullets, after);
  clock->Destroy();
}

TEST(ChallengerAITest, TheClockMayGoFirstAndTheAIMayGoFirst) {
  {
    auto clock = MakeModel<TimekeeperModel>();
    auto ai = std::make_unique<ChallengerAI>(
        clock, [](std::int32_t) {}, Difficulty::Easy);
    clock->Destroy();
    clock.reset();
    ai.reset();  // unsubscribing from a gone clock does nothing
  }
  auto clock = MakeModel<TimekeeperModel>();
  {
    // The inner scope lets the destructor run without a call to Clean, and the listener count
    // shows that it unsubscribes by itself.
    ChallengerAI ai(
        clock, [](std::int32_t) {}, Difficulty::Easy);
  }
  EXPECT_EQ(clock->FrameTickListenerCount(), 0u);
  clock->FrameTick(kDt);
  clock->Destroy();
}

}  // namespace
