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

// Reads one whitespace-delimited token from standard input (the "%s"
// conversion): leading white space skipped, the ending character left for the
// next read. A read that finds no character leaves `name` as it was.
void read_name(Name& name);

}  // namespace platform
