// The program's arithmetic on doubles gives the results of IEEE double
// operations on every processor: each sum, difference and quotient rounded
// once, to 53 bits and a double's range. Where an x87 unit computes them
// (i386, 32-bit Windows) these fail when its precision is left at 64 bits,
// when a result is kept in a register with its wider exponent, and when a
// subnormal quotient is rounded first to 53 bits and then again.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ios>
#include <limits>
#include <random>

#include "platform/processor/double_arithmetic.h"
#include "platform/processor/wide_multiply.h"

namespace {

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The least subnormal: the unit in which subnormal quotients are counted.
constexpr double kUnit = 0x1p-1074;

// Operands the compiler cannot see, so that the processor does the arithmetic.
volatile double g_one = 1.0;
volatile double g_large = 1e308;

TEST(DoubleArithmetic, PastTheLargestDoubleSumsAndDifferencesAreInfinite) {
  const double large = g_large;
  // A running sum, as the pass forms it: once past the largest double it is
  // infinite for good, not brought back by the next term.
  double sum = 0.0;
  for (const double x : {large, large, -large}) sum = platform::sum(sum, x);
  EXPECT_EQ(sum, kInfinity);
  double difference = 0.0;
  for (const double x : {large, large, -large}) difference = platform::difference(difference, x);
  EXPECT_EQ(difference, -kInfinity);
  EXPECT_EQ(platform::difference(platform::difference(-large, large), -large), -kInfinity);
  EXPECT_EQ(platform::sum(platform::sum(large, large), -large), kInfinity);
  // Up to the largest double nothing overflows.
  EXPECT_EQ(platform::sum(platform::sum(large / 2, large / 2), -large), 0.0);
}

TEST(DoubleArithmetic, ResultsAreRoundedOnceToFiftyThreeBits) {
  const double one = g_one;
  // 1 + 2^-53 + 2^-64 lies just above halfway between 1 and 1 + 2^-52.
  // Rounded first to 64 bits it would be exactly halfway, then go to 1.
  EXPECT_EQ(bits(platform::sum(one, 0x1.002p-53)), bits(0x1.0000000000001p0));
  // 1 - 2^-54 - 2^-65 lies just below halfway between 1 - 2^-53 and 1.
  EXPECT_EQ(bits(platform::difference(one, 0x1.002p-54)), bits(0x1.fffffffffffffp-1));
  // 491 / 10^8 likewise, which the 64-bit quotient rounds down twice.
  EXPECT_EQ(bits(platform::quotient(491 * one, 100000000)), 0x3ED4981285E98E79u);
  // Ties still go to the even neighbour.
  EXPECT_EQ(platform::sum(one, 0x1p-53), 1.0);
  EXPECT_EQ(bits(platform::sum(one, 0x1.8p-52)), bits(0x1.0000000000002p0));
}

// |x| 2^1074 as a 128-bit whole number (x has at most 53 significant bits
// and, with a quotient below 2^-1022 by a 31-bit count, |x| < 2^-991).
platform::Wide scaled_magnitude(double x) {
  const double whole = std::ldexp(std::fabs(x), 1074);  // exact, below 2^83
  const double high = std::floor(whole / 0x1p64);
  return {static_cast<std::uint64_t>(high), static_cast<std::uint64_t>(whole - high * 0x1p64)};
}

// Whether q is x / n rounded to the nearest multiple of the least subnormal,
// the even one at a tie: with X = |x| 2^1074 and N = |q| 2^1074, the distance
// |N n - X| is at most n / 2, and exactly n / 2 only for an even N. Checked
// by products, not by the division it checks.
::testing::AssertionResult rounded_once(double x, std::int32_t n, double q) {
  const std::uint64_t count = bits(q) & ~(std::uint64_t{1} << 63);
  if (count > std::uint64_t{1} << 52 || (count != 0 && std::signbit(q) != std::signbit(x))) {
    return ::testing::AssertionFailure() << "not a subnormal quotient of its sign: " << std::hex << bits(q);
  }
  const platform::Wide product = platform::multiply(count, static_cast<std::uint64_t>(n));
  const platform::Wide target = scaled_magnitude(x);
  const bool above = product.high > target.high || (product.high == target.high && product.low >= target.low);
  const platform::Wide& big = above ? product : target;
  const platform::Wide& small = above ? target : product;
  const std::uint64_t distance_high = big.high - small.high - (big.low < small.low ? 1 : 0);
  const std::uint64_t distance = big.low - small.low;
  const std::uint64_t d = static_cast<std::uint64_t>(n);
  if (distance_high == 0 && (2 * distance < d || (2 * distance == d && count % 2 == 0)) && distance <= d) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << std::hex << bits(x) << " / " << std::dec << n << " gave " << std::hex
                                       << bits(q);
}

TEST(DoubleArithmetic, SubnormalQuotientsAreRoundedOnce) {
  const double one = g_one;
  constexpr std::uint64_t n = (std::uint64_t{1} << 51) + 1;  // odd
  struct Case {
    double x;
    std::int32_t count;
    std::uint64_t quotient;
  } cases[] = {
      // n + 1/3 least subnormals: rounded to 53 bits first it becomes the
      // halfway point n + 1/2, which then goes to the even n + 1.
      {static_cast<double>(3 * n + 1) * kUnit, 3, n},
      {-static_cast<double>(3 * n + 1) * kUnit, 3, n | std::uint64_t{1} << 63},
      // Ties to the even count, 0 among them.
      {kUnit, 2, 0},
      {3 * kUnit, 2, 2},
      {5 * kUnit, 2, 2},
      {-kUnit, 2, std::uint64_t{1} << 63},
      {2 * kUnit, 3, 1},
      {kUnit, 3, 0},
      // Up to the least normal double, 2^52 least subnormals: 2^52 - 1/2
      // goes to it as the even neighbour.
      {0x1.fffffffffffffp-1022, 2, std::uint64_t{1} << 52},
      {0x1p-1022, 2, std::uint64_t{1} << 51},
      // The largest count, and the largest dividend whose quotient by it is
      // subnormal; the next double gives exactly the least normal.
      {0x1.fffffffbfffffp-992, 2147483647, 0x000FFFFFFFFFFFFFu},
      {0x1.fffffffcp-992, 2147483647, std::uint64_t{1} << 52},
  };
  for (const Case& c : cases) {
    const double x = c.x * one;
    EXPECT_EQ(bits(platform::quotient(x, c.count)), c.quotient) << std::hex << bits(x) << " / " << std::dec << c.count;
    EXPECT_EQ(bits(platform::subnormal_quotient(x, c.count)), c.quotient) << std::hex << bits(x);
    EXPECT_TRUE(rounded_once(x, c.count, platform::quotient(x, c.count)));
  }
}

TEST(DoubleArithmetic, RandomSubnormalQuotients) {
  std::mt19937_64 rng(1074);
  for (int i = 0; i < 200000; ++i) {
    const std::int32_t n = static_cast<std::int32_t>(rng() % 2147483647) + 1;
    // An exponent field up to floor(log2 n) keeps |x| / n below 2^-1022.
    const std::uint64_t top = static_cast<std::uint64_t>(std::bit_width(static_cast<std::uint32_t>(n)) - 1);
    const std::uint64_t field = rng() % (top + 1);
    const double x = std::bit_cast<double>((rng() & 0x800FFFFFFFFFFFFFu) | field << 52) * g_one;
    if (x == 0) continue;
    const double q = platform::quotient(x, n);
    ASSERT_TRUE(rounded_once(x, n, q));
    ASSERT_EQ(bits(platform::subnormal_quotient(x, n)), bits(q));
    // Where the processor divides doubles in one rounding, it agrees.
    if (!platform::kX87Doubles) {
      ASSERT_EQ(bits(q), bits(x / static_cast<double>(n)));
    }
  }
}

TEST(DoubleArithmetic, OtherQuotients) {
  const double one = g_one;
  EXPECT_EQ(bits(platform::quotient(one, 3)), 0x3FD5555555555555u);
  EXPECT_EQ(bits(platform::quotient(-2 * one, 3)), 0xBFE5555555555555u);
  EXPECT_EQ(bits(platform::quotient(0x1p-1022 * 3 * one, 3)), bits(0x1p-1022));
  EXPECT_EQ(bits(platform::quotient(-0.0 * one, 7)), bits(-0.0));
  EXPECT_EQ(platform::quotient(kInfinity * one, 7), kInfinity);
  EXPECT_EQ(platform::quotient(1e308 * one, 1), 1e308);
  EXPECT_TRUE(std::isnan(platform::quotient(0.0 * one, 0)));
  EXPECT_TRUE(std::isnan(platform::quotient(std::numeric_limits<double>::quiet_NaN() * one, 3)));
}

}  // namespace
