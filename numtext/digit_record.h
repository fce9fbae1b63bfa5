// The digit record of a double: its exact decimal value rounded half-up to 17
// significant digits, the intermediate of the real-number conversions.
#pragma once
#include "numtext/exact_switch.h"
#include "numtext/pow10_table.h"
#include "platform/processor/wide_multiply.h"
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace numtext {

inline constexpr std::uint64_t kRecordLow = 10'000'000'000'000'000u;    // 10^16
inline constexpr std::uint64_t kRecordHigh = 100'000'000'000'000'000u;  // 10^17

struct DigitRecord {
  bool negative;         // sign shown; never set for a zero
  int exponent;          // k with value = 0.d1 d2 ... * 10^k; 1 for markers
  std::uint64_t digits;  // d1..d17 as an integer in [10^16, 10^17); 0 for zero
  const char* marker;    // "1#INF", "1#IND", "1#QNAN", "1#SNAN", or nullptr
};

// The record of any double. The common case, a normal double whose rounding
// the fast path proves, is inlined into the callers.
inline void digit_record(double v, DigitRecord& r);

// Finite non-zero v only. Fills r and returns true when 128-bit arithmetic
// proves the rounding decision; returns false ("unsure") otherwise.
inline bool digit_record_fast(double v, DigitRecord& r);

// Finite non-zero v only: the record by exact big-integer division.
void digit_record_exact(double v, DigitRecord& r);

// The record of any double, out of line: where the inline fast path does
// not answer (zeros, subnormals, infinities and NaNs, the values it is
// unsure of, everything while the exact-path switch is on).
void digit_record_slow(double v, DigitRecord& r);

// floor(b * log10(2)) for b in [-1074, 1023].
constexpr int floor_log10_pow2(int b) {
  // 78913 / 2^18 is below log10(2) by less than 8e-7; over |b| <= 1074 the
  // error stays under 9e-4, nearer than any non-zero b brings b*log10(2) to an
  // integer (a test checks every b of the range against exact powers).
  return (b * 78913) >> 18;
}

// The record's digits as text, trailing zeros dropped ("0" for zero), or the
// marker. Returns the length (at most 17).
std::size_t record_text(const DigitRecord& r, char* out);

namespace record_detail {

// The scales p = 16 - floor(b * log10(2)) of binary exponents b in [-1074, 1023],
// all in the table of powers of ten.
inline constexpr int kRecordScaleMin = 16 - floor_log10_pow2(1023);
inline constexpr int kRecordScaleMax = 16 - floor_log10_pow2(-1074);
static_assert(kRecordScaleMin == -291 && kRecordScaleMax == 340);
static_assert(kPow10Min <= kRecordScaleMin && kRecordScaleMax <= kPow10Max);

// A finite non-zero double as m * 2^e with the scale p that brings it into
// [10^16, 10^18): with b = floor(log2 |v|), p = 16 - floor(b * log10(2)).
struct Scaled {
  std::uint64_t m;  // 1 <= m < 2^53
  int e;            // -1074 <= e <= 971
  int p;            // kRecordScaleMin <= p <= kRecordScaleMax
  bool negative;
};

inline Scaled decompose(double v) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const int field = static_cast<int>((bits >> 52) & 0x7ff);
  Scaled s;
  s.negative = (bits >> 63) != 0;
  s.m = bits & ((std::uint64_t{1} << 52) - 1);
  // b = floor(log2 |v|). Only a subnormal needs a bit scan, which is kept
  // off the common path: its destination register would tie each
  // conversion to the one before.
  int b;
  if (field == 0) {
    s.e = -1074;
    b = s.e + 63 - std::countl_zero(s.m);
  } else {
    s.m |= std::uint64_t{1} << 52;
    s.e = field - 1075;
    b = field - 1023;
  }
  s.p = 16 - floor_log10_pow2(b);
  assert(s.p >= kRecordScaleMin && s.p <= kRecordScaleMax);
  return s;
}

// The scaled value y = |v| * 10^p lies in [10^16, 10^18). q = floor(y), and
// `upper_half` says whether y - q >= 1/2. Rounds to the 17-digit record.
inline void finish(const Scaled& s, std::uint64_t q, bool upper_half, DigitRecord& r) {
  assert(q >= kRecordLow && q < 10 * kRecordHigh);
  // With 18 integer digits the 18th is q's last: (q + 5) / 10. With 17 the
  // fraction decides: q + u, u = 1 for the upper half, which is also
  // (10q + 5u + 5) / 10. So one division serves both, on q or 10q + 5u
  // (below 10^18 < 2^60), picked without a branch: either case is about as
  // likely, and a branch on it would often be mispredicted.
  const bool wide = q >= kRecordHigh;
  const std::uint64_t narrow = 10 * q + (upper_half ? 5 : 0);
  std::uint64_t digits = ((wide ? q : narrow) + 5) / 10;
  int exponent = 17 - s.p + (wide ? 1 : 0);
  if (digits == kRecordHigh) {  // all nines carried into a new leading digit
    digits = kRecordLow;
    ++exponent;
  }
  r.negative = s.negative;
  r.exponent = exponent;
  r.digits = digits;
  r.marker = nullptr;
}

// The scaled value y = |v| * 10^p by 128-bit arithmetic: q = floor(y) and
// whether y - q >= 1/2, when the arithmetic proves both; false ("unsure")
// otherwise.
inline bool fast_scaled(const Scaled& s, std::uint64_t& q_out, bool& upper_half) {
  const int lead = (s.m >> 52) != 0 ? 11 : std::countl_zero(s.m);  // a normal's m has bit 52 set
  const std::uint64_t m = s.m << lead;  // 2^63 <= m < 2^64
  const Pow10Entry& t = pow10_entry(s.p);
  // m * T = H * 2^64 + L; the true m * 10^p / 2^binexp lies in
  // [m * T, m * T + m), so y * 2^sh lies in [H, H + 2).
  const platform::Wide h = platform::add(platform::multiply(m, t.hi), platform::multiply_high(m, t.lo));
  const int sh = -(s.e - lead + t.binexp + 64);
  // H >= 2^126 and y < 10^18 < 2^60 give sh >= 67; H < 2^128 and
  // y >= 10^16 > 2^53 give sh <= 75. So the integer part q lies wholly in
  // the upper 64 bits of H, above the lowest sh - 64 (3 to 11) of them,
  // which with the lower 64 bits form the fraction f = y * 2^sh - q * 2^sh.
  assert(sh >= 67 && sh <= 75);
  const int up = sh - 64;
  const std::uint64_t top = h.high;
  const std::uint64_t bottom = h.low;
  const std::uint64_t q = top >> up;
  const std::uint64_t f_top = top & ((std::uint64_t{1} << up) - 1);  // f = f_top * 2^64 + bottom
  const std::uint64_t half_top = std::uint64_t{1} << (up - 1);       // 1/2 = half_top * 2^64
  constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};
  // The true fraction lies in [f, f + 2) units of 2^-sh, so the decisions
  // are unsure only with bottom >= 2^64 - 2 (practically never):
  if (bottom >= kAllOnes - 1) {
    // floor(y) may be q + 1 when f >= 2^sh - 2: f_top all ones.
    if (f_top == (half_top << 1) - 1) return false;
    // With 17 integer digits the half decides, unsure when f = 1/2 - 1
    // unit: f_top = half_top - 1 and bottom all ones.
    if (f_top == half_top - 1 && bottom == kAllOnes && q < kRecordHigh) return false;
  }
  // y >= 10^16, so q < 10^16 only when y lies within the slack of 10^16,
  // with f >= 2^sh - 2: sent away above.
  assert(q >= kRecordLow);
  q_out = q;
  upper_half = f_top >= half_top;
  return true;
}

