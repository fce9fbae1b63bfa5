// The real-number conversions: a double's digit record laid out in exponent
// form ("e") or general form ("g"), right-aligned in a field.
#pragma once
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "numtext/digit_record.h"
#include "platform/processor/byte_order.h"

namespace numtext {

// Precisions beyond kMaxPrecision are taken as kMaxPrecision: the record has
// no more digits. The longest unaligned text: "-", 17 digits, "." and "e+000"
// (24), or "-0.000" and 16 digits (22).
inline constexpr int kMaxPrecision = 16;
inline constexpr std::size_t kMaxRealText = 24;

// Text of `r` in exponent form with `precision` digits after the point,
// right-aligned in `width` columns (a longer text is written whole). out needs
// max(width, kMaxRealText) bytes. Returns the length.
std::size_t exponent_text(const DigitRecord& r, int precision, std::size_t width, char* out);

// Text of `r` in general form with at most `precision` significant digits
// (0 counts as 1), right-aligned like exponent_text. Returns the length.
std::size_t general_text(const DigitRecord& r, int precision, std::size_t width, char* out);

// "%14.7e" of r, the same text as exponent_text(r, 7, 14, out) by a layout
// made for it: 14 characters, 15 for a negative value. out needs 16 bytes.
std::size_t exponent_14_7(const DigitRecord& r, char* out);

// "%14.5g" of r, the same text as general_text(r, 5, 14, out) by a layout
// made for it: 14 characters. out needs 16 bytes.
std::size_t general_14_5(const DigitRecord& r, char* out);

// "%14.5g" of v: 14 characters. out needs 16 bytes.
std::size_t render_g(double v, char* out);

// Texts built in 64-bit words of characters: byte i of a word (its value
// shifted down by 8 i) is the character at i, on every processor; the words
// are stored by platform::store_chars.

// The eight decimal digits of w < 10^8, leading zeros included, as a word of
// characters, the most significant digit in the lowest byte. The halves,
// quarters and single digits are split in parallel lanes of one word. Each
// split of lanes x into q = x / n (low half of the lane) and x - n q (high
// half, h bits up) is one product and one difference: q + (x - n q) 2^h =
// x 2^h - q (n 2^h - 1), whole lane by lane, each lane's result below 2^(2h)
// and not negative, so no lane borrows from or carries into the next.
constexpr std::uint64_t eight_digits(std::uint32_t w) {
  assert(w < 100'000'000);
  // 32-bit lanes: w / 10^4 in the low lane, w % 10^4 in the high one
  // (w 2^32 < 2^59).
  const std::uint64_t high = w / 10000;
  std::uint64_t v = (std::uint64_t{w} << 32) - high * ((std::uint64_t{10000} << 32) - 1);
  // Each lane x < 10^4 into x / 100 and x % 100 (16-bit lanes). For
  // x < 10^4, floor(x * 10486 / 2^20) = floor(x / 100): 10486 / 2^20 exceeds
  // 1/100 by less than 2.3e-7 per unit, under 0.0023 in all, and x / 100 has
  // a fraction of at most 0.99. x * 10486 < 2^27 stays inside its lane, and
  // so does x 2^16 < 2^30.
  std::uint64_t q = (v * 10486 >> 20) & 0x0000007f0000007fu;
  v = (v << 16) - q * ((100 << 16) - 1);
  // Each 16-bit lane x < 100 into x / 10 and x % 10 (8-bit lanes):
  // 103 / 2^10 exceeds 1/10 by less than 5.9e-4 per unit, under 0.059 in
  // all, and x / 10 has a fraction of at most 0.9; x * 103 < 2^14 and
  // x 2^8 < 2^15.
  q = (v * 103 >> 10) & 0x000f000f000f000fu;
  v = (v << 8) - q * ((10 << 8) - 1);
  return v | 0x3030303030303030u;
}

// The "%14.7e" layout, inlined into the callers that write many fields.
namespace text_detail {

// The sign and three digits of x (|x| <= 999) as four characters.
constexpr std::uint32_t exponent_chars(int x) {
  const std::uint32_t mag = static_cast<std::uint32_t>(x < 0 ? -x : x);
  const std::uint32_t sign = x < 0 ? '-' : '+';
  return sign | ('0' + mag / 100) << 8 | ('0' + mag / 10 % 10) << 16 | ('0' + mag % 10) << 24;
}

// Those of every exponent a double's text shows: k - 1 with k from -323 to
// 309, and one more after a carry into a new digit.
inline constexpr int kShownExponentMin = -324;
inline constexpr int kShownExponentMax = 309;
// "e", the sign and the three digits of x (|x| <= 999) in bytes 3 to 7 of a
// word, bytes 0 to 2 zero: both layouts store it at column 6 and then the
// digits over its first three bytes.
constexpr std::uint64_t exponent_field(int x) { return ('e' | std::uint64_t{exponent_chars(x)} << 8) << 24; }

struct ExponentTable {
  std::uint64_t word[kShownExponentMax - kShownExponentMin + 1];
};
constexpr ExponentTable make_exponent_table() {
  ExponentTable t{};
  for (int x = kShownExponentMin; x <= kShownExponentMax; ++x) t.word[x - kShownExponentMin] = exponent_field(x);
  return t;
}
inline constexpr ExponentTable kExponentTable = make_exponent_table();

// exponent_field(x) for the exponent x that a double's text shows, from
// the table without a check of its range.
inline std::uint64_t shown_exponent_word(int x) {
  assert(x >= kShownExponentMin && x <= kShownExponentMax);
  return kExponentTable.word[x - kShownExponentMin];
}

// exponent_field(x), from the table for the exponents of doubles.
inline std::uint64_t exponent_word(int x) {
  assert(x >= -999 && x <= 999);
  return x >= kShownExponentMin && x <= kShownExponentMax ? shown_exponent_word(x) : exponent_field(x);
}

// The digits of "%14.7e" in groups: D < 10^8 is A 10^6 + B 10^3 + C with
// A < 100 and B, C < 1000. A is shown as its two digits with the point
// between them, B and C as three digits each.
struct DigitGroups {
  std::uint32_t three[1000];      // n: its three digits in bytes 0 to 2, byte 3 zero
  std::uint32_t pair_point[100];  // n: n / 10, ".", n % 10 in bytes 0 to 2, byte 3 zero
};
constexpr DigitGroups make_digit_groups() {
  DigitGroups g{};
  for (std::uint32_t n = 0; n < 1000; ++n) {
    g.three[n] = ('0' + n / 100) | ('0' + n / 10 % 10) << 8 | ('0' + n % 10) << 16;
  }
  for (std::uint32_t n = 0; n < 100; ++n) g.pair_point[n] = ('0' + n / 10) | std::uint32_t{'.'} << 8 | ('0' + n % 10) << 16;
  return g;
}
inline constexpr DigitGroups kDigitGroups = make_digit_groups();

// floor(D / 10^6) for D < 10^8 by a product: M = ceil(2^50 / 10^6) =
// 1125899907 exceeds 2^50 / 10^6 by e / 10^6 / 2^50 with e = M 10^6 - 2^50
// = 157376, so D M / 2^50 = D / 10^6 + D e / (10^6 2^50). With D = 10^6 a +
// r, r <= 10^6 - 1, the floor stays a while r / 10^6 + D e / (10^6 2^50) < 1,
// which D e < 2^50 makes sure of: D < 7.1 10^9. D M < 2^57.
constexpr std::uint32_t millions(std::uint32_t d) {
  assert(d < 100'000'000);
  return static_cast<std::uint32_t>(std::uint64_t{d} * 1'125'899'907u >> 50);
}
// floor(r / 1000) for r < 10^6 the same way: M = ceil(2^30 / 1000) = 1073742,
// e = M 1000 - 2^30 = 176, r e < 2^30 for r < 6.1 10^6. r M < 2^40.
constexpr std::uint32_t thousands(std::uint32_t r) {
  assert(r < 1'000'000);
  return static_cast<std::uint32_t>(std::uint64_t{r} * 1'073'742u >> 30);
}

// "%14.7e" of d's digits (below 10^8, 0 for the zero record) and sign, with
// the shown exponent's field `exponent` (exponent_field).
inline std::size_t put_14_7_digits(const RoundedRecord& d, std::uint64_t exponent, char* out) {
  out[0] = '-';
  char* const p = out + (d.negative ? 1 : 0);
  const std::uint32_t digits = static_cast<std::uint32_t>(d.digits);
  const std::uint32_t a = millions(digits);
  const std::uint32_t r = digits - a * 1'000'000;
  const std::uint32_t b = thousands(r);
  const std::uint32_t c = r - b * 1000;
  // Two overlapping stores: "d1.d2", B and two zero bytes at columns 0 to
  // 7, then C in the three zero bytes of the exponent field's word and the
  // field itself at columns 6 to 13, over those two zeros. Nothing is
  // touched past column 13.
  platform::store_chars(p, kDigitGroups.pair_point[a] | std::uint64_t{kDigitGroups.three[b]} << 24);
  platform::store_chars(p + 6, exponent | kDigitGroups.three[c]);
  return d.negative ? 15 : 14;
}

// "%14.7e" of the record rounded to 8 digits.
inline std::size_t put_14_7(const RoundedRecord& d, char* out) {
  // x = k - 1, and 0 for the zero record (exponent 0, no digits).
  return put_14_7_digits(d, exponent_word(d.exponent - (d.digits != 0 ? 1 : 0)), out);
}

}  // namespace text_detail

// "%14.7e" of v where the quick path of the rounding does not answer: zeros,
// subnormals, infinities and NaNs, the unsure values, all with the exact
// path forced.
std::size_t render_e_slow(double v, char* out);

// "%14.7e" of v: 14 characters, 15 for a negative value. out needs 16 bytes.
inline std::size_t render_e(double v, char* out) {
  RoundedRecord d;
  return rounded8_quick(v, d) ? text_detail::put_14_7_digits(d, text_detail::shown_exponent_word(d.exponent - 1), out)
                              : render_e_slow(v, out);
}

// render_e for a caller that looked at the exact-path switch once for a run
// of values and found it off. A finite non-zero double's exponent comes
// out of the rounding as the index of its shown exponent's word (the shown
// exponent x = exponent - 1 less kShownExponentMin), with no sum to form.
static_assert(record_detail::kShownBias == -1 - text_detail::kShownExponentMin);
inline std::size_t render_e_switch_off(double v, char* out) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const record_detail::EightScale& s = record_detail::kEightScales.of[bits >> 52];
  RoundedRecord d;
  // Each branch lays out its own text: one shared layout after both costs
  // the normal values two instructions.
  if (s.c != 0) {
    if (record_detail::rounded8_normal(bits, s, s.shown_at, d)) {
      assert(d.exponent >= 0 && d.exponent <= text_detail::kShownExponentMax - text_detail::kShownExponentMin);
      return text_detail::put_14_7_digits(d, text_detail::kExponentTable.word[static_cast<unsigned>(d.exponent)], out);
    }
  } else if (record_detail::rounded8_subnormal(bits, true, d)) {  // zero, infinity and NaN decline
    assert(d.exponent >= 0 && d.exponent <= text_detail::kShownExponentMax - text_detail::kShownExponentMin);
    return text_detail::put_14_7_digits(d, text_detail::kExponentTable.word[static_cast<unsigned>(d.exponent)], out);
  }
  return render_e_slow(v, out);
}

}  // namespace numtext
