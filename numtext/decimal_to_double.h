// The number conversion: the text of a valid number field to a double.
// Nearest double; exactly halfway goes toward zero; sign applied last. The
// result is built from bits and never depends on the FPU's modes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "numtext/field_scan.h"

namespace numtext {

namespace testing {
// When set, every conversion takes the exact big-integer path.
extern bool force_exact;
}  // namespace testing

// Fast path for w * 10^q with 1 <= w < 10^19: true and the magnitude's bits
// when they are certain, false ("unsure") otherwise.
bool fast_decimal_bits(std::uint64_t w, std::int64_t q, std::uint64_t& bits);

// The value of a scanned valid field whose text is [text, text + len).
double field_value(const FieldScan& s, const unsigned char* text, std::size_t len);

// The value of a whole valid field text (scanned here first).
double decimal_to_double(const unsigned char* text, std::size_t len);

}  // namespace numtext
