// Recomputes the power-of-five table with exact integers, by multiplication.
#include <gtest/gtest.h>

#include <vector>

#include "numtext/pow5_table.h"

namespace {

using Big = std::vector<std::uint32_t>;  // little-endian 32-bit limbs

void mul_small(Big& a, std::uint32_t m) {
  std::uint64_t carry = 0;
  for (auto& limb : a) {
    std::uint64_t p = std::uint64_t{limb} * m + carry;
    limb = static_cast<std::uint32_t>(p);
    carry = p >> 32;
  }
  if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
}

Big mul(const Big& a, const Big& b) {
  Big r(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      std::uint64_t cur = std::uint64_t{a[i]} * b[j] + r[i + j] + carry;
      r[i + j] = static_cast<std::uint32_t>(cur);
      carry = cur >> 32;
    }
    r[i + b.size()] += static_cast<std::uint32_t>(carry);
  }
  while (!r.empty() && r.back() == 0) r.pop_back();
  return r;
}

Big shifted(Big a, int n) {  // a * 2^n, n >= 0
  a.insert(a.begin(), static_cast<std::size_t>(n / 32), 0);
  const int b = n % 32;
  if (b != 0) {
    std::uint32_t carry = 0;
    for (auto& limb : a) {
      std::uint32_t next = limb >> (32 - b);
      limb = (limb << b) | carry;
      carry = next;
    }
    if (carry != 0) a.push_back(carry);
  }
  while (!a.empty() && a.back() == 0) a.pop_back();
  return a;
}

int cmp(const Big& a, const Big& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

Big of128(std::uint64_t hi, std::uint64_t lo) {
  Big r{static_cast<std::uint32_t>(lo), static_cast<std::uint32_t>(lo >> 32), static_cast<std::uint32_t>(hi),
        static_cast<std::uint32_t>(hi >> 32)};
  while (!r.empty() && r.back() == 0) r.pop_back();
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
    if (q >= 0 && q <= 55) {  // exact entries
      EXPECT_EQ(cmp(low, t.e >= 0 ? pow5 : shifted(pow5, -t.e)), 0);
    }
  }
}
