// The digit record of a double: its exact decimal value rounded half-up to 17
// significant digits, the intermediate of the real-number conversions.
#pragma once
#include "numtext/exact_switch.h"
#include <cstddef>
#include <cstdint>

namespace numtext {

inline constexpr std::uint64_t kRecordLow = 10'000'000'000'000'000u;    // 10^16
inline constexpr std::uint64_t kRecordHigh = 100'000'000'000'000'000u;  // 10^17

struct DigitRecord {
  bool negative;         // sign shown; never set for a zero
  int exponent;          // k with value = 0.d1 d2 ... * 10^k; 1 for markers
  std::uint64_t digits;  // d1..d17 as an integer in [10^16, 10^17); 0 for zero
  const char* marker;    // "1#INF", "1#IND", "1#QNAN", "1#SNAN", or nullptr
};


// The record of any double.
void digit_record(double v, DigitRecord& r);

// Finite non-zero v only. Fills r and returns true when 128-bit arithmetic
// proves the rounding decision; returns false ("unsure") otherwise.
bool digit_record_fast(double v, DigitRecord& r);

// Finite non-zero v only: the record by exact big-integer division.
void digit_record_exact(double v, DigitRecord& r);

// floor(b * log10(2)) for b in [-1074, 1023].
constexpr int floor_log10_pow2(int b) {
  // 78913 / 2^18 is below log10(2) by less than 8e-7; over |b| <= 1074 the
  // error stays under 9e-4, nearer than any non-zero b brings b*log10(2) to an
  // integer (a test checks every b of the range against exact powers).
  return (b * 78913) >> 18;
}

// The record's digits as text, trailing zeros dropped ("0" for zero), or the
// marker. Returns the length (at most 17).
std::size_t record_text(const DigitRecord& r, char* out);

}  // namespace numtext
