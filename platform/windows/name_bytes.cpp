/*
 * Picks a decoder for a name's bytes: UTF-8 when they can only be UTF-8, else the system
 * conversion in the console's or ANSI code page.
 */
#include "platform/windows/name_bytes.h"

#include <windows.h>

#include "platform/windows/utf_text.h"

namespace platform::names {

std::size_t decode(const char* bytes, std::size_t size, char16_t* out, std::size_t capacity) {
  if (size == 0) return 0;
  if (utf::is_utf8_beyond_ascii(bytes, size)) return utf::utf8_to_utf16(bytes, size, out, capacity);
  // MultiByteToWideChar takes int counts, so larger sizes are refused before the casts.
  if (size > 0x7FFFFFFF || capacity > 0x7FFFFFFF) return utf::kNotDecoded;
  // GetConsoleCP gives 0 when the process has no console.
  const UINT console = ::GetConsoleCP();
  const int n = ::MultiByteToWideChar(console != 0 ? console : CP_ACP, 0, bytes, static_cast<int>(size),
                                      reinterpret_cast<LPWSTR>(out), static_cast<int>(capacity));
  return n > 0 ? static_cast<std::size_t>(n) : utf::kNotDecoded;
}

}  // namespace platform::names
