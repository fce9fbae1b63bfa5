// The one NaN the program's arithmetic makes. An invalid operation (zero
// divided by zero, an infinity less the same infinity) gives a quiet NaN
// whose pattern is the processor's: on x86 the indefinite value, sign set
// and zero payload (FFF8000000000000), which is what the program shows as
// -1.#IND; on ARM and most other processors the same without its sign.
// Every NaN the program makes is taken to the indefinite value, so that the
// texts are the same on every processor. An operation on a NaN passes that
// NaN on as it is, and the input never yields one.
#pragma once
#include <bit>
#include <cstdint>

namespace platform {

inline constexpr std::uint64_t kIndefiniteBits = 0xFFF8000000000000u;

// Whether an invalid operation gives the indefinite value by itself here.
inline constexpr bool kInvalidGivesIndefinite =
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
    true;
#else
    false;
#endif

// x, or the indefinite value when x is any NaN.
inline double indefinite_if_nan(double x) { return x != x ? std::bit_cast<double>(kIndefiniteBits) : x; }

// The result x of an operation, with a NaN it made taken to the indefinite
// value; where the processor gives that by itself, x as it is, at no cost.
inline double settled(double x) {
  if constexpr (kInvalidGivesIndefinite) {
    return x;
  } else {
    return indefinite_if_nan(x);
  }
}

}  // namespace platform
