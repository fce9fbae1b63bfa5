// The one-pass read of short fields against the general step-by-step scan:
// what it accepts and declines, whole inputs read both ways, and fields whose
// start lies around the last place where the one-pass read is allowed.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "numtext/field_scan.h"
#include "numtext/record_read.h"
#include "tests/reading/reading_helpers.h"

using namespace reading_test;

namespace {

// The input as an allocation of exactly its size, so that the sanitizer build
// sees any read past the end of the input.
struct ExactInput {
  std::unique_ptr<unsigned char[]> bytes;
  platform::InFile in;
};

void attach_exact(ExactInput& e, const std::string& text) {
  e.bytes = std::make_unique<unsigned char[]>(text.size() + (text.empty() ? 1 : 0));
  std::copy(text.begin(), text.end(), e.bytes.get());
  platform::attach_memory(e.in, e.bytes.get(), text.size());
}

struct Outcome {
  int result;
  std::uint64_t time;
  std::uint64_t amplitude;
  long left;  // bytes left in the input after the read
};

// Reads `text` record after record, with or without the general scan forced,
// until a read returns 0 or -1.
std::vector<Outcome> read_all(const std::string& text, bool general) {
  ExactInput e;
  attach_exact(e, text);
  numtext::testing::force_general_scan = general;
  std::vector<Outcome> out;
  for (;;) {
    double time = from_bits(kUntouched);
    double amplitude = from_bits(kUntouched);
    const int r = numtext::read_record(e.in, time, amplitude);
    out.push_back({r, bits_of(time), bits_of(amplitude), static_cast<long>(e.in.end - e.in.pos)});
    if (r <= 0) break;
  }
  numtext::testing::force_general_scan = false;
  return out;
}

void expect_same_both_ways(const std::string& text) {
  const std::vector<Outcome> fast = read_all(text, false);
  const std::vector<Outcome> general = read_all(text, true);
  ASSERT_EQ(fast.size(), general.size()) << text;
  for (std::size_t i = 0; i < fast.size(); ++i) {
    SCOPED_TRACE("read " + std::to_string(i) + " of " + text);
    EXPECT_EQ(fast[i].result, general[i].result);
    EXPECT_EQ(fast[i].time, general[i].time);
    EXPECT_EQ(fast[i].amplitude, general[i].amplitude);
    EXPECT_EQ(fast[i].left, general[i].left);
  }
}

// A field with the digits and exponent of a short field's limits.
struct ShortCase {
  std::string text;
  bool taken;  // read in one pass (else declined, for the general scan)
};

const ShortCase kShortCases[] = {
    {"1234567890123456789", true},            // kSummaryDigits digits
    {"12345678901234567890", false},          // one more
    {"-1234567890.0123456789", false},        // 20 digits around a point
    {"+0000000000000000001", true},           // leading zeros count
    {"00000000000000000001", false},
    {".1234567890123456789", true},
    {"1234567890123456789.", true},
    {"1e1234567", true},                      // kShortExponentDigits exponent digits
    {"1e-12345678", false},                   // one more
    {"-9.999999999999999999E+0000000", true},  // the longest text taken: 30 characters
    {"1e", true},
    {"1e+", true},
    {"-", false},                             // no digits: the general scan decides
    {".", false},
    {"+.e5", false},
    {"x", false},
};

}  // namespace

TEST(ShortField, AcceptsUpToItsLimits) {
  for (const ShortCase& c : kShortCases) {
    SCOPED_TRACE(c.text);
    std::string padded = c.text + std::string(numtext::kShortFieldReach, ' ');
    const auto* p = reinterpret_cast<const unsigned char*>(padded.data());
    const numtext::ShortField f = numtext::read_short_field(p);
    EXPECT_EQ(f.stop != nullptr, c.taken);
    if (f.stop != nullptr) {
      EXPECT_EQ(f.stop - p, static_cast<long>(c.text.size()));
      EXPECT_LT(f.stop - p, numtext::kShortFieldReach);  // its end lies inside the reach
    }
    expect_same_both_ways(padded);
  }
}

