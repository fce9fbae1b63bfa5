#include "numtext/digit_record.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "numtext/big_uint.h"
#include "numtext/pow10_table.h"

namespace numtext {

namespace {

// A finite non-zero double as m * 2^e with the scale p that brings it into
// [10^16, 10^18): with b = floor(log2 |v|), p = 16 - floor(b * log10(2)).
struct Scaled {
  std::uint64_t m;  // 1 <= m < 2^53
  int e;            // -1074 <= e <= 971
  int p;            // kPow10Min <= p <= kPow10Max
  bool negative;
};

Scaled decompose(double v) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const int field = static_cast<int>((bits >> 52) & 0x7ff);
  Scaled s;
  s.negative = (bits >> 63) != 0;
  s.m = bits & ((std::uint64_t{1} << 52) - 1);
  if (field == 0) {
    s.e = -1074;
  } else {
    s.m |= std::uint64_t{1} << 52;
    s.e = field - 1075;
  }
  const int b = s.e + 63 - std::countl_zero(s.m);
  s.p = 16 - floor_log10_pow2(b);
  assert(s.p >= kPow10Min && s.p <= kPow10Max);
  return s;
}

// The scaled value y = |v| * 10^p lies in [10^16, 10^18). q = floor(y), and
// `upper_half` says whether y - q >= 1/2. Rounds to the 17-digit record.
void finish(const Scaled& s, std::uint64_t q, bool upper_half, DigitRecord& r) {
  assert(q >= kRecordLow && q < 10 * kRecordHigh);
  // With 18 integer digits the 18th is q's last; with 17 the fraction
  // decides. Both are formed so that no branch depends on the data.
  const bool wide = q >= kRecordHigh;
  std::uint64_t digits = wide ? (q + 5) / 10 : q + (upper_half ? 1 : 0);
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

bool fast_record(const Scaled& s, DigitRecord& r) {
  const int lead = std::countl_zero(s.m);
  const std::uint64_t m = s.m << lead;  // 2^63 <= m < 2^64
  const Pow10& t = kPow10[s.p - kPow10Min];
  using u128 = unsigned __int128;
  // m * T = H * 2^64 + L; the true m * 10^p / 2^binexp lies in
  // [m * T, m * T + m), so y * 2^sh lies in [H, H + 2).
  const u128 high = static_cast<u128>(m) * t.hi;
  const u128 low = static_cast<u128>(m) * t.lo;
  const u128 h = high + (low >> 64);
  const int sh = -(s.e - lead + t.binexp + 64);
  // H >= 2^126 and y < 10^18 < 2^60 give sh >= 67; H < 2^128 and
  // y >= 10^16 > 2^53 give sh <= 75.
  assert(sh >= 67 && sh <= 75);
  const u128 mask = (static_cast<u128>(1) << sh) - 1;
  const std::uint64_t q = static_cast<std::uint64_t>(h >> sh);
  const u128 f = h & mask;
  constexpr u128 kSlack = 2;  // the error bound above, in units of 2^-sh
  if (f > mask - kSlack) return false;  // floor(y) may be q + 1
  if (q < kRecordLow) return false;     // only when y is within the slack of 10^16
  const u128 half = static_cast<u128>(1) << (sh - 1);
  if (q < kRecordHigh && f < half && f + kSlack > half) return false;
  finish(s, q, f >= half, r);
  return true;
}

void exact_record(const Scaled& s, DigitRecord& r) {
  // y = m * 2^(e+p) * 5^p = num / den.
  big::Uint num;
  big::Uint den;
  big::set(num, s.m);
  big::set(den, 1);
  const int two = s.e + s.p;
  if (s.p >= 0) big::mul_pow5(num, s.p); else big::mul_pow5(den, -s.p);
  if (two >= 0) big::shift_left(num, two); else big::shift_left(den, -two);
  // q < 10^18 < 2^60.
  constexpr int kQuotientBits = 60;
  static_assert(10 * kRecordHigh <= std::uint64_t{1} << kQuotientBits);
  const std::uint64_t q = big::divide(num, den, kQuotientBits);
  big::shift_left(num, 1);  // 2 * remainder against den
  finish(s, q, big::compare(num, den) >= 0, r);
}

bool special_record(double v, DigitRecord& r) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const bool sign = (bits >> 63) != 0;
  const std::uint64_t field = (bits >> 52) & 0x7ff;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if ((bits << 1) == 0) {
    r = DigitRecord{false, 0, 0, nullptr};
    return true;
  }
  if (field != 0x7ff) return false;
  const char* marker;
  if (fraction == 0) {
    marker = "1#INF";
  } else if (bits == 0xfff8000000000000u) {
    marker = "1#IND";
  } else if ((fraction >> 51) != 0) {
    marker = "1#QNAN";
  } else {
    marker = "1#SNAN";
  }
  r = DigitRecord{sign, 1, 0, marker};
  return true;
}

}  // namespace

bool digit_record_fast(double v, DigitRecord& r) { return fast_record(decompose(v), r); }

void digit_record_exact(double v, DigitRecord& r) { exact_record(decompose(v), r); }

void digit_record(double v, DigitRecord& r) {
  if (special_record(v, r)) return;
  const Scaled s = decompose(v);
  if (!testing::force_exact && fast_record(s, r)) return;
  exact_record(s, r);
}

std::size_t record_text(const DigitRecord& r, char* out) {
  if (r.marker != nullptr) {
    const std::size_t n = std::strlen(r.marker);
    std::memcpy(out, r.marker, n);
    return n;
  }
  if (r.digits == 0) {
    out[0] = '0';
    return 1;
  }
  std::uint64_t d = r.digits;
  std::size_t n = 17;
  while (d % 10 == 0) {
    d /= 10;
    --n;
  }
  for (std::size_t i = n; i > 0; --i) {
    out[i - 1] = static_cast<char>('0' + d % 10);
    d /= 10;
  }
  return n;
}

}  // namespace numtext
