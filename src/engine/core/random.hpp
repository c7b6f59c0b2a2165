#pragma once
// The engine's shared uniform random source (presentation details: spawn points, pitch,
// button order, ...) and the clock-seed source used where code asks for a time-based seed.
// Both are replaceable so that headless runs and tests repeat exactly.

#include <cstdint>
#include <memory>

namespace sumfire::engine {

// xoshiro128** seeded through splitmix64: the same sequence for a seed on every machine and
// compiler (no standard-library distributions are used).
class Xoshiro128 {
 public:
  explicit Xoshiro128(std::uint64_t seed);
  std::uint32_t NextU32();
  // Uniform in [0, 1) with 24 bits of precision.
  float NextFloat01();

 private:
  std::uint32_t _s[4];
};

class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  // Uniform in [0, 1], both ends included.
  virtual float Value() = 0;
  // Uniform float in [min, max], both ends included.
  virtual float Range(float min, float max) = 0;
  // Uniform integer in [min, maxExclusive); gives min when maxExclusive <= min.
  virtual int Range(int min, int maxExclusive) = 0;
};

class SeededRandomSource final : public IRandomSource {
 public:
  explicit SeededRandomSource(std::uint64_t seed);
  float Value() override;
  float Range(float min, float max) override;
  int Range(int min, int maxExclusive) override;

 private:
  Xoshiro128 _gen;
};

// Source of "clock based" seeds (a 32-bit non-negative integer per request).
class ISeedSource {
 public:
  virtual ~ISeedSource() = default;
  virtual std::int32_t NextSeed() = 0;
};

// Seeds from the steady clock, mixed so that two calls in the same tick differ.
class ClockSeedSource final : public ISeedSource {
 public:
  std::int32_t NextSeed() override;

 private:
  std::uint64_t _counter = 0;
};

// A deterministic sequence of seeds derived from a base seed (headless runs, tests).
class FixedSeedSource final : public ISeedSource {
 public:
  explicit FixedSeedSource(std::uint64_t base);
  std::int32_t NextSeed() override;

 private:
  Xoshiro128 _gen;
};

class Random {
 public:
  // The shared source; seeded from the clock unless replaced.
  static IRandomSource& Shared();
  static void SetShared(std::unique_ptr<IRandomSource> source);
  // Shortcut: a SeededRandomSource with that seed becomes the shared source.
  static void SeedShared(std::uint64_t seed);

  static ISeedSource& Seeds();
  static void SetSeeds(std::unique_ptr<ISeedSource> source);

  static float Value() { return Shared().Value(); }
  static float Range(float min, float max) { return Shared().Range(min, max); }
  static int Range(int min, int maxExclusive) { return Shared().Range(min, maxExclusive); }
};

}  // namespace sumfire::engine