namespace {

// A random text of fields and separators, biased toward number-like pieces.
std::string random_text(std::mt19937_64& rng) {
  static const char* const kSeparators[] = {" ", "\n", "\r\n", "\t", "  ", " \n ", "", "", ",", "x", "\x1a", "e", "."};
  static const char kOdd[] = {'+', '-', '.', 'e', 'E', '0', '9', ' ', 'a', '\0', '\x7f', '\xb0', '/', ':'};
  auto digits = [&rng](std::string& s, int n) {
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + rng() % 10));
  };
  std::string s;
  const int fields = 1 + static_cast<int>(rng() % 12);
  for (int i = 0; i < fields; ++i) {
    const unsigned r = static_cast<unsigned>(rng() % 8);
    if (r < 3) s.push_back("+-"[rng() % 2]);
    digits(s, static_cast<int>(rng() % (rng() % 4 == 0 ? 26 : 8)));
    if (rng() % 3 != 0) s.push_back('.');
    digits(s, static_cast<int>(rng() % (rng() % 4 == 0 ? 26 : 8)));
    if (rng() % 3 == 0) {
      s.push_back("eE"[rng() % 2]);
      if (rng() % 2 != 0) s.push_back("+-"[rng() % 2]);
      digits(s, static_cast<int>(rng() % 11));
    }
    if (rng() % 10 == 0) s.push_back(kOdd[rng() % sizeof kOdd]);
    s.append(kSeparators[rng() % (sizeof kSeparators / sizeof kSeparators[0])]);
  }
  return s;
}

}  // namespace

// Random inputs, read whole: once the usual way and once by the general scan.
TEST(ShortField, RandomInputsAgreeWithTheGeneralScan) {
  std::mt19937_64 rng(31);
  for (int i = 0; i < 4000; ++i) {
    // White space at the end gives the one-pass read room for the last fields too.
    std::string text = random_text(rng);
    if (i % 2 == 0) text.append(static_cast<std::size_t>(rng() % (2 * numtext::kShortFieldReach)), ' ');
    expect_same_both_ways(text);
    if (HasFatalFailure()) return;
  }
}

// Fields whose start lies a few bytes before or after the last place that
// leaves the one-pass read its reach, the input ending right after the field
// or after one more character.
TEST(ShortField, FieldsAroundTheEndOfTheRoom) {
  const std::string fields[] = {
      "-9.999999999999999999E+0000000", "1234567890123456789", "12345678901234567890", "-1.5e-7",
      "0.000001", "-.5", "+2", "1e", "1e-", "- ", "-x", ".", "7",
  };
  const std::string tails[] = {"", " ", "x", "\n3", "e5"};
  for (const std::string& field : fields) {
    for (const std::string& tail : tails) {
      for (int room = -3; room <= 3; ++room) {
        // The field starts `lead` bytes into the input; the input ends
        // kShortFieldReach + room bytes after that start.
        const int total = numtext::kShortFieldReach + room;
        const int after = total - static_cast<int>(field.size() + tail.size());
        if (after < 0) continue;
        const std::string text = "1 " + field + tail + std::string(static_cast<std::size_t>(after), ' ');
        SCOPED_TRACE(field + "|" + tail + " room " + std::to_string(room));
        expect_same_both_ways(text);
        expect_same_both_ways(field + tail + std::string(static_cast<std::size_t>(after), ' '));
      }
    }
  }
}

// Records whose time or amplitude the conversion's first look cannot decide
// (exact binary fractions, exact ties, values near a rounding point), so that
// the straight record read gives way to the step-by-step read after it may
// have stored the time: the same results, stored bits and positions.
TEST(ShortField, RecordsWithUndecidedFirstLook) {
  const std::string records[] = {
      "0.5 0.25\n",
      "1.000000 3.250000\r\n",
      "0.125 7\n",
      "7 0.125\n",
      "9007199254740993 -0.5\n",
      "-2.5 9007199254740995\n",
      "1e23 8.5\n",
      "0.3 1e23\n",
      "1.5 x\n",
      "0.5 -\n",
  };
  for (const std::string& a : records) {
    for (const std::string& b : records) {
      const std::string text = a + b + std::string(numtext::kShortFieldReach, ' ');
      SCOPED_TRACE(text);
      expect_same_both_ways(text);
    }
  }
}
