// The number conversion: the text of a valid number field to a double.
// Nearest double; exactly halfway goes toward zero; sign applied last. The
// result is built from bits, except for the plain quotient (see there), one
// division that has no halfway case.
#pragma once
#include "numtext/exact_switch.h"
#include <cassert>
#include <cstddef>
#include <cstdint>

#include <bit>

#include "numtext/exact_decimal.h"
#include "numtext/field_scan.h"
#include "numtext/pow10_table.h"
#include "platform/processor/wide_multiply.h"

namespace numtext {


// Fast path for w * 10^q with 1 <= w < 10^19: true and the magnitude's bits
// when they are certain, false ("unsure") otherwise.
// w' = w normalized to 2^63 <= w' < 2^64, T the table's truncated 5^q, so
// 5^q = (T + d) 2^e with 0 <= d < 1. The 192-bit product P = w' T is below the
// true w' (T + d) by less than w' < 2^64. With 53 bits kept from P's top bit,
// the bits below form r, 0 <= r < 2^s * 2^128 (s = 10 or 11), and the halfway
// point is 2^(s-1) * 2^128. The true remainder lies in [r, r + 2^64): rounding
// is certain when that interval stays below the halfway point, or lies above
// it without reaching the next multiple (the first look below also takes an
// interval that reaches it, see there); otherwise the answer is "unsure".
// A first look with w' times T's top 64 bits decides almost every case with
// one multiplication; the whole product (out of line) decides the rest.

namespace fast_detail {

// The bits from P's top 64 bits moved up so that P's top bit is bit 63 of
// `top64` (P's top bit is 190 + top), rounded up or not: the kept 53 bits,
// whose leading 1 is added into the exponent field instead of being masked
// off, so that a round up to 2^53 carries into it by itself. field is the
// table entry's (see field_of).
inline std::uint64_t unchecked_bits(std::uint64_t top64, int top, bool up, int field, int lz) {
  const std::uint64_t mant = (top64 >> 11) + (up ? 1 : 0);
  const std::int64_t below = std::int64_t{field} + top - lz;  // exponent field less one, of the unrounded bits
  return (static_cast<std::uint64_t>(below) << 52) + mant;
}

// The same, false for a subnormal or zero result and beyond the finite
// doubles: the exact path decides those.
inline bool finish_bits(std::uint64_t top64, int top, bool up, int field, int lz, std::uint64_t& bits) {
  if (std::int64_t{field} + top - lz < 0) return false;
  bits = unchecked_bits(top64, top, up, field, lz);
  return bits < 0x7ff0000000000000u;
}

// The first look at w * 10^q (table entry t): w' times the top 64 bits of T
// only, P1 = w' hi 2^64: the neglected w' lo + w' d is below 2^128 + 2^64.
// p2 = P1's top 64 bits, moved up one place when top = 0 (P1's bit 127 is
// then lost, a zero takes its place), is top64; rh = its low 11 bits, the
// bits below the kept 53.
//   top = 1: the true remainder lies in [rh, rh + 3) * 2^128, halfway is
//     0x400 * 2^128 and the next multiple 0x800 * 2^128.
//   top = 0: the remainder of P1 lies in [rh, rh + 2) * 2^127, the true one
//     in [rh, rh + 5) * 2^127; halfway 0x400 * 2^127, next 0x800 * 2^127.
// Both: certain down when rh <= 0x3FB. Certain up when rh >= 0x401: the
// true remainder lies above halfway, so the result is the kept bits plus one;
// where it may reach the next multiple (rh >= 0x7FC, the values of short
// binary fractions among them) the kept bits plus one are the true value's
// leading bits, with a remainder below 5 * 2^127, far below halfway, so the
// result is the same (a carry into the next binade only doubles the margin).
// The rest, 0x3FC..0x400, are the rh with (rh - 0x3FC) mod 0x800 <= 4
// (`unsure`, from top64 directly); the whole product decides those. When
// sure, "up" (rh > 0x400) is bit 10 of rh.
// The exponent field (less one) of a double whose top bit is P's bit 190, for
// the product P = w' T of a w' with its top bit at bit 63 and entry t of 10^q:
// w' 10^q is about P 2^binexp, so such a double's exponent is 190 + binexp,
// its field that plus 1023.
inline int field_of(const Pow10Entry& t) { return t.binexp + 190 + 1022; }

struct FirstLook {
  std::uint64_t top64;
  int top;
  int lz;
  bool unsure;
  bool up;
};

inline FirstLook first_look(std::uint64_t w, const Pow10Entry& t) {
  const int lz = std::countl_zero(w);
  const std::uint64_t p2 = platform::multiply_high(w << lz, t.hi);
  const int top = static_cast<int>(p2 >> 63);
  // p2 doubled when its top bit is clear, by arithmetic: top is as often 0
  // as 1, so a branch here would be mispredicted half the time.
  const std::uint64_t top64 = p2 + (p2 & (static_cast<std::uint64_t>(top) - 1));
  return {top64, top, lz, ((top64 - 0x3FC) & 0x7FF) <= 4, ((top64 >> 10) & 1) != 0};
}

// The whole 192-bit product, for w * 10^q near a rounding point.
bool whole_product_bits(std::uint64_t w, std::int64_t q, std::uint64_t& bits);

}  // namespace fast_detail

// Every w * 10^q with 1 <= w < 10^19 and kNormalQMin <= q <= kNormalQMax
// rounds to a normal finite double: w * 10^q >= 10^-307 > 2^-1022, and
// w * 10^q < 10^(q + 19) <= 10^308, below the largest finite double, so the
// rounded value is at most that double. In this range the fast path needs no
// check of the exponent; beyond it (out of line) it checks as finish_bits does.
inline constexpr int kNormalQMin = -307;
inline constexpr int kNormalQMax = 289;
// The fast path's whole range of q: below it w * 10^q rounds to zero (see
// kPow10Min); above it, w * 10^q >= 10^309 overflows.
inline constexpr int kFastQMin = kPow10Min;
inline constexpr int kFastQMax = 308;
static_assert(kFastQMin <= kNormalQMin && kNormalQMax <= kFastQMax && kFastQMax <= kPow10Max);

namespace fast_detail {

// fast_decimal_bits for q outside [kNormalQMin, kNormalQMax].
bool edge_bits(std::uint64_t w, std::int64_t q, std::uint64_t& bits);

}  // namespace fast_detail

// The fast path's first look for kNormalQMin <= q <= kNormalQMax and
// 1 <= w < 10^19, the caller's to see to: true and the bits of w * 10^q when
// it decides them, false near a rounding point.
inline bool first_look_bits(std::uint64_t w, std::int64_t q, std::uint64_t& bits) {
  assert(q >= kNormalQMin && q <= kNormalQMax && w != 0);
  const Pow10Entry& t = pow10_entry(static_cast<int>(q));
  const fast_detail::FirstLook look = fast_detail::first_look(w, t);
  if (look.unsure) return false;
  // unchecked_bits with the round up folded in: (x + 1) / 2 for x = top64 / 2^10
  // is top64 / 2^11 plus its bit 10.
  const std::int64_t below = std::int64_t{fast_detail::field_of(t)} + look.top - look.lz;
  bits = (static_cast<std::uint64_t>(below) << 52) + (((look.top64 >> 10) + 1) >> 1);
  return true;
}

// The fast path's first look alone, without any call: true and the bits of
// w * 10^q (1 <= w < 10^19) when it decides them; false for q beyond
// [kNormalQMin, kNormalQMax] and near a rounding point.
inline bool sure_bits(std::uint64_t w, std::int64_t q, std::uint64_t& bits) {
  if (q == 0 && w < (std::uint64_t{1} << 53)) {  // an integer that a double holds exactly
    const int top = 63 - std::countl_zero(w);
    bits = (static_cast<std::uint64_t>(top + 1023) << 52) | ((w << (52 - top)) & ((std::uint64_t{1} << 52) - 1));
    return true;
  }
  if (q < kNormalQMin || q > kNormalQMax) return false;
  return first_look_bits(w, q, bits);
}

// The whole fast path: true and the bits of w * 10^q (1 <= w < 10^19) when
// they are certain, false ("unsure") otherwise.
inline bool fast_decimal_bits(std::uint64_t w, std::int64_t q, std::uint64_t& bits);

// The fast path after its first look (sure_bits) said no.
inline bool fast_after_first_look(std::uint64_t w, std::int64_t q, std::uint64_t& bits) {
  if (q < kNormalQMin || q > kNormalQMax) return fast_detail::edge_bits(w, q, bits);
  return fast_detail::whole_product_bits(w, q, bits);
}

inline bool fast_decimal_bits(std::uint64_t w, std::int64_t q, std::uint64_t& bits) {
  return sure_bits(w, q, bits) || fast_after_first_look(w, q, bits);
}

// The magnitude's bits for the valid field text [text, text + len) whose
// digits are w * 10^q, 1 <= w < 10^19: the fast path, or the exact path when
// the fast path is unsure.
inline std::uint64_t summary_bits(std::uint64_t w, std::int64_t q, const unsigned char* text, std::size_t len) {
  std::uint64_t bits = 0;
  if (testing::force_exact || !fast_decimal_bits(w, q, bits)) bits = exact_decimal_bits(text, len);
  return bits;
}

// w * 10^-8 for 0 <= w < kPlainQuotientLimit, as one IEEE division w / 10^8.
// Both operands are doubles exactly (w < 10^15 < 2^53, 10^8 < 2^53), so the
// quotient is the nearest double to the true value in the default rounding
// mode, which the process never leaves (an x87 unit, where doubles are
// computed by one, is set to 53 bits at start-up). Which neighbour a tie
// goes to never matters, because there is no tie: a point halfway between
// two doubles is a dyadic rational, and w / 10^8 = w / (2^8 5^8) is one only
// when 5^8 divides w; it is then (w / 5^8) / 2^8 with w / 5^8 < 10^15 / 5^8
// < 2^32, itself a double. A nonzero w gives at least 10^-8, a normal double.
inline constexpr std::uint64_t kPlainQuotientLimit = 1000000000000000;  // 10^15
static_assert(kPlainQuotientLimit <= std::uint64_t{1} << 53);
inline double plain_quotient(std::uint64_t w) {
  assert(w < kPlainQuotientLimit);
  return static_cast<double>(static_cast<std::int64_t>(w)) / 100000000.0;
}

inline double with_sign(std::uint64_t bits, bool negative) {
  return std::bit_cast<double>(bits | (static_cast<std::uint64_t>(negative) << 63));
}

// The value of a scanned valid field whose text is [text, text + len).
inline double field_value(const FieldScan& s, const unsigned char* text, std::size_t len) {
  std::uint64_t bits = 0;
  if (s.sig > kSummaryDigits) {
    bits = exact_decimal_bits(text, len);
  } else if (s.sig != 0) {
    bits = summary_bits(s.w, summary_exponent(s), text, len);
  }
  return with_sign(bits, s.negative);
}

// The value of a field read in one pass (see read_short_field), whose text
// runs from `text` to f.stop.
inline double short_field_value(const ShortField& f, const unsigned char* text) {
  const std::uint64_t bits = f.w == 0 ? 0 : summary_bits(f.w, f.q, text, static_cast<std::size_t>(f.stop - text));
  return with_sign(bits, f.negative);
}


// The value of a whole valid field text (scanned here first).
double decimal_to_double(const unsigned char* text, std::size_t len);

}  // namespace numtext
