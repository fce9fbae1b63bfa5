/*
 * Builds the 17-digit record of any double out of line. Zeros and non-finite values are settled
 * from their bits first. The 128-bit fast path runs next, and big-integer division handles what it
 * is unsure of, or everything when forced. exact_record forms y as num / den, divides to get
 * floor(y), then compares twice the remainder with den to learn whether the fraction reaches one
 * half. record_text prints the record's digits or its marker.
 */
#include "numtext/digit_record.h"

#include <cassert>
#include <cstring>

#include "numtext/big_uint.h"

namespace numtext {

namespace {

using record_detail::Scaled;

void exact_record(const Scaled& s, DigitRecord& r) {
  // y = m * 2^(e+p) * 5^p = num / den.
  big::Uint num;
  big::Uint den;
  big::set(num, s.m);
  big::set(den, 1);
  const int two = s.e + s.p;
  // Each negative power goes into the denominator instead, so num and den both stay whole numbers.
  if (s.p >= 0) big::mul_pow5(num, s.p); else big::mul_pow5(den, -s.p);
  if (two >= 0) big::shift_left(num, two); else big::shift_left(den, -two);
  // q < 10^18 < 2^60.
  constexpr int kQuotientBits = 60;
  static_assert(10 * kRecordHigh <= std::uint64_t{1} << kQuotientBits);
  const std::uint64_t q = big::divide(num, den, kQuotientBits);
  big::shift_left(num, 1);  // 2 * remainder against den
  record_detail::finish(s, q, big::compare(num, den) >= 0, r);
}

bool special_record(double v, DigitRecord& r) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const bool sign = (bits >> 63) != 0;
  const std::uint64_t field = (bits >> 52) & 0x7ff;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // Shifting out the sign leaves zero only for +0 and -0, and both give the unsigned zero record.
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

void digit_record_exact(double v, DigitRecord& r) { exact_record(record_detail::decompose(v), r); }

void digit_record_slow(double v, DigitRecord& r) {
  if (special_record(v, r)) return;
  const Scaled s = record_detail::decompose(v);
  if (!testing::force_exact && record_detail::fast_record(s, r)) return;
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
  // digits lies in [10^16, 10^17), so it has 17 digits. Each trailing zero dropped cuts one, so
  // 12500000000000000 gives n = 3 and "125".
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
