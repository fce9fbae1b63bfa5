// Looks for the suite's scratch folders in the temporary folder:
//   scratch_check clear   removes those that earlier runs left behind
//   scratch_check none    lists those still there and fails when there are any
// Run before and after the tests that make them, every folder a test made
// must be gone again at the end.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const bool clear = argc == 2 && std::strcmp(argv[1], "clear") == 0;
  if (!clear && !(argc == 2 && std::strcmp(argv[1], "none") == 0)) {
    std::fprintf(stderr, "usage: scratch_check clear|none\n");
    return 2;
  }
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) {
    std::fprintf(stderr, "no temporary folder: %s\n", ec.message().c_str());
    return 2;
  }
  int left = 0;
  for (const auto& entry : fs::directory_iterator(temp, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("plavenor-test-", 0) != 0) continue;
    if (clear) {
      fs::remove_all(entry.path(), ec);
    } else {
      std::printf("left behind: %s\n", entry.path().string().c_str());
      ++left;
    }
  }
  return left == 0 ? 0 : 1;
}
