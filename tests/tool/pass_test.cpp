// The mean-removal pass in-process: what is stored, summed and written.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <limits>
#include <string>

#include "numtext/real_text.h"
#include "platform/in_file.h"
#include "platform/out_stream.h"
#include "tests/tool/scratch_dir.h"
#include "tool/pass.h"
#include "tool/sample_store.h"

namespace {

using testsupport::read_file;

// The store is process-wide; each case starts from a fresh, all-zero one.
void fresh_store() {
  for (std::int32_t b = 0; b < tool::g_store.block_count; ++b) std::free(tool::g_store.blocks[b]);
  std::memset(&tool::g_store, 0, sizeof tool::g_store);
}

struct Outcome {
  tool::PassResult result;
  std::string console;
  std::string output;
  bool written;
};

platform::InFile g_in;
platform::OutStream g_out;
platform::OutStream g_console;

Outcome run_pass_on(const std::string& input, std::int32_t block_limit = 0) {
  fresh_store();
  tool::g_store.block_limit = block_limit;
  testsupport::ScratchDir dir;
  platform::attach_memory(g_in, reinterpret_cast<const unsigned char*>(input.data()), input.size());
  EXPECT_TRUE(platform::open_output(g_out, (dir / "out").c_str()));
  EXPECT_TRUE(platform::open_output(g_console, (dir / "console").c_str()));
  Outcome o{};
  o.written = tool::run_pass(g_in, "in.txt", g_out, g_console, o.result);
  platform::flush(g_console);
  // Closed before the folder goes: Windows removes no file that is open.
  platform::close_output(g_console);
  platform::close_output(g_out);
  o.console = read_file(dir / "console");
  o.output = read_file(dir / "out");
  return o;
}

struct PassCase {
  const char* label;
  std::string input;
  std::int32_t count;
  double sum;
  std::string output;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.label; }

class Pass : public ::testing::TestWithParam<PassCase> {};

TEST_P(Pass, StoresSumsAndWritesEveryRecord) {
  const PassCase& c = GetParam();
  Outcome o = run_pass_on(c.input);
  EXPECT_EQ(o.result.count, c.count);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(o.result.sum), std::bit_cast<std::uint64_t>(c.sum));
  EXPECT_EQ(o.output, c.output);
  EXPECT_TRUE(o.written);
}

const std::string kNoRecord;
INSTANTIATE_TEST_SUITE_P(
    Records, Pass,
    ::testing::Values(
        PassCase{"EmptyInput", "", 0, 0.0, ""},
        PassCase{"HeadingHidesTheNumbers", "time amplitude\n0 1\n1 2\n", 0, 0.0, ""},
        PassCase{"ThreeNumbersPerLine", "1 2 3\n4 5 6\n", 3, 12.0,
                 "1.0000000e+000 -2.0000000e+000 \r\n3.0000000e+000 0.0000000e+000 \r\n"
                 "5.0000000e+000 2.0000000e+000 \r\n"},
        PassCase{"OddCountLastRecordHasNoAmplitude", "0 1.0\n1 3.0\n2\n", 3, 4.0,
                 "0.0000000e+000 -3.3333333e-001 \r\n1.0000000e+000 1.6666667e+000 \r\n"
                 "2.0000000e+000 -1.3333333e+000 \r\n"},
        PassCase{"WordAsAmplitudeEndsTheLoop", "0 1\n1 x\n2 3\n", 2, 1.0,
                 "0.0000000e+000 5.0000000e-001 \r\n1.0000000e+000 -5.0000000e-001 \r\n"},
        PassCase{"OneRecordGivesExactZero", "7 0.3\n", 1, 0.3, "7.0000000e+000 0.0000000e+000 \r\n"}),
    [](const auto& tp) { return std::string(tp.param.label); });

// `lines` copies of `line`.
std::string repeated(const std::string& line, int lines) {
  std::string s;
  for (int i = 0; i < lines; ++i) s += line;
  return s;
}

TEST(PassArithmetic, TenTimesOneTenthIsSummedPlainlyInInputOrder) {
  std::string input;
  for (int i = 0; i < 10; ++i) input += "0 0.1\n";
  Outcome o = run_pass_on(input);
  EXPECT_EQ(o.result.sum, 0.9999999999999999);
  EXPECT_EQ(o.result.mean, 0.09999999999999999);
  EXPECT_EQ(tool::amplitude_at(0) - o.result.mean, 1.3877787807814457e-17);
  EXPECT_NE(o.output.find("1.3877788e-017"), std::string::npos);
}

