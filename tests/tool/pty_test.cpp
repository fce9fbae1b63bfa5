// The program on a terminal: prompts shown before their reads, the key wait
// and its results, and the terminal left as it was found.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/tool/program_runner.h"
#include "tests/tool/scratch_dir.h"

namespace {

using testsupport::PtyRun;

const std::string kInputPrompt = "Enter input filename:";
const std::string kOutputPrompt = "Enter output filename.";
const std::string kClosing = "Press any key to exit.";

class PtyTest : public ::testing::Test {
 protected:
  testsupport::ScratchDir dir;

  // Answers both prompts as a person would, each only once it is visible,
  // and waits for the closing prompt. `as_job`: started as a shell starts a
  // job; `ignored`: a signal the program is started to ignore.
  PtyRun start_and_answer(bool as_job = false, int ignored = 0) {
    testsupport::write_file(dir / "data.txt", "0.0 1.0\n0.1 3.0\n");
    PtyRun run = as_job ? testsupport::start_as_job(dir.path) : testsupport::start_on_pty(dir.path, "", ignored);
    EXPECT_TRUE(testsupport::wait_for_screen(run, kInputPrompt));
    EXPECT_EQ(run.screen.find(kOutputPrompt), std::string::npos);
    testsupport::type_name(run, "data.txt");
    EXPECT_TRUE(testsupport::wait_for_screen(run, kOutputPrompt));
    testsupport::type_name(run, "out.txt");
    EXPECT_TRUE(testsupport::wait_for_screen(run, kClosing));
    EXPECT_TRUE(testsupport::wait_for_key_mode(run));
    return run;
  }
};

struct KeyCase {
  const char* label;
  std::string bytes;
  int result;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.label; }

class KeyWait : public PtyTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyWait, OneKeyEndsTheRunWithItsCodeAndLeavesTheTerminalAsItWas) {
  struct termios before;
  PtyRun run = start_and_answer();
  before = run.initial;
  // The output is complete while the program still waits for the key.
  EXPECT_EQ(testsupport::read_file(dir / "out.txt"),
            "0.0000000e+000 -1.0000000e+000 \r\n1.0000000e-001 1.0000000e+000 \r\n");
  const std::size_t shown = run.screen.size();
  testsupport::type(run, GetParam().bytes);
  testsupport::Ending end = testsupport::finish(run);
  EXPECT_EQ(end.exit_status, GetParam().result);
  EXPECT_EQ(testsupport::visible(run.screen.substr(shown)), "");  // nothing echoed
  // The mode was changed for the wait only, and restored; the key's whole
  // sequence was taken.
  struct termios after;
  ASSERT_EQ(::tcgetattr(run.slave, &after), 0);
  EXPECT_TRUE(testsupport::same_mode(before, after));
  EXPECT_EQ(testsupport::unread_input(run), 0);
  ::close(run.master);
  ::close(run.slave);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyWait,
    ::testing::Values(KeyCase{"LetterA", "a", 97}, KeyCase{"CtrlC", "\x03", 3},
                      KeyCase{"Enter", "\r", 13}, KeyCase{"EscAlone", "\x1b", 27},
                      KeyCase{"Up", "\x1b[A", 224}, KeyCase{"CtrlUp", "\x1b[1;5A", 224},
                      KeyCase{"AltUp", "\x1b[1;3A", 0}, KeyCase{"Delete", "\x1b[3~", 224},
                      KeyCase{"F1", "\x1bOP", 0}, KeyCase{"ShiftF1", "\x1b[1;2P", 0},
                      KeyCase{"F5", "\x1b[15~", 0},
                      KeyCase{"F12", "\x1b[24~", 224}, KeyCase{"AltX", "\x1bx", 0},
                      KeyCase{"TwoByteCharacter", "\xc3\xa4", 0xC3},
                      KeyCase{"FocusReportPassedOver", "\x1b[I" "b", 98}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST_F(PtyTest, KeysTypedAheadCountAndStandardInputDoesNot) {
  // Names from a file, the key from the terminal, typed before the wait.
  testsupport::write_file(dir / "data.txt", "1 2\n");
  testsupport::write_file(dir / "names", "data.txt out.txt\n\n\n");
  PtyRun run = testsupport::start_on_pty(dir.path, dir / "names");
  testsupport::type(run, "q");
  ASSERT_TRUE(testsupport::wait_for_screen(run, kClosing));
  EXPECT_NE(run.screen.find("total samples = 1"), std::string::npos);
  EXPECT_EQ(testsupport::finish(run).exit_status, 'q');
  ::close(run.master);
  ::close(run.slave);
}

TEST_F(PtyTest, EndingSignalsDuringTheWaitRestoreTheTerminal) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    PtyRun run = start_and_answer();
    const struct termios before = run.initial;
    ::kill(run.pid, sig);
    testsupport::Ending end = testsupport::finish(run);
    EXPECT_EQ(end.signal, sig);
    struct termios after;
    ASSERT_EQ(::tcgetattr(run.slave, &after), 0);
    EXPECT_TRUE(testsupport::same_mode(before, after)) << sig;
    EXPECT_NE(after.c_lflag & ECHO, 0u);
    ::close(run.master);
    ::close(run.slave);
  }
}

TEST_F(PtyTest, ASignalIgnoredAtStartStaysIgnoredDuringTheWait) {
  // As under nohup: a hangup does not end the run, and the key still does.
  PtyRun run = start_and_answer(false, SIGHUP);
  ::kill(run.pid, SIGHUP);
  testsupport::type(run, "a");
  const testsupport::Ending end = testsupport::finish(run);
  EXPECT_EQ(end.signal, 0);
  EXPECT_EQ(end.exit_status, 97);
  ::close(run.master);
  ::close(run.slave);
}

