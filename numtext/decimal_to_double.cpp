#include "numtext/decimal_to_double.h"

#include <cassert>

#include "numtext/int_powers.h"


namespace numtext {

namespace fast_detail {
namespace {

// 5^k for 0 <= k <= kPow5In64Max, by exact integer multiplication. 5^27 < 2^64,
// and a w below 10^19 < 5^28 is never a multiple of a higher power.
constexpr int kPow5In64Max = 27;
constexpr IntPowers<kPow5In64Max> kPow5In64 = make_int_powers<5, kPow5In64Max>();
static_assert(kPow5In64.of[kPow5In64Max] > ~std::uint64_t{0} / 5);  // 5^28 would not fit
static_assert(10000000000000000000u / 5 < kPow5In64.of[kPow5In64Max]);  // 10^19 < 5^28

// The bits of m * 2^e2 (m >= 1), rounded to nearest, exactly halfway toward
// zero; false for a subnormal or zero result and beyond the finite doubles.
bool dyadic_bits(std::uint64_t m, std::int64_t e2, std::uint64_t& bits) {
  const int lz = std::countl_zero(m);
  const std::uint64_t top64 = m << lz;  // m's top bit at bit 63
  const std::uint64_t rest = top64 & 0x7FF;
  const std::uint64_t mant = (top64 >> 11) + (rest > 0x400 ? 1 : 0);
  const std::int64_t biased = 63 - lz + e2 + 1023;  // of the unrounded 53 bits
  if (biased < 1) return false;
  bits = (static_cast<std::uint64_t>(biased - 1) << 52) + mant;
  return bits < 0x7ff0000000000000u;
}

}  // namespace

bool whole_product_bits(std::uint64_t w, std::int64_t q, std::uint64_t& bits) {
  // w * 10^q with a multiple of 5^-q as w is m * 2^q exactly, m = w / 5^-q: the
  // texts of doubles with short binary fractions, and exact ties, both of
  // which the truncated powers below leave unsure.
  if (q < 0 && q >= -kPow5In64Max && w % kPow5In64.of[-q] == 0) return dyadic_bits(w / kPow5In64.of[-q], q, bits);
  const Pow10Entry& t = pow10_entry(static_cast<int>(q));
  const int lz = std::countl_zero(w);
  const std::uint64_t wn = w << lz;
  const platform::Wide lo = platform::multiply(wn, t.lo);
  const platform::Wide upper = platform::add(platform::multiply(wn, t.hi), lo.high);  // P's top 128 bits
  const std::uint64_t p1 = upper.low;
  const std::uint64_t p2 = upper.high;
  const int top = static_cast<int>(p2 >> 63);
  const int s = 10 + top;
  const std::uint64_t mask = (std::uint64_t{1} << s) - 1;
  const std::uint64_t half = std::uint64_t{1} << (s - 1);
  const std::uint64_t rh = p2 & mask;
  bool up;
  static_assert(0 <= kPow10ExactMax && kPow10ExactMax <= kFastQMax);
  if (q >= 0 && q <= kPow10ExactMax) {
    // T is 5^q itself, so P is the exact value: up when above halfway;
    // exactly halfway (all bits below the halfway bit zero) goes down.
    const std::uint64_t p0 = lo.low;
    up = rh > half || (rh == half && (p1 | p0) != 0);
  } else {
    // The true value lies in [P, P + 2^64): certain unless that interval
    // reaches the halfway point or the next multiple.
    const bool down = rh < half - 1 || (rh == half - 1 && p1 != ~std::uint64_t{0});
    up = (rh > half && (rh < mask || p1 != ~std::uint64_t{0})) || (rh == half && p1 != 0);
    if (!(down || up)) return false;
  }
  return finish_bits(p2 << (1 - top) | (p1 >> 63 >> top), top, up, field_of(t), lz, bits);
}

namespace {

// The bits of w * 10^q (1 <= w < 10^19, table entry t) below 2^-1021, where
// the least subnormal 2^-1074 is the unit: subnormal results, zero, and the
// least normal binade, whose bits are that count too. With w' = w 2^lz
// (top bit at 63) and the whole product P = w' T (192 bits), the value is
// (P + delta) 2^(binexp - lz) with 0 <= delta = w' d < 2^64, so the count is
// N = (P + delta) / 2^R rounded, R = lz - binexp - 1074, exactly halfway
// toward zero. P + delta < (2^64 - 1)(2^128 - 1) + 2^64 < 2^192, so for
// field_of(t) - lz < 0, that is binexp - lz <= -1213, the value lies below
// 2^(192 - 1213) = 2^-1021 and N below 2^53; and R >= 139. With P = p2 2^128 + p1 2^64 + p0 and k = R - 128, N is
// p2 >> k plus one when the rest, rem = P mod 2^R, exceeds half = 2^(R-1):
// certain
//   up when rem > half: rem + delta lies above half, or wraps past 2^R to
//     a remainder below 2^64, far below half, with the same count;
//   down when rem + 2^64 <= half: rem's bits above 2^128 at least two
//     below half's, or one below and p1 not all ones;
// and unsure in the two cases between (a window of 2^-(R - 64) of the rest,
// at most 2^-75), which the exact path decides. No text of at most 19
// digits lies exactly halfway between subnormals (that needs hundreds of
// digits), so ties meet only the exact path. For R > 192 the whole of P +
// delta stays below 2^192 <= half: zero.
bool subnormal_bits(std::uint64_t w, const Pow10Entry& t, int lz, std::uint64_t& bits) {
  const int r = lz - t.binexp - 1074;
  assert(r >= 139);
  if (r > 192) {
    bits = 0;
    return true;
  }
  const std::uint64_t wn = w << lz;
  const platform::Wide lo = platform::multiply(wn, t.lo);
  const platform::Wide upper = platform::add(platform::multiply(wn, t.hi), lo.high);  // P's top 128 bits
  const std::uint64_t p0 = lo.low;
  const std::uint64_t p1 = upper.low;
  const std::uint64_t p2 = upper.high;
  const int k = r - 128;  // 11..64
  const std::uint64_t count = k == 64 ? 0 : p2 >> k;
  const std::uint64_t rest_hi = k == 64 ? p2 : p2 & ((std::uint64_t{1} << k) - 1);
  const std::uint64_t half_hi = std::uint64_t{1} << (k - 1);
  const bool up = rest_hi > half_hi || (rest_hi == half_hi && (p1 | p0) != 0);
  const bool down = rest_hi + 1 < half_hi || (rest_hi + 1 == half_hi && p1 != ~std::uint64_t{0});
  if (!up && !down) return false;
  bits = count + (up ? 1 : 0);  // 2^52 is the least normal's pattern
  return true;
}

}  // namespace

// Below the range of the table every w * 10^q (w < 10^19) lies under
// 10^-324 < 2^-1075, half the least subnormal: zero.
bool edge_bits(std::uint64_t w, std::int64_t q, std::uint64_t& bits) {
  if (q < kFastQMin) {
    bits = 0;
    return true;
  }
  if (q > kFastQMax) return false;
  const Pow10Entry& t = pow10_entry(static_cast<int>(q));
  const int lz = std::countl_zero(w);
  if (field_of(t) - lz < 0) return subnormal_bits(w, t, lz, bits);
  const FirstLook look = first_look(w, t);
  if (look.unsure) return whole_product_bits(w, q, bits);
  return finish_bits(look.top64, look.top, look.up, field_of(t), look.lz, bits);
}

}  // namespace fast_detail

double decimal_to_double(const unsigned char* text, std::size_t len) {
  FieldScan s;
  scan_begin(s);
  scan_field(s, text, text + len);
  return field_value(s, text, len);
}

}  // namespace numtext
