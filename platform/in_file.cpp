#include "platform/in_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool open_input(InFile& in, const char* name) {
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  in.fd = fd;
  in.at_end = false;
  in.read_error = false;
  in.pos = in.buf;
  in.end = in.buf;
  return true;
}

bool refill(InFile& in) {
  in.pos = in.buf;
  in.end = in.buf;
  if (in.fd < 0 || in.at_end) {
    in.at_end = true;
    return false;
  }
  for (;;) {
    ssize_t got = ::read(in.fd, in.buf, sizeof in.buf);
    if (got > 0) {
      in.end = in.buf + got;
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) in.read_error = true;
    in.at_end = true;
    return false;
  }
}

void attach_memory(InFile& in, const unsigned char* data, std::size_t size) {
  in.fd = -1;
  in.at_end = false;
  in.read_error = false;
  in.pos = data;
  in.end = data + size;
}

}  // namespace platform