// A stop during the wait: the terminal gets its mode back while the program
// is stopped; when continued in the foreground, after the shell has set its
// own mode again, the wait's mode is back and the first key ends the wait.
struct StopCase {
  const char* label;
  int sig;
  bool caught;  // SIGSTOP cannot be caught: the mode stays as it was while stopped
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.label; }

class StopDuringTheWait : public PtyTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopDuringTheWait, RestoresTheModeWhileStoppedAndWaitsAgainWhenContinued) {
  PtyRun run = start_and_answer(true);
  ::kill(run.pid, GetParam().sig);
  ASSERT_TRUE(testsupport::wait_until_stopped(run));
  if (GetParam().caught) {
    EXPECT_TRUE(testsupport::wait_for_mode(run, run.initial));
  }
  // What a shell does before it continues a job in the foreground.
  ASSERT_EQ(::tcsetattr(run.slave, TCSANOW, &run.initial), 0);
  ::kill(run.pid, SIGCONT);
  ASSERT_TRUE(testsupport::wait_for_key_mode(run));
  const std::size_t shown = run.screen.size();
  testsupport::type(run, "a");
  EXPECT_EQ(testsupport::finish(run).exit_status, 97);
  EXPECT_EQ(run.screen.substr(shown), "");  // nothing echoed
  struct termios after;
  ASSERT_EQ(::tcgetattr(run.slave, &after), 0);
  EXPECT_TRUE(testsupport::same_mode(run.initial, after));
  EXPECT_EQ(testsupport::unread_input(run), 0);
  ::close(run.master);
  ::close(run.slave);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopDuringTheWait,
                         ::testing::Values(StopCase{"Tstp", SIGTSTP, true}, StopCase{"Ttin", SIGTTIN, true},
                                           StopCase{"Ttou", SIGTTOU, true}, StopCase{"Stop", SIGSTOP, false}),
                         [](const auto& tp) { return std::string(tp.param.label); });

// A job left in the background of a terminal whose shell has gone: the
// terminal refuses the wait its mode, and the wait ends at once as it does
// without a terminal, leaving the terminal's mode as it was.
TEST_F(PtyTest, AWaitTheTerminalRefusesItsModeEndsAtOnceWith255) {
  testsupport::write_file(dir / "data.txt", "0.0 1.0\n0.1 3.0\n");
  testsupport::write_file(dir / "names", "data.txt out.txt\n");
  PtyRun run = testsupport::start_orphaned_in_background(dir.path, dir / "names");
  const testsupport::Ending end = testsupport::finish(run);
  EXPECT_EQ(end.signal, 0);
  EXPECT_EQ(end.exit_status, 255);  // -1, as without a terminal
  EXPECT_NE(testsupport::visible(run.screen).find(kClosing), std::string::npos);
  EXPECT_EQ(testsupport::read_file(dir / "out.txt"),
            "0.0000000e+000 -1.0000000e+000 \r\n1.0000000e-001 1.0000000e+000 \r\n");
  struct termios after;
  ASSERT_EQ(::tcgetattr(run.slave, &after), 0);
  EXPECT_TRUE(testsupport::same_mode(run.initial, after));
  ::close(run.master);
  ::close(run.slave);
}

// The terminal itself named as the input file: the data typed there ends
// where an end of input is typed (Ctrl-D; twice after a last number typed
// without Enter), and nothing is read from it after that but the key.
TEST_F(PtyTest, ATerminalNamedAsTheInputIsReadUpToTheEndTypedThere) {
  testsupport::write_file(dir / "names", "/dev/tty out.txt\n");
  PtyRun run = testsupport::start_on_pty(dir.path, dir / "names");
  EXPECT_TRUE(testsupport::wait_for_screen(run, " File: out.txt opened."));
  testsupport::type(run, "0 1\r1 3\r2\x04\x04");  // the last record holds only its time
  EXPECT_TRUE(testsupport::wait_for_screen(run, "total samples = 3"));
  EXPECT_TRUE(testsupport::wait_for_screen(run, kClosing));
  EXPECT_TRUE(testsupport::wait_for_key_mode(run));
  testsupport::type(run, "a");
  EXPECT_EQ(testsupport::finish(run).exit_status, 97);
  EXPECT_EQ(testsupport::read_file(dir / "out.txt"),
            "0.0000000e+000 -3.3333333e-001 \r\n1.0000000e+000 1.6666667e+000 \r\n"
            "2.0000000e+000 -1.3333333e+000 \r\n");
  ::close(run.master);
  ::close(run.slave);
}

TEST_F(PtyTest, EndOfInputTypedAtAPromptEndsOnlyThatName) {
  PtyRun run = testsupport::start_on_pty(dir.path);
  ASSERT_TRUE(testsupport::wait_for_screen(run, kInputPrompt));
  testsupport::type(run, "\x04");  // Ctrl-D on an empty line
  ASSERT_TRUE(testsupport::wait_for_screen(run, kOutputPrompt));
  testsupport::type_name(run, "out.txt");
  ASSERT_TRUE(testsupport::wait_for_screen(run, kClosing));
  // The program's CR LF reaches the screen as CR CR LF through the terminal.
  EXPECT_NE(run.screen.find(" Failed to open file:  \r\r\n File: out.txt opened. \r\r\n"), std::string::npos);
  EXPECT_TRUE(testsupport::file_exists(dir / "out.txt"));
  ASSERT_TRUE(testsupport::wait_for_key_mode(run));
  testsupport::type(run, "a");
  EXPECT_EQ(testsupport::finish(run).exit_status, 97);
  ::close(run.master);
  ::close(run.slave);
}

}  // namespace
