// The one-pass read of short fields against the general step-by-step scan:
// what it accepts and declines, whole inputs read both ways, and fields whose
// start lies around the last place where the one-pass read is allowed.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "numtext/common_field.h"
#include "numtext/exact_switch.h"
#include "numtext/field_scan.h"
#include "numtext/record_read.h"
#include "tests/reading/exact_reference.h"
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

// The common shapes read straight (a point after fewer than 8 integer
// digits, then fraction digits and maybe an exponent; integers of fewer
// than 8 digits) at the limits of each way they are read: 7 and 8 digits on
// either side of the point, 15, 16 and 17 fraction digits, 19 and 20 digits
// in all, exponents of 0 to 8 digits, signs, zeros, a point alone, a second
// point, integers with and without an exponent. Each as the time and as the
// amplitude of a record, read the usual way and by the general scan.
TEST(ShortField, CommonShapesAtTheirLimits) {
  const std::string fields[] = {
      "1234567.1234567",       "12345678.1",             "1.12345678",           "0.000000",
      "-0.0",                  "+3.810308",              "-1.999999999999999",   "1.1234567890123456",
      "123.1234567890123456",  "1234.1234567890123456",  "12.12345678901234567", "123.12345678901234567",
      "9.9999999999999999e-1", "1.5e3",                  "1.5E-0003",            "-2.5e+1234567",
      "1.5e12345678",          "1.5e",                   "1.5e+",                "1.5e-x",
      ".5e1",                  "5.e1",                   ".e1",                  "+.",
      "-.5",                   "1.5.3",                  "7.",                   "0.1234567e-330",
      "4.9406564584124654e-324", "1.7976931348623159e308", "00000001.5",         "0.00000000000000000001",
      "1234567",               "12345678",               "0",                    "-0",
      "+7",                    "7e",                     "7E2",                  "7x",
      // The shape of "%.16e": 1 to 4 integer digits, 15 to 17 fraction
      // digits, exponents of 0 to 8 digits, subnormal and overflowing values.
      "-1.2345678901234567e-05", "1.2345678901234567E+308", "9.9999999999999999e308", "123.4567890123456789e-3",
      "1234.5678901234567890e1", "1.234567890123456e-05",  "1.23456789012345678e-05", "0.0000000000000000e+00",
      "-0.0000000000000000e-400", "1.2345678901234567",   "1.2345678901234567e",  "1.2345678901234567e+",
      "1.2345678901234567e-x",  "1.2345678901234567e1234567", "1.2345678901234567e-12345678",
      "2.4703282292062327e-324", "2.4703282292062328e-324", "2.2250738585072011e-308", "4.9406564584124654E-324",
      "1.2345678901234567x",    "1.2345678901234567.5",   "1.2345678901234567e+05.5", "+9.0071992547409930e15",
      // Signed exponents of two and three digits, as "%.16e" writes them,
      // and their neighbours of one and four digits, a doubled sign, no sign.
      "1.2345678901234567e+99", "-1.2345678901234567e-99", "1.2345678901234567e+7", "1.2345678901234567e-100",
      "1.2345678901234567E+308", "1.2345678901234567e-324", "1.2345678901234567e+1000", "1.2345678901234567e++05",
      "1.2345678901234567e05",  "1.2345678901234567e-05x", "1.2345678901234567e+0",  "1.2345678901234567e-000",
      // Plain fields of one to eight integer digits, and none.
      "7.5",                    "12.5",                   "123.25",               "1234.125",
      "12345.0625",             "-123456.5",              "1234567.0",            ".5",
  };
  for (const std::string& a : fields) {
    for (const std::string& b : {std::string("2.5"), std::string("-1.25e-2"), std::string("3")}) {
      std::string text = a;
      text += ' ';
      text += b;
      text += '\n';
      text += b;
      text += ' ';
      text += a;
      text += '\n';
      text.append(numtext::kShortFieldReach, ' ');
      expect_same_both_ways(text);
      if (HasFatalFailure()) return;
    }
  }
}

