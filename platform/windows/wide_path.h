// The wide-character path under which the system opens a name.
#pragma once

namespace platform::sys {

// The characters of `name` (names::decode), zero-ended, for the
// wide-character file functions: the name itself where it and its full path
// are short enough for the ordinary form, else the \\?\ form of its full
// path.
// Null when the name does not decode. The path stays until the next call.
const wchar_t* wide_path(const char* name);

}  // namespace platform::sys
