#include "platform/console_in.h"

#include <cstring>

#include "platform/name_words.h"
#include "platform/system_io.h"

namespace platform {
namespace {

// Standard input is read in blocks of this size.
constexpr std::size_t kBlock = 4096;

// Standard input as the name reads see it: carriage return and line feed
// arrive as one line feed, and Ctrl-Z ends the data of the read in progress.
// A quoted name is looked over before it is taken, as far as its closing
// quote or its line end: the buffer holds three blocks, room for a quoted
// name as long as the longest name even when every character is escaped,
// with what follows it.
struct StdIn {
  unsigned char buf[3 * kBlock];
  std::size_t pos;
  std::size_t len;
  bool ended;          // end of input, for good
  bool terminal_known;
  bool terminal;
};
// The longest name with a backslash before each character, its two quotes
// and the white space after it.
static_assert(sizeof(StdIn::buf) >= 2 * kNameMax + 3);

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

// Reads the next block after the bytes not taken yet, which move to the
// front of the buffer; returns false (and leaves those bytes) when the
// buffer is full or at the end of input, which also ends the read in
// progress. From a file or a pipe the end is for good; at a terminal, the
// end typed there (Ctrl-D, the console's Ctrl-Z) ends only the read in
// progress, and the next read waits again.
bool fill(bool& read_ended) {
  const std::size_t kept = g_in.len - g_in.pos;
  if (kept > 0 && g_in.pos > 0) std::memmove(g_in.buf, g_in.buf + g_in.pos, kept);
  g_in.pos = 0;
  g_in.len = kept;
  if (kept == sizeof g_in.buf) return false;
  if (g_in.ended) {
    read_ended = true;
    return false;
  }
  const std::size_t room = sizeof g_in.buf - kept;
  const std::ptrdiff_t got = sys::read_some(sys::standard_input(), g_in.buf + kept, room < kBlock ? room : kBlock);
  if (got > 0) {
    g_in.len = kept + static_cast<std::size_t>(got);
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
// Returns kEnd at the end of the data of this read. Bytes of this read
// still held are taken after its end has been seen (the rest of a quoted
// name that is read as a plain one).
int peek(bool& read_ended) {
  if (g_in.pos == g_in.len && (read_ended || !fill(read_ended))) return kEnd;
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
    // A carriage return directly before a line feed is dropped. The pair
    // may straddle two blocks: the next one is read after the carriage
    // return, which stays.
    if (g_in.pos + 1 == g_in.len && !read_ended) fill(read_ended);
    if (g_in.pos + 1 < g_in.len && g_in.buf[g_in.pos + 1] == '\n') {
      ++g_in.pos;
      return '\n';
    }
  }
  return c;
}

// A name that begins with a quote, read by the system's word rules once
// the text shows where it ends: its closing quote and what follows it, or
// its line end. The bytes of this read end at a Ctrl-Z. Returns false,
// taking nothing, when the name is to be read as a plain word.
bool read_quoted(Name& name, bool& read_ended) {
  words::WordScan scan;
  for (;;) {
    const unsigned char* start = g_in.buf + g_in.pos;
    const auto* ctrl_z = static_cast<const unsigned char*>(std::memchr(start, kCtrlZ, g_in.len - g_in.pos));
    const std::size_t size = ctrl_z != nullptr ? static_cast<std::size_t>(ctrl_z - start) : g_in.len - g_in.pos;
    const bool more_may_come = ctrl_z == nullptr && !read_ended && !g_in.ended;
    scan = words::scan_word(words::system_rules(), start, size, more_may_come, name.text, kNameMax);
    if (scan.status != words::Scan::kNeedMore) break;
    // A word longer than the buffer is read as a plain one.
    if (g_in.len - g_in.pos == sizeof g_in.buf) return false;
    fill(read_ended);
  }
  if (scan.status != words::Scan::kWord) return false;
  g_in.pos += scan.used;
  name.text[scan.length < kNameMax ? scan.length : kNameMax] = '\0';
  name.length = scan.length;
  // A Ctrl-Z right after the name ends this read, as after a plain name.
  if (g_in.pos < g_in.len && g_in.buf[g_in.pos] == kCtrlZ) peek(read_ended);
  return true;
}

}  // namespace

void read_name(Name& name) {
  bool read_ended = false;
  int c;
  while ((c = peek(read_ended)) != kEnd && words::is_space(c)) ++g_in.pos;
  if (c == kEnd) return;
  if (words::opens_quote(words::system_rules(), static_cast<unsigned char>(c)) && read_quoted(name, read_ended)) {
    return;
  }
  std::size_t length = 0;
  while ((c = peek(read_ended)) != kEnd && !words::is_space(c)) {
    if (length < kNameMax) name.text[length] = static_cast<char>(c);
    ++length;
    ++g_in.pos;
  }
  name.text[length < kNameMax ? length : kNameMax] = '\0';
  name.length = length;
}

}  // namespace platform
