/*
 * Decides exactly whether a double's bits are the correctly rounded value of a decimal text, using
 * only big-integer arithmetic. parse splits the text into a digit string and a power-of-ten
 * exponent, and from_digits turns the digits into a Big. compare_value then weighs D * 10^q
 * against one halfway point n * 2^f. is_correct decodes the candidate bits and checks the value
 * against the halfway points on either side. binary_to_decimal runs the other way, giving the
 * exact decimal text of m * 2^e.
 */
#include "tests/reading/exact_reference.h"

#include <algorithm>
#include <vector>

#include "tests/reading/test_big.h"

namespace reference {
namespace {

using test_big::Big;
using test_big::cmp;
using test_big::from_u64;
using test_big::mul_pow5;
using test_big::mul_small;
using test_big::shl;
using test_big::trim;

// Horner's rule, one digit at a time; leading zeros and an empty string give the empty Big, which
// is zero.
Big from_digits(const std::string& digits) {
  Big a;
  for (char c : digits) mul_small(a, 10, static_cast<std::uint32_t>(c - '0'));
  return a;
}

// Sign of D * 10^q - n * 2^f.
int compare_value(const Big& d, std::int64_t q, std::uint64_t n, std::int64_t f) {
  // 10^q is split into 5^q * 2^q, and each power goes to whichever side keeps every exponent
  // non-negative. For example, D=3, q=-1 against n=1, f=-2: right becomes 5, and left is shifted
  // by q - f = 1 to 6, so 0.3 > 0.25.
  Big left = d;
  Big right = from_u64(n);
  if (q >= 0) {
    mul_pow5(left, q);
  } else {
    mul_pow5(right, -q);
  }
  const std::int64_t two = q - f;
  if (two >= 0) {
    shl(left, two);
  } else {
    shl(right, -two);
  }
  return cmp(left, right);
}

std::string to_decimal(Big a) {
  std::string s;
  while (!a.empty()) {
    std::uint64_t rem = 0;
    // Long division by 10 from the top limb down; rem < 10, so (rem << 32) | limb fits in 64 bits.
    for (std::size_t i = a.size(); i-- > 0;) {
      std::uint64_t cur = (rem << 32) | a[i];
      a[i] = static_cast<std::uint32_t>(cur / 10);
      rem = cur % 10;
    }
    trim(a);
    // Each pass yields the lowest remaining digit, hence the reverse below.
    s.push_back(static_cast<char>('0' + rem));
  }
  std::reverse(s.begin(), s.end());
  return s.empty() ? "0" : s;
}

}  // namespace

Decimal parse(const std::string& text) {
  Decimal d{"", 0};
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool fraction = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') { fraction = true; continue; }
    if (c < '0' || c > '9') break;
    d.digits.push_back(c);
    // Each digit after the point lowers the exponent: "12.5e3" gives digits "125" and exponent -1
    // + 3 = 2.
    if (fraction) --d.exponent;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
    std::int64_t e = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      // Clamped at 10^8 so that huge exponent texts cannot overflow.
      e = std::min<std::int64_t>(e * 10 + (text[i] - '0'), 100000000);
    }
    d.exponent += neg ? -e : e;
  }
  return d;
}

bool is_correct(const Decimal& dec, std::uint64_t bits) {
  const Big d = from_digits(dec.digits);
  std::int64_t q = dec.exponent;
  if (d.empty()) return bits == 0;
  // Values far outside the double range need no big powers to decide.
  const std::int64_t place = static_cast<std::int64_t>(dec.digits.size()) + q;
  if (place > 400) return bits == 0x7ff0000000000000u;
  if (place < -400) return bits == 0;
  // Zero is right only up to 2^-1075, half the least subnormal, because halfway goes toward zero.
  if (bits == 0) return compare_value(d, q, 1, -1075) <= 0;
  if (bits == 0x7ff0000000000000u) {
    return compare_value(d, q, (std::uint64_t{1} << 54) - 1, 970) > 0;
  }
  if (bits > 0x7ff0000000000000u) return false;
  const std::uint64_t field = bits >> 52;
  const std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
  // Subnormals have no hidden bit and a fixed e = -1074. For 1.0, field is 1023, m = 2^52 and e =
  // -52.
  const std::uint64_t m = field == 0 ? frac : frac | (std::uint64_t{1} << 52);
  const std::int64_t e = field == 0 ? -1074 : static_cast<std::int64_t>(field) - 1075;
  // Upper halfway point: at or below it (halfway goes toward zero).
  if (compare_value(d, q, 2 * m + 1, e - 1) > 0) return false;
  // Lower halfway point: strictly above it.
  if (field > 1 && frac == 0) return compare_value(d, q, 4 * m - 1, e - 2) > 0;
  // Just above an exact power of two (field > 1) the gap below is half as wide, so the lower
  // halfway point is (4m - 1) * 2^(e-2).
  return compare_value(d, q, 2 * m - 1, e - 1) > 0;
}

Decimal binary_to_decimal(std::uint64_t m, int e) {
  Big a = from_u64(m);
  if (e >= 0) {
    shl(a, e);
    return {to_decimal(a), 0};
  }
  // m * 2^-k equals m * 5^k * 10^-k. For m=1, e=-3 this gives "125" with exponent -3.
  mul_pow5(a, -e);
  return {to_decimal(a), e};
}

}  // namespace reference
