// The formatting engine: the bytes that reach a real file, the summary and
// status texts, the prepared form, buffer boundaries and failing writes.
#include "numtext/format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

#include "numtext/real_text.h"

namespace {

using numtext::int_arg;
using numtext::real_arg;
using numtext::text_arg;

// An output stream on a fresh temporary file, read back whole.
class FileOut : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/plavenor_render_XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    path_ = name;
    ASSERT_TRUE(platform::open_output(out_, path_.c_str()));
  }
  void TearDown() override {
    platform::close_output(out_);
    std::remove(path_.c_str());
  }
  std::string contents() {
    EXPECT_TRUE(platform::flush(out_));
    return on_disk();
  }
  std::string on_disk() {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string path_;
  platform::OutStream out_;
};

TEST_F(FileOut, RecordLineReachesTheFileAsThe33Bytes) {
  const numtext::Arg fields[] = {real_arg(0.5), real_arg(-0.25)};
  EXPECT_EQ(numtext::format(out_, "%14.7e %14.7e \n", fields), 32);
  const unsigned char want[] = {0x35, 0x2E, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x65, 0x2D,
                                0x30, 0x30, 0x31, 0x20, 0x2D, 0x32, 0x2E, 0x35, 0x30, 0x30, 0x30,
                                0x30, 0x30, 0x30, 0x65, 0x2D, 0x30, 0x30, 0x31, 0x20, 0x0D, 0x0A};
  EXPECT_EQ(contents(), std::string(reinterpret_cast<const char*>(want), sizeof want));
}

TEST_F(FileOut, LineLengthsFollowTheSigns) {
  numtext::PreparedFormat line;
  numtext::prepare(line, "%14.7e %14.7e \n");
  const double pairs[][2] = {{0.0, 1.0}, {0.1, -1.0}, {-0.1, -1.0}, {-0.0, 0.0}};
  for (const auto& p : pairs) {
    const numtext::Arg fields[] = {real_arg(p[0]), real_arg(p[1])};
    numtext::emit(out_, line, fields, 2);
  }
  EXPECT_EQ(contents(),
            "0.0000000e+000 1.0000000e+000 \r\n"
            "1.0000000e-001 -1.0000000e+000 \r\n"
            "-1.0000000e-001 -1.0000000e+000 \r\n"
            "0.0000000e+000 0.0000000e+000 \r\n");
}

TEST_F(FileOut, SummaryAndStatusTexts) {
  // The indefinite NaN, sign set and zero payload, whatever this processor's
  // 0 / 0 gives.
  const double indefinite = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000u});
  EXPECT_EQ(numtext::format(out_, "\n\n total samples = %ld \n", {int_arg(0)}), 22);
  numtext::format(out_, "\n\n total samples = %ld \n", {int_arg(2000000)});
  numtext::format(out_, "\n\n total samples = %ld \n", {int_arg(-1)});
  numtext::format(out_, "\n mean = %14.5g \n", {real_arg(indefinite)});
  numtext::format(out_, "\n mean = %14.5g \n", {real_arg(2.0)});
  numtext::format(out_, " File: %s opened. \n", {text_arg("data.txt")});
  numtext::format(out_, " Failed to open file: %s \n", {text_arg("")});
  numtext::format(out_, "100%% %d %ld\n", {int_arg(-2147483647 - 1), int_arg(2147483647)});
  EXPECT_EQ(contents(),
            "\r\n\r\n total samples = 0 \r\n"
            "\r\n\r\n total samples = 2000000 \r\n"
            "\r\n\r\n total samples = -1 \r\n"
            "\r\n mean =        -1.#IND \r\n"
            "\r\n mean =              2 \r\n"
            " File: data.txt opened. \r\n"
            " Failed to open file:  \r\n"
            "100% -2147483648 2147483647\r\n");
}

TEST_F(FileOut, UnknownConversionsAndMissingArgumentsAreHarmless) {
  numtext::format(out_, "%q %ld %s|%", {int_arg(5)});
  EXPECT_EQ(contents(), "%q 5 |%");
}

TEST_F(FileOut, FormatLongerThanOnePreparedSetKeepsTheArgumentOrder) {
  const numtext::Arg args[] = {int_arg(1), int_arg(2), int_arg(3), int_arg(4), int_arg(5),
                               int_arg(6), int_arg(7), int_arg(8), int_arg(9), int_arg(10)};
  EXPECT_EQ(numtext::format(out_, "%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld\n", args), 21);
  EXPECT_EQ(contents(), "1,2,3,4,5,6,7,8,9,10\r\n");
}

TEST_F(FileOut, ManyLinesAcrossBufferBoundariesMatchTheFieldTexts) {
  // Lines of 32 to 34 bytes cross the 4,096-byte buffer at every offset.
  std::mt19937_64 rng(3);
  numtext::PreparedFormat line;
  numtext::prepare(line, "%14.7e %14.7e \n");
  std::string want;
  for (int i = 0; i < 3000; ++i) {
    const double t = static_cast<double>(i) * 0.001;
    const double a = std::bit_cast<double>(rng());
    const numtext::Arg fields[] = {real_arg(t), real_arg(a)};
    ASSERT_GT(numtext::emit(out_, line, fields, 2), 0);
    char buf[16];
    want.append(buf, numtext::render_e(t, buf));
    want += ' ';
    want.append(buf, numtext::render_e(a, buf));
    want += " \r\n";
  }
  EXPECT_EQ(contents(), want);
}

