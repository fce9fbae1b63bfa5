// Which file a name or an open input stands for, whatever path led there:
// another spelling, a hard link or a symbolic link gives the same identity.
#pragma once
#include <cstdint>

#include "platform/in_file.h"

namespace platform {

struct FileId {
  bool known;  // false: no file could be looked at
  std::uint64_t device;
  std::uint64_t index;
};

// The identity of the file open as `in`.
FileId id_of(const InFile& in);

// The identity of the existing file `name` names; unknown when there is none.
FileId id_of_name(const char* name);

inline bool same_file(const FileId& a, const FileId& b) {
  return a.known && b.known && a.device == b.device && a.index == b.index;
}

}  // namespace platform
