// Recomputes the power-of-five table with exact integers, by multiplication.
#include <gtest/gtest.h>

#include "tests/reading/test_big.h"

#include "numtext/pow5_table.h"

namespace {

using test_big::Big;
using test_big::cmp;
using test_big::mul;
using test_big::mul_small;
using test_big::shifted;

Big of128(std::uint64_t hi, std::uint64_t lo) {
  Big r{static_cast<std::uint32_t>(lo), static_cast<std::uint32_t>(lo >> 32), static_cast<std::uint32_t>(hi),
        static_cast<std::uint32_t>(hi >> 32)};
  test_big::trim(r);
  return r;
}

}  // namespace

// For each q: 2^127 <= T < 2^128 and T * 2^e <= 5^q < (T + 1) * 2^e, checked
// as integer inequalities with the powers of two moved to the other side.
TEST(Pow5Table, EveryEntryIsTheTruncatedPower) {
  for (int q = numtext::kPow5Min; q <= numtext::kPow5Max; ++q) {
    SCOPED_TRACE(q);
    const numtext::Pow5Entry& t = numtext::kPow5Table[q - numtext::kPow5Min];
    ASSERT_NE(t.hi >> 63, 0u);
    Big pow5{1};
    for (int i = 0; i < (q < 0 ? -q : q); ++i) mul_small(pow5, 5);
    Big low = of128(t.hi, t.lo);
    Big high = t.lo == ~std::uint64_t{0} ? of128(t.hi + 1, 0) : of128(t.hi, t.lo + 1);
    if (t.hi + 1 == 0 && t.lo == ~std::uint64_t{0}) high = shifted(Big{1}, 128);
    if (q >= 0) {
      // T 2^e <= 5^q < (T+1) 2^e
      if (t.e >= 0) {
        EXPECT_LE(cmp(shifted(low, t.e), pow5), 0);
        EXPECT_LT(cmp(pow5, shifted(high, t.e)), 0);
      } else {
        EXPECT_LE(cmp(low, shifted(pow5, -t.e)), 0);
        EXPECT_LT(cmp(shifted(pow5, -t.e), high), 0);
      }
    } else {
      // T 2^e <= 5^-n  <=>  T 5^n <= 2^-e  (e < 0 here)
      ASSERT_LT(t.e, 0);
      const Big two = shifted(Big{1}, -t.e);
      EXPECT_LE(cmp(mul(low, pow5), two), 0);
      EXPECT_LT(cmp(two, mul(high, pow5)), 0);
    }
    EXPECT_EQ(t.field, t.e + q + 190 + 1022);
    if (q >= 0 && q <= numtext::kPow5ExactMax) {  // exact entries
      EXPECT_EQ(cmp(low, t.e >= 0 ? pow5 : shifted(pow5, -t.e)), 0);
    } else if (q > numtext::kPow5ExactMax) {  // 5^q has more than 128 bits: truncated
      EXPECT_GT(t.e, 0);
    }
  }
}
