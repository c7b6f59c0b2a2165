/*
 * Turns a seed into a repeatable stream of numbers: every draw goes through NextU32, which
 * advances the state, so the order of calls matters as much as the seed.
 */
#include "formulas/seeded_random.hpp"

#include <stdexcept>

#include "engine/core/random.hpp"

namespace sumfire::formulas {
namespace {
constexpr std::uint64_t MULTIPLIER = 6364136223846793005ull;
constexpr std::uint64_t INCREMENT = 1442695040888963407ull;
}  // namespace

SeededRandom::SeededRandom(std::int32_t seed) : _seed(seed) {
  _state = 0;
  NextU32();
  _state += static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed));
  NextU32();
}

SeededRandom SeededRandom::FromClock() {
  return SeededRandom(engine::Random::Seeds().NextSeed());
}

std::uint32_t SeededRandom::NextU32() {
  const std::uint64_t old = _state;
  _state = old * MULTIPLIER + INCREMENT;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  // For rot 0 the mask turns a shift by 32, which is undefined, into a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint32_t SeededRandom::NextBelow(std::uint32_t span) {
  // Also keeps a span of 0 away from the modulo below.
  if (span <= 1) {
    NextU32();
    return 0;
  }
  // Equals 2^32 mod span in 32-bit arithmetic: for span 10 it is 6, leaving 4294967290 outputs, a
  // multiple of 10.
  const std::uint32_t threshold = (0u - span) % span;
  for (;;) {
    const std::uint32_t r = NextU32();
    if (r >= threshold) return r % span;
  }
}

std::int32_t SeededRandom::Next(std::int32_t minValue, std::int32_t maxValue) {
  if (maxValue < minValue)
    throw std::invalid_argument("'minValue' cannot be greater than maxValue.");
  // Subtracted in 64 bits, since the full int32 range would overflow.
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxValue) - minValue);
  const std::uint32_t offset = NextBelow(span);
  return static_cast<std::int32_t>(static_cast<std::int64_t>(minValue) + offset);
}

double SeededRandom::NextDouble() {
  const std::uint64_t high = NextU32() >> 5;  // 27 bits
  const std::uint64_t low = NextU32() >> 6;   // 26 bits
  // 27 + 26 bits fit a double exactly, so dividing by 2^53 stays below 1.
  return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);
}

}  // namespace sumfire::formulas
