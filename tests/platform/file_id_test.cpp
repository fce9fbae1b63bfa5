// Which file a name or an open input stands for: the same file whatever
// path leads to it, and never another file, also one that shares its index
// with it on another volume or file system.
#include "platform/file_id.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/in_file.h"
#include "tests/tool/scratch_dir.h"

namespace {

using platform::FileId;
using platform::same_file;

struct SameCase {
  const char* label;
  FileId a;
  FileId b;
  bool same;
};

void PrintTo(const SameCase& c, std::ostream* os) { *os << c.label; }

class SameFile : public ::testing::TestWithParam<SameCase> {};

TEST_P(SameFile, BothTheDeviceAndTheIndexMustMatch) {
  const SameCase& c = GetParam();
  EXPECT_EQ(same_file(c.a, c.b), c.same);
  EXPECT_EQ(same_file(c.b, c.a), c.same);
}

constexpr std::uint64_t kHigh = std::uint64_t{1} << 32;

INSTANTIATE_TEST_SUITE_P(
    Identities, SameFile,
    ::testing::Values(
        SameCase{"SameDeviceAndIndex", {true, 2049, 7}, {true, 2049, 7}, true},
        SameCase{"SameIndexOtherDevice", {true, 64, 2}, {true, 65, 2}, false},
        SameCase{"SameIndexDeviceZeroAndOther", {true, 0, 5}, {true, 0x5a000000, 5}, false},
        SameCase{"SameDeviceOtherIndex", {true, 2049, 7}, {true, 2049, 8}, false},
        SameCase{"IndexesDifferOnlyInTheHighHalf", {true, 1, kHigh + 7}, {true, 1, 7}, false},
        SameCase{"IndexesDifferOnlyInTheLowHalf", {true, 1, kHigh + 7}, {true, 1, kHigh + 8}, false},
        SameCase{"OneUnknown", {false, 0, 0}, {true, 0, 0}, false},
        SameCase{"BothUnknown", {false, 0, 0}, {false, 0, 0}, false}),
    [](const auto& tp) { return std::string(tp.param.label); });

// Files of a scratch folder, by name and open as the input.
class FileIdentity : public ::testing::Test {
 protected:
  testsupport::ScratchDir dir;
  platform::InFile in;

  void SetUp() override {
    testsupport::write_file(dir / "a.txt", "1 2\n");
    testsupport::write_file(dir / "b.txt", "1 2\n");
    testsupport::write_file(dir / "c.txt", "");
    std::filesystem::create_directory(dir / "sub");
  }
  // Windows removes no file that is open.
  void TearDown() override { platform::close_input(in); }
};

TEST_F(FileIdentity, OtherFilesOfOneFolderAreOtherFiles) {
  const FileId a = platform::id_of_name((dir / "a.txt").c_str());
  ASSERT_TRUE(a.known);
  for (const char* other : {"b.txt", "c.txt"}) {
    const FileId b = platform::id_of_name((dir / other).c_str());
    ASSERT_TRUE(b.known) << other;
    EXPECT_FALSE(same_file(a, b)) << other;
  }
  ASSERT_TRUE(platform::open_input(in, (dir / "b.txt").c_str()));
  EXPECT_FALSE(same_file(platform::id_of(in), a));
}

TEST_F(FileIdentity, OneFileByAnyPathAndOpenIsTheSameFile) {
  ASSERT_TRUE(platform::open_input(in, (dir / "a.txt").c_str()));
  const FileId open = platform::id_of(in);
  for (const std::string& path : {dir / "a.txt", dir / "./a.txt", dir / "sub/../a.txt"}) {
    EXPECT_TRUE(same_file(open, platform::id_of_name(path.c_str()))) << path;
  }
}

TEST_F(FileIdentity, AMissingFileHasNoIdentity) {
  EXPECT_FALSE(platform::id_of_name((dir / "missing.txt").c_str()).known);
  EXPECT_FALSE(platform::id_of_name((dir / "missing/a.txt").c_str()).known);
}

#ifdef _WIN32
TEST_F(FileIdentity, DevicesWithoutAnIdentityAreNotKnownToBeOneFile) {
  // The null device opens, but the system gives it no file index: two
  // handles to it are not known to be one file, so NUL as the output
  // beside NUL as the input is no reason to refuse the output.
  ASSERT_TRUE(platform::open_input(in, "NUL"));
  EXPECT_FALSE(same_file(platform::id_of(in), platform::id_of_name("NUL")));
  EXPECT_FALSE(same_file(platform::id_of_name("NUL"), platform::id_of_name("nul")));
}
#endif

}  // namespace