// The output loop's way: runs of lines that go straight into the buffer as
// straight_lines allows, a line the general way where it allows none. The
// same bytes as line by line, every run inside the buffer, and long runs.
TEST_F(FileOut, StraightRunsOfLinesMatchLineByLine) {
  numtext::PreparedFormat line;
  numtext::prepare(line, "%14.7e %14.7e \n");
  const std::size_t n = 20000;
  std::mt19937_64 rng(5);
  std::vector<double> time(n);
  std::vector<double> amplitude(n);
  std::string want;
  for (std::size_t i = 0; i < n; ++i) {
    time[i] = std::bit_cast<double>(rng());
    amplitude[i] = static_cast<double>(static_cast<std::int64_t>(rng() % 2001) - 1000) / 7.0;
    char buf[16];
    want.append(buf, numtext::render_e(time[i], buf));
    want += ' ';
    want.append(buf, numtext::render_e(amplitude[i], buf));
    want += " \r\n";
  }
  for (const std::size_t capacity : {std::size_t{100}, std::size_t{1000}, platform::kConsoleBufferSize,
                                     platform::kFileBufferSize}) {
    SCOPED_TRACE(capacity);
    ASSERT_TRUE(platform::open_output(out_, path_.c_str()));
    out_.capacity = capacity;
    std::size_t runs = 0;
    for (std::size_t i = 0; i < n;) {
      const std::int32_t lines = numtext::straight_lines(out_, line, static_cast<std::int32_t>(n - i));
      if (lines == 0) {
        const numtext::Arg fields[] = {real_arg(time[i]), real_arg(amplitude[i])};
        ASSERT_GT(numtext::emit(out_, line, fields, 2), 0);
        ++i;
        continue;
      }
      ASSERT_LE(static_cast<std::size_t>(lines), n - i);
      ++runs;
      char* dst = numtext::straight_start(out_);
      for (const std::size_t end = i + static_cast<std::size_t>(lines); i < end; ++i) {
        dst = numtext::put_pair_line(dst, numtext::pair_line(line), time[i], amplitude[i]);
      }
      numtext::straight_end(out_, dst);
      ASSERT_LE(out_.len + 16, out_.capacity);  // the last line's word stores stayed inside too
    }
    EXPECT_EQ(contents(), want);
    if (capacity == platform::kFileBufferSize) {
      EXPECT_LT(runs, n / 100);
    }
    platform::close_output(out_);
  }
  // A format of another shape takes no line straight, and neither does the
  // record line while the exact path is forced: its lines then go the
  // general way, where every field looks at the switch.
  numtext::PreparedFormat other;
  numtext::prepare(other, "%14.7e\n");
  EXPECT_EQ(numtext::straight_lines(out_, other, 10), 0);
  ASSERT_TRUE(platform::open_output(out_, path_.c_str()));
  EXPECT_GT(numtext::straight_lines(out_, line, 10), 0);
  numtext::testing::force_exact = true;
  EXPECT_EQ(numtext::straight_lines(out_, line, 10), 0);
  numtext::testing::force_exact = false;
  platform::close_output(out_);
}

// The record line's own texts go in as constants: only that line's texts
// are taken for them, and the bytes are those of the general pair line,
// with one byte at most touched past the line's end.
TEST(PairLine, OwnTextsOnlyForTheRecordLineAndTheSameBytes) {
  struct ShapeCase {
    const char* format;
    bool own;
  };
  const ShapeCase shapes[] = {{"%14.7e %14.7e \n", true},   {"%14.7e  %14.7e \n", false},
                              {"%14.7e %14.7e\n", false},    {"%14.7e %14.7e  \n", false},
                              {"%14.7e\t%14.7e \n", false}, {"%14.7e %14.7e \r", false}};
  for (const ShapeCase& c : shapes) {
    numtext::PreparedFormat f;
    numtext::prepare(f, c.format);
    ASSERT_TRUE(f.exponent_pair) << c.format;
    EXPECT_EQ(numtext::pair_line(f).own_texts, c.own) << c.format;
  }
  numtext::PreparedFormat f;
  numtext::prepare(f, "%14.7e %14.7e \n");
  const numtext::PairLine line = numtext::pair_line(f);
  std::mt19937_64 rng(11);
  for (int i = 0; i < 20000; ++i) {
    const double first = std::bit_cast<double>(rng());
    const double second = i % 2 == 0 ? -std::bit_cast<double>(rng()) : static_cast<double>(rng() % 1000) / 8.0;
    char own[64];
    char pair[64];
    std::memset(own, '?', sizeof own);
    std::memset(pair, '?', sizeof pair);
    const std::size_t n = static_cast<std::size_t>(numtext::put_own_line(own, first, second) - own);
    const std::size_t m = static_cast<std::size_t>(numtext::put_pair_line(pair, line, first, second) - pair);
    ASSERT_EQ(std::string(own, n), std::string(pair, m)) << first << " " << second;
    ASSERT_EQ(own[n + 1], '?');
  }
}

