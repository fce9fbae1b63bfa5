// Powers of ten as 128-bit significands truncated toward zero: the one table
// that both conversions scale by, reading (w * 10^q) and rendering (|v| * 10^p).
// The table is generated (see pow10_table.cpp).
#pragma once
#include <cstdint>

namespace numtext {

// 10^q = (T + d) * 2^binexp with T = hi * 2^64 + lo, 2^127 <= T < 2^128 and
// 0 <= d < 1. Since 10^q = 5^q * 2^q, T is also 5^q's truncated significand.
struct Pow10Entry {
  std::uint64_t hi;
  std::uint64_t lo;
  std::int32_t binexp;
};

// Reading needs every q with w * 10^q (1 <= w < 10^19) at or above half the
// least subnormal, 2^-1075 > 10^-324: q >= -342 (below, w * 10^q < 10^-323 *
// 10^-1 < 2^-1075 gives zero). Rendering needs the scales p = 16 -
// floor(b * log10(2)) for binary exponents b in [-1074, 1023]: -291 to 340.
// Reading's largest q that can be finite is 308 (10^309 overflows).
inline constexpr int kPow10Min = -342;
inline constexpr int kPow10Max = 340;
inline constexpr int kPow10Count = kPow10Max - kPow10Min + 1;
// The entries with 0 <= q <= kPow10ExactMax are exact (d = 0): 5^55 < 2^128 <= 5^56.
inline constexpr int kPow10ExactMax = 55;

extern const Pow10Entry kPow10Table[kPow10Count];

inline const Pow10Entry& pow10_entry(int q) { return kPow10Table[q - kPow10Min]; }

}  // namespace numtext
