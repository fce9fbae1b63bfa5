// File names as users type, paste and drop them: quoted names with blanks
// from a script, from a pipe written piece by piece, and typed at a
// terminal; where a name ends between white space, Ctrl-Z and block ends.
// Under wine the Windows build reads names by cmd's rules, here by sh's.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/tool/program_runner.h"
#include "tests/tool/scratch_dir.h"

namespace {

using testsupport::crlf;
using testsupport::read_file;
using testsupport::run_redirected;
using testsupport::write_file;

bool under_wine() {
  const char* exe = std::getenv("PLAVENOR_WINDOWS_EXE");
  return exe != nullptr && *exe != '\0';
}

const std::string kOutputPrompt = "\n\n Enter output filename. \n";
std::string opened(const std::string& name) { return " File: " + name + " opened. \n"; }
std::string failed(const std::string& name) { return " Failed to open file: " + name + " \n"; }
// The status report as it follows the output prompt.
std::string report(const std::string& in_line, const std::string& out_line) {
  return crlf(kOutputPrompt + "\n" + in_line + out_line);
}

const std::string kData = "0 1\n1 3\n";
const std::string kResult = "0.0000000e+000 -1.0000000e+000 \r\n1.0000000e+000 1.0000000e+000 \r\n";

// A path of `length` characters to the file `file` of the folder: "./"
// repeated before it.
std::string path_of_length(std::size_t length, const std::string& file) {
  std::string path;
  while (path.size() + file.size() < length) path += "./";
  EXPECT_EQ(path.size() + file.size(), length) << file;
  return path + file;
}

class QuotedNames : public ::testing::Test {
 protected:
  testsupport::ScratchDir dir;

  // Where a name as the program reads it is found here: a Windows name's
  // backslashes separate folders.
  std::string at(const std::string& name) const {
    std::string path = name;
    if (under_wine()) std::replace(path.begin(), path.end(), '\\', '/');
    return dir / path;
  }

  // A name of 8,192 bytes for a file of the folder: by sh's rules "" and
  // a path of 4,095 characters, each escaped; by cmd's, "" 2,049 times and
  // a path of 4,094 characters.
  static std::string long_in_name() {
    return under_wine() ? path_of_length(4094, "in.txt") : path_of_length(4095, "in1.txt");
  }
  static std::string first_name_of_two_blocks() {
    std::string typed;
    if (under_wine()) {
      for (int i = 0; i < 2049; ++i) typed += "\"\"";
      typed += long_in_name();
    } else {
      typed = "\"\"";
      for (char c : long_in_name()) typed += {'\\', c};
    }
    EXPECT_EQ(typed.size(), 8192u);
    return typed;
  }

  // The files in the folder and its subfolders, by their paths below it.
  std::set<std::string> files() const {
    std::set<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path)) {
      if (e.is_regular_file()) found.insert(std::filesystem::relative(e.path(), dir.path).string());
    }
    return found;
  }
};

// Names given in a script: both open, and no other file appears.
struct Names {
  std::string in, out;
};

