/*
 * Holds Windows handles as integers for the program's streams: reads and writes on a console go
 * through the console text conversion, other handles straight to ReadFile and WriteFile, and names
 * become wide paths before CreateFileW opens them.
 */
#include "platform/system_io.h"

#include <windows.h>

#include "platform/windows/console_text.h"
#include "platform/windows/wide_path.h"

namespace platform::sys {
namespace {

// GetStdHandle can give null when no standard handle is set, and CreateFileW gives
// INVALID_HANDLE_VALUE when it fails; both become kNoHandle.
Handle from(HANDLE h) { return h == nullptr || h == INVALID_HANDLE_VALUE ? kNoHandle : reinterpret_cast<Handle>(h); }
HANDLE native(Handle h) { return reinterpret_cast<HANDLE>(h); }

// ReadFile and WriteFile take a 32-bit count; the buffers are far smaller.
DWORD count(std::size_t size) { return size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size); }

}  // namespace

Handle standard_input() { return from(::GetStdHandle(STD_INPUT_HANDLE)); }
Handle standard_output() { return from(::GetStdHandle(STD_OUTPUT_HANDLE)); }

bool is_console(Handle h) {
  DWORD mode;
  // GetConsoleMode succeeds only for a console handle, so it is the test; kNoHandle is turned away
  // before the call.
  return h != kNoHandle && ::GetConsoleMode(native(h), &mode) != FALSE;
}

std::ptrdiff_t read_some(Handle h, void* buf, std::size_t size) {
  // Typed names arrive as characters, whatever the console's code page.
  if (is_console(h)) return console::read_text(native(h), buf, size);
  DWORD got = 0;
  // A capped or short count comes back as is, so callers ask again for the rest.
  if (::ReadFile(native(h), buf, count(size), &got, nullptr)) return static_cast<std::ptrdiff_t>(got);
  const DWORD error = ::GetLastError();
  // A pipe whose writer has gone, and the end of a file, are the end of the data.
  return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;
}

std::ptrdiff_t write_some(Handle h, const void* buf, std::size_t size) {
  if (is_console(h)) return console::write_text(native(h), buf, size);
  DWORD written = 0;
  if (!::WriteFile(native(h), buf, count(size), &written, nullptr)) return -1;
  return static_cast<std::ptrdiff_t>(written);
}

Handle open_for_reading(const char* name) {
  const wchar_t* path = wide_path(name);
  if (path == nullptr) return kNoHandle;
  const HANDLE h = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return kNoHandle;
  BY_HANDLE_FILE_INFORMATION info;
  // A disk object that is a directory, or whose information cannot be read, is closed and reported
  // as not opened; pipes and devices skip the check.
  if (::GetFileType(h) == FILE_TYPE_DISK &&
      (!::GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
    ::CloseHandle(h);
    return kNoHandle;
  }
  return from(h);
}

Handle create_for_writing(const char* name) {
  const wchar_t* path = wide_path(name);
  if (path == nullptr) return kNoHandle;
  const HANDLE h = ::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  return from(h);
}

void close(Handle h) { ::CloseHandle(native(h)); }

}  // namespace platform::sys
