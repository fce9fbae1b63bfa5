// The real-number conversions: a double's digit record laid out in exponent
// form ("e") or general form ("g").
#pragma once
#include <cstddef>

#include "numtext/digit_record.h"

namespace numtext {

// Longest unaligned text of either conversion at precision up to
// kMaxPrecision: "-", 17 digits, ".", up to four zeros after "0." and "e+000".
inline constexpr int kMaxPrecision = 16;
inline constexpr std::size_t kMaxRealText = 32;

// Unaligned text of `r` in exponent form with `precision` digits after the
// point (taken into 0 ... kMaxPrecision). Returns its length.
std::size_t exponent_text(const DigitRecord& r, int precision, char* out);

// Unaligned text of `r` in general form with at most `precision` significant
// digits (taken into 0 ... kMaxPrecision; 0 counts as 1). Returns its length.
std::size_t general_text(const DigitRecord& r, int precision, char* out);

// Right-aligns the `len` characters at out in `width` columns (blanks in
// front); a longer text stays whole. Returns the new length.
std::size_t align_right(char* out, std::size_t len, std::size_t width);

// "%14.7e" of v: 14 characters, 15 for a negative value. out needs 16 bytes.
std::size_t render_e(double v, char* out);

// "%14.5g" of v: 14 characters. out needs 16 bytes.
std::size_t render_g(double v, char* out);

}  // namespace numtext