// The straight read of many records against read_record, record by record:
// the same count, values and position, up to the first record that is not
// read straight; none at all while a test switch asks for another path.
TEST(ShortField, StraightRecordsMatchRecordByRecord) {
  std::mt19937_64 rng(41);
  std::int32_t straight_total = 0;
  std::int32_t all_records = 0;
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int records = 1 + static_cast<int>(rng() % 40);
    for (int r = 0; r < records; ++r) {
      text += std::to_string(rng() % 100000);
      text += '.';
      text += std::to_string(rng() % 1000000);
      text += (rng() % 5 == 0) ? "\t" : " ";
      if (rng() % 2 != 0) text += '-';
      text += std::to_string(rng() % 10);
      text += '.';
      text += std::to_string(rng() % 100000000000000000u);
      if (rng() % 3 == 0) {
        text += 'e';
        text += std::to_string(static_cast<int>(rng() % 40) - 20);
      }
      text += (rng() % 7 == 0) ? "\r\n" : "\n";
    }
    if (round % 10 == 0) text += "x 1\n";  // a record the straight read leaves
    text.append(static_cast<std::size_t>(rng() % (2 * numtext::kShortFieldReach)), ' ');
    SCOPED_TRACE(text);
    ExactInput straight;
    attach_exact(straight, text);
    std::vector<double> time(static_cast<std::size_t>(records) + 1);
    std::vector<double> amplitude(static_cast<std::size_t>(records) + 1);
    // The sum starts from a value of its own, so that the amplitudes' order
    // and each single rounding show in its bits.
    const double start = 0.1 * static_cast<double>(round);
    double sum = start;
    const std::int32_t n = numtext::read_straight(straight.in, time.data(), amplitude.data(), records + 1, sum);
    ExactInput one;
    attach_exact(one, text);
    double expected_sum = start;
    for (std::int32_t k = 0; k < n; ++k) {
      double t = 0;
      double a = 0;
      ASSERT_EQ(numtext::read_record(one.in, t, a), 2);
      EXPECT_EQ(bits_of(t), bits_of(time[static_cast<std::size_t>(k)]));
      EXPECT_EQ(bits_of(a), bits_of(amplitude[static_cast<std::size_t>(k)]));
      expected_sum += a;
    }
    EXPECT_EQ(bits_of(sum), bits_of(expected_sum));
    // Where the straight read stopped, read_record goes on from the same
    // record: its closing white space may be left to it.
    const unsigned char* p = straight.in.pos;
    while (p != straight.in.end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    EXPECT_EQ(straight.in.end - p, one.in.end - one.in.pos);
    straight_total += n;
    all_records += records;
  }
  // The straight read stops only at a record it leaves to read_record: the
  // one that is not a number, an undecided value, the last records near the
  // end of the input.
  EXPECT_GT(straight_total, all_records / 2) << straight_total << " of " << all_records;
  ExactInput e;
  attach_exact(e, "1.5 2.5\n" + std::string(numtext::kShortFieldReach, ' '));
  double t = 0;
  double a = 0;
  double sum = 1.0;
  numtext::testing::force_general_scan = true;
  EXPECT_EQ(numtext::read_straight(e.in, &t, &a, 1, sum), 0);
  numtext::testing::force_general_scan = false;
  numtext::testing::force_exact = true;
  EXPECT_EQ(numtext::read_straight(e.in, &t, &a, 1, sum), 0);
  numtext::testing::force_exact = false;
  EXPECT_EQ(sum, 1.0);
  EXPECT_EQ(numtext::read_straight(e.in, &t, &a, 1, sum), 1);
  EXPECT_EQ(t, 1.5);
  EXPECT_EQ(a, 2.5);
  EXPECT_EQ(sum, 3.5);
}

// The shape of "%.16e" is taken by its own read, sixteen_after_point: its
// digits, exponent and stop for each kind of exponent it takes, with the
// fields it leaves to the other reads. (Those give the same values, so
// nothing else shows whether this read takes its shape.)
TEST(ShortField, SixteenDigitShapeIsTakenByItsOwnRead) {
  struct Case {
    const char* text;
    std::uint64_t w;
    std::int64_t q;
    std::ptrdiff_t length;
  } cases[] = {
      {"1.2345678901234567e-05", 12345678901234567u, -5 - 16, 22},
      {"-9.8765432109876543E+308", 98765432109876543u, 308 - 16, 24},
      {"+1.2345678901234567e-100", 12345678901234567u, -100 - 16, 24},
      {"123.4567890123456789e-3", 1234567890123456789u, -3 - 16, 23},
      {"1.2345678901234567", 12345678901234567u, -16, 18},
      {"1.2345678901234567e+7", 12345678901234567u, 7 - 16, 21},
      {"1.2345678901234567e1234567", 12345678901234567u, 1234567 - 16, 26},
      {"0.0000000000000000e+00", 0, -16, 22},
  };
  for (const Case& c : cases) {
    const std::string text = c.text + std::string(numtext::kShortFieldReach, ' ');
    const auto* const start = reinterpret_cast<const unsigned char*>(text.data());
    const bool signed_text = text[0] == '-' || text[0] == '+';
    const numtext::PlainField f = numtext::read_plain_field(start + (signed_text ? 1 : 0));
    ASSERT_TRUE(f.sixteen) << c.text;
    const numtext::CommonField s = numtext::sixteen_after_point(f.point + 1, f.integer, f.word);
    ASSERT_NE(s.stop, nullptr) << c.text;
    EXPECT_EQ(s.stop - start, c.length) << c.text;
    EXPECT_EQ(s.w, c.w) << c.text;
    EXPECT_EQ(s.q, c.q) << c.text;
  }
  // 15 or 17 fraction digits, and 8 exponent digits, are left to the others.
  for (const char* declined : {"1.234567890123456e-05", "1.23456789012345678e-05", "1.2345678901234567e-12345678"}) {
    const std::string text = declined + std::string(numtext::kShortFieldReach, ' ');
    const numtext::PlainField f = numtext::read_plain_field(reinterpret_cast<const unsigned char*>(text.data()));
    ASSERT_TRUE(f.sixteen) << declined;
    EXPECT_EQ(numtext::sixteen_after_point(f.point + 1, f.integer, f.word).stop, nullptr) << declined;
  }
}

