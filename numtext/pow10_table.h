// Truncated 128-bit powers of ten for the fast digit record (generated table).
#pragma once
#include <cstdint>

namespace numtext {

// 10^p lies in [T * 2^binexp, (T + 1) * 2^binexp) with T = hi * 2^64 + lo and
// 2^127 <= T < 2^128.
struct Pow10 {
  std::uint64_t hi;
  std::uint64_t lo;
  std::int32_t binexp;
};

// The scale p = 16 - floor(b * log10(2)) for a binary exponent b in
// [-1074, 1023] lies in [-291, 340].
inline constexpr int kPow10Min = -291;
inline constexpr int kPow10Max = 340;

extern const Pow10 kPow10[kPow10Max - kPow10Min + 1];

}  // namespace numtext
