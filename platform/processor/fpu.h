// The floating-point unit: whether doubles are computed by the x87 unit, and
// its set-up at start-up.
#pragma once

// Doubles are computed by the x87 unit on 32-bit x86 without SSE2 arithmetic
// (Debian's i386, whose baseline has no SSE2, and 32-bit Windows). Its
// registers hold 64-bit significands and 15-bit exponents; the precision
// control rounds every result to 53 bits, but the exponent stays wide until
// a value is stored to memory as a double.
#if (defined(__i386__) || defined(__x86_64__)) && !defined(__SSE2_MATH__)
#define PLAVENOR_X87_DOUBLES 1
#endif

namespace platform {

inline constexpr bool kX87Doubles =
#ifdef PLAVENOR_X87_DOUBLES
    true;
#else
    false;
#endif

// Where doubles are computed by the x87 unit, sets its precision control to
// 53 bits and changes nothing else; elsewhere does nothing.
void set_double_precision();

}  // namespace platform