namespace {

// A field of the shape "%.16e" writes: 1 to 3 integer digits, a point, 16
// fraction digits, and mostly an exponent of 1 to 3 digits with or without a
// sign. The digits are random or those of a point halfway between two
// doubles (exact expansion cut to 17 digits, one unit up or down), so that
// the first look is often unsure; the exponents run over the whole range of
// doubles, subnormals and overflow included.
std::string sixteen_digit_field(std::mt19937_64& rng) {
  std::string digits;
  std::int64_t place;  // the value is 0.digits * 10^place
  if (rng() % 4 == 0) {
    const std::uint64_t m = 1 + rng() % ((std::uint64_t{1} << 53) - 1);
    const int e = -1075 + static_cast<int>(rng() % 2046);
    const reference::Decimal half = reference::binary_to_decimal(2 * m + 1, e);
    digits = half.digits.substr(0, 17);
    digits.resize(17, '0');
    place = half.exponent + static_cast<std::int64_t>(half.digits.size());
    const int step = static_cast<int>(rng() % 3) - 1;  // the last digit one down, kept or one up
    if (step < 0 && digits.back() != '0') --digits.back();
    if (step > 0 && digits.back() != '9') ++digits.back();
  } else {
    for (int k = 0; k < 17; ++k) digits.push_back(static_cast<char>('0' + rng() % 10));
    place = -330 + static_cast<std::int64_t>(rng() % 640);
  }
  const int integer_digits = 1 + static_cast<int>(rng() % 3);
  digits.insert(0, static_cast<std::size_t>(integer_digits - 1), '0');
  std::string text = rng() % 2 != 0 ? "-" : "";
  text += digits.substr(0, static_cast<std::size_t>(integer_digits)) + "." +
          digits.substr(static_cast<std::size_t>(integer_digits));
  const std::int64_t exponent = place - 1;  // after one nonzero-led integer digit
  if (rng() % 8 != 0 || exponent != 0) {
    text += "eE"[rng() % 2];
    if (exponent < 0 || rng() % 2 != 0) text += exponent < 0 ? '-' : '+';
    text += std::to_string(exponent < 0 ? -exponent : exponent);
  }
  return text;
}

}  // namespace

// Records of two such fields, read straight, against the slow exact
// reference and against every value forced through the exact path.
TEST(ShortField, SixteenDigitFieldsAgainstTheExactReference) {
  std::mt19937_64 rng(16);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> fields;
    std::string text;
    const int records = 1 + static_cast<int>(rng() % 20);
    for (int r = 0; r < 2 * records; ++r) {
      fields.push_back(sixteen_digit_field(rng));
      text += fields.back() + (r % 2 == 0 ? " " : "\n");
    }
    text.append(numtext::kShortFieldReach, ' ');
    SCOPED_TRACE(text);
    ExactInput straight;
    attach_exact(straight, text);
    std::vector<double> time(static_cast<std::size_t>(records));
    std::vector<double> amplitude(static_cast<std::size_t>(records));
    std::int32_t n = 0;
    while (n < records) {
      double sum = 0.0;
      n += numtext::read_straight(straight.in, time.data() + n, amplitude.data() + n, records - n, sum);
      if (n < records) {
        ASSERT_EQ(numtext::read_record(straight.in, time[static_cast<std::size_t>(n)],
                                       amplitude[static_cast<std::size_t>(n)]), 2);
        ++n;
      }
    }
    ExactInput exact;
    attach_exact(exact, text);
    numtext::testing::force_exact = true;
    for (std::size_t k = 0; k < static_cast<std::size_t>(records); ++k) {
      double t = 0;
      double a = 0;
      ASSERT_EQ(numtext::read_record(exact.in, t, a), 2);
      EXPECT_EQ(bits_of(t), bits_of(time[k]));
      EXPECT_EQ(bits_of(a), bits_of(amplitude[k]));
      EXPECT_TRUE(reference::is_correct(reference::parse(fields[2 * k]), bits_of(time[k]) & ~(std::uint64_t{1} << 63)))
          << fields[2 * k];
      EXPECT_TRUE(reference::is_correct(reference::parse(fields[2 * k + 1]),
                                        bits_of(amplitude[k]) & ~(std::uint64_t{1} << 63)))
          << fields[2 * k + 1];
    }
    numtext::testing::force_exact = false;
    if (HasFailure()) return;
  }
}
