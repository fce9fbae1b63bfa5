// A terminal mode held for a while, never left in force behind the process:
// a signal that ends it puts the terminal's own mode back first; one that
// stops it puts that mode back while it is stopped, and the held mode
// returns when it is continued in the foreground.
#pragma once
#include <termios.h>

namespace platform::term {

// Puts `mode` in force on the terminal `fd`, whose mode is `saved` now, and
// guards it until release(). Signals the process was started to ignore stay
// ignored. Input typed ahead is kept. Returns false when the mode could not
// be set; release() is still due.
bool hold(int fd, const struct termios& saved, const struct termios& mode);

// Puts the saved mode back, and the signals' handling as it was.
void release();

}  // namespace platform::term