inline bool fast_record(const Scaled& s, DigitRecord& r) {
  std::uint64_t q;
  bool upper_half;
  if (!fast_scaled(s, q, upper_half)) return false;
  finish(s, q, upper_half, r);
  return true;
}

constexpr std::uint64_t pow10(int n) {
  std::uint64_t v = 1;
  for (; n > 0; --n) v *= 10;
  return v;
}

// A normal double (exponent field neither all zeros nor all ones).
inline Scaled decompose_normal(std::uint64_t bits) {
  const int field = static_cast<int>((bits >> 52) & 0x7ff);
  Scaled s;
  s.negative = (bits >> 63) != 0;
  s.m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  s.e = field - 1075;
  s.p = 16 - floor_log10_pow2(field - 1023);
  return s;
}

}  // namespace record_detail

inline bool digit_record_fast(double v, DigitRecord& r) {
  return record_detail::fast_record(record_detail::decompose(v), r);
}

// The record of a normal double when the fast path is sure of it; false
// for every other v (zeros, subnormals, non-finite values, the unsure cases)
// and for all when the exact path is forced: those take digit_record_slow.
inline bool digit_record_quick(double v, DigitRecord& r) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const std::uint64_t field = (bits >> 52) & 0x7ff;
  return field - 1 < 0x7fe && !testing::force_exact &&
         record_detail::fast_record(record_detail::decompose_normal(bits), r);
}

