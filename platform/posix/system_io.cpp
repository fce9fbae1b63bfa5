/*
 * Wrappers over POSIX file descriptors, where a Handle is the descriptor number: reads and writes
 * are retried when a signal interrupts them, and opening for reading turns away directories.
 */
#include "platform/system_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::sys {

Handle standard_input() { return STDIN_FILENO; }
Handle standard_output() { return STDOUT_FILENO; }

bool is_console(Handle h) { return ::isatty(static_cast<int>(h)) == 1; }

std::ptrdiff_t read_some(Handle h, void* buf, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(h), buf, size);
    // A short count, 0 at end of input, or a failure other than EINTR goes back to the caller as
    // it is.
    if (got >= 0 || errno != EINTR) return got;
  }
}

std::ptrdiff_t write_some(Handle h, const void* buf, std::size_t size) {
  for (;;) {
    const ssize_t n = ::write(static_cast<int>(h), buf, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

Handle open_for_reading(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kNoHandle;
  struct stat st;
  // open() with O_RDONLY succeeds on a directory, so fstat is what rejects one; its descriptor is
  // closed first.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kNoHandle;
  }
  return fd;
}

Handle create_for_writing(const char* name) {
  // An existing file is truncated to zero length; 0666 is narrowed by the process's umask.
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd < 0 ? kNoHandle : fd;
}

void close(Handle h) { ::close(static_cast<int>(h)); }

}  // namespace platform::sys
