// Which form of a full Windows path reaches its file: the ordinary form
// reaches full paths of up to 259 characters; a longer one is reached
// through the \\?\ form, which the system takes as it stands (no
// separators turned, no dots or trailing blanks dropped), so that form is
// made from the full path after the system has normalized it. Plain data
// in and out, so it is tested on every build.
#pragma once
#include <cstddef>

namespace platform::paths {

// The longest path the ordinary form reaches, as given and as a full path.
inline constexpr std::size_t kOrdinaryMax = 259;

// The most characters the \\?\ form adds to a full path.
inline constexpr std::size_t kLongFormExtra = 6;

// Whether `path` is already in a form the system takes as it stands:
// \\?\ (any path) or \\.\ (a device).
bool is_verbatim(const char16_t* path, std::size_t size);

// For the normalized full path `full` of a name `given` units long: 0 when
// the ordinary form reaches it (both short enough, or `full` verbatim
// already); otherwise writes its \\?\ form to `out` (room for size +
// kLongFormExtra units), \\?\UNC\server\share\... for a network path
// \\server\share\..., and returns that form's length.
std::size_t long_form(const char16_t* full, std::size_t size, std::size_t given, char16_t* out);

}  // namespace platform::paths
