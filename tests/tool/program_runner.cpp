#include "tests/tool/program_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace testsupport {
namespace {

// The largest file a program the tests start may write: far above what any
// test has it write (a few kilobytes; 160 kB under a limit of its own), so
// that a fault that makes the program write without end fails its test at
// once, with a failure message that is quick to make, instead of filling
// the disk. Under wine the limit holds for the wine process, the program's
// own.
constexpr long long kFileSizeCap = 1LL << 20;

// How long one run redirected may take, and how much console text it may
// write, before it is ended and its test fails: far above what any run
// takes (seconds, under wine or an emulator too) and writes (some
// kilobytes), and below the test's time limit.
constexpr auto kRunTime = std::chrono::seconds(60);
constexpr std::size_t kConsoleCap = std::size_t{1} << 20;

// A program left waiting by a test that failed half-way must not outlive
// the test binary: it would hold the binary's output open. Called after any
// change of user, which clears the setting.
void end_with_parent() {
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(125);
}

// The soft limit only: the wine server that a program under wine may start
// serves the programs after it and saves a registry of megabytes, and
// run-under-wine starts it with the hard limit.
void limit_file_size(long long bytes) {
  struct rlimit r;
  if (::getrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(125);
  r.rlim_cur = static_cast<rlim_t>(bytes);
  if (r.rlim_max != RLIM_INFINITY && r.rlim_cur > r.rlim_max) r.rlim_cur = r.rlim_max;
  if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(125);
}

// Takes on the limits in the child, before the program starts: the file
// size given or else the cap, the user given; and the program ends with
// the test.
void confine(const Limits& limits = {}) {
  limit_file_size(limits.file_size >= 0 ? limits.file_size : kFileSizeCap);
  if (limits.user >= 0) {
    const auto id = static_cast<uid_t>(limits.user);
    if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(125);
  }
  end_with_parent();
}

// A Windows build's plavenor.exe, when the tests run against that, under wine.
const char* windows_exe() {
  const char* exe = std::getenv("PLAVENOR_WINDOWS_EXE");
  return exe != nullptr && *exe != '\0' ? exe : nullptr;
}

// The Windows build's folder, with its slash: it holds plavenor.exe, the
// test programs beside it and the wine prefix its tests use.
std::string windows_folder() {
  const std::string program = windows_exe();
  return program.substr(0, program.find_last_of('/') + 1);
}

// Runs `command` under wine in the Windows build's prefix.
[[noreturn]] void exec_under_wine(const std::vector<std::string>& command) {
  ::setenv("WINEPREFIX", (windows_folder() + "wine").c_str(), 0);
  ::setenv("WINEDEBUG", "-all", 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("sh"));
  argv.push_back(const_cast<char*>(PLAVENOR_RUN_UNDER_WINE));
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  ::execvp("sh", argv.data());
  ::_exit(127);
}

[[noreturn]] void exec_program(const std::string& dir, const char* exe = PLAVENOR_EXE) {
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
#ifdef PLAVENOR_EMULATOR
  // Another processor's build: its program run by the emulator (qemu-user),
  // the emulator's command and arguments first.
  const char* const emulator[] = {PLAVENOR_EMULATOR};
  constexpr std::size_t kWords = sizeof emulator / sizeof emulator[0];
  const char* argv[kWords + 2];
  for (std::size_t i = 0; i < kWords; ++i) argv[i] = emulator[i];
  argv[kWords] = exe;
  argv[kWords + 1] = nullptr;
  ::execvp(argv[0], const_cast<char* const*>(argv));
  ::_exit(127);
#endif
  if (windows_exe() != nullptr) {
    exec_under_wine({windows_exe()});
  } else {
    ::execl(exe, "plavenor", static_cast<char*>(nullptr));
  }
  ::_exit(127);
}

// Another user may not reach the build folder: the program is copied into
// the scratch folder, which the test has opened to that user.
std::string program_for(const std::string& dir, const Limits& limits) {
  if (limits.user < 0) return PLAVENOR_EXE;
  const std::string copy = dir + "/.plavenor";
  std::filesystem::copy_file(PLAVENOR_EXE, copy, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(copy, std::filesystem::perms(0755));
  return copy;
}

Ending decode(int status) {
  Ending e;
  if (WIFEXITED(status)) e.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
  return e;
}

// Appends what the terminal shows within `wait_ms`; false at its end.
bool read_some(PtyRun& run, int wait_ms) {
  struct pollfd p = {run.master, POLLIN, 0};
  if (::poll(&p, 1, wait_ms) <= 0) return true;
  char buf[4096];
  ssize_t n = ::read(run.master, buf, sizeof buf);
  if (n <= 0) return false;
  run.screen.append(buf, static_cast<std::size_t>(n));
  return true;
}

// Reads what the program `pid` writes to `fd` into `console` until it is
// closed (true) or `deadline` passes (false). A program that writes more
// than kConsoleCap bytes is ended there, and its test fails.
bool read_console(int fd, pid_t pid, std::chrono::steady_clock::time_point deadline, std::string& console) {
  char buf[4096];
  for (;;) {
    struct pollfd p = {fd, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) return true;
      console.append(buf, static_cast<std::size_t>(n));
      if (console.size() <= kConsoleCap) continue;
      ADD_FAILURE() << "the program wrote more than " << kConsoleCap << " bytes to its console and was ended";
      ::kill(pid, SIGKILL);
      return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
}

// Waits for the program to end; past `deadline` it is killed and the test
// fails.
int wait_until(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {  // (a killed program ends at once)
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "the program was still running after " << kRunTime.count() << " s and was ended";
      break;
    }
    ::usleep(2000);
  }
  return status;
}

}  // namespace

RedirectedRun run_redirected(const std::string& dir, const std::string& input, Streams streams,
                             const Limits& limits) {
  const std::string in_path = dir + "/.stdin";
  {
    int fd = ::open(in_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (::write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) ::abort();
    ::close(fd);
  }
  const std::string exe = program_for(dir, limits);
  int out[2];
  if (::pipe(out) != 0) ::abort();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();  // no controlling terminal: the key wait finds no console
    if (streams == Streams::kNoStdin) {
      ::close(0);
    } else {
      int in = ::open(in_path.c_str(), O_RDONLY);
      ::dup2(in, 0);
      ::close(in);
    }
    if (streams == Streams::kNoStdout) {
      ::close(1);
      ::close(2);
    } else {
      ::dup2(out[1], 1);
    }
    ::close(out[0]);
    ::close(out[1]);
    confine(limits);
    exec_program(dir, exe.c_str());
  }
  ::close(out[1]);
  if (streams == Streams::kReaderGone) ::close(out[0]);
  RedirectedRun r;
  const auto deadline = std::chrono::steady_clock::now() + kRunTime;
  if (streams != Streams::kReaderGone) {
    read_console(out[0], pid, deadline, r.console);  // past the deadline, wait_until ends it
    ::close(out[0]);
  }
  r.ending = decode(wait_until(pid, deadline));
  ::unlink(in_path.c_str());
  return r;
}

namespace {

// Starts `command` in `dir` on a new pseudo-terminal: under wine when it is
// not empty, else the program. Standard input comes from `stdin_file` and
// standard output goes to `stdout_file` when they are named.
PtyRun start_pty_process(const std::string& dir, const std::vector<std::string>& command,
                         const std::string& stdin_file, const std::string& stdout_file, int ignored) {
  PtyRun run;
  if (::openpty(&run.master, &run.slave, nullptr, nullptr, nullptr) != 0) ::abort();
  ::tcgetattr(run.slave, &run.initial);
  pid_t pid = ::fork();
  if (pid == 0) {
    confine();
    ::setsid();
    ::ioctl(run.slave, TIOCSCTTY, 0);
    ::dup2(run.slave, 0);
    ::dup2(run.slave, 1);
    ::dup2(run.slave, 2);
    if (!stdin_file.empty()) {
      int in = ::open(stdin_file.c_str(), O_RDONLY);
      ::dup2(in, 0);
      ::close(in);
    }
    if (!stdout_file.empty()) {
      int out = ::open(stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::close(out);
    }
    ::close(run.master);
    ::close(run.slave);
    if (ignored != 0) ::signal(ignored, SIG_IGN);
    if (command.empty()) exec_program(dir);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    exec_under_wine(command);
  }
  run.pid = pid;
  return run;
}

}  // namespace

PtyRun start_on_pty(const std::string& dir, const std::string& stdin_file, int ignored) {
  return start_pty_process(dir, {}, stdin_file, "", ignored);
}

PtyRun start_on_pty_writing_to(const std::string& dir, const std::string& stdout_file) {
  return start_pty_process(dir, {}, "", stdout_file, 0);
}

std::string windows_program(const std::string& name) {
  return windows_exe() != nullptr ? windows_folder() + name : std::string();
}

PtyRun start_under_wine_on_pty(const std::string& dir, const std::vector<std::string>& command) {
  return start_pty_process(dir, command, "", "", 0);
}

Background start_under_wine(const std::string& dir, const std::vector<std::string>& command) {
  int out[2];
  if (::pipe(out) != 0) ::abort();
  const pid_t pid = ::fork();
  if (pid == 0) {
    confine();
    ::setsid();
    const int none = ::open("/dev/null", O_RDONLY);
    ::dup2(none, 0);
    ::close(none);
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::close(out[1]);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    exec_under_wine(command);
  }
  ::close(out[1]);
  return Background{pid, out[0]};
}

std::string read_line(const Background& b) {
  std::string line;
  char c;
  struct pollfd p = {b.out, POLLIN, 0};
  while (::poll(&p, 1, 30000) > 0 && ::read(b.out, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

RedirectedRun finish(Background& b) {
  RedirectedRun r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  if (!read_console(b.out, b.pid, deadline, r.console)) {
    ::kill(b.pid, SIGKILL);  // still waiting, for a reader that never came say
  }
  ::close(b.out);
  int status = 0;
  ::waitpid(b.pid, &status, 0);
  r.ending = decode(status);
  return r;
}

PtyRun start_as_job(const std::string& dir) {
  PtyRun run;
  if (::openpty(&run.master, &run.slave, nullptr, nullptr, nullptr) != 0) ::abort();
  ::tcgetattr(run.slave, &run.initial);
  int pid_pipe[2];
  if (::pipe(pid_pipe) != 0) ::abort();
  const pid_t leader = ::fork();
  if (leader == 0) {
    confine();
    ::setsid();
    ::ioctl(run.slave, TIOCSCTTY, 0);
    int go[2];
    if (::pipe(go) != 0) ::_exit(125);
    const pid_t child = ::fork();
    if (child == 0) {
      end_with_parent();
      ::setpgid(0, 0);
      char c;
      if (::read(go[0], &c, 1) != 1) ::_exit(125);  // in the foreground now
      ::dup2(run.slave, 0);
      ::dup2(run.slave, 1);
      ::dup2(run.slave, 2);
      ::close(run.master);
      ::close(run.slave);
      exec_program(dir);
    }
    ::setpgid(child, child);
    ::tcsetpgrp(run.slave, child);
    if (::write(go[1], "g", 1) != 1 || ::write(pid_pipe[1], &child, sizeof child) != sizeof child) {
      ::_exit(125);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
      ::signal(WTERMSIG(status), SIG_DFL);
      ::raise(WTERMSIG(status));
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
  }
  ::close(pid_pipe[1]);
  pid_t child = -1;
  if (::read(pid_pipe[0], &child, sizeof child) != sizeof child) ::abort();
  ::close(pid_pipe[0]);
  run.pid = child;
  run.leader = leader;
  return run;
}

PtyRun start_orphaned_in_background(const std::string& dir, const std::string& stdin_file) {
  PtyRun run;
  if (::openpty(&run.master, &run.slave, nullptr, nullptr, nullptr) != 0) ::abort();
  ::tcgetattr(run.slave, &run.initial);
  const pid_t pid = ::fork();
  if (pid == 0) {
    confine();
    ::setsid();
    ::ioctl(run.slave, TIOCSCTTY, 0);
    // The foreground: a process group of its own that waits until the
    // program ends.
    const pid_t foreground = ::fork();
    if (foreground == 0) {
      end_with_parent();
      ::setpgid(0, 0);
      for (;;) ::pause();
    }
    ::setpgid(foreground, foreground);
    if (::tcsetpgrp(run.slave, foreground) != 0) ::_exit(125);
    const int in = ::open(stdin_file.c_str(), O_RDONLY);
    ::dup2(in, 0);
    ::close(in);
    ::dup2(run.slave, 1);
    ::dup2(run.slave, 2);
    ::close(run.master);
    ::close(run.slave);
    exec_program(dir);
  }
  run.pid = pid;
  return run;
}

bool wait_until_stopped(const PtyRun& run) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    std::ifstream stat("/proc/" + std::to_string(run.pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(") ");
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T') return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::usleep(5000);
  }
}

bool wait_for_mode(PtyRun& run, const struct termios& mode) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    struct termios now;
    if (::tcgetattr(run.slave, &now) == 0 && same_mode(now, mode)) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    read_some(run, 5);
  }
}

std::string visible(const std::string& screen) {
  std::string text;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] != '\x1b') {
      text += screen[i];
      continue;
    }
    if (i + 1 >= screen.size()) break;
    const char kind = screen[++i];
    if (kind == '[') {  // a control sequence: up to its final byte
      const std::size_t start = i + 1;
      while (i + 1 < screen.size() && !(screen[i + 1] >= 0x40 && screen[i + 1] <= 0x7E)) ++i;
      ++i;
      // The cursor moved forward over blanks: they are part of the text.
      if (i < screen.size() && screen[i] == 'C') {
        const int n = start < i ? std::atoi(screen.substr(start, i - start).c_str()) : 1;
        text.append(static_cast<std::size_t>(n > 0 ? n : 1), ' ');
      }
    } else if (kind == ']') {  // an operating system command: up to BEL or ESC backslash
      while (i + 1 < screen.size() && screen[i + 1] != '\a' && screen[i + 1] != '\x1b') ++i;
      ++i;
      if (i < screen.size() && screen[i] == '\x1b') ++i;
    }
  }
  return text;
}

bool wait_for_screen(PtyRun& run, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (visible(run.screen).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!read_some(run, 50)) return false;
  }
  return true;
}

bool wait_for_key_mode(PtyRun& run) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    struct termios now;
    if (::tcgetattr(run.slave, &now) == 0 && (now.c_lflag & ECHO) == 0) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    read_some(run, 5);
  }
}

