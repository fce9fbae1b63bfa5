#include "numtext/real_text.h"

#include "numtext/int_powers.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace numtext {
namespace {

using namespace text_detail;

constexpr int kRecordDigits = 17;

// 10^0 .. 10^17.
constexpr IntPowers<kRecordDigits> kPowers = make_int_powers<10, kRecordDigits>();
static_assert(kPowers.of[kRecordDigits] == kRecordHigh);

// The record's digits rounded to n (1 <= n <= 17) on the record alone: the
// (n+1)-th digit decides, half-up. A carry into a new leading digit is taken
// back into n digits by raising the exponent.
struct Rounded {
  std::uint64_t digits;  // n digits, or 0 for zero
  int exponent;
};

// Inlined into layouts whose digit count is a constant, so the divisions
// become multiplications.
inline Rounded round_record(const DigitRecord& r, int n) {
  assert(n >= 1 && n <= kRecordDigits);
  Rounded out{r.digits, r.exponent};
  if (n < kRecordDigits) {
    // n + 1 digits; adding 5 at the last carries exactly when it is 5 or more.
    const std::uint64_t cut = r.digits / kPowers.of[kRecordDigits - 1 - n];
    out.digits = (cut + 5) / 10;
    if (out.digits == kPowers.of[n]) {
      out.digits = kPowers.of[n - 1];
      ++out.exponent;
    }
  }
  return out;
}

// Four digits of c (< 10^4) at out: two independent halves, so the
// divisions do not wait on each other.
inline void put_four(std::uint32_t c, char* out) {
  const std::uint32_t a = c / 100;
  const std::uint32_t b = c % 100;
  out[0] = static_cast<char>('0' + a / 10);
  out[1] = static_cast<char>('0' + a % 10);
  out[2] = static_cast<char>('0' + b / 10);
  out[3] = static_cast<char>('0' + b % 10);
}

// Writes the n lowest decimal digits of d at out, most significant first.
inline void put_digits(std::uint64_t d, int n, char* out) {
  // The program's own digit counts, 8 and 5, without loops.
  if (n == 8) {
    const std::uint32_t w = static_cast<std::uint32_t>(d);
    put_four(w / 10000, out);
    put_four(w % 10000, out + 4);
    return;
  }
  if (n == 5) {
    const std::uint32_t w = static_cast<std::uint32_t>(d);
    out[0] = static_cast<char>('0' + w / 10000);
    put_four(w % 10000, out + 1);
    return;
  }
  int i = n;
  for (; d > 0xffffffffu; i -= 4) {  // more than nine digits: i >= 10
    put_four(static_cast<std::uint32_t>(d % 10000), out + i - 4);
    d /= 10000;
  }
  // The rest in 32 bits, where dividing is cheaper.
  std::uint32_t w = static_cast<std::uint32_t>(d);
  for (; i >= 4; i -= 4) {
    put_four(w % 10000, out + i - 4);
    w /= 10000;
  }
  for (; i > 0; --i) {
    out[i - 1] = static_cast<char>('0' + w % 10);
    w /= 10;
  }
}

// "e", sign and three digits of x (|x| <= 999).
constexpr std::size_t kExponentField = 5;
void put_exponent(int x, char* out) {
  assert(x >= -999 && x <= 999);
  out[0] = 'e';
  out[1] = x < 0 ? '-' : '+';
  const int mag = x < 0 ? -x : x;
  out[2] = static_cast<char>('0' + mag / 100);
  out[3] = static_cast<char>('0' + mag / 10 % 10);
  out[4] = static_cast<char>('0' + mag % 10);
}

// The marker cut or filled up to n characters; a cut marker rounds on the
// first character left out like a digit (a letter counts as 5 or more, one
// added to a character raises its code).
void marker_chars(const char* marker, int n, char* out) {
  const int len = static_cast<int>(std::strlen(marker));
  for (int i = 0; i < n; ++i) out[i] = i < len ? marker[i] : '0';
  if (len > n && marker[n] >= '5') {
    int i = n - 1;
    while (i >= 0 && out[i] == '9') out[i--] = '0';
    if (i >= 0) ++out[i];
  }
}

// Blanks in front of a text of `len` characters in `width` columns; returns
// where the text starts.
char* pad(char* out, std::size_t len, std::size_t width) {
  if (len >= width) return out;
  std::memset(out, ' ', width - len);
  return out + (width - len);
}

std::size_t field_length(std::size_t len, std::size_t width) { return len < width ? width : len; }

int clamp_precision(int precision) {
  return precision < 0 ? 0 : precision > kMaxPrecision ? kMaxPrecision : precision;
}

inline std::size_t exponent_layout(const DigitRecord& r, int precision, std::size_t width, char* out) {
  precision = clamp_precision(precision);
  const int n = precision + 1;
  const std::size_t mantissa = precision > 0 ? static_cast<std::size_t>(n) + 1 : 1;
  const std::size_t len = (r.negative ? 1 : 0) + mantissa + kExponentField;
  char* p = pad(out, len, width);
  if (r.negative) *p++ = '-';
  int x = 0;
  if (r.marker != nullptr) {
    marker_chars(r.marker, n, p + 1);
  } else {
    const Rounded d = round_record(r, n);
    put_digits(d.digits, n, p + 1);
    if (d.digits != 0) x = d.exponent - 1;
  }
  // The digits stand one place to the right; the first moves before the point.
  p[0] = p[1];
  if (precision > 0) p[1] = '.';
  put_exponent(x, p + mantissa);
  return field_length(len, width);
}

inline std::size_t general_layout(const DigitRecord& r, int precision, std::size_t width, char* out) {
  precision = clamp_precision(precision);
  const int n = precision == 0 ? 1 : precision;
  char chars[kRecordDigits] = {};
  int k;          // decimal exponent after rounding
  int used;       // significant characters left after the trailing zeros go
  if (r.marker != nullptr) {
    marker_chars(r.marker, n, chars);
    k = 1;
    used = n;
    while (used > 1 && chars[used - 1] == '0') --used;
  } else {
    const Rounded d = round_record(r, n);
    std::uint64_t digits = d.digits;
    used = n;
    if (digits <= 0xffffffffu) {  // the common case, n <= 9: in 32 bits
      std::uint32_t w = static_cast<std::uint32_t>(digits);
      for (; used > 1 && w % 10 == 0; --used) w /= 10;
      digits = w;
    } else {
      for (; used > 1 && digits % 10 == 0; --used) digits /= 10;
    }
    put_digits(digits, used, chars);
    k = d.digits == 0 ? 0 : d.exponent;
  }
  const std::size_t sign = r.negative ? 1 : 0;
  const std::size_t u = static_cast<std::size_t>(used);
  const int x = k - 1;
  if (r.marker == nullptr && (x < -4 || x >= n)) {
    // d1 ["." d2..] e±xxx
    const std::size_t len = sign + u + (used > 1 ? 1 : 0) + kExponentField;
    char* p = pad(out, len, width);
    if (r.negative) *p++ = '-';
    *p++ = chars[0];
    if (used > 1) {
      *p++ = '.';
      std::memcpy(p, chars + 1, u - 1);
      p += u - 1;
    }
    put_exponent(x, p);
    return field_length(len, width);
  }
  if (k > 0) {
    const std::size_t whole = static_cast<std::size_t>(k);
    // used <= k: the digits and zeros up to the point, which goes with them.
    const std::size_t len = sign + (u <= whole ? whole : u + 1);
    char* p = pad(out, len, width);
    if (r.negative) *p++ = '-';
    if (u <= whole) {
      std::memcpy(p, chars, u);
      std::memset(p + u, '0', whole - u);
    } else {
      std::memcpy(p, chars, whole);
      p[whole] = '.';
      std::memcpy(p + whole + 1, chars + whole, u - whole);
    }
    return field_length(len, width);
  }
  // "0." and -k zeros before the digits; zero alone is "0".
  if (chars[0] == '0') {
    char* p = pad(out, 1, width);
    *p = '0';
    return field_length(1, width);
  }
  const std::size_t zeros = static_cast<std::size_t>(-k);
  const std::size_t len = sign + 2 + zeros + u;
  char* p = pad(out, len, width);
  if (r.negative) *p++ = '-';
  *p++ = '0';
  *p++ = '.';
  std::memset(p, '0', zeros);
  std::memcpy(p + zeros, chars, u);
  return field_length(len, width);
}

}  // namespace

