// Text-mode output streams: standard output and the output file.
// Every line feed put into a stream goes out as carriage return and line feed.
#pragma once
#include <cstddef>

#include "platform/system_io.h"

namespace platform {

// Standard output goes out in blocks of 4,096 bytes when it is not a
// terminal; the output file in blocks of 64 KiB, which keeps the system
// calls per two million lines down to about a thousand.
inline constexpr std::size_t kConsoleBufferSize = 4096;
inline constexpr std::size_t kFileBufferSize = 1 << 16;

struct OutStream {
  sys::Handle handle = sys::kNoHandle;
  bool immediate = false;  // a terminal: each message is written out whole at once
  bool failed = false;     // a write failed; nothing more is written
  std::size_t len = 0;     // bytes held in buf, already translated
  std::size_t capacity = kConsoleBufferSize;  // bytes of buf in use as the buffer
  unsigned char buf[kFileBufferSize];
};

// Opens standard output: immediate when it is a terminal, buffered otherwise.
void attach_stdout(OutStream& out);

// Creates or empties `name` for writing. Returns false on any failure.
bool open_output(OutStream& out, const char* name);

// Appends bytes, translating each LF to CR LF; writes the buffer out whenever
// it fills. Returns false once the stream has failed.
bool put(OutStream& out, const char* text, std::size_t size);

// Writes out everything held in the buffer. Returns false if the stream has
// failed, now or earlier.
bool flush(OutStream& out);

// Closes the file behind `out`, without writing out what the buffer holds
// (the program itself never does; tests and benchmarks open many).
void close_output(OutStream& out);

// Ends a message: an immediate stream writes it out now.
inline bool end_message(OutStream& out) { return out.immediate ? flush(out) : !out.failed; }

}  // namespace platform
