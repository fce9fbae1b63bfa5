// The Windows program under wine where only a Windows console shows it:
// the console input's mode as the next program in the same console finds
// it, a key's character in the console's code page, Shift with a cursor key
// that the console does not mark as the separate block's, another program
// appending to the input during the key wait, and a named pipe as the input.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/tool/program_runner.h"
#include "tests/tool/scratch_dir.h"

namespace {

using testsupport::PtyRun;

const std::string kInputPrompt = "Enter input filename:";
const std::string kOutputPrompt = "Enter output filename.";
const std::string kClosing = "Press any key to exit.";

// A path of the Windows build as cmd takes it: drive Z is the root.
std::string windows_path(const std::string& unix_path) {
  std::string path = "Z:" + unix_path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

class WineConsole : public ::testing::Test {
 protected:
  testsupport::ScratchDir dir;

  void SetUp() override {
    if (testsupport::windows_program("plavenor.exe").empty()) GTEST_SKIP() << "PLAVENOR_WINDOWS_EXE is not set";
    // Typed bytes are UTF-8 to the console; its code page is then 437.
    ::setenv("LC_ALL", "C.UTF-8", 1);
    testsupport::write_file(dir / "data.txt", "0.0 1.0\n0.1 3.0\n");
  }

  // Answers both prompts and waits for the key wait.
  static void answer(PtyRun& run) {
    ASSERT_TRUE(testsupport::wait_for_screen(run, kInputPrompt));
    testsupport::type_name(run, "data.txt");
    ASSERT_TRUE(testsupport::wait_for_screen(run, kOutputPrompt));
    testsupport::type_name(run, "out.txt");
    ASSERT_TRUE(testsupport::wait_for_screen(run, kClosing));
    ASSERT_TRUE(testsupport::wait_for_key_mode(run));
  }
};

TEST_F(WineConsole, TheNextProgramInTheConsoleFindsItsInputModeAsBefore) {
  const std::string probe = windows_path(testsupport::windows_program("console_mode_probe.exe"));
  const std::string program = windows_path(std::getenv("PLAVENOR_WINDOWS_EXE"));  // set: see SetUp
  PtyRun run = testsupport::start_under_wine_on_pty(dir.path, {"cmd", "/c", probe + " & " + program + " & " + probe});
  ASSERT_TRUE(testsupport::wait_for_screen(run, "console input mode "));
  answer(run);
  testsupport::type(run, "a");
  testsupport::finish(run);  // cmd ends after the second probe
  const std::string screen = testsupport::visible(run.screen);
  const std::size_t first = screen.find("console input mode ");
  const std::size_t second = screen.find("console input mode ", first + 1);
  ASSERT_NE(second, std::string::npos) << screen;
  const std::string before = screen.substr(first, screen.find('\r', first) - first);
  const std::string after = screen.substr(second, screen.find('\r', second) - second);
  EXPECT_EQ(after, before);
  EXPECT_EQ(before.find("console input mode 0x0 "), std::string::npos) << before;
  ::close(run.master);
  ::close(run.slave);
}

// Keys as the console under wine passes them on, and the key wait's result.
struct ConsoleKey {
  const char* label;
  std::string bytes;
  int result;
};

void PrintTo(const ConsoleKey& k, std::ostream* os) { *os << k.label; }

class WineKeys : public WineConsole, public ::testing::WithParamInterface<ConsoleKey> {};

TEST_P(WineKeys, EndTheWaitWithTheirCode) {
  PtyRun run = testsupport::start_on_pty(dir.path);
  answer(run);
  testsupport::type(run, GetParam().bytes);
  EXPECT_EQ(testsupport::finish(run).exit_status, GetParam().result);
  ::close(run.master);
  ::close(run.slave);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WineKeys,
    ::testing::Values(
        // a umlaut: 132 in the console's code page 437 (228 in the ANSI code page 1252).
        ConsoleKey{"AUmlautInTheConsoleCodePage", "\xc3\xa4", 132},
        ConsoleKey{"CapitalOUmlaut", "\xc3\x96", 153},
        // Wine sends Shift+Up as the keypad's Up, which has no code with
        // Shift: passed over, and the next key ends the wait.
        ConsoleKey{"ShiftUpPassedOver", "\x1b[1;2A" "b", 98}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST_F(WineConsole, AnotherProgramAppendsToTheInputDuringTheKeyWait) {
  PtyRun run = testsupport::start_on_pty(dir.path);
  answer(run);
  testsupport::Background other = testsupport::start_under_wine(dir.path, {"cmd", "/c", "echo 0.2 5.0 >> data.txt"});
  const testsupport::RedirectedRun appended = testsupport::finish(other);
  EXPECT_EQ(appended.ending.exit_status, 0) << appended.console;
  EXPECT_EQ(appended.console.find("haring"), std::string::npos) << appended.console;
  EXPECT_EQ(testsupport::read_file(dir / "data.txt"), "0.0 1.0\n0.1 3.0\n0.2 5.0 \r\n");
  testsupport::type(run, "a");
  EXPECT_EQ(testsupport::finish(run).exit_status, 97);
  ::close(run.master);
  ::close(run.slave);
}

TEST_F(WineConsole, ANamedPipeWhoseWriterClosesIsReadToItsEnd) {
  const std::string pipe = "plavenor-test-" + std::to_string(::getpid());
  testsupport::Background writer =
      testsupport::start_under_wine(dir.path, {testsupport::windows_program("pipe_writer.exe"), pipe, "0 1", "1 3"});
  ASSERT_EQ(testsupport::read_line(writer), "ready\r");
  const std::string name = "\\\\.\\pipe\\" + pipe;
  const testsupport::RedirectedRun r = testsupport::run_redirected(dir.path, name + " out.txt");
  EXPECT_NE(r.console.find(" File: " + name + " opened. \r\n File: out.txt opened. \r\n"
                           "\r\n\r\n total samples = 2 \r\n\r\n mean =              2 \r\n\r\n\r\n Program complete."),
            std::string::npos)
      << r.console;
  EXPECT_EQ(r.console.find("Failed"), std::string::npos) << r.console;
  EXPECT_EQ(testsupport::read_file(dir / "out.txt"),
            "0.0000000e+000 -1.0000000e+000 \r\n1.0000000e+000 1.0000000e+000 \r\n");
  EXPECT_EQ(testsupport::finish(writer).console, "done\r\n");
}

}  // namespace
