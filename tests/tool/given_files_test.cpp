// The program with the files it is given: a read-only input, an output that
// already exists, an output on another file system whose file has the
// input's number there, and standard output to a file.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "tests/tool/program_runner.h"
#include "tests/tool/scratch_dir.h"

namespace {

using testsupport::read_file;
using testsupport::run_redirected;
using testsupport::write_file;

class GivenFiles : public ::testing::Test {
 protected:
  testsupport::ScratchDir dir;
  std::string at(const std::string& name) const { return dir / name; }
};

TEST_F(GivenFiles, AReadOnlyInputAndAnExistingOtherOutputBothOpen) {
  write_file(at("in.txt"), "0 1\n1 3\n");
  ASSERT_EQ(::chmod(at("in.txt").c_str(), 0444), 0);
  write_file(at("out.txt"), "old contents of another file\n");
  auto r = run_redirected(dir.path, "in.txt out.txt");
  EXPECT_NE(r.console.find(" File: in.txt opened. \r\n File: out.txt opened. \r\n"), std::string::npos)
      << r.console;
  EXPECT_EQ(read_file(at("out.txt")), "0.0000000e+000 -1.0000000e+000 \r\n1.0000000e+000 1.0000000e+000 \r\n");
  EXPECT_EQ(read_file(at("in.txt")), "0 1\n1 3\n");
  ::chmod(at("in.txt").c_str(), 0644);
}

// A folder of our own on another file system, removed with what it holds.
struct OtherFileSystemFolder {
  std::string path;
  explicit OtherFileSystemFolder(const std::string& parent) {
    std::string name = parent + "/plavenor-test-XXXXXX";
    if (::mkdtemp(name.data()) != nullptr) path = name;
  }
  ~OtherFileSystemFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// Readable files under `root` on the device `device`, by their numbers.
std::map<ino_t, std::string> readable_files(const std::string& root, dev_t device) {
  namespace fs = std::filesystem;
  std::map<ino_t, std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
       it != end; it.increment(ec)) {
    const std::string path = it->path().string();
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == device &&
        path.find_first_of(" \t\r\n\v\f") == std::string::npos && ::access(path.c_str(), R_OK) == 0) {
      files.emplace(st.st_ino, path);
    }
  }
  return files;
}

// A fresh memory file system mounted on the folder `at`, seen by this test
// and the programs it starts alone (a mount namespace of its own), where
// the test may mount one (as root); "/dev/shm" otherwise, whose numbers
// have grown with its use since the machine started. A Windows build's
// files are opened by the wine server of its prefix, which outlives the
// test and sees none of its mounts: it gets "/dev/shm" too.
std::string fresh_memory_file_system(const std::string& at) {
  if (!testsupport::windows_program("plavenor.exe").empty() || ::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || ::mkdir(at.c_str(), 0755) != 0 ||
      ::mount("plavenor-test", at.c_str(), "tmpfs", 0, "size=64m") != 0) {
    return "/dev/shm";
  }
  return at;
}

TEST_F(GivenFiles, AFileOfAnotherFileSystemWithTheInputsNumberIsAnotherFile) {
  // A memory file system numbers its files one after another, from 2 up
  // when fresh; a disk's readable files, those of /etc and /usr, have
  // numbers spread from there to the millions: make files in memory until
  // one has the number of a readable file of the disk, which is then the
  // input.
  const std::string memory = fresh_memory_file_system(at("memory"));
  struct stat shm, etc;
  if (::stat(memory.c_str(), &shm) != 0 || ::stat("/etc", &etc) != 0 || shm.st_dev == etc.st_dev) {
    GTEST_SKIP() << "no memory file system beside /etc";
  }
  OtherFileSystemFolder other(memory);
  ASSERT_FALSE(other.path.empty());
  std::map<ino_t, std::string> disk = readable_files("/etc", etc.st_dev);
  disk.merge(readable_files("/usr", etc.st_dev));
  std::string in_name, out_name;
  for (int i = 0; i < 200000 && in_name.empty(); ++i) {
    const std::string name = other.path + "/" + std::to_string(i);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(::fstat(fd, &st), 0);
    ::close(fd);
    const auto match = disk.find(st.st_ino);
    if (match != disk.end()) {
      in_name = match->second;
      out_name = name;
    } else {
      ::unlink(name.c_str());
      if (disk.empty() || st.st_ino > disk.rbegin()->first) break;
    }
  }
  if (in_name.empty()) GTEST_SKIP() << "no file of /etc has the number of a new file in " << memory;
  const std::string in_before = read_file(in_name);
  auto r = run_redirected(dir.path, in_name + " " + out_name);
  EXPECT_NE(r.console.find(" File: " + in_name + " opened. \r\n File: " + out_name + " opened. \r\n"),
            std::string::npos)
      << r.console;
  EXPECT_EQ(read_file(in_name), in_before);
}

TEST_F(GivenFiles, ConsoleTextReachesAFileInBlocksOfFourKilobytes) {
  // Names long enough that the text before the key wait passes one block.
  const std::string in_name(2100, 'i');
  const std::string out_name(2100, 'o');
  const std::string console = at("console.txt");
  testsupport::PtyRun run = testsupport::start_on_pty_writing_to(dir.path, console);
  testsupport::type_name(run, in_name);
  testsupport::type_name(run, out_name);
  // The first block is written out as soon as it is full, before the key.
  std::error_code ec;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::filesystem::file_size(console, ec) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(testsupport::wait_for_key_mode(run));
  // One full block (less the byte a CR LF would not fit into), and no more:
  // the whole text stays below two blocks.
  const std::string first = read_file(console);
  EXPECT_GE(first.size(), 4095u);
  EXPECT_LE(first.size(), 4096u);
  testsupport::type(run, "a");
  EXPECT_EQ(testsupport::finish(run).exit_status, 97);
  const std::string whole = read_file(console);
  EXPECT_EQ(whole.substr(0, first.size()), first);
  EXPECT_NE(whole.find(" Failed to open file: " + out_name + " \r\n"), std::string::npos);
  const std::string closing = "\r\n Press any key to exit.";
  ASSERT_GE(whole.size(), closing.size());
  EXPECT_EQ(whole.substr(whole.size() - closing.size()), closing);
  ::close(run.master);
  ::close(run.slave);
}

}  // namespace
