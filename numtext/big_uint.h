// Fixed-size unsigned big integer for the exact paths of number reading and
// of the digit record.
#pragma once
#include <cassert>
#include <cstdint>

#include "platform/processor/wide_multiply.h"

namespace numtext::big {

// Size bound. The exact path works on D * 5^q (q >= 0) or D and 5^-q (q < 0),
// with D < 10^349 (a field holds at most 349 digits). It handles q >= 0 only
// when D * 10^q < 10^310 (1030 bits), and q < 0 only when -q <= 349 + 324, so
// 5^-q < 2^1563. Scaling for a 57-bit quotient adds at most 57 bits, so no
// operand exceeds 1563 + 57 = 1620 bits: 28 limbs of 64 bits (1792) suffice.
// The digit record divides m * 2^a * 5^c by 2^d * 5^f scaled by 2^61; over
// every binary exponent its largest operand has 844 bits (checked by a test).
inline constexpr int kLimbs = 28;
inline constexpr int kMaxBits = kLimbs * 64;

struct Uint {
  std::uint64_t limb[kLimbs];  // the least significant first
  int used;                    // limbs in use; limb[used..] are zero
};

inline void set(Uint& a, std::uint64_t v) {
  for (int i = 0; i < kLimbs; ++i) a.limb[i] = 0;
  a.limb[0] = v;
  a.used = v != 0 ? 1 : 0;
}

inline bool is_zero(const Uint& a) { return a.used == 0; }

inline int bit_length(const Uint& a) {
  if (a.used == 0) return 0;
  std::uint64_t top = a.limb[a.used - 1];
  return (a.used - 1) * 64 + 64 - __builtin_clzll(top);
}

// a = a * m + add.
inline void mul_add(Uint& a, std::uint64_t m, std::uint64_t add) {
  std::uint64_t carry = add;
  for (int i = 0; i < a.used; ++i) {
    const platform::Wide p = platform::add(platform::multiply(a.limb[i], m), carry);
    a.limb[i] = p.low;
    carry = p.high;
  }
  if (carry != 0) {
    assert(a.used < kLimbs);
    a.limb[a.used++] = static_cast<std::uint64_t>(carry);
  }
  while (a.used > 0 && a.limb[a.used - 1] == 0) --a.used;
}

// a = a * 5^n.
inline void mul_pow5(Uint& a, std::int64_t n) {
  constexpr std::uint64_t k5pow27 = 7450580596923828125u;  // 5^27 < 2^63
  for (; n >= 27; n -= 27) mul_add(a, k5pow27, 0);
  std::uint64_t rest = 1;
  for (; n > 0; --n) rest *= 5;
  mul_add(a, rest, 0);
}

inline void shift_left(Uint& a, int bits) {
  if (a.used == 0 || bits == 0) return;
  assert(bit_length(a) + bits <= kMaxBits);
  int words = bits / 64;
  int b = bits % 64;
  for (int i = kLimbs - 1; i >= 0; --i) {
    std::uint64_t v = 0;
    int src = i - words;
    if (src >= 0) {
      v = a.limb[src] << b;
      if (b != 0 && src >= 1) v |= a.limb[src - 1] >> (64 - b);
    }
    a.limb[i] = v;
  }
  a.used = kLimbs;
  while (a.used > 0 && a.limb[a.used - 1] == 0) --a.used;
}

inline void shift_right1(Uint& a) {
  for (int i = 0; i < a.used; ++i) {
    std::uint64_t next = i + 1 < a.used ? a.limb[i + 1] : 0;
    a.limb[i] = (a.limb[i] >> 1) | (next << 63);
  }
  while (a.used > 0 && a.limb[a.used - 1] == 0) --a.used;
}

// -1, 0, 1 as a <, ==, > b.
inline int compare(const Uint& a, const Uint& b) {
  if (a.used != b.used) return a.used < b.used ? -1 : 1;
  for (int i = a.used - 1; i >= 0; --i) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  }
  return 0;
}

// a = a - b, with a >= b.
inline void subtract(Uint& a, const Uint& b) {
  std::uint64_t borrow = 0;
  for (int i = 0; i < a.used; ++i) {
    std::uint64_t bi = i < b.used ? b.limb[i] : 0;
    std::uint64_t d = a.limb[i] - bi - borrow;
    borrow = (a.limb[i] < bi || (a.limb[i] == bi && borrow != 0)) ? 1 : 0;
    a.limb[i] = d;
  }
  assert(borrow == 0);
  while (a.used > 0 && a.limb[a.used - 1] == 0) --a.used;
}

// Restoring division, one quotient bit at a time: returns floor(num / den),
// which must be below 2^(top + 1) (top < 64), and leaves the remainder in num;
// den ends as it started.
inline std::uint64_t divide(Uint& num, Uint& den, int top) {
  assert(top >= 0 && top < 64);
  shift_left(den, top);
  std::uint64_t q = 0;
  for (int bit = top; bit >= 0; --bit) {
    if (compare(num, den) >= 0) {
      subtract(num, den);
      q |= std::uint64_t{1} << bit;
    }
    if (bit > 0) shift_right1(den);
  }
  return q;
}

}  // namespace numtext::big
