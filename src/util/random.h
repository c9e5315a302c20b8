// Random: a pseudo-random generator with the integer and fraction draws the shell and hot-fix code
// use. Seeded from the clock unless a seed is given. Not thread-safe.
//
//   Random r;               // time-based seed
//   int die = r.Next(1, 7); // 1..6
//   double f = r.NextDouble();
#pragma once

#include <cstdint>
#include <random>

namespace quorvel {

class Random {
 public:
  Random();
  explicit Random(std::uint32_t seed) : m_engine(seed) {}

  // A non-negative 32-bit integer below 2^31 - 1.
  std::int32_t Next();
  // From minValue inclusive to maxValue exclusive (minValue when equal); throws std::out_of_range
  // when minValue > maxValue.
  std::int32_t Next(std::int32_t minValue, std::int32_t maxValue);
  // A fraction in [0, 1).
  double NextDouble();

  // The process-wide generator (Global::Srand), created with a time-based seed on first use; main
  // thread only.
  static Random& Shared();

 private:
  std::mt19937_64 m_engine;
};

}  // namespace quorvel
