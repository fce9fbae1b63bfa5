// The whole program run by a script: standard input from a file, standard
// output to a pipe, no terminal at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tool/program_runner.h"
#include "tests/tool/scratch_dir.h"

namespace {

using testsupport::crlf;
using testsupport::read_file;
using testsupport::run_redirected;
using testsupport::write_file;

const std::string kOpening =
    "\n plavenor, ver 1.0, May 2, 2000"
    "\n\n by Ostrevan "
    "\n Email:  plavenor@ostrevan.net "
    "\n\n This program removes the mean value from a time history."
    "\n\n The input file must be an ASCII text file with \n two columns: time[sec] amplitude[units]. "
    "\n\n Enter input filename:\n"
    "\n\n Enter output filename. \n"
    "\n";
const std::string kClosing = "\n\n Program complete. \n Press any key to exit.";

std::string report(const std::string& in_line, const std::string& out_line) {
  return kOpening + in_line + out_line;
}
std::string opened(const std::string& name) { return " File: " + name + " opened. \n"; }
std::string failed(const std::string& name) { return " Failed to open file: " + name + " \n"; }

class RunTest : public ::testing::Test {
 protected:
  testsupport::ScratchDir dir;
  std::string at(const std::string& name) const { return dir / name; }
};

TEST_F(RunTest, TypicalRunGivesTheWholeDialogueAndTheOutputBytes) {
  write_file(at("data.txt"), "0.0 1.0\n0.1 3.0\n");
  auto r = run_redirected(dir.path, "data.txt\nout.txt\n");
  EXPECT_EQ(r.console, crlf(report(opened("data.txt"), opened("out.txt")) +
                            "\n\n total samples = 2 \n\n mean =              2 \n" + kClosing));
  EXPECT_EQ(read_file(at("out.txt")),
            "0.0000000e+000 -1.0000000e+000 \r\n"
            "1.0000000e-001 1.0000000e+000 \r\n");
  EXPECT_EQ(r.ending.exit_status, 255);  // no terminal: the key wait gives -1
}

TEST_F(RunTest, ALineWithOneNegativeValueHasItsThirtyThreeBytes) {
  // The mean of -0.25 and 0.25 is 0, so the first line holds (0.5, -0.25).
  write_file(at("data.txt"), "0.5 -0.25\n1 0.25\n");
  run_redirected(dir.path, "data.txt out.txt");
  const std::string out = read_file(at("out.txt"));
  const unsigned char expected[] = {0x35, 0x2E, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x65, 0x2D,
                                    0x30, 0x30, 0x31, 0x20, 0x2D, 0x32, 0x2E, 0x35, 0x30, 0x30, 0x30,
                                    0x30, 0x30, 0x30, 0x65, 0x2D, 0x30, 0x30, 0x31, 0x20, 0x0D, 0x0A};
  ASSERT_GE(out.size(), sizeof expected);
  EXPECT_EQ(out.substr(0, sizeof expected), std::string(reinterpret_cast<const char*>(expected), sizeof expected));
  EXPECT_EQ(out.substr(sizeof expected), "1.0000000e+000 2.5000000e-001 \r\n");
}

TEST_F(RunTest, HalfwayTextsGoToTheNeighbourNearerZero) {
  // Each pair's mean is the exact value of the halfway text's neighbour
  // nearer to zero (and of the other record), so both differences are 0 only
  // when the text was read that way: the even neighbour would leave +-1 or +-2.
  struct Case {
    const char* halfway;
    const char* neighbour;
  } cases[] = {{"9007199254740993", "9007199254740992"},
               {"9007199254740995", "9007199254740994"},
               {"18014398509481987", "18014398509481988"}};
  for (const Case& c : cases) {
    write_file(at("data.txt"), std::string("1 ") + c.halfway + "\n2 " + c.neighbour + "\n");
    auto r = run_redirected(dir.path, "data.txt out.txt");
    EXPECT_EQ(read_file(at("out.txt")), "1.0000000e+000 0.0000000e+000 \r\n2.0000000e+000 0.0000000e+000 \r\n")
        << c.halfway;
  }
}

TEST_F(RunTest, ResultsAreThoseOfDoubleArithmeticOnEveryProcessor) {
  // Where an x87 unit computes doubles (i386, 32-bit Windows) each case shows
  // a part of what the program does for that: "1.000444", read by one
  // division, is the double that "1000444e-6" (read by whole numbers alone)
  // is only with the unit's precision set to 53 bits at start-up; a running
  // sum past the largest double stays infinite; a mean in the subnormal
  // range is rounded once, not to 53 bits first. The differences in each
  // output are those of double arithmetic. The records after the first are
  // read straight, where the division and the sum are: a line of words
  // after them, longer than any field the straight read takes, keeps them
  // away from the input's end, and ends the records.
  const std::string words = "the records end here, with words that no number field takes\n";
  struct Case {
    const char* records;
    const char* mean;
    const char* output;
  } cases[] = {
      {"0 1000444e-6\n1 1.000444\n", "        1.0004",
       "0.0000000e+000 0.0000000e+000 \r\n1.0000000e+000 0.0000000e+000 \r\n"},
      {"0 1.0000000000000000e+308\n1 1.0000000000000000e+308\n2 -1.0000000000000000e+308\n", "        1.#INF",
       "0.0000000e+000 -1.#INF000e+000 \r\n1.0000000e+000 -1.#INF000e+000 \r\n2.0000000e+000 -1.#INF000e+000 \r\n"},
      // (3n + 1) / 3 least subnormals, n = 2^51 + 1: the mean is n of them.
      {"0 1.1125369292536012e-308\n1 1.1125369292536012e-308\n2 1.1125369292536017e-308\n", "   1.1125e-308",
       "0.0000000e+000 0.0000000e+000 \r\n1.0000000e+000 0.0000000e+000 \r\n2.0000000e+000 4.9406565e-324 \r\n"},
  };
  for (const Case& c : cases) {
    write_file(at("data.txt"), c.records + words);
    auto r = run_redirected(dir.path, "data.txt out.txt");
    EXPECT_NE(r.console.find(std::string(" mean = ") + c.mean + " \r\n"), std::string::npos) << c.records;
    EXPECT_EQ(read_file(at("out.txt")), c.output) << c.records;
  }
}

// How the names arrive: the first token is the input's name, the next the
// output's, wherever the line ends and blanks fall.
struct NameCase {
  const char* label;
  std::string typed;
  std::string in_name;
  std::string out_name;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class NameReading : public RunTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameReading, TakesOneWhitespaceDelimitedTokenPerName) {
  const NameCase& c = GetParam();
  write_file(at(c.in_name), "1 2\n");
  auto r = run_redirected(dir.path, c.typed);
  EXPECT_EQ(r.console.substr(0, crlf(report(opened(c.in_name), opened(c.out_name))).size()),
            crlf(report(opened(c.in_name), opened(c.out_name))));
  EXPECT_EQ(read_file(at(c.out_name)), "1.0000000e+000 0.0000000e+000 \r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, NameReading,
    ::testing::Values(
        NameCase{"TwoNamesOnOneLine", "in.txt out.txt\n", "in.txt", "out.txt"},
        NameCase{"BlankInAName", "my data.txt\n", "my", "data.txt"},
        NameCase{"BlankLinesAndTabsBeforeNames", "\n\n  \t\nin.txt\n\r\n\t out.txt", "in.txt", "out.txt"},
        NameCase{"CrLfLineEnds", "in.txt\r\nout.txt\r\n", "in.txt", "out.txt"},
        NameCase{"NineteenCharacters", "abcdefghijklmno.txt\nout.txt\n", "abcdefghijklmno.txt", "out.txt"},
        NameCase{"LongerThanNineteen", "a-rather-long-input-name.dat\nan-even-longer-output-name.dat\n",
                 "a-rather-long-input-name.dat", "an-even-longer-output-name.dat"},
        NameCase{"BytesAboveAscii", "d\xc3\xa4ta.txt Out.TXT", "d\xc3\xa4ta.txt", "Out.TXT"}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST_F(RunTest, EmptyOrClosedStandardInputLeavesBothNamesEmpty) {
  for (auto streams : {testsupport::Streams::kNormal, testsupport::Streams::kNoStdin}) {
    auto r = run_redirected(dir.path, "", streams);
    EXPECT_EQ(r.console, crlf(report(failed(""), failed("")) + kClosing));
    EXPECT_EQ(r.ending.exit_status, 255);
  }
}

TEST_F(RunTest, CtrlZEndsStandardInputForGood) {
  write_file(at("in.txt"), "1 2\n");
  auto r = run_redirected(dir.path, "in.txt\x1aout.txt\n");
  EXPECT_EQ(r.console, crlf(report(opened("in.txt"), failed("")) + kClosing));
}

TEST_F(RunTest, MissingInputStillCreatesOrEmptiesTheOutputAndSkipsThePass) {
  write_file(at("out.txt"), "old contents\n");
  auto r = run_redirected(dir.path, "missing.txt\nout.txt\n");
  EXPECT_EQ(r.console, crlf(report(failed("missing.txt"), opened("out.txt")) + kClosing));
  EXPECT_EQ(read_file(at("out.txt")), "");
  EXPECT_EQ(r.ending.exit_status, 255);
}

TEST_F(RunTest, FailedOpensOfEitherFile) {
  ::mkdir(at("folder").c_str(), 0755);
  write_file(at("in.txt"), "1 2\n");
  struct Case {
    std::string typed, in_line, out_line;
  } cases[] = {
      {"folder out.txt", failed("folder"), opened("out.txt")},
      {"in.txt nowhere/out.txt", opened("in.txt"), failed("nowhere/out.txt")},
      {"in.txt folder", opened("in.txt"), failed("folder")},
  };
  for (const Case& c : cases) {
    auto r = run_redirected(dir.path, c.typed);
    EXPECT_EQ(r.console, crlf(report(c.in_line, c.out_line) + kClosing)) << c.typed;
  }
  EXPECT_FALSE(testsupport::file_exists(at("nowhere")));
}

TEST_F(RunTest, TheInputIsNeverOpenedAsTheOutput) {
  const std::string data = "0 1\n1 3\n";
  write_file(at("data.txt"), data);
  ::mkdir(at("sub").c_str(), 0755);
  ASSERT_EQ(::link(at("data.txt").c_str(), at("hard.txt").c_str()), 0);
  ASSERT_EQ(::symlink("data.txt", at("soft.txt").c_str()), 0);
  for (const std::string out : {"data.txt", "./data.txt", "sub/../data.txt", "hard.txt", "soft.txt"}) {
    auto r = run_redirected(dir.path, "data.txt " + out);
    EXPECT_EQ(r.console, crlf(report(opened("data.txt"), failed(out)) + kClosing)) << out;
    EXPECT_EQ(read_file(at("data.txt")), data) << out;
  }
}

// Files whose size or times do not fit 32 bits, which a 32-bit system's
// plain file calls refuse: the input opens, and named again as the output
// it is refused, not emptied.
TEST_F(RunTest, FilesBeyondTwoGibibytesOrTheYear2038AreOpenedAndKept) {
  const std::string data = "0 1\n1 3\n";
  write_file(at("big.txt"), data);
  // 3 GiB: the records, then a hole of zero bytes, which ends them.
  constexpr off_t kBig = off_t{3} << 30;
  ASSERT_EQ(::truncate(at("big.txt").c_str(), kBig), 0);
  write_file(at("late.txt"), data);
  const struct timespec kYear2100[2] = {{4102444800, 0}, {4102444800, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, at("late.txt").c_str(), kYear2100, 0), 0);
  for (const std::string name : {"big.txt", "late.txt"}) {
    auto r = run_redirected(dir.path, name + " out.txt");
    EXPECT_EQ(r.console, crlf(report(opened(name), opened("out.txt")) +
                              "\n\n total samples = 2 \n\n mean =              2 \n" + kClosing)) << name;
    EXPECT_EQ(read_file(at("out.txt")), "0.0000000e+000 -1.0000000e+000 \r\n1.0000000e+000 1.0000000e+000 \r\n")
        << name;
    r = run_redirected(dir.path, name + " " + name);
    EXPECT_EQ(r.console, crlf(report(opened(name), failed(name)) + kClosing)) << name;
  }
  struct stat st;
  ASSERT_EQ(::stat(at("big.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, kBig);
  EXPECT_EQ(read_file(at("late.txt")), data);
}

TEST_F(RunTest, NamesBeyondTheLongestPathAreNeitherCutNorOpened) {
  // The first 4,095 bytes of this name spell an existing file: a cut name
  // would open (and, as the output, empty) it.
  const std::string victim = "victim.txt1";
  std::string prefix;
  while (prefix.size() + victim.size() < 4095) prefix += "./";
  ASSERT_EQ(prefix.size() + victim.size(), 4095u);
  const std::string too_long = prefix + victim + "-and-more";
  write_file(at(victim), "5 5\n");
  write_file(at("in.txt"), "1 2\n");

  auto as_output = run_redirected(dir.path, "in.txt " + too_long);
  EXPECT_NE(as_output.console.find(crlf(" Failed to open file: " + prefix)), std::string::npos);
  EXPECT_EQ(as_output.console.find("total samples"), std::string::npos);
  EXPECT_EQ(read_file(at(victim)), "5 5\n");

  auto as_input = run_redirected(dir.path, too_long + " out.txt");
  EXPECT_EQ(as_input.console.find("total samples"), std::string::npos);
  EXPECT_EQ(as_input.console.find(" File: " + prefix), std::string::npos);
}

TEST_F(RunTest, LongNamesThatFitAreUsedWhole) {
  std::string prefix;
  while (prefix.size() < 600) prefix += "./";
  write_file(at("in.txt"), "1 2\n");
  const std::string fits = prefix + "in.txt";
  auto r = run_redirected(dir.path, fits + " out.txt");
  EXPECT_NE(r.console.find(crlf(opened(fits))), std::string::npos);
  EXPECT_EQ(read_file(at("out.txt")), "1.0000000e+000 0.0000000e+000 \r\n");
}

TEST_F(RunTest, FailedWritesAreReportedBeforeTheClosingPrompt) {
  write_file(at("in.txt"), "1 2\n");
  auto r = run_redirected(dir.path, "in.txt /dev/full");
  EXPECT_EQ(r.console, crlf(report(opened("in.txt"), opened("/dev/full")) +
                            "\n\n total samples = 1 \n\n mean =              2 \n"
                            " Failed to write file: /dev/full \n" + kClosing));
}

TEST_F(RunTest, AConsoleReaderThatGoesAwayDoesNotCostTheOutput) {
  // Names long enough that the console text fills its buffer before the pass.
  std::string padding;
  for (int i = 0; i < 1500; ++i) padding += "./";
  const std::string in_name = padding + "in.txt";
  const std::string out_name = padding + "out.txt";
  write_file(at(in_name), "1 2\n3 4\n");
  auto r = run_redirected(dir.path, in_name + " " + out_name, testsupport::Streams::kReaderGone);
  EXPECT_EQ(r.ending.signal, 0);
  EXPECT_EQ(r.ending.exit_status, 255);
  EXPECT_EQ(read_file(at(out_name)), "1.0000000e+000 -1.0000000e+000 \r\n3.0000000e+000 1.0000000e+000 \r\n");
}

TEST_F(RunTest, ClosedStandardStreamsNeverBecomeTheOutputFile) {
  // With standard output closed, the output file would take its number and
  // receive the console text.
  auto missing_input = run_redirected(dir.path, "missing.txt out.txt", testsupport::Streams::kNoStdout);
  EXPECT_EQ(missing_input.ending.exit_status, 255);
  EXPECT_TRUE(testsupport::file_exists(at("out.txt")));
  EXPECT_EQ(read_file(at("out.txt")), "");

  write_file(at("in.txt"), "1 2\n3 4\n");
  run_redirected(dir.path, "in.txt whole.txt", testsupport::Streams::kNoStdout);
  EXPECT_EQ(read_file(at("whole.txt")), "1.0000000e+000 -1.0000000e+000 \r\n3.0000000e+000 1.0000000e+000 \r\n");
}

TEST_F(RunTest, AFileSizeLimitBelowTheOutputIsReportedAsAFailedWrite) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += std::to_string(i) + " 1\n";  // 32 bytes a line out
  write_file(at("in.txt"), data);
  testsupport::Limits limits;
  limits.file_size = 100000;
  auto r = run_redirected(dir.path, "in.txt out.txt", testsupport::Streams::kNormal, limits);
  EXPECT_EQ(r.ending.signal, 0);
  EXPECT_EQ(r.ending.exit_status, 255);
  EXPECT_EQ(r.console, crlf(report(opened("in.txt"), opened("out.txt")) +
                            "\n\n total samples = 5000 \n\n mean =              1 \n"
                            " Failed to write file: out.txt \n" + kClosing));
  EXPECT_LE(read_file(at("out.txt")).size(), 100000u);
}

TEST_F(RunTest, AFileTheUserCannotReadIsNotEmptiedWhenNamedAlsoAsTheOutput) {
  const std::string kept = "0 1\n1 3\n";
  write_file(at("log.txt"), kept);
  testsupport::Limits limits;
  if (::geteuid() == 0) {
    // Root reads every file: run as a user who cannot read this one.
    limits.user = 65534;
    ASSERT_EQ(::chown(at("log.txt").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
  }
  ASSERT_EQ(::chmod(at("log.txt").c_str(), 0200), 0);  // write-only
  for (const std::string out : {"log.txt", "./log.txt"}) {
    auto r = run_redirected(dir.path, "log.txt " + out, testsupport::Streams::kNormal, limits);
    EXPECT_EQ(r.console, crlf(report(failed("log.txt"), failed(out)) + kClosing)) << out;
  }
  ASSERT_EQ(::chmod(at("log.txt").c_str(), 0600), 0);
  EXPECT_EQ(read_file(at("log.txt")), kept);
}

TEST_F(RunTest, ReadErrorsAreReportedBeforeTheSummary) {
  // Reading a process's memory from address 0 fails with an I/O error.
  auto r = run_redirected(dir.path, "/proc/self/mem out.txt");
  EXPECT_EQ(r.console, crlf(report(opened("/proc/self/mem"), opened("out.txt")) +
                            " Failed to read file: /proc/self/mem \n"
                            "\n\n total samples = 0 \n\n mean =        -1.#IND \n" + kClosing));
  EXPECT_EQ(read_file(at("out.txt")), "");
}

TEST_F(RunTest, EmptyInputGivesTheIndefiniteMeanAndAnEmptyOutput) {
  write_file(at("in.txt"), "");
  auto r = run_redirected(dir.path, "in.txt out.txt");
  EXPECT_EQ(r.console, crlf(report(opened("in.txt"), opened("out.txt")) +
                            "\n\n total samples = 0 \n\n mean =        -1.#IND \n" + kClosing));
  EXPECT_TRUE(testsupport::file_exists(at("out.txt")));
  EXPECT_EQ(read_file(at("out.txt")), "");
}

TEST_F(RunTest, InvalidOperationsGiveTheIndefiniteValueOnEveryProcessor) {
  // Opposite infinities in the sum: the mean and every amplitude are the NaN.
  write_file(at("in.txt"), "0 1e400\n1 -1e400\n");
  auto r = run_redirected(dir.path, "in.txt out.txt");
  EXPECT_EQ(r.console, crlf(report(opened("in.txt"), opened("out.txt")) +
                            "\n\n total samples = 2 \n\n mean =        -1.#IND \n" + kClosing));
  EXPECT_EQ(read_file(at("out.txt")), "0.0000000e+000 -1.#IND000e+000 \r\n1.0000000e+000 -1.#IND000e+000 \r\n");
  // An infinite mean less the same infinity.
  write_file(at("in.txt"), "0 1e400\n1 1\n");
  r = run_redirected(dir.path, "in.txt out.txt");
  EXPECT_EQ(r.console, crlf(report(opened("in.txt"), opened("out.txt")) +
                            "\n\n total samples = 2 \n\n mean =         1.#INF \n" + kClosing));
  EXPECT_EQ(read_file(at("out.txt")), "0.0000000e+000 -1.#IND000e+000 \r\n1.0000000e+000 -1.#INF000e+000 \r\n");
}

TEST_F(RunTest, ArgumentsAreIgnoredAndStandardOutputIsBuffered) {
  // Everything reaches a pipe in the order written, even past one buffer.
  std::string names;
  for (int i = 0; i < 300; ++i) names += "\n";
  write_file(at("in.txt"), "1 2\n");
  auto r = run_redirected(dir.path, names + "in.txt" + names + "out.txt");
  EXPECT_EQ(r.console, crlf(report(opened("in.txt"), opened("out.txt")) +
                            "\n\n total samples = 1 \n\n mean =              2 \n" + kClosing));
}

}  // namespace
