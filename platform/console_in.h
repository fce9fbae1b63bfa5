// Standard input in text mode, for the two file names.
#pragma once
#include <cstddef>

namespace platform {

// Longest name kept: the longest path the file system opens.
inline constexpr std::size_t kNameMax = 4095;

struct Name {
  char text[kNameMax + 1];  // zero-ended; the name's first kNameMax bytes
  std::size_t length;       // the whole name's length, also when longer than kNameMax
};

inline bool name_too_long(const Name& n) { return n.length > kNameMax; }

// How a name typed at a terminal is passed on to the program.
enum class Typed : unsigned char {
  kAtEnter,   // at Enter (or the terminal's end of input)
  kAtABlank,  // also at a blank: a name dropped on the window, with the
              // blank after it, is read without Enter
};

// Reads one name from standard input: leading white space skipped, then a
// whitespace-delimited word, or a quoted name by the system's word rules
// (name_words.h); the character that ends it is left for the next read. A
// read that finds no character leaves `name` as it was.
void read_name(Name& name, Typed typed = Typed::kAtEnter);

}  // namespace platform
