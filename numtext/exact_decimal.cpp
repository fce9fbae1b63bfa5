#include "numtext/exact_decimal.h"

#include <cassert>

#include "numtext/big_uint.h"
#include "numtext/field_scan.h"

namespace numtext {
namespace {

constexpr std::uint64_t kInfinityBits = 0x7ff0000000000000u;

// With n significant digits and value D * 10^q, 10^(n+q-1) <= value < 10^(n+q).
// Above n + q = 310 the value is at least 10^309 > 2^1024: infinity.
// Below n + q = -324 it is below 10^-325 < 2^-1076 (half the least subnormal): zero.
// Either edge may lie further out, where the division decides the same: any
// kMaxDecimalPlace >= 309 (above it the value is at least 10^309) and any
// kMinDecimalPlace <= -323 (below it the value is under 10^-324 < 2^-1075)
// serve, up to where the operands outgrow the big integers: D * 5^q < 10^kMax
// for q >= 0 and 5^-q with -q <= kFieldLimit - kMin, each with 57 bits of
// scaling (log2(10) < 3.322, log2(5) < 2.322).
constexpr std::int64_t kMaxDecimalPlace = 310;
constexpr std::int64_t kMinDecimalPlace = -324;
static_assert(kMaxDecimalPlace >= 309 && kMaxDecimalPlace * 3322 / 1000 + 1 + 57 <= big::kMaxBits);
static_assert(kMinDecimalPlace <= -323 && (kFieldLimit - kMinDecimalPlace) * 2322 / 1000 + 1 + 57 <= big::kMaxBits);
// The exponent's digits saturate at kExponentCap. A field's digits alone
// give -kFieldLimit < n + scale <= kFieldLimit, so with a cap above both
// kFieldLimit + kMaxDecimalPlace and kFieldLimit - kMinDecimalPlace an
// exponent at the cap already lies beyond an edge, and every field is decided
// as its whole exponent would decide it; one more digit onto the cap, cap *
// 10 + 9, stays within 64 bits.
static_assert(kExponentCap > kFieldLimit - kMinDecimalPlace && kExponentCap > kFieldLimit + kMaxDecimalPlace);
static_assert(kExponentCap <= (INT64_MAX - 9) / 10);

// Quotient bits produced: X = floor(num / den) with 2^54 <= X < 2^56 after scaling.
constexpr int kQuotientTop = 56;

big::Uint g_num;
big::Uint g_den;

// Rounds (x + f) * 2^b, 0 <= f < 1 (f > 0 when sticky), 2^54 <= x < 2^57.
std::uint64_t round_to_bits(std::uint64_t x, bool sticky, std::int64_t b) {
  const int top = 63 - __builtin_clzll(x);
  const std::int64_t lead = top + b;  // exponent of the leading bit
  const std::int64_t ulp = lead - 52 > -1074 ? lead - 52 : -1074;
  const std::int64_t sh = ulp - b;    // bits of x below the last kept bit, >= 2
  assert(sh >= 2);
  if (sh > 56) return 0;  // x < 2^56 <= half of the least subnormal's ulp
  const std::uint64_t half = std::uint64_t{1} << (sh - 1);
  const std::uint64_t rem = x & ((half << 1) - 1);
  std::uint64_t mant = x >> sh;
  if (rem > half || (rem == half && sticky)) ++mant;
  if (lead < -1022) return mant;  // subnormal; 2^52 is the least normal's pattern
  std::int64_t e = lead;
  if (mant == std::uint64_t{1} << 53) {
    mant >>= 1;
    ++e;
  }
  if (e > 1023) return kInfinityBits;
  return (static_cast<std::uint64_t>(e + 1023) << 52) | (mant & ((std::uint64_t{1} << 52) - 1));
}

}  // namespace

std::uint64_t exact_decimal_bits(const unsigned char* text, std::size_t len) {
  // D from all significant digits, 19 at a time.
  big::set(g_num, 0);
  std::size_t i = 0;
  if (i < len && (text[i] == '+' || text[i] == '-')) ++i;
  std::int64_t n = 0;      // significant digits
  std::int64_t scale = 0;  // minus the fraction digits
  bool fraction = false;
  std::uint64_t chunk = 0;
  std::uint64_t chunk_scale = 1;
  for (; i < len; ++i) {
    const unsigned char c = text[i];
    if (c == '.') { fraction = true; continue; }
    if (c < '0' || c > '9') break;
    if (fraction) --scale;
    if (n == 0 && c == '0') continue;
    ++n;
    chunk = chunk * 10 + (c - '0');
    chunk_scale *= 10;
    if (chunk_scale == 10000000000000000000u) {  // 10^19 < 2^64
      big::mul_add(g_num, chunk_scale, chunk);
      chunk = 0;
      chunk_scale = 1;
    }
  }
  if (chunk_scale != 1) big::mul_add(g_num, chunk_scale, chunk);
  std::int64_t exp = 0;
  bool exp_negative = false;
  if (i < len && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < len && (text[i] == '+' || text[i] == '-')) exp_negative = text[i++] == '-';
    for (; i < len && text[i] >= '0' && text[i] <= '9'; ++i) {
      exp = exp * 10 + (text[i] - '0');
      if (exp > kExponentCap) exp = kExponentCap;
    }
  }
  if (n == 0) return 0;
  const std::int64_t q = scale + (exp_negative ? -exp : exp);
  if (n + q > kMaxDecimalPlace) return kInfinityBits;
  if (n + q < kMinDecimalPlace) return 0;

  // value = num / den * 2^b
  big::set(g_den, 1);
  std::int64_t b = q;
  if (q >= 0) {
    big::mul_pow5(g_num, q);
  } else {
    big::mul_pow5(g_den, -q);
  }
  const int k = kQuotientTop - 1 - big::bit_length(g_num) + big::bit_length(g_den);
  if (k >= 0) {
    big::shift_left(g_num, k);
  } else {
    big::shift_left(g_den, -k);
  }
  b -= k;
  const std::uint64_t x = big::divide(g_num, g_den, kQuotientTop);
  return round_to_bits(x, !big::is_zero(g_num), b);
}

}  // namespace numtext
