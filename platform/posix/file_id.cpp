/*
 * Takes a file's identity from stat data, its device and inode numbers, by open descriptor or by
 * name; any failed call gives an unknown identity that never matches.
 */
#include "platform/file_id.h"

#include <sys/stat.h>

namespace platform {
namespace {

FileId from_stat(int result, const struct stat& st) {
  if (result != 0) return FileId{false, 0, 0};
  return FileId{true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

FileId id_of(const InFile& in) {
  struct stat st;
  const int result = ::fstat(static_cast<int>(in.handle), &st);
  return from_stat(result, st);
}

FileId id_of_name(const char* name) {
  struct stat st;
  const int result = ::stat(name, &st);
  return from_stat(result, st);
}

}  // namespace platform
