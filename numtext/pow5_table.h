// Powers of five as 128-bit significands truncated toward zero, for the
// fast decimal-to-double path. The table is generated (see pow5_table.cpp).
#pragma once
#include <cstdint>

namespace numtext {

// 5^q = (T + d) * 2^e with T = hi * 2^64 + lo, 2^127 <= T < 2^128, 0 <= d < 1.
// d is 0 for 0 <= q <= kPow5ExactMax (5^55 < 2^128), so those entries are exact.
// field = e + q + 190 + 1022: a product P = w' T of a w' with its top bit at
// bit 63 has its top bit at bit 190 + top (top = 0 or 1), and w' 2^-lz 10^q is
// about P 2^(e + q - lz), so the double it rounds to (in the normal range) has
// the exponent field field + top - lz + 1, the 1 coming from its leading bit.
struct Pow5Entry {
  std::uint64_t hi;
  std::uint64_t lo;
  int e;
  int field;
};

// The range covers every w * 10^q with 1 <= w < 10^19 that can be a normal
// double: below 10^-342 * 10^19 = 10^-323 the value is subnormal or zero, above
// 10^308 times 1 it is at least 10^308 and beyond that it overflows.
inline constexpr int kPow5Min = -342;
inline constexpr int kPow5Max = 308;
inline constexpr int kPow5Count = kPow5Max - kPow5Min + 1;
// The entries with 0 <= q <= kPow5ExactMax are 5^q exactly: 5^55 < 2^128 <= 5^56.
inline constexpr int kPow5ExactMax = 55;

extern const Pow5Entry kPow5Table[kPow5Count];

}  // namespace numtext
