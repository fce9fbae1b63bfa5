#include "numtext/real_text.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace numtext {
namespace {

constexpr int kRecordDigits = 17;

// 10^0 .. 10^17, formed at compile time by exact integer multiplication.
struct Powers {
  std::uint64_t v[kRecordDigits + 1];
};
constexpr Powers make_powers() {
  Powers p{};
  p.v[0] = 1;
  for (int i = 1; i <= kRecordDigits; ++i) p.v[i] = p.v[i - 1] * 10;
  return p;
}
constexpr Powers kPowers = make_powers();
static_assert(kPowers.v[kRecordDigits] == kRecordHigh);

constexpr std::uint64_t pow10(int n) { return kPowers.v[n]; }

// The record's digits rounded to n (1 <= n <= 17) on the record alone: the
// (n+1)-th digit decides, half-up. A carry into a new leading digit is taken
// back into n digits by raising the exponent.
struct Rounded {
  std::uint64_t digits;  // n digits, or 0 for zero
  int exponent;
};

Rounded round_record(const DigitRecord& r, int n) {
  assert(n >= 1 && n <= kRecordDigits);
  Rounded out{r.digits, r.exponent};
  if (n < kRecordDigits) {
    const std::uint64_t cut = r.digits / pow10(kRecordDigits - 1 - n);  // n + 1 digits
    out.digits = cut / 10 + (cut % 10 >= 5 ? 1 : 0);
    if (out.digits == pow10(n)) {
      out.digits = pow10(n - 1);
      ++out.exponent;
    }
  }
  return out;
}

// Writes the n lowest decimal digits of d at out, most significant first.
void put_digits(std::uint64_t d, int n, char* out) {
  int i = n - 1;
  for (; d > 0xffffffffu; --i) {
    out[i] = static_cast<char>('0' + d % 10);
    d /= 10;
  }
  // The rest in 32 bits, where dividing by ten is cheaper.
  for (std::uint32_t w = static_cast<std::uint32_t>(d); i >= 0; --i) {
    out[i] = static_cast<char>('0' + w % 10);
    w /= 10;
  }
}

// "e", sign and three digits of x (|x| <= 999). Returns 5.
std::size_t put_exponent(int x, char* out) {
  assert(x >= -999 && x <= 999);
  out[0] = 'e';
  out[1] = x < 0 ? '-' : '+';
  const int mag = x < 0 ? -x : x;
  out[2] = static_cast<char>('0' + mag / 100);
  out[3] = static_cast<char>('0' + mag / 10 % 10);
  out[4] = static_cast<char>('0' + mag % 10);
  return 5;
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

// d1 "." d2..dn (no point when n == 1 and `point` is false).
std::size_t put_mantissa(const char* chars, int n, bool point, char* out) {
  std::size_t len = 0;
  out[len++] = chars[0];
  if (point) out[len++] = '.';
  std::memcpy(out + len, chars + 1, static_cast<std::size_t>(n - 1));
  return len + static_cast<std::size_t>(n - 1);
}

// Drops trailing zeros of the text [begin, end) that follow the point, then a
// bare point. Returns the new end.
char* strip_zeros(char* begin, char* end) {
  if (std::memchr(begin, '.', static_cast<std::size_t>(end - begin)) == nullptr) return end;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  return end;
}

int clamp_precision(int precision) {
  return precision < 0 ? 0 : precision > kMaxPrecision ? kMaxPrecision : precision;
}

}  // namespace

std::size_t exponent_text(const DigitRecord& r, int precision, char* out) {
  precision = clamp_precision(precision);
  const int n = precision + 1;
  std::size_t len = 0;
  if (r.negative) out[len++] = '-';
  if (r.marker != nullptr) {
    char chars[kRecordDigits] = {};
    marker_chars(r.marker, n, chars);
    len += put_mantissa(chars, n, precision > 0, out + len);
    return len + put_exponent(0, out + len);
  }
  const Rounded d = round_record(r, n);
  // The digits go one place to the right; the first then moves in front of
  // the point.
  put_digits(d.digits, n, out + len + 1);
  out[len] = out[len + 1];
  if (precision > 0) {
    out[len + 1] = '.';
    len += static_cast<std::size_t>(n) + 1;
  } else {
    len += 1;
  }
  return len + put_exponent(d.digits != 0 ? d.exponent - 1 : 0, out + len);
}

std::size_t general_text(const DigitRecord& r, int precision, char* out) {
  precision = clamp_precision(precision);
  const int n = precision == 0 ? 1 : precision;
  char* const start = out;
  if (r.negative) *out++ = '-';
  char chars[kRecordDigits];
  int k = 1;
  if (r.marker != nullptr) {
    marker_chars(r.marker, n, chars);
  } else {
    const Rounded d = round_record(r, n);
    put_digits(d.digits, n, chars);
    k = d.digits == 0 ? 0 : d.exponent;
  }
  const int x = k - 1;
  if (r.marker == nullptr && (x < -4 || x >= n)) {
    char* end = out + put_mantissa(chars, n, true, out);
    end = strip_zeros(out, end);
    end += put_exponent(x, end);
    return static_cast<std::size_t>(end - start);
  }
  char* end = out;
  if (k > 0) {
    std::memcpy(end, chars, static_cast<std::size_t>(k));
    end += k;
    *end++ = '.';
    std::memcpy(end, chars + k, static_cast<std::size_t>(n - k));
    end += n - k;
  } else {
    *end++ = '0';
    *end++ = '.';
    for (int i = 0; i < -k; ++i) *end++ = '0';
    std::memcpy(end, chars, static_cast<std::size_t>(n));
    end += n;
  }
  end = strip_zeros(out, end);
  return static_cast<std::size_t>(end - start);
}

std::size_t align_right(char* out, std::size_t len, std::size_t width) {
  if (len >= width) return len;
  const std::size_t pad = width - len;
  std::memmove(out + pad, out, len);
  std::memset(out, ' ', pad);
  return width;
}

std::size_t render_e(double v, char* out) {
  DigitRecord r;
  digit_record(v, r);
  return align_right(out, exponent_text(r, 7, out), 14);
}

std::size_t render_g(double v, char* out) {
  DigitRecord r;
  digit_record(v, r);
  return align_right(out, general_text(r, 5, out), 14);
}

}  // namespace numtext
