#include "platform/processor/double_arithmetic.h"

#include <bit>
#include <cassert>

namespace platform {

double subnormal_quotient(double x, std::int32_t n) {
  assert(n > 0);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t field = bits >> 52 & 0x7FF;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  assert(field != 0x7FF);
  // |x| = m 2^(s - 1074) with whole m and s >= 0, so X = |x| 2^1074 = m 2^s
  // counts least subnormals, and the quotient's count is X / n rounded.
  const std::uint64_t m = field == 0 ? fraction : fraction | std::uint64_t{1} << 52;
  const int s = field == 0 ? 0 : static_cast<int>(field) - 1;
  // The quotient is at most 2^-1022, so X / n <= 2^52: X <= 2^52 n < 2^83,
  // and m >= 2^52 for a normal x keeps s below 31. X = high 2^64 + low.
  assert(s < 31);
  const std::uint64_t low = m << s;
  const std::uint64_t high = (m >> 1) >> (63 - s);  // m >> (64 - s), and 0 for s = 0
  // Long division by 32-bit digits: high < n (as X / n < 2^64), and each
  // step divides a number below n 2^32 < 2^63.
  const std::uint64_t d = static_cast<std::uint64_t>(n);
  assert(high < d);
  std::uint64_t part = high << 32 | low >> 32;
  const std::uint64_t q1 = part / d;
  part = (part % d) << 32 | (low & 0xFFFFFFFFu);
  const std::uint64_t q0 = part / d;
  const std::uint64_t r = part % d;
  std::uint64_t count = q1 << 32 | q0;
  // The nearest count, a remainder of exactly half the divisor to the even one.
  if (2 * r > d || (2 * r == d && (count & 1) != 0)) ++count;
  assert(count <= std::uint64_t{1} << 52);
  // A count of 2^52 is the least normal double's pattern.
  return std::bit_cast<double>(count | (bits & std::uint64_t{1} << 63));
}

}  // namespace platform
