// The real-number conversions: a double's digit record laid out in exponent
// form ("e") or general form ("g"), right-aligned in a field.
#pragma once
#include <cstddef>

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

// "%14.7e" of v: 14 characters, 15 for a negative value. out needs 16 bytes.
std::size_t render_e(double v, char* out);

// "%14.5g" of v: 14 characters. out needs 16 bytes.
std::size_t render_g(double v, char* out);

}  // namespace numtext
