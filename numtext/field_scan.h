// The number field's characters, taken step by step: sign, integer digits,
// point, fraction digits, exponent marker, exponent sign, exponent digits.
// The scan can stop at the end of a block of input and go on with the next.
// A short field well inside the buffer is also read in one pass (see
// read_short_field), taking exactly the same characters.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

#include "numtext/int_powers.h"
#include "platform/processor/byte_order.h"

namespace numtext {

// A field takes at most this many characters after its sign.
inline constexpr int kFieldLimit = 349;
// Most significant digits that the 64-bit summary holds exactly: 10^19 < 2^64.
inline constexpr int kSummaryDigits = 19;
// Exponent digits saturate here. The value is decided once |exponent| passes
// 349 + 324 (see exact_decimal.cpp); a cap of 10^9 keeps exponent + scale
// (|scale| <= 349) far from any overflow of 64 bits.
inline constexpr std::int64_t kExponentCap = 1000000000;

enum FieldPhase : int {
  kPhaseSign = 0,
  kPhaseInt,
  kPhaseFrac,
  kPhaseMarker,
  kPhaseExpSign,
  kPhaseExpDigits,
  kPhaseDone,  // the field has ended; the character at the stop is not taken
};

struct FieldScan {
  int phase;
  int taken;          // characters taken after the sign
  int digits;         // integer and fraction digits taken
  int sig;            // significant digits (digits after the leading zeros)
  bool negative;      // sign "-"
  bool exp_negative;  // exponent sign "-"
  std::uint64_t w;    // the first kSummaryDigits significant digits
  std::int64_t scale; // value of the digits = w * 10^scale while sig <= 19
  std::int64_t exp;   // exponent digits, saturated at kExponentCap
};

namespace scan_detail {

inline unsigned digit_of(unsigned char c) { return static_cast<unsigned>(c) - '0'; }

// A word of eight characters (platform::load_chars: the first in the lowest
// byte): how many of them, from the first, are digits. With x = byte ^ '0', a
// byte is a digit when x <= 9; (x & 0x7F) + 0x76 sets the high bit for
// 10..0x7F without carrying into the next byte (at most 0xF5), and x's own
// high bit covers 0x80..0xFF.
inline int leading_digit_bytes(std::uint64_t v) {
  const std::uint64_t x = v ^ 0x3030303030303030u;
  const std::uint64_t non_digit = (((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | x) & 0x8080808080808080u;
  return non_digit == 0 ? 8 : std::countr_zero(non_digit) / 8;
}

// The value of eight digit values d (0..9 per byte, the first byte the most
// significant digit): pairs, quads and the whole are formed, each step exact
// (every partial value < 10^8).
inline std::uint64_t digit_bytes_value(std::uint64_t d) {
  d = (d * 10) + (d >> 8);  // byte 2k holds the pair (2k, 2k+1), at most 99
  // 16-bit lane j: pair j plus 100 times pair j - 1 (at most 9999), so lanes
  // 1 and 3 hold the quads; moved down to lanes 0 and 2.
  d = ((d & 0x00FF00FF00FF00FFu) * (1 + (100 << 16))) >> 16;
  // The top 32 bits: quad 1 plus 10000 times quad 0, below 10^8.
  return ((d & 0x0000FFFF0000FFFFu) * (1 + (std::uint64_t{10000} << 32))) >> 32;
}

// The value of the first n (0..8) digit bytes of v: the digits are moved to
// the top bytes and zeros fill the bottom.
inline std::uint64_t leading_digits_value(std::uint64_t v, int n) {
  const int shift = 4 * (8 - n);  // twice, so that n = 0 shifts everything out
  return digit_bytes_value(((v - 0x3030303030303030u) << shift) << shift);
}

// The eight bytes v less '0' each: d = v - 0x3030...30 as one subtraction. A
// byte below '0' borrows from the byte after it, so the bytes after the first
// non-digit are garbage; the bytes up to and including it are exact, which is
// all the helpers below look at.
inline std::uint64_t less_zeros(std::uint64_t v) { return v - 0x3030303030303030u; }

// How many bytes of d = less_zeros(v), from the first, are digits (0..8): a
// byte is a digit when it is at most 9; d + 0x76 sets the byte's high bit for
// 10..0x89, d's own high bit covers 0x80..0xFF. non_digit_flags has that high
// bit in the first byte that is not a digit and none before it; the bytes
// after it may be flagged or not (a byte from 0x8A up carries into the next
// one), so only its lowest flag and whether it is zero are meaningful.
inline std::uint64_t non_digit_flags(std::uint64_t d) {
  return ((d + 0x7676767676767676u) | d) & 0x8080808080808080u;
}
inline int leading_digit_count(std::uint64_t d) {
  const std::uint64_t non_digit = non_digit_flags(d);
  return non_digit == 0 ? 8 : std::countr_zero(non_digit) / 8;
}

// A run of fewer than eight digits at the start of d = less_zeros(v), whose
// non_digit_flags are `flags` (not zero): its length n (0..7) and value. The
// lowest flag is bit b = 8n + 7; the digits move to the top bytes by a shift
// of 63 - 8n = 70 - b and then by one, each below 64 (n = 0 shifts all out).
struct ShortRun {
  std::size_t n;
  std::uint64_t value;
};
inline ShortRun short_run(std::uint64_t d, std::uint64_t flags) {
  const unsigned b = static_cast<unsigned>(std::countr_zero(flags));
  return {b / 8, digit_bytes_value((d << (70 - b)) << 1)};
}

inline constexpr IntPowers<8> kPow10Upto8 = make_int_powers<10, 8>();

// Where taking must stop in [p, end): at the end or at the field limit.
inline const unsigned char* stop_of(const FieldScan& s, const unsigned char* p, const unsigned char* end) {
  const std::ptrdiff_t room = kFieldLimit - s.taken;
  return end - p > room ? p + room : end;
}

// Takes integer or fraction digits from [p, stop) and returns the position
// after the last one.
inline const unsigned char* take_digits(FieldScan& s, const unsigned char* p, const unsigned char* stop,
                                        bool fraction) {
  const unsigned char* q = p;
  if (s.sig == 0) {  // leading zeros mean nothing
    while (q != stop && *q == '0') ++q;
    if (fraction) s.scale -= q - p;
  }
  const unsigned char* first = q;
  std::uint64_t w = s.w;
  int sig = s.sig;
  // Up to eight digits at a time while they fit in the summary and the range.
  while (stop - q >= 8 && sig <= kSummaryDigits - 8) {
    const std::uint64_t v = platform::load_chars(q);
    const int n = leading_digit_bytes(v);
    w = w * kPow10Upto8.of[n] + leading_digits_value(v, n);
    sig += n;
    q += n;
    if (n < 8) break;
  }
  while (q != stop && sig < kSummaryDigits) {
    const unsigned d = digit_of(*q);
    if (d > 9) break;
    w = w * 10 + d;
    ++sig;
    ++q;
  }
  if (fraction) s.scale -= q - first;
  const unsigned char* kept = q;
  while (q != stop && digit_of(*q) <= 9) ++q;  // beyond the summary
  if (!fraction) s.scale += q - kept;
  s.w = w;
  s.sig = sig + static_cast<int>(q - kept);
  s.digits += static_cast<int>(q - p);
  s.taken += static_cast<int>(q - p);
  return q;
}

}  // namespace scan_detail

inline void scan_begin(FieldScan& s) {
  s.phase = kPhaseSign;
  s.taken = 0;
  s.digits = 0;
  s.sig = 0;
  s.negative = false;
  s.exp_negative = false;
  s.w = 0;
  s.scale = 0;
  s.exp = 0;
}

// Takes characters of the field from [p, end) and returns the position after
// the last one taken. s.phase is kPhaseDone when the field ended there (at a
// character that is not taken, or at the field limit); otherwise the whole
// range was taken and the field may go on in the next block.
[[gnu::always_inline]] inline const unsigned char* scan_field(FieldScan& s, const unsigned char* p, const unsigned char* end) {
  using namespace scan_detail;
  switch (s.phase) {
    case kPhaseSign:
      if (p == end) return p;
      s.negative = *p == '-';
      p += (*p == '+') | (*p == '-');  // without a branch: signs come at random
      s.phase = kPhaseInt;
      [[fallthrough]];
    case kPhaseInt: {
      const unsigned char* stop = stop_of(s, p, end);
      p = take_digits(s, p, stop, false);
      if (p == stop) {
        if (s.taken == kFieldLimit) s.phase = kPhaseDone;
        return p;
      }
    }
      if (*p == '.') {
        ++p;
        ++s.taken;
        s.phase = kPhaseFrac;
      } else {
        s.phase = kPhaseMarker;
      }
      [[fallthrough]];
    case kPhaseFrac:
      if (s.phase == kPhaseFrac) {
        const unsigned char* stop = stop_of(s, p, end);
        p = take_digits(s, p, stop, true);
        if (p == stop) {
          if (s.taken == kFieldLimit) s.phase = kPhaseDone;
          return p;
        }
        s.phase = kPhaseMarker;
      }
      [[fallthrough]];
    case kPhaseMarker:
      if (s.taken == kFieldLimit) { s.phase = kPhaseDone; return p; }
      if (p == end) return p;
      if (s.digits == 0 || (*p | 0x20) != 'e') { s.phase = kPhaseDone; return p; }
      ++p;
      ++s.taken;
      s.phase = kPhaseExpSign;
      [[fallthrough]];
    case kPhaseExpSign:
      if (s.taken == kFieldLimit) { s.phase = kPhaseDone; return p; }
      if (p == end) return p;
      {
        const int sign = (*p == '+') | (*p == '-');  // without a branch, as above
        s.exp_negative = *p == '-';
        p += sign;
        s.taken += sign;
      }
      s.phase = kPhaseExpDigits;
      [[fallthrough]];
    case kPhaseExpDigits: {
      const unsigned char* stop = stop_of(s, p, end);
      const unsigned char* q = p;
      std::int64_t exp = s.exp;
      while (q != stop && digit_of(*q) <= 9) {
        exp = exp * 10 + digit_of(*q);
        if (exp > kExponentCap) exp = kExponentCap;
        ++q;
      }
      s.exp = exp;
      s.taken += static_cast<int>(q - p);
      if (q == stop && s.taken < kFieldLimit) return q;  // the field may go on
      s.phase = kPhaseDone;
      return q;
    }
    default:
      return p;
  }
}

// A short field read in one pass where the buffer certainly holds it.

// Most exponent digits the one-pass read takes: their value stays below
// 10^7 < kExponentCap, so no saturation is needed.
inline constexpr int kShortExponentDigits = 7;
static_assert(10000000 < kExponentCap);
// The most bytes the one-pass read looks at from the field's first character:
// a sign, at most kSummaryDigits digits (any more and it gives up), a point,
// a marker, an exponent sign, and at most kShortExponentDigits exponent digits
// and the character after them (a digit there and it gives up). The mantissa
// digits are read in 8-byte words, each starting within the first
// 1 + kSummaryDigits + 1 bytes, so ending within 1 + kSummaryDigits + 1 + 8,
// inside the reach too. The character at the field's stop is inside the
// reach. Far below the field limit, which therefore never cuts a field that
// this read accepts.
inline constexpr int kShortFieldReach = 1 + kSummaryDigits + 1 + 1 + 1 + kShortExponentDigits + 1;
static_assert(kShortFieldReach >= 1 + kSummaryDigits + 1 + 8);
static_assert(kShortFieldReach < kFieldLimit);

struct ShortField {
  const unsigned char* stop;  // the character that ended the field; nullptr: not read here
  std::uint64_t w;            // all mantissa digits, leading zeros included (< 10^19)
  std::int64_t q;             // value = w * 10^q
  bool negative;              // sign "-"
};

namespace scan_detail {

// Takes a run of digits at p, whose first 8 bytes are v, onto w while the
// total count n stays within kSummaryDigits; false when the run is longer.
// Sets `next` to the character after the run. Reads whole 8-byte words.
[[gnu::always_inline]] inline bool take_short_run(const unsigned char*& p, std::uint64_t v, std::uint64_t& w, int& n,
                                                  unsigned& next) {
  for (;;) {
    const std::uint64_t d = less_zeros(v);
    const std::uint64_t flags = non_digit_flags(d);
    if (flags != 0) {  // the run ends in this word
      if ((flags & 0x80) != 0) {  // at its start (common after whole words)
        next = static_cast<unsigned>(v) & 0xFF;
        return true;
      }
      const ShortRun run = short_run(d, flags);
      if (n + static_cast<int>(run.n) > kSummaryDigits) return false;
      w = w * kPow10Upto8.of[run.n] + run.value;  // < 10^19: exact
      n += static_cast<int>(run.n);
      p += run.n;
      next = *p;
      return true;
    }
    if (n + 8 > kSummaryDigits) return false;
    w = w * 100000000 + digit_bytes_value(d);
    n += 8;
    p += 8;  // a constant step: the next word's load need not wait for this one
    v = platform::load_chars(p);
  }
}

}  // namespace scan_detail

// Reads the field that begins at p (white space already skipped) in one pass,
// taking exactly what scan_field takes. The caller guarantees kShortFieldReach
// bytes from p. The answer is "not read here" (stop == nullptr) for a field
// without digits, with more than kSummaryDigits digits or with more than
// kShortExponentDigits exponent digits; scan_field then reads it.
// The common field, fewer than eight integer digits and, after a point, fewer
// than eight fraction digits, is read straight: one word for each run, each
// run's length from its word's non-digit flags; longer runs go word by word.
[[gnu::always_inline]] inline ShortField read_short_field(const unsigned char* p) {
  using namespace scan_detail;
  const unsigned sign_char = *p;
  ShortField f{nullptr, 0, 0, sign_char == '-'};
  p += (sign_char == '+') | (sign_char == '-');  // without a branch: signs come at random
  std::uint64_t v = platform::load_chars(p);
  std::uint64_t d = less_zeros(v);
  std::uint64_t flags = non_digit_flags(d);
  std::uint64_t w;
  int n;
  std::int64_t fraction = 0;
  unsigned next;
  if (flags != 0) {  // at most 7 integer digits (and then at most 7 fraction digits below: n <= 14)
    const ShortRun run = short_run(d, flags);
    w = run.value;
    n = static_cast<int>(run.n);
    p += run.n;
    next = *p;
    if (next == '.') {
      ++p;
      v = platform::load_chars(p);
      d = less_zeros(v);
      flags = non_digit_flags(d);
      if (flags != 0) {
        const ShortRun frac = short_run(d, flags);
        w = w * kPow10Upto8.of[frac.n] + frac.value;  // < 10^14: exact
        fraction = static_cast<std::int64_t>(frac.n);
        n += static_cast<int>(frac.n);
        p += frac.n;
        next = *p;
      } else {  // eight or more fraction digits: this word whole (n <= 15), the rest word by word
        const int before = n;
        w = w * 100000000 + digit_bytes_value(d);
        n += 8;
        p += 8;
        if (!take_short_run(p, platform::load_chars(p), w, n, next)) return f;
        fraction = n - before;
      }
    }
  } else {
    w = 0;
    n = 0;
    if (!take_short_run(p, v, w, n, next)) return f;
    if (next == '.') {
      ++p;
      const int before = n;
      if (!take_short_run(p, platform::load_chars(p), w, n, next)) return f;
      fraction = n - before;
    }
  }
  if (n == 0) return f;
  std::int64_t exp = 0;
  if ((next | 0x20) == 'e') {
    ++p;
    const bool exp_negative = *p == '-';
    p += (*p == '+') | (*p == '-');
    // Exponents are short: digit by digit.
    const unsigned char* const exp_begin = p;
    for (unsigned e = digit_of(*p); e <= 9; e = digit_of(*p)) {
      if (p - exp_begin == kShortExponentDigits) return f;
      exp = exp * 10 + e;
      ++p;
    }
    exp = exp_negative ? -exp : exp;
  }
  f.stop = p;
  f.w = w;
  f.q = exp - fraction;
  return f;
}

// The decimal exponent q with value = w * 10^q (meaningful when sig <= 19).
inline std::int64_t summary_exponent(const FieldScan& s) {
  return s.scale + (s.exp_negative ? -s.exp : s.exp);
}

}  // namespace numtext
