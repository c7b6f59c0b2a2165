/*
 * Produces random numbers and seeds from a generator with four words of state, and keeps the two
 * replaceable sources behind Random. Each draw advances the state, so the order of calls decides
 * which value a caller gets. Both shared sources are clock-based until replaced.
 */
#include "engine/core/random.hpp"

#include <chrono>

namespace sumfire::engine {
namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint32_t Rotl(std::uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

std::uint64_t ClockNow() {
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

struct RandomState {
  std::unique_ptr<IRandomSource> shared = std::make_unique<SeededRandomSource>(ClockNow());
  std::unique_ptr<ISeedSource> seeds = std::make_unique<ClockSeedSource>();
};

RandomState& State() {
  static RandomState state;
  return state;
}

}  // namespace

Xoshiro128::Xoshiro128(std::uint64_t seed) {
  std::uint64_t sm = seed;
  // Each call advances sm and the mixing is one-to-one, so a and b differ and the four words are
  // never all zero, a state the generator could not leave.
  std::uint64_t a = SplitMix64(sm);
  std::uint64_t b = SplitMix64(sm);
  _s[0] = static_cast<std::uint32_t>(a);
  _s[1] = static_cast<std::uint32_t>(a >> 32);
  _s[2] = static_cast<std::uint32_t>(b);
  _s[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t Xoshiro128::NextU32() {
  const std::uint32_t result = Rotl(_s[1] * 5u, 7) * 9u;
  const std::uint32_t t = _s[1] << 9;
  _s[2] ^= _s[0];
  _s[3] ^= _s[1];
  _s[1] ^= _s[2];
  _s[0] ^= _s[3];
  _s[2] ^= t;
  _s[3] = Rotl(_s[3], 11);
  return result;
}

float Xoshiro128::NextFloat01() {
  // The top 24 bits fit a float exactly; the largest result is 16777215/16777216, just below 1.
  return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

SeededRandomSource::SeededRandomSource(std::uint64_t seed) : _gen(seed) {}

float SeededRandomSource::Value() {
  // 24 bits over [0, 2^24] inclusive, so both 0 and 1 can come out.
  std::uint32_t v = _gen.NextU32() % 16777217u;
  // A float holds 2^24 exactly, so the largest v gives exactly 1.
  return static_cast<float>(v) / 16777216.0f;
}

float SeededRandomSource::Range(float min, float max) {
  return min + (max - min) * Value();
}

int SeededRandomSource::Range(int min, int maxExclusive) {
  // Also keeps the span below from being zero in the modulo.
  if (maxExclusive <= min) return min;
  // Widened before subtracting, since the full int range spans 4294967295, too much for an int.
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  const std::uint64_t v =
      (static_cast<std::uint64_t>(_gen.NextU32()) << 32 | _gen.NextU32()) % span;
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(v));
}

std::int32_t ClockSeedSource::NextSeed() {
  // The counter makes states differ within one clock tick; the mask below clears the sign bit.
  std::uint64_t state = ClockNow() + (++_counter) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::int32_t>(SplitMix64(state) & 0x7FFFFFFFu);
}

FixedSeedSource::FixedSeedSource(std::uint64_t base) : _gen(base) {}

std::int32_t FixedSeedSource::NextSeed() {
  return static_cast<std::int32_t>(_gen.NextU32() & 0x7FFFFFFFu);
}

IRandomSource& Random::Shared() {
  return *State().shared;
}

void Random::SetShared(std::unique_ptr<IRandomSource> source) {
  // Null is ignored, so Shared() has a source to return. Replacing it destroys the old one, ending
  // references obtained earlier.
  if (source) State().shared = std::move(source);
}

void Random::SeedShared(std::uint64_t seed) {
  State().shared = std::make_unique<SeededRandomSource>(seed);
}

ISeedSource& Random::Seeds() {
  return *State().seeds;
}

void Random::SetSeeds(std::unique_ptr<ISeedSource> source) {
  if (source) State().seeds = std::move(source);
}

}  // namespace sumfire::engine
