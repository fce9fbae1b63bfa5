#include "numtext/decimal_to_double.h"


namespace numtext {

namespace fast_detail {

bool whole_product_bits(std::uint64_t w, std::int64_t q, std::uint64_t& bits) {
  const Pow5Entry& t = kPow5Table[q - kPow5Min];
  const int lz = std::countl_zero(w);
  const std::uint64_t wn = w << lz;
  const unsigned __int128 hi = static_cast<unsigned __int128>(wn) * t.hi;
  const unsigned __int128 lo = static_cast<unsigned __int128>(wn) * t.lo;
  const unsigned __int128 mid = (lo >> 64) + static_cast<std::uint64_t>(hi);
  const std::uint64_t p1 = static_cast<std::uint64_t>(mid);
  const std::uint64_t p2 = static_cast<std::uint64_t>(hi >> 64) + static_cast<std::uint64_t>(mid >> 64);
  const int top = static_cast<int>(p2 >> 63);
  const int s = 10 + top;
  const std::uint64_t mask = (std::uint64_t{1} << s) - 1;
  const std::uint64_t half = std::uint64_t{1} << (s - 1);
  const std::uint64_t rh = p2 & mask;
  bool up;
  static_assert(0 <= kPow5ExactMax && kPow5ExactMax <= kPow5Max);
  if (q >= 0 && q <= kPow5ExactMax) {
    // T is 5^q itself, so P is the exact value: up when above halfway;
    // exactly halfway (all bits below the halfway bit zero) goes down.
    const std::uint64_t p0 = static_cast<std::uint64_t>(lo);
    up = rh > half || (rh == half && (p1 | p0) != 0);
  } else {
    // The true value lies in [P, P + 2^64): certain unless that interval
    // reaches the halfway point or the next multiple.
    const bool down = rh < half - 1 || (rh == half - 1 && p1 != ~std::uint64_t{0});
    up = (rh > half && (rh < mask || p1 != ~std::uint64_t{0})) || (rh == half && p1 != 0);
    if (!(down || up)) return false;
  }
  return finish_bits(p2 << (1 - top) | (p1 >> 63 >> top), top, up, t.e, q, lz, bits);
}

}  // namespace fast_detail

double decimal_to_double(const unsigned char* text, std::size_t len) {
  FieldScan s;
  scan_begin(s);
  scan_field(s, text, text + len);
  return field_value(s, text, len);
}

}  // namespace numtext
