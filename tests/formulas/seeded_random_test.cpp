/*
 * Holds the seeded generator to a fixed sequence and to the contract of its draws. Pinned outputs
 * guard the algorithm itself, while the other tests cover equal seeds, bounds, refused arguments
 * and an even spread. Every seed is a constant, so a test gives the same result on each run and a
 * failure can be repeated.
 */
#include "formulas/seeded_random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <stdexcept>

namespace sumfire::formulas {
namespace {

// Pinned outputs: any change to the algorithm changes every question of every level, so the
// first outputs for a few seeds are fixed here.
TEST(SeededRandomTest, OutputsArePinnedForKnownSeeds) {
  SeededRandom a(1000);
  const std::array<std::uint32_t, 4> expected1000 = {145417784u, 121836839u, 2011689480u,
                                                     4234839764u};
  for (auto value : expected1000) EXPECT_EQ(a.NextU32(), value);

  SeededRandom b(-1);
  const std::array<std::uint32_t, 2> expectedMinus1 = {1690806306u, 1175666736u};
  for (auto value : expectedMinus1) EXPECT_EQ(b.NextU32(), value);

  SeededRandom c(1000);
  // The first four draws are the outputs pinned above modulo 10: 145417784 gives 4, 121836839
  // gives 9, 2011689480 gives 0 and 4234839764 gives 4.
  const std::array<std::int32_t, 6> expectedDraws = {4, 9, 0, 4, 6, 0};
  for (auto value : expectedDraws) EXPECT_EQ(c.Next(0, 10), value);
}

TEST(SeededRandomTest, EqualSeedsGiveEqualSequencesAndOtherSeedsDiffer) {
  SeededRandom a(42), b(42), c(43);
  int differences = 0;
  for (int i = 0; i < 100; ++i) {
    const auto x = a.Next(0, 1000);
    EXPECT_EQ(x, b.Next(0, 1000));
    // The comparison adds 1 for each differing draw. Unrelated sequences over 1000 values seldom
    // agree, so more than 90 of 100 leaves ample room.
    differences += x != c.Next(0, 1000);
  }
  EXPECT_GT(differences, 90);
}

TEST(SeededRandomTest, NextStaysInsideItsBounds) {
  struct Case {
    std::int32_t min, max;
  };
  const Case cases[] = {
      {0, 1},
      {0, 2},
      {0, 7},
      {-5, 5},
      {-3, -1},
      {100, 103},
      {0, std::numeric_limits<std::int32_t>::max()},
      {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
      {std::numeric_limits<std::int32_t>::max() - 1, std::numeric_limits<std::int32_t>::max()}};
  for (const auto& c : cases) {
    SeededRandom random(7);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
      const auto x = random.Next(c.min, c.max);
      ASSERT_GE(x, c.min) << c.min << ".." << c.max;
      ASSERT_LT(x, c.max) << c.min << ".." << c.max;
      sawMin |= x == c.min;
    }
    // The width is taken in 64 bits because the full int32 range would overflow 32. Only narrow
    // ranges must show their minimum: 2000 draws over at most 7 values practically cannot miss it.
    if (static_cast<std::int64_t>(c.max) - c.min <= 7) {
      EXPECT_TRUE(sawMin) << c.min << ".." << c.max;
    }
  }
}

TEST(SeededRandomTest, EqualBoundsGiveTheBoundAndStillAdvance) {
  SeededRandom a(5), b(5);
  EXPECT_EQ(a.Next(3, 3), 3);
  EXPECT_EQ(a.Next(-4, -3), -4);
  // Both draws of a, the one with equal bounds and the one with a single possible value, use up
  // one output each, so b skips two to stay level.
  b.NextU32();
  b.NextU32();
  EXPECT_EQ(a.NextU32(), b.NextU32());
}

TEST(SeededRandomTest, ReversedBoundsAreRefused) {
  SeededRandom random(1);
  EXPECT_THROW(random.Next(2, 1), std::invalid_argument);
}

TEST(SeededRandomTest, DrawsAreSpreadEvenly) {
  SeededRandom random(2024);
  std::array<int, 6> counts{};
  const int draws = 60000;
  for (int i = 0; i < draws; ++i) ++counts[static_cast<std::size_t>(random.Next(0, 6))];
  for (int count : counts) {
    // Each face is expected 10000 times, and a count has to lie strictly between 9500 and 10500.
    EXPECT_GT(count, draws / 6 * 95 / 100);
    EXPECT_LT(count, draws / 6 * 105 / 100);
  }
  for (int i = 0; i < 1000; ++i) {
    const double d = random.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
}

}  // namespace
}  // namespace sumfire::formulas