struct NameCase {
  const char* label;
  std::string typed;
  Names posix;    // read as sh reads them
  Names windows;  // read as cmd reads them (empty: the case is sh's only)
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class ScriptedNames : public QuotedNames, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ScriptedNames, OpenTheFilesNamedAndNoOther) {
  const NameCase& c = GetParam();
  const Names& names = under_wine() ? c.windows : c.posix;
  ASSERT_FALSE(names.in.empty()) << "not a case of this system's rules";
  std::filesystem::create_directories(std::filesystem::path(at(names.in)).parent_path());
  std::filesystem::create_directories(std::filesystem::path(at(names.out)).parent_path());
  write_file(at(names.in), kData);
  const auto r = run_redirected(dir.path, c.typed);
  EXPECT_NE(r.console.find(report(opened(names.in), opened(names.out))), std::string::npos) << r.console;
  EXPECT_EQ(read_file(at(names.out)), kResult);
  const std::string in_file = std::filesystem::relative(at(names.in), dir.path).string();
  const std::string out_file = std::filesystem::relative(at(names.out), dir.path).string();
  EXPECT_EQ(files(), (std::set<std::string>{in_file, out_file}));
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, ScriptedNames,
    ::testing::Values(
        NameCase{"DoubleQuoted", "\"My Data.txt\"\n\"Result 1.txt\"\n", {"My Data.txt", "Result 1.txt"},
                 {"My Data.txt", "Result 1.txt"}},
        NameCase{"SingleQuoted", "'My Data.txt' out.txt\n", {"My Data.txt", "out.txt"}, {"'My", "Data.txt'"}},
        NameCase{"TwoQuotedOnOneLine", "\"in put.txt\"\t\"out put.txt\"\r\n", {"in put.txt", "out put.txt"},
                 {"in put.txt", "out put.txt"}},
        NameCase{"QuotedFolder", "\"sub dir\\in 1.txt\" \"sub dir\"\\out.txt\r\n",
                 {"sub dir\\in 1.txt", "sub dirout.txt"}, {"sub dir\\in 1.txt", "sub dir\\out.txt"}},
        NameCase{"DroppedNameWithAnApostrophe", "'Anna'\\''s data.txt' \"\\$out\\\".txt\"\n",
                 {"Anna's data.txt", "$out\".txt"}, {}},
        NameCase{"UnterminatedSingleQuote", "'My Data.txt\nx'\n", {"'My", "Data.txt"}, {"'My", "Data.txt"}},
        NameCase{"QuoteInsideAWord", "ab\"c 'x y'\n", {"ab\"c", "x y"}, {}},
        NameCase{"LoneCrBetweenNames", "in.txt\rout.txt\r", {"in.txt", "out.txt"}, {"in.txt", "out.txt"}},
        NameCase{"VtAndFfBetweenNames", "\vin.txt\v\fout.txt\f", {"in.txt", "out.txt"}, {"in.txt", "out.txt"}},
        NameCase{"QuotedNamesBetweenLoneCrs", "\r\"in put.txt\"\r'out put.txt'\r", {"in put.txt", "out put.txt"},
                 {}}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST_F(QuotedNames, EmptyAndUnterminatedQuotesFailAsBefore) {
  write_file(at("My Data.txt"), kData);
  struct Case {
    std::string typed, in_line, out_line, created;
  } cases[] = {
      // "" is the empty name; the quote that is not closed on its line
      // stays in the name, and what follows the blank is the next name.
      {"\"\" \"Result 1.txt\"\n", failed(""), opened("Result 1.txt"), "Result 1.txt"},
      {"\"My Data.txt\nout.txt\"\n", failed("\"My"), opened("Data.txt"), "Data.txt"},
  };
  for (const Case& c : cases) {
    const auto r = run_redirected(dir.path, c.typed);
    EXPECT_NE(r.console.find(report(c.in_line, c.out_line)), std::string::npos) << r.console;
    EXPECT_EQ(read_file(at(c.created)), "") << c.typed;
    EXPECT_EQ(files(), (std::set<std::string>{"My Data.txt", c.created})) << c.typed;
    std::filesystem::remove(at(c.created));
  }
  EXPECT_EQ(read_file(at("My Data.txt")), kData);
}

TEST_F(QuotedNames, AQuotedNameBeyondTheLongestPathIsNeitherCutNorOpened) {
  // The first 4,095 bytes of the name spell an existing file; the name runs
  // on past a blank inside the quotes, and past the first block of input.
  const std::string victim = "victim.txt1";
  std::string prefix;
  while (prefix.size() + victim.size() < 4095) prefix += "./";
  ASSERT_EQ(prefix.size() + victim.size(), 4095u);
  write_file(at(victim), "5 5\n");
  write_file(at("in.txt"), kData);
  const auto r = run_redirected(dir.path, "in.txt \"" + prefix + victim + " and more\"\n");
  EXPECT_NE(r.console.find(crlf(" Failed to open file: " + prefix + victim + " \n")), std::string::npos);
  EXPECT_EQ(r.console.find("total samples"), std::string::npos);
  EXPECT_EQ(read_file(at(victim)), "5 5\n");
  EXPECT_EQ(files(), (std::set<std::string>{victim, "in.txt"}));
}

TEST_F(QuotedNames, QuotedNamesOfTheLongestLengthAreUsedWhole) {
  // The longest name is 4,095 characters, its quotes not counted.
  write_file(at("in.txt"), kData);
  const std::string in_name = path_of_length(4094, "in.txt");
  const std::string out_name = path_of_length(4095, "out.txt");
  const auto r = run_redirected(dir.path, "\"" + in_name + "\"\n\"" + out_name + "\"\n");
  EXPECT_NE(r.console.find(report(opened(in_name), opened(out_name))), std::string::npos)
      << r.console.substr(r.console.size() > 300 ? r.console.size() - 300 : 0);
  EXPECT_EQ(read_file(at("out.txt")), kResult);
}

TEST_F(QuotedNames, NamesAcrossTheEndOfAnInputBlock) {
  // Standard input is read 4,096 bytes at a time: a name, or the carriage
  // return and line feed after one, may lie across two blocks.
  write_file(at("in.txt"), kData);
  write_file(at("in1.txt"), kData);
  write_file(at("in put.txt"), kData);
  struct Case {
    std::string typed, in_name, out_name;
  } cases[] = {
      // Byte 4,096 a lone carriage return, the next name right after it.
      {"in.txt" + std::string(4089, ' ') + "\rout.txt\r\n", "in.txt", "out.txt"},
      // A carriage return and line feed across the end.
      {"in.txt" + std::string(4089, ' ') + "\r\nout.txt\r\n", "in.txt", "out.txt"},
      // Quoted names across the ends of blocks.
      {std::string(4090, ' ') + "\"in put.txt\"\n" + std::string(4083, '\n') + "\"out put.txt\"\n", "in put.txt",
       "out put.txt"},
      // The name buffer holds three blocks. A quoted first name of two
      // blocks fills it; the second name's quote is then at its end, the
      // rest of that name still to be read after the bytes already taken.
      {first_name_of_two_blocks() + std::string(4088, '\n') + "\"out put.txt\"\n", long_in_name(), "out put.txt"},
  };
  for (const Case& c : cases) {
    const auto r = run_redirected(dir.path, c.typed);
    EXPECT_NE(r.console.find(report(opened(c.in_name), opened(c.out_name))), std::string::npos)
        << c.out_name << "\n" << r.console.substr(r.console.size() > 300 ? r.console.size() - 300 : 0);
    EXPECT_EQ(read_file(at(c.out_name)), kResult) << c.out_name;
    std::filesystem::remove(at(c.out_name));
  }
}

TEST_F(QuotedNames, CtrlZEndsTheNamesForGoodWhateverFollowsIt) {
  write_file(at("in.txt"), kData);
  write_file(at("in put.txt"), kData);
  struct Case {
    std::string typed, in_name;
  } cases[] = {
      {"in.txt\x1a" "out.txt\n", "in.txt"},
      {"in.txt\x1a\r\nout.txt\r\n", "in.txt"},
      {"in.txt\x1a\nout.txt\n", "in.txt"},
      {"in.txt \x1a\r\nout.txt\r\n", "in.txt"},
      {"\"in put.txt\"\x1a\r\nout.txt\r\n", "in put.txt"},
  };
  for (const Case& c : cases) {
    const auto r = run_redirected(dir.path, c.typed);
    EXPECT_NE(r.console.find(report(opened(c.in_name), failed(""))), std::string::npos) << r.console;
    EXPECT_FALSE(testsupport::file_exists(at("out.txt"))) << c.in_name;
  }
}

// Names from a pipe whose writer gives them piece by piece, as a slow
// program does; the program's console is a terminal, so each prompt shows
// when it is written.
class PipedNames : public QuotedNames {
 protected:
  testsupport::PtyRun run;
  int writer = -1;

  void SetUp() override {
    const std::string fifo = dir / ".names";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    write_file(at("in.txt"), kData);
    write_file(at("My Data.txt"), kData);
    run = testsupport::start_on_pty(dir.path, fifo);
    writer = ::open(fifo.c_str(), O_WRONLY);  // once the program opens it
    ASSERT_GE(writer, 0);
    ::unlink(fifo.c_str());
  }

  void TearDown() override {
    if (writer >= 0) ::close(writer);
    // The key that ends the run. Under wine a console whose standard input
    // is not the terminal reads no keys from it: the run is ended instead.
    if (under_wine()) {
      ::kill(run.pid, SIGKILL);
    } else if (shown_now("Press any key to exit.") && testsupport::wait_for_key_mode(run)) {
      testsupport::type(run, "a");
    }
    testsupport::finish(run);
    ::close(run.master);
    ::close(run.slave);
  }

  void send(const std::string& bytes) {
    ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void end_of_input() {
    ::close(writer);
    writer = -1;
  }
  bool shown(const std::string& text) { return testsupport::wait_for_screen(run, text); }
  bool shown_now(const std::string& text) const {
    return testsupport::visible(run.screen).find(text) != std::string::npos;
  }
};

TEST_F(PipedNames, QuotedNamesWrittenPieceByPiece) {
  ASSERT_TRUE(shown("Enter input filename:"));
  const bool posix = !under_wine();
  send(posix ? "'My Da" : "\"My Da");
  ::usleep(100000);
  send(posix ? "ta.txt" : "ta.txt\"");
  ::usleep(100000);
  send(posix ? "' \"Result" : " \"Result");
  ::usleep(100000);
  send(" 1.txt\"\n");
  end_of_input();
  EXPECT_TRUE(shown("Press any key to exit."));
  EXPECT_TRUE(shown_now(" File: My Data.txt opened.")) << testsupport::visible(run.screen);
  EXPECT_TRUE(shown_now(" File: Result 1.txt opened.")) << testsupport::visible(run.screen);
  EXPECT_EQ(read_file(at("Result 1.txt")), kResult);
}

TEST_F(PipedNames, ADroppedNameIsTakenAtTheBlankAfterIt) {
  // Nothing but the blank after the closing quote is needed to know where
  // the name ends: the output prompt shows while the pipe stays open.
  ASSERT_TRUE(shown("Enter input filename:"));
  send(under_wine() ? "\"My Data.txt\" " : "'My Data.txt' ");
  EXPECT_TRUE(shown("Enter output filename."));
  send("out.txt\n");
  end_of_input();
  EXPECT_TRUE(shown("Press any key to exit."));
  EXPECT_TRUE(shown_now(" File: My Data.txt opened.")) << testsupport::visible(run.screen);
  EXPECT_EQ(read_file(at("out.txt")), kResult);
}

TEST_F(PipedNames, CtrlZEndsTheNamesAlsoBeforeALaterWrite) {
  send("in.txt\x1a");
  ASSERT_TRUE(shown("Enter output filename."));
  send("out.txt\n");
  end_of_input();
  EXPECT_TRUE(shown("Press any key to exit."));
  // (A Windows console drops the blanks at the ends of its lines.)
  EXPECT_TRUE(shown_now(under_wine() ? " Failed to open file:\r" : " Failed to open file:  \r"))
      << testsupport::visible(run.screen);
  EXPECT_FALSE(testsupport::file_exists(at("out.txt")));
}

TEST_F(QuotedNames, ADroppedNameTypedAtTheTerminal) {
  // A desktop gives a dropped file's name quoted, with a blank after it;
  // Enter then sends the line.
  write_file(at("My Data.txt"), kData);
  testsupport::PtyRun run = testsupport::start_on_pty(dir.path);
  ASSERT_TRUE(testsupport::wait_for_screen(run, "Enter input filename:"));
  testsupport::type_name(run, under_wine() ? "\"My Data.txt\" " : "'My Data.txt' ");
  ASSERT_TRUE(testsupport::wait_for_screen(run, "Enter output filename."));
  testsupport::type_name(run, "\"Result 1.txt\"");
  ASSERT_TRUE(testsupport::wait_for_screen(run, "Press any key to exit."));
  EXPECT_NE(testsupport::visible(run.screen).find(" File: My Data.txt opened."), std::string::npos);
  EXPECT_NE(testsupport::visible(run.screen).find(" File: Result 1.txt opened."), std::string::npos);
  ASSERT_TRUE(testsupport::wait_for_key_mode(run));
  testsupport::type(run, "a");
  EXPECT_EQ(testsupport::finish(run).exit_status, 97);
  EXPECT_EQ(read_file(at("Result 1.txt")), kResult);
  EXPECT_EQ(files(), (std::set<std::string>{"My Data.txt", "Result 1.txt"}));
  ::close(run.master);
  ::close(run.slave);
}

TEST_F(QuotedNames, CtrlZTypedAfterANameEndsItsLineOnly) {
  // At a terminal Ctrl-Z ends the read in progress and drops the rest of
  // its line; the next line is read for the next name. (The terminal
  // passes Ctrl-Z on as a character after Ctrl-V.)
  write_file(at("in.txt"), kData);
  write_file(at("in put.txt"), kData);
  const std::string ctrl_z = "\x16\x1a";
  struct Case {
    std::string typed, in_name;
  } cases[] = {
      {"in.txt" + ctrl_z, "in.txt"},
      {"\"in put.txt\"" + ctrl_z, "in put.txt"},
      {"\"in put.txt\"" + ctrl_z + " ignored", "in put.txt"},
  };
  for (const Case& c : cases) {
    testsupport::PtyRun run = testsupport::start_on_pty(dir.path);
    ASSERT_TRUE(testsupport::wait_for_screen(run, "Enter input filename:"));
    testsupport::type_name(run, c.typed);
    ASSERT_TRUE(testsupport::wait_for_screen(run, "Enter output filename.")) << c.in_name;
    testsupport::type_name(run, "out.txt");
    ASSERT_TRUE(testsupport::wait_for_screen(run, "Press any key to exit.")) << c.in_name;
    const std::string shown = testsupport::visible(run.screen);
    EXPECT_NE(shown.find(" File: " + c.in_name + " opened."), std::string::npos) << shown;
    EXPECT_NE(shown.find(" File: out.txt opened."), std::string::npos) << shown;
    EXPECT_NE(shown.find("total samples = 2"), std::string::npos) << shown;
    EXPECT_TRUE(testsupport::wait_for_key_mode(run));
    testsupport::type(run, "a");
    EXPECT_EQ(testsupport::finish(run).exit_status, 97) << c.in_name;
    ::close(run.master);
    ::close(run.slave);
    EXPECT_EQ(read_file(at("out.txt")), kResult) << c.in_name;
    std::filesystem::remove(at("out.txt"));
  }
}

}  // namespace
