#include "platform/console_in.h"

#include "platform/system_io.h"

namespace platform {
namespace {

// Standard input as the name reads see it: carriage return and line feed
// arrive as one line feed, and Ctrl-Z ends the data of the read in progress.
struct StdIn {
  unsigned char buf[4096];
  std::size_t pos;
  std::size_t len;
  bool ended;          // end of input, for good
  bool terminal_known;
  bool terminal;
};

StdIn g_in;

constexpr int kEnd = -1;
constexpr unsigned char kCtrlZ = 0x1A;

bool on_terminal() {
  if (!g_in.terminal_known) {
    g_in.terminal = sys::is_console(sys::standard_input());
    g_in.terminal_known = true;
  }
  return g_in.terminal;
}

// Reads the next block after the first `keep` bytes of the buffer, which
// stay; returns false (and leaves those bytes) at the end of input, which
// also ends the read in progress. From a file or a pipe the end is for
// good; at a terminal, the end typed there (Ctrl-D, the console's Ctrl-Z)
// ends only the read in progress, and the next read waits again.
bool fill(bool& read_ended, std::size_t keep = 0) {
  g_in.pos = 0;
  g_in.len = keep;
  if (g_in.ended) return false;
  const std::ptrdiff_t got = sys::read_some(sys::standard_input(), g_in.buf + keep, sizeof g_in.buf - keep);
  if (got > 0) {
    g_in.len = keep + static_cast<std::size_t>(got);
    return true;
  }
  read_ended = true;
  if (got < 0 || !on_terminal()) g_in.ended = true;
  return false;
}

// Drops the rest of the current line of terminal input, its line feed included.
void drop_rest_of_line(bool& read_ended) {
  for (;;) {
    if (g_in.pos == g_in.len && !fill(read_ended)) return;
    if (g_in.buf[g_in.pos++] == '\n') return;
  }
}

// The next character after text-mode translation, without taking it.
// Returns kEnd at the end of the data of this read.
int peek(bool& read_ended) {
  if (read_ended) return kEnd;
  if (g_in.pos == g_in.len && !fill(read_ended)) return kEnd;
  unsigned char c = g_in.buf[g_in.pos];
  if (c == kCtrlZ) {
    ++g_in.pos;
    if (on_terminal()) {
      drop_rest_of_line(read_ended);
    } else {
      g_in.ended = true;  // what is left of the input is never read
      g_in.pos = g_in.len;
    }
    read_ended = true;
    return kEnd;
  }
  if (c == '\r') {
    // A carriage return directly before a line feed is dropped.
    if (g_in.pos + 1 == g_in.len) {
      // The pair may straddle two blocks: look into the next one.
      g_in.buf[0] = '\r';
      fill(read_ended, 1);
    }
    if (g_in.pos + 1 < g_in.len && g_in.buf[g_in.pos + 1] == '\n') {
      ++g_in.pos;
      return '\n';
    }
  }
  return c;
}

bool is_space(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

}  // namespace

void read_name(Name& name) {
  bool read_ended = false;
  int c;
  while ((c = peek(read_ended)) != kEnd && is_space(c)) ++g_in.pos;
  if (c == kEnd) return;
  std::size_t length = 0;
  while ((c = peek(read_ended)) != kEnd && !is_space(c)) {
    if (length < kNameMax) name.text[length] = static_cast<char>(c);
    ++length;
    ++g_in.pos;
  }
  name.text[length < kNameMax ? length : kNameMax] = '\0';
  name.length = length;
}

}  // namespace platform