TEST(PassArithmetic, OddCountMeanAndDifferences) {
  Outcome o = run_pass_on("0 1.0\n1 3.0\n2\n");
  EXPECT_EQ(o.result.mean, 1.3333333333333333);
  EXPECT_EQ(tool::amplitude_at(0) - o.result.mean, -0.33333333333333326);
  EXPECT_EQ(tool::amplitude_at(1) - o.result.mean, 1.6666666666666667);
  EXPECT_EQ(tool::amplitude_at(2) - o.result.mean, -1.3333333333333333);
}

// The sum, the mean and the differences are those of double arithmetic on
// every processor, an x87 unit's too. A running sum that passes the largest
// double is infinite from there on, whether the records are read one by one
// (a short input, and "1e308" is read in general) or straight ("%.16e"
// texts, more records after them).
TEST(PassArithmetic, RunningSumPastTheLargestDoubleStaysInfinite) {
  const std::string one_by_one = "0 1e308\n1 1e308\n2 -1e308\n";
  const std::string straight = "0 1.0000000000000000e+308\n1 1.0000000000000000e+308\n"
                               "2 -1.0000000000000000e+308\n" + repeated("0 0\n", 8);
  for (const std::string& input : {one_by_one, straight}) {
    Outcome o = run_pass_on(input);
    EXPECT_EQ(o.result.sum, std::numeric_limits<double>::infinity()) << input.size();
    EXPECT_EQ(o.result.mean, std::numeric_limits<double>::infinity()) << input.size();
    EXPECT_EQ(o.output.substr(0, 33), "0.0000000e+000 -1.#INF000e+000 \r\n");
  }
}

// A mean in the subnormal range, (3n + 1) / 3 least subnormals: n, where a
// quotient rounded first to 53 bits would reach the halfway point n + 1/2
// and then n + 1 (n odd), which the differences show.
TEST(PassArithmetic, SubnormalMeanIsRoundedOnce) {
  constexpr std::uint64_t n = (std::uint64_t{1} << 51) + 1;  // least subnormals
  Outcome o = run_pass_on(
      "0 1.1125369292536012e-308\n1 1.1125369292536012e-308\n2 1.1125369292536017e-308\n");
  ASSERT_EQ(std::bit_cast<std::uint64_t>(tool::amplitude_at(0)), n);
  ASSERT_EQ(std::bit_cast<std::uint64_t>(tool::amplitude_at(2)), n + 1);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(o.result.mean), n);
  EXPECT_EQ(o.output,
            "0.0000000e+000 0.0000000e+000 \r\n1.0000000e+000 0.0000000e+000 \r\n"
            "2.0000000e+000 4.9406565e-324 \r\n");
}

TEST(PassSummary, EmptyInputShowsZeroAndTheIndefiniteMean) {
  Outcome o = run_pass_on("   \n\n");
  EXPECT_EQ(std::bit_cast<std::uint64_t>(o.result.mean), 0xFFF8000000000000u);
  EXPECT_EQ(o.console, "\r\n\r\n total samples = 0 \r\n\r\n mean =        -1.#IND \r\n");
}

// Every NaN the pass makes is the indefinite value, whatever the processor's
// own: the sum of an infinity and its opposite, an infinite mean less the
// same infinity, and what such a NaN flows into. The mean of no records,
// 0 / 0, is under PassSummary above.
struct NanCase {
  const char* label;
  std::string input;
  std::uint64_t sum;
  std::uint64_t mean;
  std::string mean_line;
  std::string output;
};

void PrintTo(const NanCase& c, std::ostream* os) { *os << c.label; }

class PassNan : public ::testing::TestWithParam<NanCase> {};

constexpr std::uint64_t kIndefinite = 0xFFF8000000000000u;
constexpr std::uint64_t kPlusInf = 0x7FF0000000000000u;
constexpr std::uint64_t kMinusInf = 0xFFF0000000000000u;

