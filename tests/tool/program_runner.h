// Runs the real plavenor executable as a user or a script would.
#pragma once
#include <string>
#include <vector>
#include <termios.h>

namespace testsupport {

// How the process ended: its exit status, or the signal that ended it.
struct Ending {
  int exit_status = -1;  // 0 to 255, or -1 when a signal ended it
  int signal = 0;
};

struct RedirectedRun {
  std::string console;  // everything written to standard output
  Ending ending;
};

enum class Streams {
  kNormal,       // standard input from the text, standard output collected
  kNoStdin,      // standard input closed
  kNoStdout,     // standard output and standard error closed; nothing collected
  kReaderGone,   // standard output a pipe whose reader has gone away
};

// What the program is started under besides its streams. Every program the
// tests start ends with the test, and writes no file beyond a size far above
// what any test writes; a run redirected that goes on for a minute, or
// writes megabytes to its console, is ended and fails its test.
struct Limits {
  long long file_size = -1;  // the largest file it may write, in bytes; -1: the tests' usual limit
  int user = -1;             // user and group id to run as (the test must be root); -1: the test's
};

// Runs the program in `dir` in a session of its own without a terminal.
RedirectedRun run_redirected(const std::string& dir, const std::string& input,
                             Streams streams = Streams::kNormal, const Limits& limits = {});

// The program on a pseudo-terminal: its terminal, and its standard input and
// output unless a file is named for standard input.
struct PtyRun {
  int master = -1;
  int slave = -1;  // kept open by the test, to look at the terminal's state
  int pid = -1;
  int leader = -1;  // the session leader it runs under as a job, or -1
  struct termios initial;  // the terminal's mode before the program started
  std::string screen;  // everything the program has shown so far
};

// Starts the program in `dir`; when `stdin_file` is not empty, standard input
// is read from that file instead of the terminal. `ignored`, when not 0, is a
// signal the program is started to ignore, as nohup does with SIGHUP.
PtyRun start_on_pty(const std::string& dir, const std::string& stdin_file = "", int ignored = 0);

// start_on_pty, with standard output written to the file `stdout_file`
// (and standard input the terminal).
PtyRun start_on_pty_writing_to(const std::string& dir, const std::string& stdout_file);

// The path of a program of the Windows build, beside its plavenor.exe; empty
// when the tests do not run against a Windows build.
std::string windows_program(const std::string& name);

// Starts `command` (a program and its arguments) in `dir` under wine, in the
// Windows build's prefix, on a pseudo-terminal.
PtyRun start_under_wine_on_pty(const std::string& dir, const std::vector<std::string>& command);

// A program started under wine beside the test, with no terminal: standard
// input empty, standard output and error to the pipe `out`.
struct Background {
  int pid = -1;
  int out = -1;
};

Background start_under_wine(const std::string& dir, const std::vector<std::string>& command);

// The next line `b` writes, without its line feed; what came when it ends or
// 30 s pass first.
std::string read_line(const Background& b);

// Waits for `b` to end, collecting the rest of what it writes; after 30 s
// without an end it is killed.
RedirectedRun finish(Background& b);

// Starts the program in `dir` as a shell starts a job: in a process group of
// its own, in the foreground of the terminal, under a session leader that
// stays until it ends and then ends the same way. Stop signals stop it.
PtyRun start_as_job(const std::string& dir);

// Starts the program in `dir` on a new pseudo-terminal, standard input read
// from `stdin_file`, as a job left in the background after its shell has
// gone: it leads a session of its own, whose terminal has another process
// group in the foreground, and no parent of it in that session stops or
// continues it (an orphaned process group), so the terminal refuses it a
// change of mode instead of stopping it.
PtyRun start_orphaned_in_background(const std::string& dir, const std::string& stdin_file);

// Waits until the process is stopped (true), or 10 s pass (false).
bool wait_until_stopped(const PtyRun& run);

// Waits until the terminal's mode equals `mode` (true), or 10 s pass (false).
bool wait_for_mode(PtyRun& run, const struct termios& mode);

// The text of what a terminal showed, without its control sequences (a
// Windows console under wine moves the cursor and sets colours around it).
std::string visible(const std::string& screen);

// Reads the terminal's output until `text` has appeared in run.screen (true),
// or the program ends or 10 s pass (false).
bool wait_for_screen(PtyRun& run, const std::string& text);

// Waits until the program has switched the terminal's echo off (true), or
// 10 s pass (false).
bool wait_for_key_mode(PtyRun& run);

// Types bytes at the terminal.
void type(PtyRun& run, const std::string& bytes);

// Types a name and Enter at a prompt, once the program reads: a Windows
// console under wine takes keys only after it has set the terminal's mode
// for its own line editing.
void type_name(PtyRun& run, const std::string& name);

// Waits for the process to end, collecting what it still shows.
Ending finish(PtyRun& run);

// Bytes typed at the terminal that nobody has read.
int unread_input(PtyRun& run);

bool same_mode(const struct termios& a, const struct termios& b);

// The text with each line feed as CR LF, as the program's texts reach
// standard output.
std::string crlf(const std::string& s);

}  // namespace testsupport