inline void digit_record(double v, DigitRecord& r) {
  if (!digit_record_quick(v, r)) digit_record_slow(v, r);
}

// The record rounded half-up to its first N digits, as the real
// conversions round it: the (N+1)-th digit alone decides, and a carry into
// a new leading digit is taken back into N digits by raising the exponent.
struct RoundedRecord {
  bool negative;
  int exponent;
  std::uint64_t digits;  // in [10^(N-1), 10^N); 0 for zero
};

// From a record that is not a marker. Cutting D (17 digits) to N + 1
// digits and adding 5 at the last, c = floor(D / 10^(16-N)) + 5 =
// floor((D + 5 * 10^(16-N)) / 10^(16-N)), then floor(c / 10); since
// floor(floor(a / b) / d) = floor(a / (b d)) for whole a and b, d > 0, that
// is floor((D + 5 * 10^(16-N)) / 10^(17-N)): one division, far below 2^64.
template <int N>
constexpr RoundedRecord rounded_record(const DigitRecord& r) {
  static_assert(N >= 1 && N <= 16);
  constexpr std::uint64_t kCut = record_detail::pow10(17 - N);
  RoundedRecord out{r.negative, r.exponent, (r.digits + kCut / 2) / kCut};
  if (out.digits == record_detail::pow10(N)) {
    out.digits = record_detail::pow10(N - 1);
    ++out.exponent;
  }
  return out;
}

// The same for a normal double the fast path is sure of, straight from the
// scaled value without the 17-digit record in between; false where
// digit_record_quick is. With 18 integer digits the record is
// D = floor((q + 5) / 10), with 17 it is q + u (u = 1 for the upper half),
// so floor((D + 5 * 10^(16-N)) / 10^(17-N)) is floor((S + 5 * 10^(17-N)) /
// 10^(18-N)) with S = q + 5, or S = 10 (q + u): for the former by the floor
// rule above, for the latter by multiplying out. S < 10^18 + 5. A record
// carried to 10^17 (its digits 10^16, its exponent one up) rounds here to
// 10^N and so, like the record, to 10^(N-1) with the exponent one up.
template <int N>
inline bool rounded_record_quick(double v, RoundedRecord& out) {
  static_assert(N >= 1 && N <= 16);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const std::uint64_t field = (bits >> 52) & 0x7ff;
  if (field - 1 >= 0x7fe || testing::force_exact) return false;
  const record_detail::Scaled s = record_detail::decompose_normal(bits);
  std::uint64_t q;
  bool upper_half;
  if (!record_detail::fast_scaled(s, q, upper_half)) return false;
  // Either case is about as likely: picked by a mask, not a branch that
  // would often be mispredicted.
  const std::uint64_t wide = q >= kRecordHigh ? 1 : 0;
  const std::uint64_t pick_wide = 0 - wide;
  const std::uint64_t scaled = ((q + 5) & pick_wide) | (10 * (q + (upper_half ? 1 : 0)) & ~pick_wide);
  constexpr std::uint64_t kCut = record_detail::pow10(18 - N);
  out = RoundedRecord{s.negative, 17 - s.p + static_cast<int>(wide), (scaled + kCut / 2) / kCut};
  if (out.digits == record_detail::pow10(N)) {
    out.digits = record_detail::pow10(N - 1);
    ++out.exponent;
  }
  return true;
}