void type_name(PtyRun& run, const std::string& name) {
  if (windows_exe() != nullptr) wait_for_key_mode(run);
  type(run, name + "\r");
}

void type(PtyRun& run, const std::string& bytes) {
  if (::write(run.master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) ::abort();
}

Ending finish(PtyRun& run) {
  int status = 0;
  // The test's own child: the program, or the session leader it runs under.
  const pid_t waited = run.leader > 0 ? run.leader : run.pid;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    pid_t done = ::waitpid(waited, &status, WNOHANG);
    if (done == waited) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(run.pid, SIGKILL);
      ::waitpid(waited, &status, 0);
      break;
    }
    read_some(run, 20);
  }
  // Whatever the terminal still holds of the program's output.
  for (;;) {
    struct pollfd p = {run.master, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0 || !read_some(run, 0)) break;
  }
  return decode(status);
}

int unread_input(PtyRun& run) {
  // Byte-wise reading shows what is queued, whatever the terminal's line mode.
  struct termios saved;
  ::tcgetattr(run.slave, &saved);
  struct termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~ICANON);
  ::tcsetattr(run.slave, TCSANOW, &raw);
  int n = 0;
  ::ioctl(run.slave, FIONREAD, &n);
  ::tcsetattr(run.slave, TCSANOW, &saved);
  return n;
}

bool same_mode(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string crlf(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace testsupport
