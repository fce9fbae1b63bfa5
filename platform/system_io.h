// The operating system's files and standard streams, as the buffered
// streams of the program use them: handles, whole reads and writes, opens.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform::sys {

// A file descriptor, or a Windows handle, held as an integer.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

Handle standard_input();
Handle standard_output();

// Whether `h` is a terminal (a console): someone typing and reading.
bool is_console(Handle h);

// Reads up to `size` bytes; returns how many, 0 at the end of the data, -1
// when the read failed. An interrupted read is tried again. Text typed at a
// Windows console arrives as UTF-8, whatever the console's code page.
std::ptrdiff_t read_some(Handle h, void* buf, std::size_t size);

// Writes up to `size` bytes; returns how many, or -1 when the write failed.
// An interrupted write is tried again.
std::ptrdiff_t write_some(Handle h, const void* buf, std::size_t size);

// Opens an existing file for reading only, with every byte as stored; a
// directory does not open. Others may read and write it meanwhile. On
// Windows a name's bytes are read as UTF-8 where they are well-formed UTF-8
// beyond ASCII, in the console's (or without one the ANSI) code page
// otherwise, and a path of any length opens.
Handle open_for_reading(const char* name);

// Opens a file for writing only, created when missing and emptied when it
// exists. Others may read and write it meanwhile.
Handle create_for_writing(const char* name);

void close(Handle h);

}  // namespace platform::sys
