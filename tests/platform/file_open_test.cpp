// The two opens as other programs see them: the input opens also when it is
// read-only, neither open keeps others from reading or writing the file
// meanwhile, and a folder is no input.
#include "platform/system_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/tool/scratch_dir.h"

namespace {

namespace sys = platform::sys;
namespace fs = std::filesystem;

// Everything `h` gives from where it stands to its end.
std::string read_rest(sys::Handle h) {
  std::string all;
  char buf[256];
  std::ptrdiff_t n;
  while ((n = sys::read_some(h, buf, sizeof buf)) > 0) all.append(buf, static_cast<std::size_t>(n));
  EXPECT_EQ(n, 0);
  return all;
}

// A file opened by another program, to append to (as "echo ... >> name"
// does) or to read.
bool append(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::app);
  if (!f.is_open()) return false;
  f << text;
  f.close();
  return !f.fail();
}

class FileOpens : public ::testing::Test {
 protected:
  testsupport::ScratchDir dir;
  sys::Handle h = sys::kNoHandle;

  // Closed before the folder goes: Windows removes no file that is open,
  // nor one that is read-only.
  void TearDown() override {
    if (h != sys::kNoHandle) sys::close(h);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir.path, ec)) {
      fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, ec);
    }
  }
};

TEST_F(FileOpens, AReadOnlyInputOpensAndReads) {
  testsupport::write_file(dir / "in.txt", "0 1\n1 3\n");
  fs::permissions(dir / "in.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  h = sys::open_for_reading((dir / "in.txt").c_str());
  ASSERT_NE(h, sys::kNoHandle);
  EXPECT_EQ(read_rest(h), "0 1\n1 3\n");
}

TEST_F(FileOpens, AFolderIsNoInput) {
  fs::create_directory(dir / "folder");
  h = sys::open_for_reading((dir / "folder").c_str());
  EXPECT_EQ(h, sys::kNoHandle);
}

TEST_F(FileOpens, OthersAppendToTheInputWhileItIsOpen) {
  testsupport::write_file(dir / "in.txt", "0 1\n");
  h = sys::open_for_reading((dir / "in.txt").c_str());
  ASSERT_NE(h, sys::kNoHandle);
  ASSERT_TRUE(append(dir / "in.txt", "0.2 5.0\n"));
  EXPECT_EQ(read_rest(h), "0 1\n0.2 5.0\n");
  EXPECT_EQ(testsupport::read_file(dir / "in.txt"), "0 1\n0.2 5.0\n");
}

TEST_F(FileOpens, OthersReadAndWriteTheOutputWhileItIsOpen) {
  testsupport::write_file(dir / "out.txt", "old contents\n");
  h = sys::create_for_writing((dir / "out.txt").c_str());
  ASSERT_NE(h, sys::kNoHandle);
  EXPECT_EQ(testsupport::read_file(dir / "out.txt"), "");  // emptied
  ASSERT_EQ(sys::write_some(h, "1 2\n", 4), 4);
  EXPECT_EQ(testsupport::read_file(dir / "out.txt"), "1 2\n");
  EXPECT_TRUE(append(dir / "out.txt", "3 4\n"));
}

}  // namespace