// The program's own precisions, 7 and 5, get a copy of the layout with the
// digit count fixed at compile time.
std::size_t exponent_text(const DigitRecord& r, int precision, std::size_t width, char* out) {
  return precision == 7 ? exponent_layout(r, 7, width, out) : exponent_layout(r, precision, width, out);
}

std::size_t general_text(const DigitRecord& r, int precision, std::size_t width, char* out) {
  return precision == 5 ? general_layout(r, 5, width, out) : general_layout(r, precision, width, out);
}

namespace {

constexpr std::uint64_t kBlanks = 0x2020202020202020u;

// The lowest n bytes of a word (0 <= n <= 7).
constexpr std::uint64_t low_bytes(int n) { return (std::uint64_t{1} << (8 * n)) - 1; }

// The first len (1 to 7) characters of t (its lowest bytes; the bytes
// above them are dropped), moved to the end of a word with blanks in front,
// and the "-" before them when `minus`.
std::uint64_t right_aligned(std::uint64_t t, int len, bool minus) {
  assert(len >= 1 && len <= 7);
  // Signs come in any order: a product, not a branch.
  const std::uint64_t sign = static_cast<std::uint64_t>(minus) * (std::uint64_t{'-' ^ ' '} << (8 * (7 - len)));
  return (t << (8 * (8 - len)) | kBlanks >> (8 * len)) ^ sign;
}

// "%14.5g" of the record rounded to 5 digits.
inline std::size_t put_14_5(const RoundedRecord& d, char* out) {
  // Blanks in front, then the text in one or two words ending at column 14.
  platform::store_chars(out, kBlanks);
  if (d.digits == 0) {
    platform::store_chars(out + 6, right_aligned('0', 1, false));
    return 14;
  }
  const int k = d.exponent;
  const std::uint64_t c = eight_digits(static_cast<std::uint32_t>(d.digits)) >> 24;  // d1..d5
  // Digits left once trailing zeros go: up to the last byte that is not "0"
  // (d1 never is). Compared byte by byte: a bit scan here would wait on the
  // previous conversion through its destination register.
  const std::uint64_t nonzero = c ^ 0x3030303030u;
  const int used = 1 + (nonzero > 0xff ? 1 : 0) + (nonzero > 0xffff ? 1 : 0) + (nonzero > 0xffffff ? 1 : 0) +
                   (nonzero > 0xffffffff ? 1 : 0);
  const int x = k - 1;
  // right_aligned keeps only the first len characters, so a text is built
  // with all five digits and cut by its length.
  if (x < -4 || x >= 5) {
    // d1 ["." d2..] then the exponent field in columns 10 to 14.
    const std::uint64_t m = (c & 0xff) | std::uint64_t{'.'} << 8 | (c & ~std::uint64_t{0xff}) << 8;
    platform::store_chars(out + 6, exponent_word(x));
    platform::store_chars(out + 1, right_aligned(m, used > 1 ? used + 1 : 1, d.negative));
    return 14;
  }
  if (k > 0) {
    // k digits (the zeros kept), then "." and the rest if any is left.
    const std::uint64_t low = low_bytes(k);
    const std::uint64_t t = (c & low) | std::uint64_t{'.'} << (8 * k) | (c & ~low) << 8;
    platform::store_chars(out + 6, right_aligned(t, used > k ? used + 1 : k, d.negative));
    return 14;
  }
  // The digits at the end, then "0.", -k zeros (at most 3) in front of them.
  platform::store_chars(out + 6, c << (8 * (8 - used)));
  platform::store_chars(out + 6 - used, right_aligned(0x303030'2e30u, 2 - k, d.negative));
  return 14;
}

}  // namespace

std::size_t exponent_14_7(const DigitRecord& r, char* out) {
  return r.marker != nullptr ? exponent_layout(r, 7, 14, out) : put_14_7(rounded_record<8>(r), out);
}

std::size_t general_14_5(const DigitRecord& r, char* out) {
  return r.marker != nullptr ? general_layout(r, 5, 14, out) : put_14_5(rounded_record<5>(r), out);
}

std::size_t render_e_slow(double v, char* out) {
  DigitRecord r;
  digit_record_slow(v, r);
  return exponent_14_7(r, out);
}

std::size_t render_g(double v, char* out) {
  RoundedRecord d;
  if (rounded_record_quick<5>(v, d)) return put_14_5(d, out);
  DigitRecord r;
  digit_record_slow(v, r);
  return general_14_5(r, out);
}

}  // namespace numtext
