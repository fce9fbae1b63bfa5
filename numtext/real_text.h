// The real-number conversions: a double's digit record laid out in exponent
// form ("e") or general form ("g"), right-aligned in a field.
#pragma once
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "numtext/digit_record.h"

namespace numtext {

// Precisions beyond kMaxPrecision are taken as kMaxPrecision: the record has
// no more digits. The longest unaligned text: "-", 17 digits, "." and "e+000"
// (24), or "-0.000" and 16 digits (22).
inline constexpr int kMaxPrecision = 16;
inline constexpr std::size_t kMaxRealText = 24;

// Text of `r` in exponent form with `precision` digits after the point,
// right-aligned in `width` columns (a longer text is written whole). out needs
// max(width, kMaxRealText) bytes. Returns the length.
std::size_t exponent_text(const DigitRecord& r, int precision, std::size_t width, char* out);

// Text of `r` in general form with at most `precision` significant digits
// (0 counts as 1), right-aligned like exponent_text. Returns the length.
std::size_t general_text(const DigitRecord& r, int precision, std::size_t width, char* out);

// "%14.7e" of r, the same text as exponent_text(r, 7, 14, out) by a layout
// made for it: 14 characters, 15 for a negative value. out needs 16 bytes.
std::size_t exponent_14_7(const DigitRecord& r, char* out);

// "%14.5g" of r, the same text as general_text(r, 5, 14, out) by a layout
// made for it: 14 characters. out needs 16 bytes.
std::size_t general_14_5(const DigitRecord& r, char* out);

// "%14.7e" of v: 14 characters, 15 for a negative value. out needs 16 bytes.
std::size_t render_e(double v, char* out);

// "%14.5g" of v: 14 characters. out needs 16 bytes.
std::size_t render_g(double v, char* out);

// Texts built in 64-bit words: byte i of a word is the character at i.
static_assert(std::endian::native == std::endian::little);

// The eight decimal digits of w < 10^8, leading zeros included, as a word of
// characters, the most significant digit in the lowest byte. The halves,
// quarters and single digits are split in parallel lanes of one word.
constexpr std::uint64_t eight_digits(std::uint32_t w) {
  assert(w < 100'000'000);
  // 32-bit lanes: w / 10^4 in the low lane, w % 10^4 in the high one.
  const std::uint32_t high = w / 10000;
  std::uint64_t v = high | static_cast<std::uint64_t>(w - high * 10000) << 32;
  // Each lane x < 10^4 into x / 100 and x % 100 (16-bit lanes). For
  // x < 10^4, floor(x * 10486 / 2^20) = floor(x / 100): 10486 / 2^20 exceeds
  // 1/100 by less than 2.3e-7 per unit, under 0.0023 in all, and x / 100 has
  // a fraction of at most 0.99. x * 10486 < 2^27 stays inside its lane.
  std::uint64_t q = (v * 10486 >> 20) & 0x0000007f0000007fu;
  v = q | (v - q * 100) << 16;
  // Each 16-bit lane x < 100 into x / 10 and x % 10 (8-bit lanes):
  // 103 / 2^10 exceeds 1/10 by less than 5.9e-4 per unit, under 0.059 in
  // all, and x / 10 has a fraction of at most 0.9; x * 103 < 2^14.
  q = (v * 103 >> 10) & 0x000f000f000f000fu;
  v = q | (v - q * 10) << 8;
  return v | 0x3030303030303030u;
}

}  // namespace numtext
