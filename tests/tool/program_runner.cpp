#include "tests/tool/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace testsupport {
namespace {

[[noreturn]] void exec_program(const std::string& dir) {
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  ::execl(PLAVENOR_EXE, "plavenor", static_cast<char*>(nullptr));
  ::_exit(127);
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

}  // namespace

RedirectedRun run_redirected(const std::string& dir, const std::string& input, Streams streams) {
  const std::string in_path = dir + "/.stdin";
  {
    int fd = ::open(in_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (::write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) ::abort();
    ::close(fd);
  }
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
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    exec_program(dir);
  }
  ::close(out[1]);
  if (streams == Streams::kReaderGone) ::close(out[0]);
  RedirectedRun r;
  char buf[4096];
  ssize_t n;
  if (streams != Streams::kReaderGone) {
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) r.console.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.ending = decode(status);
  ::unlink(in_path.c_str());
  return r;
}

PtyRun start_on_pty(const std::string& dir, const std::string& stdin_file) {
  PtyRun run;
  if (::openpty(&run.master, &run.slave, nullptr, nullptr, nullptr) != 0) ::abort();
  ::tcgetattr(run.slave, &run.initial);
  pid_t pid = ::fork();
  if (pid == 0) {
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
    ::close(run.master);
    ::close(run.slave);
    exec_program(dir);
  }
  run.pid = pid;
  return run;
}

bool wait_for_screen(PtyRun& run, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (run.screen.find(text) == std::string::npos) {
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

void type(PtyRun& run, const std::string& bytes) {
  if (::write(run.master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) ::abort();
}

Ending finish(PtyRun& run) {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    pid_t done = ::waitpid(run.pid, &status, WNOHANG);
    if (done == run.pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(run.pid, SIGKILL);
      ::waitpid(run.pid, &status, 0);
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

}  // namespace testsupport
