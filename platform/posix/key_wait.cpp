// The key wait reads the process's terminal, /dev/tty, whatever standard
// input is, in a mode without line input, echo or signal keys. The bytes of
// one key are gathered and mapped by scan_key.
//
// The terminal is never left in the wait's mode: a signal that ends the
// process puts the saved mode back first; one that stops it puts the saved
// mode back while it is stopped, and the wait's mode returns when it is
// continued in the foreground.
#include "platform/key_wait.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/posix/key_sequence.h"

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
struct termios g_saved;  // the terminal's mode before the wait
struct termios g_raw;    // the wait's mode
// Set while the wait's mode is meant to be in force, from just before it is
// first set until the saved mode is back for good.
volatile std::sig_atomic_t g_waiting;

// The signals the wait handles: those that end the process, those that stop
// it, and the one that continues it.
constexpr int kGuarded[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};
struct sigaction g_previous[sizeof kGuarded / sizeof kGuarded[0]];

bool in_foreground() { return ::tcgetpgrp(g_tty) == ::getpgrp(); }

void set_mode(const struct termios& mode) {
  while (::tcsetattr(g_tty, TCSANOW, &mode) != 0 && errno == EINTR) {
  }
}

void install(int sig);

void end_as_signalled(int sig) {
  const int saved_errno = errno;
  if (g_waiting) set_mode(g_saved);
  ::signal(sig, SIG_DFL);
  ::raise(sig);  // delivered as the handler returns
  errno = saved_errno;
}

// Stops as the signal would, with the saved mode in force while stopped.
// In the background the terminal's mode is the shell's, and is left alone.
void stop_as_signalled(int sig) {
  const int saved_errno = errno;
  if (g_waiting && in_foreground()) set_mode(g_saved);
  ::signal(sig, SIG_DFL);
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);  // stops here until continued
  ::sigprocmask(SIG_BLOCK, &only, nullptr);
  install(sig);
  if (g_waiting && in_foreground()) set_mode(g_raw);
  errno = saved_errno;
}

// Continued, also after a stop that could not be caught: the shell may have
// put its own mode back, so the wait's mode is set again.
void resume_waiting(int) {
  const int saved_errno = errno;
  if (g_waiting && in_foreground()) set_mode(g_raw);
  errno = saved_errno;
}

void install(int sig) {
  struct sigaction act = {};
  switch (sig) {
    case SIGTSTP: case SIGTTIN: case SIGTTOU:
      act.sa_handler = stop_as_signalled;
      break;
    case SIGCONT:
      act.sa_handler = resume_waiting;
      break;
    default:
      act.sa_handler = end_as_signalled;
  }
  act.sa_flags = SA_RESTART;
  // No handler of the wait interrupts another; while one runs, setting the
  // mode from the background is not stopped by SIGTTOU.
  ::sigemptyset(&act.sa_mask);
  for (int s : kGuarded) ::sigaddset(&act.sa_mask, s);
  ::sigaction(sig, &act, nullptr);
}

// A signal the process was started to ignore (nohup, a background job of
// a script) stays ignored.
void guard_signals() {
  for (std::size_t n = 0; n < sizeof kGuarded / sizeof kGuarded[0]; ++n) {
    ::sigaction(kGuarded[n], nullptr, &g_previous[n]);
    if (g_previous[n].sa_handler != SIG_IGN) install(kGuarded[n]);
  }
}

void unguard_signals() {
  for (std::size_t n = 0; n < sizeof kGuarded / sizeof kGuarded[0]; ++n) {
    ::sigaction(kGuarded[n], &g_previous[n], nullptr);
  }
}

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
  if (g_tty < 0 || ::tcgetattr(g_tty, &g_saved) != 0) return -1;

  g_raw = g_saved;
  g_raw.c_iflag = 0;  // no CR or LF mapping, no flow control, no parity marks
  g_raw.c_lflag = 0;  // no line input, no echo, no signal keys
  g_raw.c_cc[VMIN] = 1;
  g_raw.c_cc[VTIME] = 0;
  guard_signals();
  // Marked before the change: a signal that arrives as soon as the new mode
  // is in force, before the next statement runs, must still put it back.
  // Restoring the saved mode when the change did not happen is harmless.
  g_waiting = 1;
  // TCSANOW keeps keys typed ahead: they count.
  int set;
  while ((set = ::tcsetattr(g_tty, TCSANOW, &g_raw)) != 0 && errno == EINTR) {
  }
  const int key = set == 0 ? read_key() : -1;
  set_mode(g_saved);
  g_waiting = 0;
  unguard_signals();
  return key;
}

}  // namespace platform
