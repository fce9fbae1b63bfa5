#include "platform/posix/terminal_hold.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace platform::term {
namespace {

int g_fd = -1;
struct termios g_saved;  // the terminal's mode before the hold
struct termios g_held;   // the mode held
// Set while the held mode is meant to be in force, from just before it is
// first set until the saved mode is back for good.
volatile std::sig_atomic_t g_holding;

// The signals guarded: those that end the process, those that stop it, and
// the one that continues it.
constexpr int kGuarded[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};
struct sigaction g_previous[sizeof kGuarded / sizeof kGuarded[0]];

bool in_foreground() { return ::tcgetpgrp(g_fd) == ::getpgrp(); }

void set_mode(const struct termios& mode) {
  while (::tcsetattr(g_fd, TCSANOW, &mode) != 0 && errno == EINTR) {
  }
}

void install(int sig);

void end_as_signalled(int sig) {
  const int saved_errno = errno;
  if (g_holding) set_mode(g_saved);
  ::signal(sig, SIG_DFL);
  ::raise(sig);  // delivered as the handler returns
  errno = saved_errno;
}

// Stops as the signal would, with the saved mode in force while stopped.
// In the background the terminal's mode is the shell's, and is left alone.
void stop_as_signalled(int sig) {
  const int saved_errno = errno;
  if (g_holding && in_foreground()) set_mode(g_saved);
  ::signal(sig, SIG_DFL);
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);  // stops here until continued
  ::sigprocmask(SIG_BLOCK, &only, nullptr);
  install(sig);
  if (g_holding && in_foreground()) set_mode(g_held);
  errno = saved_errno;
}

// Continued, also after a stop that could not be caught: the shell may have
// put its own mode back, so the held mode is set again.
void resume_holding(int) {
  const int saved_errno = errno;
  if (g_holding && in_foreground()) set_mode(g_held);
  errno = saved_errno;
}

void install(int sig) {
  struct sigaction act = {};
  switch (sig) {
    case SIGTSTP: case SIGTTIN: case SIGTTOU:
      act.sa_handler = stop_as_signalled;
      break;
    case SIGCONT:
      act.sa_handler = resume_holding;
      break;
    default:
      act.sa_handler = end_as_signalled;
  }
  act.sa_flags = SA_RESTART;
  // No handler of the hold interrupts another; while one runs, setting the
  // mode from the background is not stopped by SIGTTOU.
  ::sigemptyset(&act.sa_mask);
  for (int s : kGuarded) ::sigaddset(&act.sa_mask, s);
  ::sigaction(sig, &act, nullptr);
}

}  // namespace

bool hold(int fd, const struct termios& saved, const struct termios& mode) {
  g_fd = fd;
  g_saved = saved;
  g_held = mode;
  for (std::size_t n = 0; n < sizeof kGuarded / sizeof kGuarded[0]; ++n) {
    ::sigaction(kGuarded[n], nullptr, &g_previous[n]);
    if (g_previous[n].sa_handler != SIG_IGN) install(kGuarded[n]);
  }
  // Marked before the change: a signal that arrives as soon as the new mode
  // is in force, before the next statement runs, must still put it back.
  // Restoring the saved mode when the change did not happen is harmless.
  g_holding = 1;
  int set;
  while ((set = ::tcsetattr(g_fd, TCSANOW, &g_held)) != 0 && errno == EINTR) {
  }
  return set == 0;
}

void release() {
  set_mode(g_saved);
  g_holding = 0;
  for (std::size_t n = 0; n < sizeof kGuarded / sizeof kGuarded[0]; ++n) {
    ::sigaction(kGuarded[n], &g_previous[n], nullptr);
  }
}

}  // namespace platform::term
