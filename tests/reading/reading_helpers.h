// Small helpers shared by the reading tests.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/in_file.h"

namespace reading_test {

inline std::uint64_t bits_of(double d) { return std::bit_cast<std::uint64_t>(d); }
inline double from_bits(std::uint64_t b) { return std::bit_cast<double>(b); }

// A destination that no field can produce, to see whether it was written.
inline constexpr std::uint64_t kUntouched = 0x7ff8dead0000beefu;

// An in-memory input over a copy of `text`.
struct MemoryInput {
  std::string text;
  platform::InFile in;
};

inline void attach(MemoryInput& m, const std::string& text) {
  m.text = text;
  platform::attach_memory(m.in, reinterpret_cast<const unsigned char*>(m.text.data()),
                          m.text.size());
}

inline std::string left_over(const platform::InFile& in) {
  return std::string(reinterpret_cast<const char*>(in.pos), static_cast<std::size_t>(in.end - in.pos));
}

}  // namespace reading_test
