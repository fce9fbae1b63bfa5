// The program's arithmetic on doubles: sums, differences and quotients, each
// the double nearest to the exact result (ties to even), as one IEEE double
// operation gives it, on every processor.
//
// Elsewhere each is the plain operation. The x87 unit (see fpu.h), its
// precision set to 53 bits at start-up, gives a result with the right 53
// bits but keeps it with a wider exponent until it is stored as a double:
// a sum past the largest double stays finite in a register, so that
// 1e308 + 1e308 - 1e308 would come out as 1e308, not infinity. There each
// result is stored to memory as a double, which takes it to infinity as a
// double operation would. Rounding to 53 bits and then storing rounds twice
// only where the result is subnormal, with fewer bits: a sum or a difference
// there is exact (its operands, and so the result, are whole multiples of
// the least subnormal), but a quotient is not, and quotient() works such a
// quotient out from whole numbers instead.
#pragma once
#include <cstdint>

#include "platform/processor/fpu.h"

namespace platform {

// x as a double stored in memory: on the x87 unit, its exponent taken into a
// double's range; elsewhere x as it is, at no cost.
inline double stored(double x) {
#ifdef PLAVENOR_X87_DOUBLES
  __asm__("" : "+m"(x));
#endif
  return x;
}

inline double sum(double a, double b) { return stored(a + b); }

inline double difference(double a, double b) { return stored(a - b); }

// x / n for a finite x and a whole number 1 <= n < 2^31 whose quotient lies
// at or below the least normal double, 2^-1022, in magnitude: the nearest
// multiple of the least subnormal, ties to the even one, from whole numbers
// alone.
double subnormal_quotient(double x, std::int32_t n);

// x / n, n a count from 0 to 2^31 - 1 (as a double, exactly).
inline double quotient(double x, std::int32_t n) {
  const double q = stored(x / static_cast<double>(n));
#ifdef PLAVENOR_X87_DOUBLES
  // A quotient below 2^-1022 may have been rounded twice, and so may one
  // of 2^-1022 itself: a quotient just below 2^-1022 - 2^-1075, the point
  // halfway to the largest subnormal, reaches that point at 53 bits and
  // goes on to 2^-1022. An infinite x or a NaN gives none of these.
  if (q <= 0x1p-1022 && q >= -0x1p-1022 && x != 0 && n > 0) return subnormal_quotient(x, n);
#endif
  return q;
}

}  // namespace platform
