#pragma once
// The seeded pseudo-random generator behind every question: formula managers pick formulas
// with it and every formula picks item lines and values with its own instance.
//
// Algorithm (fixed, so that a seed gives the same questions on every machine and compiler):
// - The core is PCG32 (permuted congruential generator, "XSH RR" output): a 64-bit linear
//   congruential state, state = state * 6364136223846793005 + increment (mod 2^64), whose
//   output is the 32-bit xorshift of the high bits rotated right by the top five bits.
// - Seeding with a 32-bit seed: the seed's bit pattern, zero-extended to 64 bits, is the initial
//   state input and the stream increment is the fixed odd constant 1442695040888963407 (the
//   reference seeding: state = 0, step, state += seed, step).
// - Next(a, b) for a < b draws uniformly from [a, b) without bias: span = b - a (as an unsigned
//   32-bit number), outputs below (2^32 mod span) are rejected and drawn again, the first
//   accepted output r gives a + (r mod span). Next(a, a) returns a. Every call consumes at
//   least one output, also when the result is fixed (a == b or b == a + 1), so that the number
//   of calls alone decides how far the generator moves.
// Only integer arithmetic on fixed-width unsigned types is used; there is no floating point
// and no standard-library distribution involved.

#include <cstdint>

namespace sumfire::formulas {

class SeededRandom {
 public:
  explicit SeededRandom(std::int32_t seed);
  // A generator seeded from the engine's clock-seed source (not reproducible).
  static SeededRandom FromClock();

  // Uniform integer x with minValue <= x < maxValue; minValue when both are equal.
  // Throws std::invalid_argument when maxValue < minValue.
  std::int32_t Next(std::int32_t minValue, std::int32_t maxValue);
  // Uniform integer in [0, span); 0 when span is 0. The unsigned form of Next.
  std::uint32_t NextBelow(std::uint32_t span);
  // Uniform in [0, 1) with 53 bits (consumes two outputs).
  double NextDouble();
  // The raw 32-bit output.
  std::uint32_t NextU32();

  std::int32_t Seed() const { return _seed; }

 private:
  std::uint64_t _state = 0;
  std::int32_t _seed = 0;
};

}  // namespace sumfire::formulas