TEST_P(PassNan, IsTheIndefiniteValueInTheSumTheMeanAndEveryLine) {
  const NanCase& c = GetParam();
  Outcome o = run_pass_on(c.input);
  const std::uint64_t sum = std::bit_cast<std::uint64_t>(o.result.sum);
  const std::uint64_t mean = std::bit_cast<std::uint64_t>(o.result.mean);
  EXPECT_EQ(sum, c.sum) << std::hex << sum;
  EXPECT_EQ(mean, c.mean) << std::hex << mean;
  EXPECT_EQ(o.console.substr(o.console.find(" mean =")), c.mean_line);
  EXPECT_EQ(o.output, c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Records, PassNan,
    ::testing::Values(
        NanCase{"InfinityAndItsOppositeInTheSum", "0 1e400\n1 -1e400\n2 5\n", kIndefinite, kIndefinite,
                " mean =        -1.#IND \r\n",
                "0.0000000e+000 -1.#IND000e+000 \r\n1.0000000e+000 -1.#IND000e+000 \r\n"
                "2.0000000e+000 -1.#IND000e+000 \r\n"},
        NanCase{"OppositeInfinitiesAfterFiniteOnes", "0 1\n1 -1e999\n2 2\n3 1e999\n", kIndefinite, kIndefinite,
                " mean =        -1.#IND \r\n",
                "0.0000000e+000 -1.#IND000e+000 \r\n1.0000000e+000 -1.#IND000e+000 \r\n"
                "2.0000000e+000 -1.#IND000e+000 \r\n3.0000000e+000 -1.#IND000e+000 \r\n"},
        NanCase{"InfiniteMeanLessTheSameInfinity", "0 1e400\n1 1\n", kPlusInf, kPlusInf,
                " mean =         1.#INF \r\n",
                "0.0000000e+000 -1.#IND000e+000 \r\n1.0000000e+000 -1.#INF000e+000 \r\n"},
        NanCase{"MinusInfiniteMeanLessMinusInfinity", "0 -1e400\n1 -1e400\n2 7\n", kMinusInf, kMinusInf,
                " mean =        -1.#INF \r\n",
                "0.0000000e+000 -1.#IND000e+000 \r\n1.0000000e+000 -1.#IND000e+000 \r\n"
                "2.0000000e+000 1.#INF000e+000 \r\n"},
        // Lines enough to fill the output buffer more than once, so that
        // some are written one by one at its end.
        NanCase{"ManyLinesOfAnInfiniteMean", repeated("1 1e400\n", 1000), kPlusInf, kPlusInf,
                " mean =         1.#INF \r\n", repeated("1.0000000e+000 -1.#IND000e+000 \r\n", 1000)}),
    [](const auto& tp) { return std::string(tp.param.label); });

std::string many_records(std::int32_t n) {
  std::string s;
  s.reserve(static_cast<std::size_t>(n) * 4);
  for (std::int32_t i = 0; i < n; ++i) s += (i % 2 == 0) ? "1 2\n" : "3 4\n";
  return s;
}

// Lines of (1, 2 - 3) take 33 bytes, lines of (3, 4 - 3) 32; `n` is even.
std::size_t output_size(std::int32_t n) { return static_cast<std::size_t>(n / 2) * (33 + 32); }

TEST(PassStore, ExactlyTheStaticEntriesTakeNoMemory) {
  Outcome o = run_pass_on(many_records(tool::kStaticRecords));
  EXPECT_EQ(o.result.count, tool::kStaticRecords);
  EXPECT_EQ(tool::g_store.block_count, 0);
  EXPECT_EQ(o.output.size(), output_size(tool::kStaticRecords));
}

// What follows the last static entry decides alone whether one more record
// is stored: the end of the input or a word stores nothing and takes no
// memory; a lone time is a record.
struct AfterFullCase {
  const char* label;
  std::string after;
  std::int32_t count;
  double mean;
  std::int32_t blocks;
  std::string last_line;
};

void PrintTo(const AfterFullCase& c, std::ostream* os) { *os << c.label; }

class AfterAFullStaticStore : public ::testing::TestWithParam<AfterFullCase> {};

TEST_P(AfterAFullStaticStore, OnlyARecordIsCounted) {
  const AfterFullCase& c = GetParam();
  Outcome o = run_pass_on(many_records(tool::kStaticRecords) + c.after);
  EXPECT_EQ(o.result.count, c.count);
  EXPECT_EQ(o.result.mean, c.mean);
  EXPECT_EQ(tool::g_store.block_count, c.blocks);
  const std::size_t extra = c.count > tool::kStaticRecords ? c.last_line.size() : 0;
  EXPECT_EQ(o.output.size(), output_size(tool::kStaticRecords) + extra);
  ASSERT_GE(o.output.size(), c.last_line.size());
  EXPECT_EQ(o.output.substr(o.output.size() - c.last_line.size()), c.last_line);
}

// The static entries end with the record (3, 4); the mean is 3 without a
// further record, 6,000,000 / 2,000,001 with a lone time.
const std::string kLastStatic = "3.0000000e+000 1.0000000e+000 \r\n";
INSTANTIATE_TEST_SUITE_P(
    Endings, AfterAFullStaticStore,
    ::testing::Values(AfterFullCase{"EndOfInput", "", tool::kStaticRecords, 3.0, 0, kLastStatic},
                      AfterFullCase{"Word", "x\n1 2\n", tool::kStaticRecords, 3.0, 0, kLastStatic},
                      AfterFullCase{"WordWithoutLineEnd", "x", tool::kStaticRecords, 3.0, 0, kLastStatic},
                      AfterFullCase{"LoneTime", "5\n", tool::kStaticRecords + 1, 6000000.0 / (tool::kStaticRecords + 1),
                                    1, "5.0000000e+000 -2.9999985e+000 \r\n"}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST(PassStore, RecordsBeyondTheStaticEntriesAreAllCounted) {
  const std::int32_t n = tool::kStaticRecords + tool::kBlockRecords + 8;  // into a second block
  Outcome o = run_pass_on(many_records(n));
  EXPECT_EQ(o.result.count, n);
  EXPECT_EQ(o.result.mean, 3.0);
  EXPECT_EQ(tool::time_at(n - 1), 3.0);
  EXPECT_EQ(tool::amplitude_at(tool::kStaticRecords), 2.0);
  EXPECT_EQ(o.output.size(), output_size(n));
  EXPECT_EQ(o.console, "\r\n\r\n total samples = " + std::to_string(n) + " \r\n\r\n mean =              3 \r\n");
}

// Records (k, 1), k = 0 ... n - 1, written as exactly n lines of 32 bytes
// each, line k holding k and 0.
void expect_lines_k_and_zero(const Outcome& o, std::int32_t n) {
  ASSERT_EQ(o.result.count, n);
  ASSERT_EQ(o.output.size(), static_cast<std::size_t>(n) * 32);
  char field[16];
  for (std::int32_t k = 0; k < n; ++k) {
    const std::string line = o.output.substr(static_cast<std::size_t>(k) * 32, 32);
    const std::string want =
        std::string(field, numtext::render_e(static_cast<double>(k), field)) + " 0.0000000e+000 \r\n";
    if (line != want) FAIL() << k << ": " << line;
  }
}

// Records (k, 1) past the static entries into a second block: every record
// is stored in its own entries and written on its own line, the 32 bytes at
// 32 k, on both sides of every edge of the arrays.
TEST(PassStore, EveryRecordKeepsItsPlaceAcrossTheArrayEdges) {
  const std::int32_t n = tool::kStaticRecords + tool::kBlockRecords + 8;
  std::string input;
  input.reserve(static_cast<std::size_t>(n) * 10);
  for (std::int32_t k = 0; k < n; ++k) input += std::to_string(k) + " 1\n";
  Outcome o = run_pass_on(input);
  expect_lines_k_and_zero(o, n);
  for (const std::int32_t k : {0, tool::kStaticRecords - 1, tool::kStaticRecords, tool::kStaticRecords + 1,
                               tool::kStaticRecords + tool::kBlockRecords - 1,
                               tool::kStaticRecords + tool::kBlockRecords, n - 1}) {
    EXPECT_EQ(tool::time_at(k), static_cast<double>(k)) << k;
    EXPECT_EQ(tool::amplitude_at(k), 1.0) << k;
  }
}

// The empty output buffer takes a first line and then as many more as fit
// whole, in one run: 1 + (65536 - 68) / 52 = 1,260 lines. Inputs that end
// just before, at and just after that run's edge get one line per record
// and no more.
class OutputRuns : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(OutputRuns, EndWithTheLastRecord) {
  const std::int32_t n = GetParam();
  std::string input;
  for (std::int32_t k = 0; k < n; ++k) input += std::to_string(k) + " 1\n";
  expect_lines_k_and_zero(run_pass_on(input), n);
}

INSTANTIATE_TEST_SUITE_P(Counts, OutputRuns, ::testing::Values(1, 1258, 1259, 1260, 1261));

TEST(PassStore, WhenNoMoreRoomIsGivenTheRestIsNotReadAndSaidSo) {
  // Memory that gives out after one block beyond the static entries.
  const std::int32_t n = tool::kStaticRecords + tool::kBlockRecords + 5;
  Outcome o = run_pass_on(many_records(n), 1);
  const std::int32_t stored = tool::kStaticRecords + tool::kBlockRecords;
  EXPECT_EQ(o.result.count, stored);
  EXPECT_EQ(o.output.size(), output_size(stored));
  const std::string line =
      " Only " + std::to_string(stored) + " samples could be stored; the rest of the input was not used. \r\n";
  EXPECT_EQ(o.console.substr(0, line.size()), line);
  EXPECT_NE(o.console.find("total samples = " + std::to_string(stored) + " "), std::string::npos);
}

}  // namespace