TEST_F(FileOut, ImmediateStreamWritesEachMessageAtOnce) {
  out_.immediate = true;
  numtext::format(out_, "\n mean = %14.5g \n", {real_arg(-0.001)});
  EXPECT_EQ(on_disk(), "\r\n mean =         -0.001 \r\n");
}

// The same formats through a stream with room for the whole of each (the
// direct path) and through one whose buffer is too small for any (piece by
// piece, with flushes in between): the same bytes and the same counts.
TEST(DirectPath, MatchesThePieceByPiecePath) {
  struct Case {
    const char* fmt;
    std::vector<numtext::Arg> args;
  };
  volatile double zero = 0.0;
  const double inf = 1.0 / zero;
  const std::vector<Case> cases = {
      {"%14.7e %14.7e \n", {real_arg(0.5), real_arg(-0.25)}},
      {"%14.7e %14.7e \n", {real_arg(-1e-310), real_arg(-inf)}},
      {"%14.7e %14.7e \n", {real_arg(9.99999996), real_arg(zero / zero)}},
      {"%14.7e, %14.7e;\n\n", {real_arg(-123456785.0), real_arg(4.9406564584124654e-324)}},  // the pair, other texts
      {"%14.7e %14.7e \n", {real_arg(2.0)}},                                                   // the pair, one missing
      {"\n mean = %14.5g \n", {real_arg(-0.0001234)}},
      {"\n mean = %14.5g \n", {real_arg(99999.5)}},
      {"\n\n total samples = %ld \n", {int_arg(-2147483647 - 1)}},
      {"%e|%10.3e|%g|%.0g|%20.16e|%14.7g|%14.5e", {real_arg(-1.5), real_arg(2.0), real_arg(1e-5), real_arg(0.5),
                                                   real_arg(0.1), real_arg(123.0), real_arg(-7.0)}},
      {"%% %q %d%%\n\n\n\n\n\n\n\n\n", {int_arg(42)}},        // line feeds past one short copy
      {"a text run longer than sixteen bytes %14.7e\n", {real_arg(3.0)}},
      {"%14.7e %14.7e %ld\n", {real_arg(1.0)}},                      // arguments missing
      {"%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld\n",                 // more pieces than fit
       {int_arg(1), int_arg(2), int_arg(3), int_arg(4), int_arg(5), int_arg(6), int_arg(7), int_arg(8), int_arg(9),
        int_arg(10)}},
  };
  char roomy_name[] = "/tmp/plavenor_direct_XXXXXX";
  char narrow_name[] = "/tmp/plavenor_pieces_XXXXXX";
  const int roomy_fd = ::mkstemp(roomy_name);
  const int narrow_fd = ::mkstemp(narrow_name);
  ASSERT_GE(roomy_fd, 0);
  ASSERT_GE(narrow_fd, 0);
  ::close(roomy_fd);
  ::close(narrow_fd);
  platform::OutStream roomy;
  platform::OutStream narrow;
  ASSERT_TRUE(platform::open_output(roomy, roomy_name));
  ASSERT_TRUE(platform::open_output(narrow, narrow_name));
  narrow.capacity = 8;  // less than any format's direct room
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fmt);
    const int count = static_cast<int>(c.args.size());
    EXPECT_EQ(numtext::format(roomy, c.fmt, c.args.data(), count), numtext::format(narrow, c.fmt, c.args.data(), count));
  }
  EXPECT_TRUE(platform::flush(roomy));
  EXPECT_TRUE(platform::flush(narrow));
  platform::close_output(roomy);
  platform::close_output(narrow);
  auto read = [](const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string direct = read(roomy_name);
  EXPECT_EQ(direct, read(narrow_name));
  EXPECT_NE(direct.find("5.0000000e-001 -2.5000000e-001 \r\n"), std::string::npos);
  std::remove(roomy_name);
  std::remove(narrow_name);
}

TEST(FormatFailure, FailedWriteStopsTheFormatAndLaterCalls) {
  platform::OutStream out;
  ASSERT_TRUE(platform::open_output(out, "/dev/full"));
  const std::string big(platform::kFileBufferSize + 1000, 'x');  // more than one block
  EXPECT_EQ(numtext::format(out, "%s%ld", {text_arg(big.c_str()), int_arg(7)}), -1);
  EXPECT_TRUE(out.failed);
  EXPECT_EQ(numtext::format(out, "%14.7e\n", {real_arg(1.0)}), -1);
  EXPECT_EQ(out.len, 0u);
  platform::close_output(out);
}

TEST(FormatFailure, FailureAtTheMessageEndOfAnImmediateStream) {
  platform::OutStream out;
  ASSERT_TRUE(platform::open_output(out, "/dev/full"));
  out.immediate = true;
  EXPECT_EQ(numtext::format(out, "short\n"), -1);
  platform::close_output(out);
}

}  // namespace
