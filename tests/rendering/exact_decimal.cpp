/*
 * Exact decimal arithmetic on unbounded non-negative integers, held as base-10^9 limbs with the
 * least significant first. trim keeps every result free of high zero limbs, so zero is the empty
 * vector and compare can order by limb count first. pow_small and mul build on the same carry
 * scheme as mul_small. digit_record expands a double into its exact integer with mul_small, prints
 * it with to_string, and rounds the leading 18 digits half-up into 17.
 */
#include "exact_decimal.h"

#include <bit>
#include <cstring>

namespace reference {
namespace {

// Limbs stay below 10^9, so a limb times any uint32 factor plus carry stays under 2^64.
constexpr std::uint64_t kBase = 1000000000u;

void trim(Decimal& a) {
  while (!a.limb.empty() && a.limb.back() == 0) a.limb.pop_back();
}

// Callers pass at most 13: 5^13 fits in 32 bits, but 5^14 would not.
std::uint32_t pow5(int n) {
  std::uint32_t v = 1;
  for (int i = 0; i < n; ++i) v *= 5;
  return v;
}

}  // namespace

Decimal from_u64(std::uint64_t v) {
  Decimal a;
  while (v != 0) {
    a.limb.push_back(static_cast<std::uint32_t>(v % kBase));
    v /= kBase;
  }
  return a;
}

void mul_small(Decimal& a, std::uint32_t m) {
  std::uint64_t carry = 0;
  for (auto& l : a.limb) {
    const std::uint64_t t = static_cast<std::uint64_t>(l) * m + carry;
    l = static_cast<std::uint32_t>(t % kBase);
    carry = t / kBase;
  }
  while (carry != 0) {
    a.limb.push_back(static_cast<std::uint32_t>(carry % kBase));
    carry /= kBase;
  }
  trim(a);
}

Decimal pow_small(std::uint32_t base, int n) {
  Decimal a = from_u64(1);
  for (int i = 0; i < n; ++i) mul_small(a, base);
  return a;
}

Decimal mul(const Decimal& a, const Decimal& b) {
  // One spare slot absorbs the final carry. Each cell is reduced below kBase at every step, so t
  // never overflows.
  std::vector<std::uint64_t> acc(a.limb.size() + b.limb.size() + 1, 0);
  for (std::size_t i = 0; i < a.limb.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limb.size(); ++j) {
      const std::uint64_t t = acc[i + j] + static_cast<std::uint64_t>(a.limb[i]) * b.limb[j] + carry;
      acc[i + j] = t % kBase;
      carry = t / kBase;
    }
    // Pushes the row's leftover carry upward through the cells already filled.
    for (std::size_t k = i + b.limb.size(); carry != 0; ++k) {
      const std::uint64_t t = acc[k] + carry;
      acc[k] = t % kBase;
      carry = t / kBase;
    }
  }
  Decimal r;
  for (auto v : acc) r.limb.push_back(static_cast<std::uint32_t>(v));
  trim(r);
  return r;
}

int compare(const Decimal& a, const Decimal& b) {
  // This is only valid on trimmed inputs, where more limbs means a larger value.
  if (a.limb.size() != b.limb.size()) return a.limb.size() < b.limb.size() ? -1 : 1;
  for (std::size_t i = a.limb.size(); i-- > 0;) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  }
  return 0;
}

std::string to_string(const Decimal& a) {
  if (a.limb.empty()) return "0";
  std::string s = std::to_string(a.limb.back());
  for (std::size_t i = a.limb.size() - 1; i-- > 0;) {
    std::string part = std::to_string(a.limb[i]);
    // Inner limbs are zero-padded to nine digits, so limbs {5, 12} give "12000000005".
    s += std::string(9 - part.size(), '0') + part;
  }
  return s;
}

Record digit_record(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int field = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = -1074;
  if (field != 0) {
    m |= std::uint64_t{1} << 52;
    e = field - 1075;
  }
  // |v| = m * 2^e; for e < 0 that is m * 5^-e / 10^-e.
  Decimal d = from_u64(m);
  // The work goes in steps of at most 13 so each factor fits mul_small's uint32.
  for (int n = e >= 0 ? e : -e; n > 0;) {
    const int step = n < 13 ? n : 13;
    mul_small(d, e >= 0 ? (1u << step) : pow5(step));
    n -= step;
  }
  std::string all = to_string(d);
  // The leading digit sits at 10^(exponent-1). For 0.5, m=2^52 and e=-53, which gives 5·10^52: 53
  // digits, and 53-53 gives exponent 0.
  const int exponent = static_cast<int>(all.size()) + (e < 0 ? e : 0);
  // Pads to 18 digits so that all[17] exists for short expansions.
  if (all.size() < 18) all.append(18 - all.size(), '0');
  std::string digits = all.substr(0, 17);
  Record r{(bits >> 63) != 0, exponent, ""};
  // Rounds half-up on the 18th digit. A run of nines becomes zeros, and if every digit carries the
  // result is "1" with the exponent raised by one.
  if (all[17] >= '5') {
    int i = 16;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      digits.assign(1, '1');
      ++r.exponent;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  r.digits = digits;
  return r;
}

}  // namespace reference
