/*
 * Turns a normalized full path into the form the system opens past the ordinary length limit,
 * using only prefix checks and unit copies into the caller's buffer.
 */
#include "platform/windows/long_path.h"

namespace platform::paths {
namespace {

bool starts_with(const char16_t* s, std::size_t size, const char16_t* prefix, std::size_t prefix_size) {
  if (size < prefix_size) return false;
  for (std::size_t i = 0; i < prefix_size; ++i) {
    if (s[i] != prefix[i]) return false;
  }
  return true;
}

std::size_t append(char16_t* out, std::size_t n, const char16_t* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) out[n++] = text[i];
  return n;
}

}  // namespace

bool is_verbatim(const char16_t* path, std::size_t size) {
  return starts_with(path, size, u"\\\\?\\", 4) || starts_with(path, size, u"\\\\.\\", 4);
}

std::size_t long_form(const char16_t* full, std::size_t size, std::size_t given, char16_t* out) {
  if ((size <= kOrdinaryMax && given <= kOrdinaryMax) || is_verbatim(full, size)) return 0;
  if (starts_with(full, size, u"\\\\", 2)) {
    // A network path: \\server\share\... becomes \\?\UNC\server\share\...
    const std::size_t n = append(out, 0, u"\\\\?\\UNC\\", 8);
    return append(out, n, full + 2, size - 2);
  }
  const std::size_t n = append(out, 0, u"\\\\?\\", 4);
  return append(out, n, full, size);
}

}  // namespace platform::paths
