#include "platform/windows/wide_path.h"

#include <windows.h>

#include <cstring>

#include "platform/windows/long_path.h"
#include "platform/windows/name_bytes.h"
#include "platform/windows/utf_text.h"

namespace platform::sys {
namespace {

// The longest path the system takes, in UTF-16 units, with its zero.
constexpr std::size_t kPathUnits = 32768;

char16_t g_name[kPathUnits];
char16_t g_full[kPathUnits];
char16_t g_long[kPathUnits + paths::kLongFormExtra];

const wchar_t* wide(const char16_t* path) { return reinterpret_cast<const wchar_t*>(path); }

}  // namespace

const wchar_t* wide_path(const char* name) {
  const std::size_t n = names::decode(name, std::strlen(name), g_name, kPathUnits - 1);
  if (n == utf::kNotDecoded) return nullptr;
  g_name[n] = 0;
  if (n == 0 || paths::is_verbatim(g_name, n)) return wide(g_name);
  // The full path, normalized as the ordinary form would be: separators
  // turned, "." and ".." resolved, trailing dots and blanks dropped.
  const DWORD full = ::GetFullPathNameW(wide(g_name), kPathUnits, reinterpret_cast<LPWSTR>(g_full), nullptr);
  if (full == 0 || full >= kPathUnits) return wide(g_name);
  const std::size_t m = paths::long_form(g_full, full, n, g_long);
  if (m == 0) return wide(g_name);
  g_long[m] = 0;
  return wide(g_long);
}

}  // namespace platform::sys
