// The key wait reads the process's terminal, /dev/tty, whatever standard
// input is, in a mode without line input, echo or signal keys. The bytes of
// one key are gathered and mapped by scan_key.
//
// The terminal is never left in the wait's mode (term::hold): a signal that
// ends the process puts the saved mode back first; one that stops it puts
// the saved mode back while it is stopped, and the wait's mode returns when
// it is continued in the foreground.
#include "platform/key_wait.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/posix/key_sequence.h"
#include "platform/posix/terminal_hold.h"

namespace platform {
namespace {

// How long a byte after the first may take to count as part of the same
// key. Terminals send a key's sequence in one write; 100 ms also covers
// slow links.
constexpr int kSequenceWaitMs = 100;
constexpr int kNone = -1;    // no byte arrived in time
constexpr int kFailed = -2;  // the read failed or the terminal closed

int g_tty = -1;
bool g_opened;

// The next byte, waiting at most `wait_ms` (negative: as long as it takes).
int next_byte(int wait_ms) {
  for (;;) {
    if (wait_ms >= 0) {
      struct pollfd p = {g_tty, POLLIN, 0};
      int ready = ::poll(&p, 1, wait_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return kNone;
      if (ready < 0) return kFailed;
    }
    unsigned char b;
    ssize_t got = ::read(g_tty, &b, 1);
    if (got == 1) return b;
    if (got < 0 && errno == EINTR) continue;
    return kFailed;
  }
}

// Reads one key byte by byte, so that nothing after its last byte is taken
// from the terminal.
int read_key() {
  unsigned char seq[keys::kLongestSequence];
  std::size_t size = 0;
  for (;;) {
    const int b = next_byte(size == 0 ? -1 : kSequenceWaitMs);
    if (b == kFailed) return -1;
    if (b != kNone) seq[size++] = static_cast<unsigned char>(b);
    const bool more_may_come = b != kNone && size < keys::kLongestSequence;
    const keys::KeyScan scan = keys::scan_key(seq, size, more_may_come);
    if (scan.status == keys::Scan::kKey) return scan.result;
    if (scan.status == keys::Scan::kPassOver) {
      // What followed the passed-over bytes begins the next key.
      std::size_t rest = 0;
      for (std::size_t i = scan.used; i < size; ++i) seq[rest++] = seq[i];
      size = rest;
    }
  }
}

}  // namespace

int wait_for_key() {
  if (!g_opened) {
    g_opened = true;
    g_tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  struct termios saved;
  if (g_tty < 0 || ::tcgetattr(g_tty, &saved) != 0) return -1;

  struct termios raw = saved;
  raw.c_iflag = 0;  // no CR or LF mapping, no flow control, no parity marks
  raw.c_lflag = 0;  // no line input, no echo, no signal keys
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  const int key = term::hold(g_tty, saved, raw) ? read_key() : -1;
  term::release();
  return key;
}

}  // namespace platform
