// Recomputes the table of powers of ten, which both conversions scale by, with
// exact integers.
#include <gtest/gtest.h>

#include "tests/reading/test_big.h"

#include "numtext/pow10_table.h"

namespace {

using test_big::Big;
using test_big::cmp;
using test_big::mul_small;
using test_big::shifted;

Big of128(std::uint64_t hi, std::uint64_t lo) {
  Big r{static_cast<std::uint32_t>(lo), static_cast<std::uint32_t>(lo >> 32), static_cast<std::uint32_t>(hi),
        static_cast<std::uint32_t>(hi >> 32)};
  test_big::trim(r);
  return r;
}

}  // namespace

// For each q: 2^127 <= T < 2^128 and T * 2^binexp <= 10^q < (T + 1) * 2^binexp,
// checked as integer inequalities with every negative power moved to the
// other side; the entries 0 <= q <= kPow10ExactMax equal 10^q exactly.
TEST(Pow10Table, EveryEntryIsTheTruncatedPower) {
  Big ten_pos{1};  // 10^max(q, 0), grown as q rises
  for (int q = numtext::kPow10Min; q <= numtext::kPow10Max; ++q) {
    SCOPED_TRACE(q);
    const numtext::Pow10Entry& t = numtext::pow10_entry(q);
    ASSERT_NE(t.hi >> 63, 0u);
    Big ten_neg{1};  // 10^max(-q, 0)
    for (int i = q; i < 0; ++i) mul_small(ten_neg, 10);
    if (q > 0) mul_small(ten_pos, 10);
    const Big low = of128(t.hi, t.lo);
    const Big high = t.lo == ~std::uint64_t{0} ? of128(t.hi + 1, 0) : of128(t.hi, t.lo + 1);
    ASSERT_FALSE(t.hi == ~std::uint64_t{0} && t.lo == ~std::uint64_t{0});
    // low * 2^b * ten_neg <= ten_pos < high * 2^b * ten_neg, with 2^b moved
    // to the right side when b < 0.
    const std::int64_t b = t.binexp;
    const Big left_low = test_big::mul(shifted(low, b > 0 ? b : 0), ten_neg);
    const Big left_high = test_big::mul(shifted(high, b > 0 ? b : 0), ten_neg);
    const Big right = shifted(ten_pos, b < 0 ? -b : 0);
    EXPECT_LE(cmp(left_low, right), 0);
    EXPECT_LT(cmp(right, left_high), 0);
    if (q >= 0 && q <= numtext::kPow10ExactMax) {
      EXPECT_EQ(cmp(left_low, right), 0);
    }
  }
  // The first power past the exact entries needs more than 128 bits.
  EXPECT_GT(numtext::pow10_entry(numtext::kPow10ExactMax + 1).binexp, numtext::kPow10ExactMax + 1);
}
