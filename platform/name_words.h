// How a file name that begins with a quote is read: as the system's command
// shell reads one word, so that names with blanks can be typed, pasted and
// dropped as the desktop gives them. A name that does not begin with a quote
// is a plain word: everything up to the next white space.
#pragma once
#include <cstddef>

namespace platform::words {

// The shell whose word rules apply.
enum class Rules : unsigned char {
  kPosix,    // sh: '...' literally, "..." with \" \\ \$ \`, and \x outside quotes
  kWindows,  // cmd: "..." holds blanks and tabs; no escapes, \ is the path separator
};

// The rules of the system the program was built for.
Rules system_rules();

// Whether a name that begins with `c` is read by the quoted rules.
bool opens_quote(Rules rules, unsigned char c);

// Blank, tab, line feed, vertical tab, form feed and carriage return: what
// separates names.
inline bool is_space(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

enum class Scan : unsigned char {
  kWord,      // the word was read whole: `used` bytes, giving a name of `length` bytes
  kNeedMore,  // the word may go on past the text given
  kPlain,     // no quoted reading: the line ends inside a quote, or the word
              // does not begin with one; it is read as a plain word
};

struct WordScan {
  Scan status;
  std::size_t used;    // kWord: the bytes the word takes; the white space after it is not taken
  std::size_t length;  // kWord: the name's length, also when longer than the room for it
};

// Reads the word at the start of `text`, the `size` bytes available so far.
// `more_may_come`: false when nothing follows them (the end of the input,
// or of the read). A quoted stretch must close on its line: a line end (CR
// or LF) or the end of the text inside one gives kPlain. The name's first
// `room` bytes go to `name`, without a zero byte; a longer name is counted,
// not stored.
WordScan scan_word(Rules rules, const unsigned char* text, std::size_t size, bool more_may_come, char* name,
                   std::size_t room);

}  // namespace platform::words
