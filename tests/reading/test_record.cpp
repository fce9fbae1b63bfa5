// Whole records, call after call, and fields split by a block boundary.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "numtext/record_read.h"
#include "tests/reading/exact_reference.h"
#include "tests/reading/reading_helpers.h"

using namespace reading_test;

namespace {

struct Step {
  int result;
  double time;       // checked when result >= 1
  double amplitude;  // checked when result == 2
};

struct RecordCase {
  const char* name;
  std::string text;
  std::vector<Step> steps;  // the reads until the one returning 0 or -1
  std::string left;         // what the last read leaves
};

const RecordCase kRecordCases[] = {
    {"empty", "", {{-1, 0, 0}}, ""},
    {"only white space", " \n\n\t \r\n", {{-1, 0, 0}}, ""},
    {"heading", "time amp\n1 2\n", {{0, 0, 0}}, "time amp\n1 2\n"},
    {"3 columns", "3 columns\n1 2\n", {{1, 3, 0}, {0, 0, 0}}, "columns\n1 2\n"},
    {"tabs, blanks, CR LF", "\t1\t\t2 \r\n\r\n  3   4\r\n", {{2, 1, 2}, {2, 3, 4}, {-1, 0, 0}}, ""},
    {"split over two lines", "1\n2\n", {{2, 1, 2}, {-1, 0, 0}}, ""},
    {"three on a line", "1 2 3\n4 5 6\n", {{2, 1, 2}, {2, 3, 4}, {2, 5, 6}, {-1, 0, 0}}, ""},
    {"1.5-2", "1.5-2", {{2, 1.5, -2}, {-1, 0, 0}}, ""},
    {"1.2.3", "1.2.3", {{2, 1.2, 0.3}, {-1, 0, 0}}, ""},
    {"no final line end", "1 2", {{2, 1, 2}, {-1, 0, 0}}, ""},
    {"time without amplitude", "1 2\n3", {{2, 1, 2}, {1, 3, 0}, {-1, 0, 0}}, ""},
    {"lone minus", "1 -\n4 5\n", {{1, 1, 0}, {2, 4, 5}, {-1, 0, 0}}, ""},
    {"plus between blanks", "1 + 4 5\n", {{1, 1, 0}, {2, 4, 5}, {-1, 0, 0}}, ""},
    {"minus x", "1 -x\n", {{1, 1, 0}, {0, 0, 0}}, "x\n"},
    {"Ctrl-Z after the last line", "1 2\n\x1a", {{2, 1, 2}, {0, 0, 0}}, "\x1a"},
    {"NUL after the last line", std::string("1 2\n\0", 5), {{2, 1, 2}, {0, 0, 0}}, std::string("\0", 1)},
    {"commas", "1.0,2.0\n3.0,4.0\n", {{1, 1, 0}, {0, 0, 0}}, ",2.0\n3.0,4.0\n"},
    {"lone sign at the end", "1 2 -", {{2, 1, 2}, {-1, 0, 0}}, ""},
    {"point at the end", "1 2 .", {{2, 1, 2}, {-1, 0, 0}}, ""},
    {"sign and point at the end", "1 2\n+.", {{2, 1, 2}, {-1, 0, 0}}, ""},
    {"time then a lone sign at the end", "1 -", {{1, 1, 0}, {-1, 0, 0}}, ""},
};

}  // namespace

TEST(Record, TableOfInputs) {
  for (const RecordCase& c : kRecordCases) {
    SCOPED_TRACE(c.name);
    MemoryInput m;
    attach(m, c.text);
    for (const Step& step : c.steps) {
      double time = from_bits(kUntouched);
      double amplitude = from_bits(kUntouched);
      ASSERT_EQ(numtext::read_record(m.in, time, amplitude), step.result);
      if (step.result >= 1) {
        EXPECT_EQ(time, step.time);
      } else {
        EXPECT_EQ(bits_of(time), kUntouched);
      }
      if (step.result == 2) {
        EXPECT_EQ(amplitude, step.amplitude);
      } else {
        EXPECT_EQ(bits_of(amplitude), kUntouched);
      }
    }
    EXPECT_EQ(left_over(m.in), c.left);
  }
}

// A time of a zero, a point and 400 digits 3: the time takes 349 characters,
// the amplitude the remaining 53 digits, and the meant amplitude is the next time.
TEST(Record, FourHundredDigitTime) {
  MemoryInput m;
  attach(m, "0." + std::string(400, '3') + " 2.5\n");
  double time = 0;
  double amplitude = 0;
  ASSERT_EQ(numtext::read_record(m.in, time, amplitude), 2);
  EXPECT_EQ(bits_of(time), 0x3fd5555555555555u);
  EXPECT_TRUE(reference::is_correct({std::string(53, '3'), 0}, bits_of(amplitude)));
  EXPECT_EQ(numtext::read_record(m.in, time, amplitude), 1);
  EXPECT_EQ(time, 2.5);
}

namespace {

// Writes `text` to a temporary file and opens it, so that the reads refill the
// 64 KiB buffer as the program does.
struct FileInput {
  std::string path;
  platform::InFile in;
};

void open_file(FileInput& f, const std::string& text) {
  char name[] = "/tmp/plavenor_reading_XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(name, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  f.path = name;
  ASSERT_TRUE(platform::open_input(f.in, name));
}

void close_file(FileInput& f) {
  platform::close_input(f.in);
  unlink(f.path.c_str());
}

}  // namespace

// Every split point of a record across the block boundary reads like the
// record in one piece: fields, signs, exponents and the 349-character limit.
TEST(Record, FieldsSplitAtTheBlockBoundary) {
  const std::string records[] = {
      "-1.2345678901234567e-5 +9007199254740993\n",
      "0.000000000000000000000000123456789012345678901234567890 7e+22\n",
      "1 -x",
      "1.5-2\n",
      "1 + 4 5\n",
      "0." + std::string(360, '7') + "\n",
      "-" + std::string(349, '2') + "9\n",
  };
  for (const std::string& record : records) {
    for (std::size_t split = 0; split <= record.size(); ++split) {
      SCOPED_TRACE(record.substr(0, 40) + " split " + std::to_string(split));
      std::string text = std::string(platform::kInBufferSize - split, ' ') + record + "3 4\n";
      MemoryInput whole;
      attach(whole, text);
      FileInput file;
      open_file(file, text);
      for (;;) {
        double t1 = from_bits(kUntouched), a1 = from_bits(kUntouched);
        double t2 = from_bits(kUntouched), a2 = from_bits(kUntouched);
        int r1 = numtext::read_record(whole.in, t1, a1);
        int r2 = numtext::read_record(file.in, t2, a2);
        ASSERT_EQ(r1, r2);
        EXPECT_EQ(bits_of(t1), bits_of(t2));
        EXPECT_EQ(bits_of(a1), bits_of(a2));
        if (r1 <= 0) break;
      }
      close_file(file);
    }
  }
}
