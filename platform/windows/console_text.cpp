#include "platform/windows/console_text.h"

#include <cstring>

#include "platform/windows/name_bytes.h"
#include "platform/windows/utf_text.h"

namespace platform::console {
namespace {

constexpr std::size_t kUnits = 1024;  // UTF-16 units per ReadConsoleW
constexpr std::size_t kChunk = 4096;  // bytes shown per WriteConsoleW

// Typed text converted, not yet handed out.
struct Typed {
  char16_t units[kUnits + 1];
  bool holding;   // a leading surrogate waits for its partner
  char16_t held;
  char bytes[3 * (kUnits + 1)];
  std::size_t pos;
  std::size_t len;
};

// Text to be shown.
struct Shown {
  char bytes[kChunk + 4];
  std::size_t held;  // the start of a UTF-8 sequence cut at the end of the last write
  char16_t units[kChunk + 4];
};

Typed g_typed;
Shown g_shown;

bool is_leading_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }

// Reads one line's worth from the console into g_typed.bytes; false when it failed.
bool read_more(HANDLE console) {
  g_typed.pos = 0;
  g_typed.len = 0;
  while (g_typed.len == 0) {
    std::size_t start = 0;
    if (g_typed.holding) g_typed.units[start++] = g_typed.held;
    g_typed.holding = false;
    DWORD got = 0;
    if (!::ReadConsoleW(console, g_typed.units + start, static_cast<DWORD>(kUnits), &got, nullptr)) return false;
    std::size_t count = start + got;
    if (got > 0 && is_leading_surrogate(g_typed.units[count - 1])) {
      g_typed.holding = true;
      g_typed.held = g_typed.units[--count];
    }
    g_typed.len = utf::utf16_to_utf8(g_typed.units, count, g_typed.bytes);
    if (got == 0) break;
  }
  return true;
}

// Shows UTF-16 units; false when the console took no more.
bool show(HANDLE console, const char16_t* units, std::size_t count) {
  while (count > 0) {
    DWORD written = 0;
    if (!::WriteConsoleW(console, units, static_cast<DWORD>(count), &written, nullptr) || written == 0) return false;
    units += written;
    count -= written;
  }
  return true;
}

bool show_bytes(HANDLE console, const char* bytes, std::size_t count) {
  while (count > 0) {
    DWORD written = 0;
    if (!::WriteFile(console, bytes, static_cast<DWORD>(count), &written, nullptr) || written == 0) return false;
    bytes += written;
    count -= written;
  }
  return true;
}

}  // namespace

std::ptrdiff_t read_text(HANDLE console, void* buf, std::size_t size) {
  if (g_typed.pos == g_typed.len && !read_more(console)) return -1;
  std::size_t n = g_typed.len - g_typed.pos;
  if (n > size) n = size;
  std::memcpy(buf, g_typed.bytes + g_typed.pos, n);
  g_typed.pos += n;
  return static_cast<std::ptrdiff_t>(n);
}

std::ptrdiff_t write_text(HANDLE console, const void* buf, std::size_t size) {
  const char* p = static_cast<const char*>(buf);
  std::size_t left = size;
  while (left > 0) {
    std::size_t take = kChunk - g_shown.held;
    if (take > left) take = left;
    std::memcpy(g_shown.bytes + g_shown.held, p, take);
    p += take;
    left -= take;
    const std::size_t n = g_shown.held + take;
    const std::size_t cut = utf::cut_utf8_tail(g_shown.bytes, n);
    const std::size_t units =
        names::decode(g_shown.bytes, n - cut, g_shown.units, sizeof g_shown.units / sizeof g_shown.units[0]);
    if (units == utf::kNotDecoded) {
      // A code page the system cannot convert from: the bytes as they are.
      if (!show_bytes(console, g_shown.bytes, n - cut)) return -1;
    } else if (!show(console, g_shown.units, units)) {
      return -1;
    }
    std::memmove(g_shown.bytes, g_shown.bytes + n - cut, cut);
    g_shown.held = cut;
  }
  return static_cast<std::ptrdiff_t>(size);
}

}  // namespace platform::console
