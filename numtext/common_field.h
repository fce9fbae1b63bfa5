// The field shapes that time histories are mostly written in, read in one
// straight sequence: an optional sign, fewer than 8 integer digits, a point,
// fraction digits, and optionally an exponent ("%.6f", "%.16e" and the like).
// They take exactly the characters that scan_field takes; any other shape is
// left to read_short_field.
#pragma once
#include <cstddef>
#include <cstdint>

#include "numtext/field_scan.h"

namespace numtext {

// The bytes read_common_field looks at from the field's first character: a
// sign, at most 3 integer digits and a point before the 16 fraction digits
// that a third word is loaded after (1 + 3 + 1 + 16 + 8 = 29), or a field of
// at most 1 + kSummaryDigits + 1 characters, a marker, an exponent sign and
// the exponent's word (1 + 19 + 1 + 1 + 1 + 8 = 31).
inline constexpr int kCommonFieldReach = 31;
static_assert(kCommonFieldReach <= kShortFieldReach);

// A field of a common shape: its stop (nullptr for another shape) and value
// w * 10^q, w < 10^19. `plain`: no exponent and fewer than 8 fraction
// digits, so -7 <= q <= 0 and w < 10^14.
struct CommonField {
  const unsigned char* stop;
  std::uint64_t w;
  std::int64_t q;
  bool plain;
};

namespace common_detail {

using namespace scan_detail;

// The bytes in front of the first flagged one as a mask, for flags from
// non_digit_flags (not zero): the lowest flag is bit 8n + 7, so moving it
// down 7 places and taking one gives 2^(8n) - 1.
inline std::uint64_t below_first_flag(std::uint64_t flags) { return ((flags & (0 - flags)) >> 7) - 1; }

// Unsigned and as wide as a pointer, so that it adds to one as it is.
inline std::size_t first_flag_byte(std::uint64_t flags) {
  return static_cast<std::size_t>(static_cast<unsigned>(std::countr_zero(flags)) / 8);
}

// The run of digits at the start of d (less zeros), whose flags are not zero:
// its length, and its value without a product when it is empty, as it is at
// a word's start after whole words of digits.
[[gnu::always_inline]] inline ShortRun run_of(std::uint64_t d, std::uint64_t flags) {
  if ((flags & 0x80) != 0) return {0, 0};
  return short_run(d, flags);
}

// The value of the n <= 4 digits at the start of d (less zeros), in 32-bit
// lanes: moved to the top of the low 32 bits with zeros in front, then pairs
// and the whole, each step exact (every partial value below 10^4).
inline std::uint32_t four_digits_value(std::uint64_t d, unsigned n) {
  std::uint32_t x = static_cast<std::uint32_t>(d << (8 * (4 - n)));
  x = ((x * 10) + (x >> 8)) & 0x00FF00FFu;  // each 16-bit lane a pair, at most 99
  return (x * (1 + (100 << 16))) >> 16;    // the top lane: pair 0 times 100 plus pair 1
}

// The exponent digits at p (the marker taken), with their sign: the position
// after them, or nullptr for more than kShortExponentDigits of them, like
// read_short_field. No digits at all give 0.
[[gnu::always_inline]] inline const unsigned char* exponent_at(const unsigned char* p, std::int64_t& exp) {
  const unsigned sign_char = *p;
  p += (sign_char == '+') | (sign_char == '-');
  const std::uint64_t d = less_zeros(platform::load_chars(p));
  const std::uint64_t flags = non_digit_flags(d);
  static_assert(kShortExponentDigits == 7);  // a run of at most 7 ends inside the word
  if (flags == 0) return nullptr;
  const unsigned n = static_cast<unsigned>(first_flag_byte(flags));
  // Exponents of doubles have at most 3 digits, often with leading zeros.
  const std::int64_t value = n <= 4 ? four_digits_value(d, n) : static_cast<std::int64_t>(short_run(d, flags).value);
  exp = sign_char == '-' ? -value : value;
  return p + n;
}

// Eight or more fraction digits from p on, whose first word d0 (less zeros)
// is all digits, after i integer digits whose value is w: 8 to 15 of them,
// or 16 and more while the field stays within kSummaryDigits digits. Takes
// them onto w and returns the position after them, or nullptr.
[[gnu::always_inline]] inline const unsigned char* long_fraction(const unsigned char* p, int i, std::uint64_t d0,
                                                                 std::uint64_t& w, int& fraction) {
  w = w * 100000000 + digit_bytes_value(d0);  // < 10^15
  const std::uint64_t d1 = less_zeros(platform::load_chars(p + 8));
  const std::uint64_t flags1 = non_digit_flags(d1);
  if (flags1 != 0) {
    const ShortRun run = short_run(d1, flags1);
    if (i + 8 + static_cast<int>(run.n) > kSummaryDigits) return nullptr;
    w = w * kPow10Upto8.of[run.n] + run.value;
    fraction = 8 + static_cast<int>(run.n);
    return p + fraction;
  }
  if (i + 16 > kSummaryDigits) return nullptr;  // so the third word lies inside the reach
  w = w * 100000000 + digit_bytes_value(d1);   // < 10^(i + 16)
  const std::uint64_t d2 = less_zeros(platform::load_chars(p + 16));
  const std::uint64_t flags2 = non_digit_flags(d2);
  if (flags2 == 0) return nullptr;
  const ShortRun run = run_of(d2, flags2);
  if (i + 16 + static_cast<int>(run.n) > kSummaryDigits) return nullptr;
  w = w * kPow10Upto8.of[run.n] + run.value;  // < 10^19
  fraction = 16 + static_cast<int>(run.n);
  return p + fraction;
}

}  // namespace common_detail

// The field from its first fraction digit at p on, after i < 8 integer
// digits whose value is `integer` and a point: the stop and w * 10^q, or
// stop == nullptr for a point alone and where read_short_field declines too
// (more than kSummaryDigits digits or kShortExponentDigits exponent digits).
// The caller guarantees the bytes of kCommonFieldReach from the sign.
[[gnu::always_inline]] inline CommonField common_after_point(const unsigned char* p, std::uint64_t integer, int i) {
  using namespace common_detail;
  const std::uint64_t c = less_zeros(platform::load_chars(p));
  const std::uint64_t flags_c = non_digit_flags(c);
  std::uint64_t w = integer;
  int fraction;
  bool plain = false;
  if (flags_c != 0) {  // fewer than 8 fraction digits: w < 10^14
    const ShortRun run = run_of(c, flags_c);
    if (i + static_cast<int>(run.n) == 0) return {nullptr, 0, 0, false};  // a point alone
    w = w * kPow10Upto8.of[run.n] + run.value;
    fraction = static_cast<int>(run.n);
    p += fraction;
    plain = true;
  } else {
    p = long_fraction(p, i, c, w, fraction);
    if (p == nullptr) return {nullptr, 0, 0, false};
  }
  if ((*p | 0x20) != 'e') return {p, w, -fraction, plain};
  std::int64_t exp = 0;
  p = exponent_at(p + 1, exp);
  return {p, w, exp - fraction, false};
}

// The plain shape alone, fewer than 8 digits on each side of the point, no
// exponent: the field at p (its sign taken) as w * 10^kPlainScale, or
// stop == nullptr for any other field; then `point` is the point after
// fewer than 8 integer digits (their value `integer`, their count i) where
// the field may go on in another common shape, else nullptr. The fraction's
// j digits are taken as a whole word with 8 - j zeros after them, F 10^(8 - j),
// so w = I 10^8 + F 10^(8 - j) = (I 10^j + F) 10^(8 - j) < 10^15, and the
// scale is the same for every plain field.
inline constexpr int kPlainScale = -8;
// When the first fraction word is all digits after at most 3 integer digits,
// `sixteen` is set and `word` holds that word less zeros: the field may have
// the shape of "%.16e" (see sixteen_after_point).
struct PlainField {
  const unsigned char* stop;
  std::uint64_t w;
  const unsigned char* point;
  std::uint64_t integer;
  int i;
  bool sixteen;
  std::uint64_t word;
};
[[gnu::always_inline]] inline PlainField read_plain_field(const unsigned char* p) {
  using namespace common_detail;
  const std::uint64_t a = less_zeros(platform::load_chars(p));
  const std::uint64_t flags_a = non_digit_flags(a);
  if (flags_a == 0) return {nullptr, 0, nullptr, 0, 0, false, 0};
  // One integer digit is the common case ("%.16e", amplitudes of a few
  // units): its value without a product; up to four (times of a run) by
  // four_digits_value, more by their whole word.
  ShortRun integer{1, a & 0xFF};
  if ((flags_a & 0xFFFF) != 0x8000) {
    const unsigned n = static_cast<unsigned>(first_flag_byte(flags_a));
    // No integer digit: a field such as ".5" is read in the other shapes,
    // which see to a point alone; every plain field has a digit before its stop.
    if (n == 0) return {nullptr, 0, *p == '.' ? p : nullptr, 0, 0, false, 0};
    integer = n <= 4 ? ShortRun{n, four_digits_value(a, n)} : short_run(a, flags_a);
  }
  const unsigned char* const point = p + integer.n;
  if (*point != '.') return {nullptr, 0, nullptr, 0, 0, false, 0};
  const std::uint64_t c = less_zeros(platform::load_chars(point + 1));
  const std::uint64_t flags_c = non_digit_flags(c);
  const unsigned char* const stop = point + 1 + first_flag_byte(flags_c);
  // Eight or more fraction digits, or an exponent after them.
  if (flags_c == 0 || (*stop | 0x20) == 'e') {
    return {nullptr, 0, point, integer.value, static_cast<int>(integer.n), flags_c == 0 && integer.n <= 3, c};
  }
  return {stop, integer.value * 100000000 + digit_bytes_value(c & below_first_flag(flags_c)), nullptr, 0, 0, false, 0};
}

// The shape of "%.16e" from the first fraction digit at p on: exactly 16
// fraction digits after i <= 3 integer digits whose value is `integer` and a
// point, then an exponent or the field's end. c, the first fraction word less
// zeros, is all digits (read_plain_field saw to it); the second word is
// tested here, and the byte after it must not be a digit. The digits give
// w = (integer 10^8 + F1) 10^8 + F2 < 10^(i + 16) <= 10^19 (F1, F2 the two
// words' values, each below 10^8), exact in 64 bits; q = exponent - 16.
// stop == nullptr for any other field, and for an exponent of 8 digits or
// more (which read_short_field declines too). The bytes looked at lie within
// kCommonFieldReach of the sign: sign, 3 digits, point, 16 digits, marker,
// exponent sign, exponent word (1 + 3 + 1 + 16 + 1 + 1 + 8 = 31).
[[gnu::always_inline]] inline CommonField sixteen_after_point(const unsigned char* p, std::uint64_t integer,
                                                              std::uint64_t c) {
  using namespace common_detail;
  static_assert(1 + 3 + 1 + 16 + 1 + 1 + 8 <= kCommonFieldReach);
  static_assert(3 + 16 <= kSummaryDigits);
  const std::uint64_t d1 = less_zeros(platform::load_chars(p + 8));
  // The marker, the exponent's sign, its first two digits and the byte after them.
  const std::uint64_t tail = platform::load_chars(p + 16);
  const unsigned next = static_cast<unsigned char>(tail);
  if (non_digit_flags(d1) != 0 || digit_of(static_cast<unsigned char>(next)) <= 9) return {nullptr, 0, 0, false};
  const std::uint64_t w = (integer * 100000000 + digit_bytes_value(c)) * 100000000 + digit_bytes_value(d1);
  if ((next | 0x20) != 'e') return {p + 16, w, -16, false};
  // The exponents "%.16e" writes: a sign and two digits, or three from 100
  // on, their value straight from the word; any other exponent is read in
  // general. The sign byte is left out of the subtraction, where it would
  // borrow from the digits; less '+', it is 0 for '+', 2 for '-' (so the
  // exponent is value * (1 - sign)) and anything else for any other byte.
  // Each length has its own test and sum: one test of the length and
  // four_digits_value, with its shift by the length, cost about 35
  // instructions more a "%.16e" record.
  const std::int64_t sign = static_cast<std::int64_t>((tail >> 8) & 0xFF) - '+';
  const std::uint64_t e = less_zeros(tail >> 16);
  const std::uint64_t flags = non_digit_flags(e);
  if ((flags & 0xFFFFFF) == 0x800000 && (sign & ~std::int64_t{2}) == 0) {
    const std::int64_t value = static_cast<std::int64_t>((e & 0xFF) * 10 + ((e >> 8) & 0xFF));
    return {p + 20, w, value * (1 - sign) - 16, false};
  }
  if ((flags & 0xFFFFFFFF) == 0x80000000 && (sign & ~std::int64_t{2}) == 0) {
    const std::int64_t value = static_cast<std::int64_t>((e & 0xFF) * 100 + ((e >> 8) & 0xFF) * 10 + ((e >> 16) & 0xFF));
    return {p + 21, w, value * (1 - sign) - 16, false};
  }
  std::int64_t exp = 0;
  const unsigned char* const stop = exponent_at(p + 17, exp);
  return {stop, w, exp - 16, false};
}

// An integer of 1 to 7 digits without a point or an exponent at p (its
// sign taken): its stop and value, or stop == nullptr for any other field.
struct ShortInteger {
  const unsigned char* stop;
  std::uint64_t value;
};
[[gnu::always_inline]] inline ShortInteger read_short_integer(const unsigned char* p) {
  using namespace common_detail;
  const std::uint64_t a = less_zeros(platform::load_chars(p));
  const std::uint64_t flags = non_digit_flags(a);
  if (flags == 0) return {nullptr, 0};
  const ShortRun run = short_run(a, flags);
  const unsigned char* const stop = p + run.n;
  if (run.n == 0 || *stop == '.' || (*stop | 0x20) == 'e') return {nullptr, 0};
  return {stop, run.value};
}

// Reads the field at p (white space skipped, its sign taken: `p` is after
// it) when it has a common shape; the caller guarantees kCommonFieldReach
// bytes from the sign.
[[gnu::always_inline]] inline CommonField read_common_field(const unsigned char* p) {
  using namespace common_detail;
  const std::uint64_t a = less_zeros(platform::load_chars(p));
  const std::uint64_t flags_a = non_digit_flags(a);
  if (flags_a == 0) return {nullptr, 0, 0, false};  // 8 or more integer digits
  const ShortRun integer = run_of(a, flags_a);
  p += integer.n;
  if (*p != '.') return {nullptr, 0, 0, false};
  return common_after_point(p + 1, integer.value, static_cast<int>(integer.n));
}

}  // namespace numtext
