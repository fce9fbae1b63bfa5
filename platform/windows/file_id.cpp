#include "platform/file_id.h"

#include <windows.h>

#include "platform/windows/wide_path.h"

namespace platform {
namespace {

// The volume's serial number and the file's index on it.
FileId id_of_handle(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(h, &info)) return FileId{false, 0, 0};
  return FileId{true, info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

FileId id_of(const InFile& in) { return id_of_handle(reinterpret_cast<HANDLE>(in.handle)); }

FileId id_of_name(const char* name) {
  const wchar_t* path = sys::wide_path(name);
  if (path == nullptr) return FileId{false, 0, 0};
  // Opened for no access at all, only to be looked at.
  const HANDLE h = ::CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FileId{false, 0, 0};
  const FileId id = id_of_handle(h);
  ::CloseHandle(h);
  return id;
}

}  // namespace platform
