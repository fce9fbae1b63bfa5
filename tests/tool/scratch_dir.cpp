#include "tests/tool/scratch_dir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#endif

namespace testsupport {
namespace {

#ifndef _WIN32
// A test that is stopped (by a signal, or killed at its time limit) runs no
// destructor: its scratch folders are removed all the same, by a process of
// the test's own started with its first folder. The test tells it each
// folder made and removed through a pipe; when the pipe's writing end
// closes, with the test process however it ended, the folders still there
// are removed. It is no child of the test's, since CTest kills a test's
// children with it, and in a session of its own, out of reach of a
// terminal's signals; it holds none of the test's files open, its output
// least of all, which CTest reads to its end.
int g_janitor = -1;

[[noreturn]] void remove_when_the_test_ends(int from_test) {
  ::dup2(from_test, 0);
  ::close_range(1, ~0U, 0);
  const int none = ::open("/dev/null", O_RDWR);
  if (none >= 0) ::dup2(none, 2);
  if (::chdir("/") != 0) ::_exit(1);
  std::set<std::string> folders;
  std::string lines;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(0, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    lines.append(buf, static_cast<std::size_t>(n));
    for (std::size_t end; (end = lines.find('\n')) != std::string::npos; lines.erase(0, end + 1)) {
      const std::string path = lines.substr(1, end - 1);
      if (lines[0] == '+') {
        folders.insert(path);
      } else {
        folders.erase(path);
      }
    }
  }
  // The test's programs end with it, though not always at once: a folder
  // that one of them still wrote into is tried again.
  for (int attempt = 0; attempt < 50 && !folders.empty(); ++attempt) {
    if (attempt > 0) ::usleep(100000);
    for (auto it = folders.begin(); it != folders.end();) {
      std::error_code ec;
      std::filesystem::remove_all(*it, ec);
      it = ec ? std::next(it) : folders.erase(it);
    }
  }
  ::_exit(0);
}

void start_janitor() {
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) return;
  const pid_t first = ::fork();
  if (first == 0) {
    ::close(p[1]);
    ::setsid();
    if (::fork() == 0) remove_when_the_test_ends(p[0]);
    ::_exit(0);
  }
  ::close(p[0]);
  if (first < 0) {
    ::close(p[1]);
    return;
  }
  int status = 0;
  ::waitpid(first, &status, 0);
  g_janitor = p[1];
}

// Tells the janitor of a folder made ('+') or removed ('-').
void tell_janitor(char what, const std::string& path) {
  if (g_janitor < 0) start_janitor();
  if (g_janitor < 0) return;
  const std::string line = what + path + '\n';
  if (::write(g_janitor, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    ::close(g_janitor);
    g_janitor = -1;
  }
}
#else
// Windows: the suite's temporary folder is its own, cleared before and
// checked after the tests (scratch_check).
void tell_janitor(char, const std::string&) {}
#endif

}  // namespace

ScratchDir::ScratchDir() {
  namespace fs = std::filesystem;
  static std::mt19937_64 names(std::random_device{}() ^
                               static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = fs::temp_directory_path() / ("plavenor-test-" + std::to_string(names()));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      fs::permissions(candidate, fs::perms::owner_all, ec);
      path = candidate.generic_string();
      tell_janitor('+', path);
      return;
    }
  }
  throw std::runtime_error("no scratch folder could be made");
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  if (!ec) tell_janitor('-', path);
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool file_exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace testsupport
