// The exact decimal-to-double path: decides every case with big integers.
#pragma once
#include <cstddef>
#include <cstdint>

namespace numtext {

// The bits of the double nearest to the magnitude of the valid field text
// [text, text + len) (its sign is ignored); exactly halfway goes toward zero,
// and so does the point halfway between the largest double and 2^1024.
std::uint64_t exact_decimal_bits(const unsigned char* text, std::size_t len);

}  // namespace numtext