// The record rounded to 8 digits, as "%14.7e" shows it, straight from one
// 64-by-64-bit product: for every finite non-zero double, subnormals
// included, when the product is sure of it; false for zeros, non-finite
// values, the values it is unsure of (a window of about 2^-34 of the
// fractions) and for all when the exact path is forced.
//
// What it computes. With b = floor(log2 |v|) and f = floor(b log10(2)), the
// scale p8 = 7 - f takes |v| to z = |v| 10^p8 in [10^7, 2 10^8), since
// 10^f <= 2^b <= |v| < 2^(b+1) < 2 10^(f+1). The 17-digit record's scale is
// p = p8 + 9, y = z 10^9, and rounded_record_quick's rule for N = 8 reads,
// with floor((floor(x) + n) / d) = floor((x + n) / d) for whole n and d > 0:
//   z < 10^8 (17 digits): floor((floor(y + 1/2) + 5 10^8) / 10^9)
//                       = floor(z + 1/2 + 1/(2 10^9)): Z + 1 when the
//                         fraction of z is at least 1/2 - 1/(2 10^9), else Z;
//   z >= 10^8 (18 digits): floor((floor(y) + 5 + 5 10^9) / 10^10)
//                       = floor((Z + 5 + frac + 1/(2 10^8)) / 10)
//                       = floor((Z + 5 + g) / 10), g = 1 when the fraction is
//                         at least 1 - 1/(2 10^8), else 0 (the floor of
//                         frac + 1/(2 10^8) < 2, by the same rule),
// where Z = floor(z). The exponent is 8 - p8, one more for z >= 10^8; a
// result of 10^8 (only from z < 10^8) carries to 10^7, the exponent one up,
// as the record's own rounding does.
//
// How. m' is |v|'s significand shifted to 2^63 <= m' < 2^64, |v| = m' 2^E;
// 10^p8 = (T + d) 2^B from the table, T = hi 2^64 + lo, 0 <= d < 1. With
// s = -64 - E - B, z 2^s = m' (T + d) / 2^64 = H + delta, H = m' hi exactly
// (128 bits) and 0 <= delta = m' (lo + d) / 2^64 < m' < 2^64. H >= 2^126 and
// z < 2 10^8 < 2^28 give s >= 99; H + delta < 2^128 + 2^64 and z >= 10^7 give
// s <= 104. So c = s - 64 lies in [35, 40], Z' = H >> s comes from H's top
// word, and fr, the 64 bits of H just below the point, is the fraction in
// units of 2^-64: z = Z' + (fr + eps) / 2^64 with 0 <= eps < (2^c + 2^64) /
// 2^c <= 1 + 2^29 = kSlack (H's bits below fr, and delta). Against the
// threshold t, the rounded-up 2^64 times the fraction that decides (kNarrowUp
// for Z' < 10^8, kWideUp else), the answer is sure
//   below, when fr < t - kSlack: then fr + eps < t - 1, under the threshold,
//     and nothing carries into Z';
//   above, when fr >= t: if eps carries into Z' (z is Z' + 1 and a tiny
//     fraction) the digits are the same, Z' + 1 as Z' + 1 + 0, and
//     (Z' + 1 + 5 + 0) / 10 as (Z' + 5 + 1) / 10; so is a Z' = 10^8 - 1
//     carried to z >= 10^8 (10^7, the exponent one up, either way);
// and unsure in between.
namespace record_detail {

inline constexpr std::uint64_t kEightLow = 10'000'000;     // 10^7
inline constexpr std::uint64_t kEightHigh = 100'000'000;   // 10^8
// ceil(2^64 (1/2 - 1/(2 10^9))) and ceil(2^64 (1 - 1/(2 10^8))): 2^63 / 10^9
// and 2^63 / 10^8 are not whole, so each ceiling is 2^64 x less the floor.
inline constexpr std::uint64_t kNarrowUp = (std::uint64_t{1} << 63) - (std::uint64_t{1} << 63) / 1'000'000'000;
inline constexpr std::uint64_t kWideUp = 0 - (std::uint64_t{1} << 63) / 100'000'000;
inline constexpr std::uint64_t kSlack = (std::uint64_t{1} << 29) + 1;
static_assert(kNarrowUp > kSlack && kWideUp > kSlack && kWideUp + kSlack > kWideUp);
// The scales p8 of binary exponents b in [-1074, 1023], -300 to 331, all in the table.
inline constexpr int kEightScaleMin = 7 - floor_log10_pow2(1023);
inline constexpr int kEightScaleMax = 7 - floor_log10_pow2(-1074);
static_assert(kEightScaleMin == -300 && kEightScaleMax == 331);
static_assert(kPow10Min <= kEightScaleMin && kEightScaleMax <= kPow10Max);

}  // namespace record_detail

