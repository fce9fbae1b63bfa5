// Names are read as sh reads a word: what a desktop terminal gives for a
// dropped file ('/home/anna/My Data.txt' ) is the file's name. The blank
// after it may pass the name on: the terminal's extra line end (VEOL) is
// the blank while it is wanted.
#include "platform/name_words.h"

#include <termios.h>
#include <unistd.h>

#include "platform/posix/terminal_hold.h"

namespace platform::words {
namespace {

bool g_passing;  // whether the blank is the terminal's extra line end now

}  // namespace

Rules system_rules() { return Rules::kPosix; }

void pass_on_at_blanks(bool on) {
  if (!on) {
    if (g_passing) term::release();
    g_passing = false;
    return;
  }
  struct termios saved;
  if (g_passing || ::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  // Only a terminal in line mode whose extra line end is free; in the
  // background the terminal's mode is the shell's, and is left alone.
  if ((saved.c_lflag & ICANON) == 0 || saved.c_cc[VEOL] != _POSIX_VDISABLE) return;
  if (::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) return;
  struct termios mode = saved;
  mode.c_cc[VEOL] = ' ';
  g_passing = true;
  term::hold(STDIN_FILENO, saved, mode);
}

}  // namespace platform::words
