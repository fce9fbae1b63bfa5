// The console's text as characters, whatever its code pages: what is typed
// reaches the program as UTF-8, and what the program writes is shown as the
// characters its bytes stand for (names::decode), so a name typed at the
// console is shown as typed.
#pragma once
#include <windows.h>

#include <cstddef>

namespace platform::console {

// Reads typed text as UTF-8, up to `size` bytes; 0 when the read gave no
// text, -1 when it failed. A character never splits between two reads'
// worth of ReadConsoleW: its bytes wait for the next call.
std::ptrdiff_t read_text(HANDLE console, void* buf, std::size_t size);

// Shows `size` bytes; returns size, or -1 when the console took no more.
// A UTF-8 sequence cut at the end waits for the rest, in the next call.
std::ptrdiff_t write_text(HANDLE console, const void* buf, std::size_t size);

}  // namespace platform::console