namespace record_detail {

// The product step of rounded8_quick for |v| = m 2^e, 2^63 <= m < 2^64,
// given the table entry's top word hi of 10^p8, the shift c = -128 - e -
// binexp (35 to 40) and the exponent 8 - p8.
inline bool rounded8_product(std::uint64_t m, std::uint64_t hi, int c, int exponent, bool negative,
                             RoundedRecord& out) {
  assert(c >= 35 && c <= 40);
  const platform::Wide h = platform::multiply(m, hi);
  const std::uint64_t z = h.high >> c;
  const std::uint64_t fr = platform::bits_from(h, c);
  assert(z >= kEightLow - 1 && z < 2 * kEightHigh);
  // Either form is about as likely: picked without a branch.
  const bool wide = z >= kEightHigh;
  const std::uint64_t threshold = wide ? kWideUp : kNarrowUp;
  if (fr - (threshold - kSlack) < kSlack) return false;  // unsure
  const std::uint64_t up = fr >= threshold ? 1 : 0;
  std::uint64_t digits = wide ? (z + 5 + up) / 10 : z + up;
  exponent += wide ? 1 : 0;
  if (digits == kEightHigh) {
    digits = kEightLow;
    ++exponent;
  }
  out = RoundedRecord{negative, exponent, digits};
  return true;
}

// floor(q log2(10)) for |q| <= 400: 1741647 / 2^19 is below log2(10) by less
// than 7.1e-8, so over |q| <= 400 the error stays under 2.9e-5, nearer than
// any non-zero q brings q log2(10) to an integer (a test checks every q of
// the table against its entries' exponents, which are this less 127).
constexpr int floor_log2_pow10(int q) { return (q * 1741647) >> 19; }

// What rounded8_product needs for |v| = m 2^e, 2^63 <= m < 2^64, worked out
// from e at compile time, with p8 = 7 - floor_log10_pow2(e + 63): where the
// entry of 10^p8 stands in the table (in bytes, below 2^16 for the 683
// entries of 24 bytes), the shift c and the exponent 8 - p8 (from -307 to
// 308 for normal doubles, down to -323 for subnormals; a carry in the
// rounding may add one), the sign, and that exponent plus kShownBias: the
// exponent a text shows, one less, counted from 0 up. The table entry's
// binexp is floor_log2_pow10(p8) - 127, so c = -128 - e - binexp =
// -1 - e - floor_log2_pow10(p8). Normal doubles look it up by their top 12
// bits (sign and exponent field, e = field - 1086); c is 0 for the fields
// that are not a normal double's (0 and 2047).
inline constexpr int kShownBias = 323;  // the shown exponent -324 at 0
struct EightScale {
  std::uint16_t offset;
  std::int16_t exponent;
  std::uint8_t c;
  bool negative;
  std::uint16_t shown_at;  // exponent + kShownBias: 16 to 631, subnormals 0 to 16
};
static_assert(sizeof(EightScale) == 8);  // found by one scaled index
struct EightScaleTable {
  EightScale of[4096];
};
// The scale of |v| = m 2^e, 2^63 <= m < 2^64. A p8 outside the table does
// not compile: the throw is not a constant expression.
constexpr EightScale eight_scale_of(int e, bool negative) {
  const int p8 = 7 - floor_log10_pow2(e + 63);
  if (p8 < kEightScaleMin || p8 > kEightScaleMax) throw "a scale outside the table";
  EightScale s{};
  s.offset = static_cast<std::uint16_t>((p8 - kPow10Min) * static_cast<int>(sizeof(Pow10Entry)));
  s.exponent = static_cast<std::int16_t>(8 - p8);
  s.c = static_cast<std::uint8_t>(-1 - e - floor_log2_pow10(p8));
  s.negative = negative;
  s.shown_at = static_cast<std::uint16_t>(8 - p8 + kShownBias);
  return s;
}
constexpr EightScaleTable make_eight_scales() {
  EightScaleTable table{};
  for (int top = 0; top < 4096; ++top) {
    const int field = top & 0x7ff;
    if (field == 0 || field == 0x7ff) continue;
    table.of[top] = eight_scale_of(field - 1086, (top >> 11) != 0);
  }
  return table;
}
static_assert(kPow10Count * sizeof(Pow10Entry) <= 0x10000);
inline constexpr EightScaleTable kEightScales = make_eight_scales();

// The same for a subnormal, |v| = f 2^-1074 with 0 < f < 2^52, looked up by
// the count of leading zeros of f (12 to 63; the entries below 12 are
// unused, c = 0): m = f moved up by that count, e = -1074 less it. The
// shown exponents reach down to -324 (shown_at 0); the sign is the caller's.
struct SubnormalScaleTable {
  EightScale of[64];
};
constexpr SubnormalScaleTable make_subnormal_scales() {
  SubnormalScaleTable table{};
  for (int lead = 12; lead < 64; ++lead) table.of[lead] = eight_scale_of(-1074 - lead, false);
  return table;
}
inline constexpr SubnormalScaleTable kSubnormalScales = make_subnormal_scales();

// The power table's entry that a scale points at.
inline const Pow10Entry& entry_of(const EightScale& s) {
  return *reinterpret_cast<const Pow10Entry*>(reinterpret_cast<const unsigned char*>(kPow10Table) + s.offset);
}

// rounded8_product for a normal double's bits and their entry s (c != 0),
// with the exponent given as `exponent`: s.exponent, or s.shown_at to have
// the result's exponent carry kShownBias (and less 1) with it.
inline bool rounded8_normal(std::uint64_t bits, const EightScale& s, int exponent, RoundedRecord& out) {
  const Pow10Entry& t = entry_of(s);
  assert(s.c != 0);
  assert(&t == &pow10_entry(7 - floor_log10_pow2(static_cast<int>(bits >> 52 & 0x7ff) - 1023)));
  assert(s.c == -128 - (static_cast<int>(bits >> 52 & 0x7ff) - 1086) - t.binexp);
  return rounded8_product((bits << 11) | (std::uint64_t{1} << 63), t.hi, s.c, exponent, s.negative, out);
}

// rounded8_product for a double's bits when they are a subnormal's, by its
// entry s in kSubnormalScales, with the exponent s.shown_at when `shown`,
// else s.exponent (as rounded8_normal takes it); false for any other double.
inline bool rounded8_subnormal(std::uint64_t bits, bool shown, RoundedRecord& out) {
  const std::uint64_t f = bits & ((std::uint64_t{1} << 52) - 1);
  if ((bits >> 52 & 0x7ff) != 0 || f == 0) return false;
  const int lead = std::countl_zero(f);
  const EightScale& s = kSubnormalScales.of[lead];
  const Pow10Entry& t = entry_of(s);
  assert(s.c == -128 - (-1074 - lead) - t.binexp);
  return rounded8_product(f << lead, t.hi, s.c, shown ? s.shown_at : s.exponent, (bits >> 63) != 0, out);
}

}  // namespace record_detail

// rounded8_quick without its look at the exact-path switch, for a caller
// that looked at it once for a run of values and found it off.
inline bool rounded8_quick_switch_off(double v, RoundedRecord& out) {
  assert(!testing::force_exact);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const record_detail::EightScale& s = record_detail::kEightScales.of[bits >> 52];
  if (s.c == 0) return record_detail::rounded8_subnormal(bits, false, out);  // zero, subnormal, infinity or NaN
  return record_detail::rounded8_normal(bits, s, s.exponent, out);
}

inline bool rounded8_quick(double v, RoundedRecord& out) {
  return !testing::force_exact && rounded8_quick_switch_off(v, out);
}

}  // namespace numtext
