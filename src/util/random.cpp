/*
 * Draws numbers from one 64-bit Mersenne Twister through the standard distributions, which map its
 * output to the range asked for.
 */
#include "util/random.h"

#include <chrono>
#include <stdexcept>

namespace quorvel {

Random::Random()
    : m_engine(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())) {}

std::int32_t Random::Next() {
  return std::uniform_int_distribution<std::int32_t>(0, 2147483646)(m_engine);
}

std::int32_t Random::Next(std::int32_t minValue, std::int32_t maxValue) {
  if (minValue > maxValue) throw std::out_of_range("minValue must not be greater than maxValue");
  if (minValue == maxValue) return minValue;
  // The distribution includes both ends, so the exclusive maximum is lowered by one: Next(1, 7)
  // draws from 1 to 6. Equal bounds return earlier, as the lowered maximum would fall below
  // minValue.
  return std::uniform_int_distribution<std::int32_t>(minValue, maxValue - 1)(m_engine);
}

double Random::NextDouble() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine); }

Random& Random::Shared() {
  static Random generator;
  return generator;
}

}  // namespace quorvel
