// The number conversion: the text of a valid number field to a double.
// Nearest double; exactly halfway goes toward zero; sign applied last. The
// result is built from bits and never depends on the FPU's modes.
#pragma once
#include "numtext/exact_switch.h"
#include <cstddef>
#include <cstdint>

#include <bit>

#include "numtext/exact_decimal.h"
#include "numtext/field_scan.h"
#include "numtext/pow5_table.h"

namespace numtext {


// Fast path for w * 10^q with 1 <= w < 10^19: true and the magnitude's bits
// when they are certain, false ("unsure") otherwise.
// w' = w normalized to 2^63 <= w' < 2^64, T the table's truncated 5^q, so
// 5^q = (T + d) 2^e with 0 <= d < 1. The 192-bit product P = w' T is below the
// true w' (T + d) by less than w' < 2^64. With 53 bits kept from P's top bit,
// the bits below form r, 0 <= r < 2^s * 2^128 (s = 10 or 11), and the halfway
// point is 2^(s-1) * 2^128. The true remainder lies in [r, r + 2^64): rounding
// is certain when that interval stays below the halfway point, or lies above
// it without reaching the next multiple; otherwise the answer is "unsure".
// A first look with w' times T's top 64 bits decides almost every case with
// one multiplication (margin 3 * 2^128); the whole product decides the rest.
inline bool fast_decimal_bits(std::uint64_t w, std::int64_t q, std::uint64_t& bits) {
  if (q == 0 && w < (std::uint64_t{1} << 53)) {  // an integer that a double holds exactly
    const int top = 63 - std::countl_zero(w);
    bits = (static_cast<std::uint64_t>(top + 1023) << 52) | ((w << (52 - top)) & ((std::uint64_t{1} << 52) - 1));
    return true;
  }
  if (q < kPow5Min || q > kPow5Max) return false;
  const Pow5Entry& t = kPow5Table[q - kPow5Min];
  const int lz = std::countl_zero(w);
  const std::uint64_t wn = w << lz;
  // First w' times the top 64 bits of T only: the neglected w' * lo + w' * d is
  // below 2^128 + 2^64, so the true remainder is below (rh + 3) * 2^128.
  const unsigned __int128 hi = static_cast<unsigned __int128>(wn) * t.hi;
  std::uint64_t p1 = static_cast<std::uint64_t>(hi);
  std::uint64_t p2 = static_cast<std::uint64_t>(hi >> 64);
  int top = static_cast<int>(p2 >> 63);  // P's top bit is 190 + top
  int s = 10 + top;
  std::uint64_t mask = (std::uint64_t{1} << s) - 1;
  std::uint64_t half = std::uint64_t{1} << (s - 1);
  std::uint64_t rh = p2 & mask;
  bool down = rh + 3 <= half;
  bool up = (rh > half) & (rh + 3 <= mask + 1);
  if (!(down | up)) {  // near a rounding point: the whole 192-bit product
    const unsigned __int128 lo = static_cast<unsigned __int128>(wn) * t.lo;
    const unsigned __int128 mid = (lo >> 64) + static_cast<std::uint64_t>(hi);
    p1 = static_cast<std::uint64_t>(mid);
    p2 = static_cast<std::uint64_t>(hi >> 64) + static_cast<std::uint64_t>(mid >> 64);
    top = static_cast<int>(p2 >> 63);
    s = 10 + top;
    mask = (std::uint64_t{1} << s) - 1;
    half = std::uint64_t{1} << (s - 1);
    rh = p2 & mask;
    down = rh < half - 1 || (rh == half - 1 && p1 != ~std::uint64_t{0});
    up = (rh > half && (rh < mask || p1 != ~std::uint64_t{0})) || (rh == half && p1 != 0);
    if (!(down || up)) return false;
  }
  std::uint64_t mant = p2 >> s;
  mant += up ? 1 : 0;
  const int carry = static_cast<int>(mant >> 53);  // rounded up to 2^53
  mant >>= carry;
  const std::int64_t e = 190 + top + t.e + q - lz + carry;
  if (e < -1022 || e > 1023) return false;
  bits = (static_cast<std::uint64_t>(e + 1023) << 52) | (mant & ((std::uint64_t{1} << 52) - 1));
  return true;
}


// The value of a scanned valid field whose text is [text, text + len).
inline double field_value(const FieldScan& s, const unsigned char* text, std::size_t len) {
  std::uint64_t bits = 0;
  if (s.sig == 0) {
    bits = 0;
  } else if (testing::force_exact || s.sig > kSummaryDigits ||
             !fast_decimal_bits(s.w, summary_exponent(s), bits)) {
    bits = exact_decimal_bits(text, len);
  }
  if (s.negative) bits |= std::uint64_t{1} << 63;
  return std::bit_cast<double>(bits);
}


// The value of a whole valid field text (scanned here first).
double decimal_to_double(const unsigned char* text, std::size_t len);

}  // namespace numtext
