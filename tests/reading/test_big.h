// Unbounded unsigned integers for the tests' exact arithmetic: 32-bit limbs,
// little-endian, no leading zero limbs. Slow and plain on purpose.
#pragma once
#include <cstdint>
#include <vector>

namespace test_big {

using Big = std::vector<std::uint32_t>;

// Keeps the rule of no leading zero limbs, so zero is the empty vector; cmp depends on it.
inline void trim(Big& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

inline Big from_u64(std::uint64_t v) {
  Big a{static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
  trim(a);
  return a;
}

// a = a * m + add.
inline void mul_small(Big& a, std::uint32_t m, std::uint32_t add = 0) {
  std::uint64_t carry = add;
  for (auto& limb : a) {
    // limb * m + carry < 2^64, because m, limb and carry each stay below 2^32.
    std::uint64_t p = std::uint64_t{limb} * m + carry;
    limb = static_cast<std::uint32_t>(p);
    carry = p >> 32;
  }
  if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
  trim(a);
}

inline void mul_pow5(Big& a, std::int64_t n) {
  for (; n > 0; --n) mul_small(a, 5);
}

inline Big mul(const Big& a, const Big& b) {
  Big r(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      std::uint64_t cur = std::uint64_t{a[i]} * b[j] + r[i + j] + carry;
      r[i + j] = static_cast<std::uint32_t>(cur);
      carry = cur >> 32;
    }
    // This slot is still zero when row i reaches it, since earlier rows write only up to index i -
    // 1 + b.size().
    r[i + b.size()] += static_cast<std::uint32_t>(carry);
  }
  trim(r);
  return r;
}

// a = a * 2^n, n >= 0.
inline void shl(Big& a, std::int64_t n) {
  // Zero stays empty instead of gaining zero limbs below it.
  if (a.empty()) return;
  a.insert(a.begin(), static_cast<std::size_t>(n / 32), 0);
  const int b = static_cast<int>(n % 32);
  // When b is 0 the bit loop is skipped, since limb >> 32 would be undefined.
  if (b == 0) return;
  std::uint32_t carry = 0;
  for (auto& limb : a) {
    std::uint32_t next = limb >> (32 - b);
    limb = (limb << b) | carry;
    carry = next;
  }
  if (carry != 0) a.push_back(carry);
}

inline Big shifted(Big a, std::int64_t n) {
  shl(a, n);
  return a;
}

// -1, 0, 1 as a <, ==, > b.
inline int cmp(const Big& a, const Big& b) {
  // With both sides trimmed, more limbs means a larger value.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace test_big
