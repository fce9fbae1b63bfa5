// Text crossing between the program's bytes and the system's wide
// characters: UTF-8 read and written, UTF-16 as Windows holds names and
// console text. Plain data in and out, so it is tested on every build.
#pragma once
#include <cstddef>

namespace platform::utf {

// Whether `bytes` are well-formed UTF-8 holding at least one byte above 127:
// text that can only have been meant as UTF-8 (plain ASCII reads the same
// in every code page).
bool is_utf8_beyond_ascii(const char* bytes, std::size_t size);

// The length of a sequence at the end of `bytes` that is cut short but
// well-formed as far as it goes (0 to 3): what the next piece of text may
// complete.
std::size_t cut_utf8_tail(const char* bytes, std::size_t size);

// Decodes well-formed UTF-8 into UTF-16. Returns the number of units
// written, or kNotDecoded when the bytes are not well-formed UTF-8 or the
// units would not fit in `capacity`.
inline constexpr std::size_t kNotDecoded = static_cast<std::size_t>(-1);
std::size_t utf8_to_utf16(const char* bytes, std::size_t size, char16_t* out, std::size_t capacity);

// Encodes UTF-16 as UTF-8; a surrogate without its partner becomes U+FFFD.
// `out` needs room for 3 bytes a unit. Returns the number of bytes written.
std::size_t utf16_to_utf8(const char16_t* units, std::size_t size, char* out);

}  // namespace platform::utf
