// The characters that a name's bytes, or a message's, stand for.
#pragma once
#include <cstddef>

namespace platform::names {

// Decodes `bytes` into UTF-16: well-formed UTF-8 holding a byte above 127
// as UTF-8 (text typed at the console reaches the program so, and Notepad
// saves so); any other bytes in the console's input code page when the
// process has a console (cmd's echo writes pipes in it), and in the ANSI
// code page when it has none. Returns the number of units written, or
// utf::kNotDecoded when they would not fit in `capacity`.
std::size_t decode(const char* bytes, std::size_t size, char16_t* out, std::size_t capacity);

}  // namespace platform::names
