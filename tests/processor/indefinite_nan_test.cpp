// The NaN of an invalid operation, settled, is the indefinite value on every
// processor; every other value passes through as it is.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ios>
#include <limits>

#include "platform/processor/indefinite_nan.h"

namespace {

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
double of(std::uint64_t b) { return std::bit_cast<double>(b); }

TEST(IndefiniteNan, EveryNanBecomesTheIndefiniteValueAndNothingElseChanges) {
  struct Case {
    std::uint64_t in;
    std::uint64_t out;
  } cases[] = {
      {0x7FF8000000000000u, platform::kIndefiniteBits},  // ARM's default NaN
      {0xFFF8000000000000u, platform::kIndefiniteBits},  // x86's, already the one
      {0x7FF8000000000001u, platform::kIndefiniteBits},  // quiet, with a payload
      {0xFFFFFFFFFFFFFFFFu, platform::kIndefiniteBits},
      {0x7FF0000000000001u, platform::kIndefiniteBits},  // signalling
      {0x7FF0000000000000u, 0x7FF0000000000000u},        // infinities
      {0xFFF0000000000000u, 0xFFF0000000000000u},
      {0x8000000000000000u, 0x8000000000000000u},        // -0.0 keeps its sign
      {0x0000000000000000u, 0x0000000000000000u},
      {0x0000000000000001u, 0x0000000000000001u},        // least subnormal
      {0x7FEFFFFFFFFFFFFFu, 0x7FEFFFFFFFFFFFFFu},        // largest finite
      {0xBFF0000000000000u, 0xBFF0000000000000u},        // -1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits(platform::indefinite_if_nan(of(c.in))), c.out) << std::hex << c.in;
    // Settled, only NaNs can change, and only to the indefinite value.
    const std::uint64_t settled = bits(platform::settled(of(c.in)));
    EXPECT_TRUE(settled == c.in || settled == c.out) << std::hex << c.in;
  }
}

// Operands the compiler cannot see, so that the processor does the arithmetic
// (a compiler folds 0.0 / 0.0 to a NaN of its own choosing).
volatile double g_zero = 0.0;
volatile double g_inf = std::numeric_limits<double>::infinity();
volatile double g_two = 2.0;

TEST(IndefiniteNan, InvalidOperationsSettleToTheIndefiniteValue) {
  const double zero = g_zero;
  const double inf = g_inf;
  const double two = g_two;
  const double made[] = {zero / zero, inf - inf, inf + -inf, -inf - -inf, inf * zero, inf / inf};
  for (const double x : made) {
    EXPECT_EQ(bits(platform::settled(x)), platform::kIndefiniteBits) << std::hex << bits(x);
    // That NaN flows on through later operations as it is.
    const double settled = platform::settled(x);
    EXPECT_EQ(bits(platform::settled(settled + two)), platform::kIndefiniteBits);
    EXPECT_EQ(bits(platform::settled(two - settled)), platform::kIndefiniteBits);
    EXPECT_EQ(bits(platform::settled(settled / two)), platform::kIndefiniteBits);
  }
  // Where the processor is said to give the indefinite value by itself, it does.
  if (platform::kInvalidGivesIndefinite) {
    EXPECT_EQ(bits(zero / zero), platform::kIndefiniteBits);
    EXPECT_EQ(bits(inf - inf), platform::kIndefiniteBits);
  }
}

}  // namespace
