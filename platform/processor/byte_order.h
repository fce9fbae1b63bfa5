// Words of characters: eight bytes of text taken as one 64-bit number whose
// lowest byte is the first character, on every processor. The number reading
// and rendering work on such words (a digit test of eight bytes at once, the
// digits of a field laid out in one word), with arithmetic that counts the
// first character as the lowest byte. On a little-endian processor that is
// how the bytes lie in memory, and a word is a plain copy of them; on a
// big-endian one (s390x) the copy is reversed, which the processor does in
// its load or store itself.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

namespace platform {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "a processor whose byte order is neither little- nor big-endian");

// The byte order of w reversed: byte i becomes byte 7 - i.
constexpr std::uint64_t reversed_bytes(std::uint64_t w) { return __builtin_bswap64(w); }

// The eight characters at p as a word, the first in the lowest byte.
inline std::uint64_t load_chars(const void* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = reversed_bytes(w);
  return w;
}

// A word of characters stored at p as eight characters, its lowest byte first.
inline void store_chars(void* p, std::uint64_t w) {
  if constexpr (std::endian::native == std::endian::big) w = reversed_bytes(w);
  std::memcpy(p, &w, sizeof w);
}

}  // namespace platform
