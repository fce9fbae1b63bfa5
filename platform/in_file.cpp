/*
 * Keeps an InFile's buffer pointers and end flags in step: readers take bytes from pos up to end
 * and call refill there; once at_end is set, each later refill returns false with pos equal to
 * end.
 */
#include "platform/in_file.h"

namespace platform {

bool open_input(InFile& in, const char* name) {
  const sys::Handle h = sys::open_for_reading(name);
  if (h == sys::kNoHandle) return false;
  in.handle = h;
  in.at_end = false;
  in.read_error = false;
  in.pos = in.buf;
  in.end = in.buf;
  return true;
}

bool refill(InFile& in) {
  in.pos = in.buf;
  in.end = in.buf;
  // Memory input has no handle, so its first refill ends it.
  if (in.handle == sys::kNoHandle || in.at_end) {
    in.at_end = true;
    return false;
  }
  const std::ptrdiff_t got = sys::read_some(in.handle, in.buf, sizeof in.buf);
  if (got > 0) {
    in.end = in.buf + got;
    return true;
  }
  if (got < 0) in.read_error = true;
  in.at_end = true;
  return false;
}

void attach_memory(InFile& in, const unsigned char* data, std::size_t size) {
  in.handle = sys::kNoHandle;
  in.at_end = false;
  in.read_error = false;
  in.pos = data;
  in.end = data + size;
}

void close_input(InFile& in) {
  if (in.handle != sys::kNoHandle) sys::close(in.handle);
  in.handle = sys::kNoHandle;
  in.at_end = true;
  in.pos = in.end;
}

}  // namespace platform
