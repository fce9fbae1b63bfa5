// 64 x 64 -> 128-bit products, the one place that knows how the compiler
// makes them: with its own 128-bit integer where it has one (64-bit GCC and
// clang), otherwise from four 32 x 32 -> 64-bit products of the operands'
// halves (32-bit processors, MSVC). PLAVENOR_PORTABLE_MULTIPLY takes the
// halves everywhere, so that a 64-bit build tests them too.
#pragma once
#include <cassert>
#include <cstdint>

#if defined(__SIZEOF_INT128__) && !defined(PLAVENOR_PORTABLE_MULTIPLY)
#define PLAVENOR_NATIVE_WIDE_MULTIPLY 1
#endif

namespace platform {

// A 128-bit value: high * 2^64 + low.
struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

// a * b from the products of 32-bit halves. With a = a1 2^32 + a0 and
// b = b1 2^32 + b0, each partial product is below 2^64; `cross` sums the
// top half of a0 b0 and the bottom halves of a0 b1 and a1 b0, each below
// 2^32, so it stays below 3 * 2^32 and never wraps.
constexpr Wide multiply_by_halves(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kHalf = 0xFFFFFFFFu;
  const std::uint64_t a0 = a & kHalf;
  const std::uint64_t a1 = a >> 32;
  const std::uint64_t b0 = b & kHalf;
  const std::uint64_t b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0;
  const std::uint64_t p01 = a0 * b1;
  const std::uint64_t p10 = a1 * b0;
  const std::uint64_t p11 = a1 * b1;
  const std::uint64_t cross = (p00 >> 32) + (p01 & kHalf) + (p10 & kHalf);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (cross >> 32), (cross << 32) | (p00 & kHalf)};
}

// a * b, exactly.
inline Wide multiply(std::uint64_t a, std::uint64_t b) {
#ifdef PLAVENOR_NATIVE_WIDE_MULTIPLY
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  return multiply_by_halves(a, b);
#endif
}

// The top 64 bits of a * b.
inline std::uint64_t multiply_high(std::uint64_t a, std::uint64_t b) { return multiply(a, b).high; }

// w + word. The caller sees that it fits 128 bits; a product and one word
// always do: (2^64 - 1)^2 + 2^64 - 1 = 2^128 - 2^64.
inline Wide add(Wide w, std::uint64_t word) {
  const std::uint64_t low = w.low + word;
  return {w.high + (low < word ? 1u : 0u), low};
}

// The 64 bits of w from bit `shift` up, for 0 < shift < 64.
inline std::uint64_t bits_from(Wide w, int shift) {
  assert(shift > 0 && shift < 64);
#ifdef PLAVENOR_NATIVE_WIDE_MULTIPLY
  // One double shift: shift & 63 is shift, said so.
  const unsigned __int128 v = static_cast<unsigned __int128>(w.high) << 64 | w.low;
  return static_cast<std::uint64_t>(v >> (shift & 63));
#else
  return (w.high << (64 - shift)) | (w.low >> shift);
#endif
}

}  // namespace platform
