// A fresh directory per test, removed afterwards, also when the test fails,
// is stopped or is killed at its time limit; with small file helpers.
#pragma once
#include <string>

namespace testsupport {

struct ScratchDir {
  std::string path;
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

}  // namespace testsupport
