/*
 * Fills an OutStream's buffer with translated text and hands it to the system in order; put writes
 * out the buffer when fewer than two bytes remain, and a failed write marks the stream failed,
 * drops what it held and makes every later put and flush return false.
 */
#include "platform/out_stream.h"

#include <cstring>

namespace platform {

void attach_stdout(OutStream& out) {
  out.handle = sys::standard_output();
  out.immediate = sys::is_console(out.handle);
  out.failed = false;
  out.len = 0;
  out.capacity = kConsoleBufferSize;
}

bool open_output(OutStream& out, const char* name) {
  const sys::Handle h = sys::create_for_writing(name);
  if (h == sys::kNoHandle) return false;
  out.handle = h;
  out.immediate = false;
  out.failed = false;
  out.len = 0;
  out.capacity = kFileBufferSize;
  return true;
}

bool flush(OutStream& out) {
  if (out.failed) return false;
  std::size_t done = 0;
  while (done < out.len) {
    // write_some may take only part of the bytes; the loop goes on from where it stopped.
    const std::ptrdiff_t n = sys::write_some(out.handle, out.buf + done, out.len - done);
    if (n <= 0) {
      out.failed = true;
      out.len = 0;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  out.len = 0;
  return true;
}

void close_output(OutStream& out) {
  if (out.handle != sys::kNoHandle) sys::close(out.handle);
  out.handle = sys::kNoHandle;
  out.len = 0;
}

bool put(OutStream& out, const char* text, std::size_t size) {
  if (out.failed) return false;
  const char* p = text;
  const char* const stop = text + size;
  while (p < stop) {
    // Room for the longest translated byte, CR LF.
    if (out.capacity - out.len < 2 && !flush(out)) return false;
    // One byte is kept back so that an LF found in the span still has room for its CR LF pair;
    // with capacity 4096 and len 4000, room is 95.
    const std::size_t room = out.capacity - out.len - 1;
    const std::size_t want = static_cast<std::size_t>(stop - p);
    const std::size_t span = want < room ? want : room;
    const void* lf = std::memchr(p, '\n', span);
    const std::size_t plain = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : span;
    std::memcpy(out.buf + out.len, p, plain);
    out.len += plain;
    p += plain;
    if (lf) {
      out.buf[out.len++] = '\r';
      out.buf[out.len++] = '\n';
      ++p;
    }
  }
  return true;
}

}  // namespace platform
