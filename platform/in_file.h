// The input file, opened for reading in binary mode and read through a buffer.
#pragma once
#include <cstddef>

#include "platform/system_io.h"

namespace platform {

// Bytes fetched from the file per read() call.
inline constexpr std::size_t kInBufferSize = 1 << 16;

struct InFile {
  sys::Handle handle = sys::kNoHandle;  // none: no file behind the buffer (memory input only)
  bool at_end = false;      // the file has given its last byte
  bool read_error = false;  // a read() failed; seen by readers as the end
  const unsigned char* pos = nullptr;  // next unread byte
  const unsigned char* end = nullptr;  // one past the last buffered byte
  unsigned char buf[kInBufferSize];
};

// Opens an existing file for reading; a directory counts as a failed open.
// Returns false (and leaves `in` closed) on any failure.
bool open_input(InFile& in, const char* name);

// Reads the next block into the buffer. Returns false at the end of the file
// or on a read error (which also sets read_error); pos == end then.
bool refill(InFile& in);

// Points `in` at bytes in memory, with no file behind them (for tests and
// benchmarks of the readers).
void attach_memory(InFile& in, const unsigned char* data, std::size_t size);

// Closes the file behind `in`, if any (the program itself never does; tests
// and benchmarks open many).
void close_input(InFile& in);

}  // namespace platform
