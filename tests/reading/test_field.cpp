// One number field: what it takes, what it stores, what it leaves.
#include <gtest/gtest.h>

#include <memory>

#include "numtext/record_read.h"
#include "tests/reading/exact_reference.h"
#include "tests/reading/reading_helpers.h"

using namespace reading_test;

namespace {

// Bit patterns of binary64 doubles: kInf is positive infinity, kNeg is the sign bit alone (so it
// is -0.0 by itself and negates when OR-ed in), and kMax is the largest finite double.
constexpr std::uint64_t kInf = 0x7ff0000000000000u;
constexpr std::uint64_t kNeg = 0x8000000000000000u;
constexpr std::uint64_t kMax = 0x7fefffffffffffffu;

// One row of the table: the text, what read_field returns (1 when it stores a number, 0 when a
// byte that cannot be read stops it, -1 when the input ends before any digit), the stored bits and
// the bytes left unread.
struct FieldCase {
  const char* text;
  int result;
  std::uint64_t bits;  // kUntouched when nothing is stored
  const char* left;
};

// Worked ties: 9007199254740993 is 2^53+1, halfway between 2^53 and 2^53+2, and rounds to the even
// 2^53; 9007199254740995 is 2^53+3 and rounds up to 2^53+4, whose last mantissa bit is 1. An
// exponent marker with no digits after it is still consumed, as "1e-x" leaving "x" shows.
const FieldCase kFieldCases[] = {
    {"1.5e3", 1, 0x4097700000000000u, ""},
    {".5", 1, 0x3fe0000000000000u, ""},
    {"5.", 1, 0x4014000000000000u, ""},
    {"+2", 1, 0x4000000000000000u, ""},
    {"-0", 1, kNeg, ""},
    {"007", 1, 0x401c000000000000u, ""},
    {"1E5", 1, 0x40f86a0000000000u, ""},
    {"1e+05", 1, 0x40f86a0000000000u, ""},
    {"1e0005", 1, 0x40f86a0000000000u, ""},
    {"-.5", 1, 0xbfe0000000000000u, ""},
    {"1e", 1, 0x3ff0000000000000u, ""},
    {"1e+", 1, 0x3ff0000000000000u, ""},
    {"1e-x", 1, 0x3ff0000000000000u, "x"},
    {"1,5", 1, 0x3ff0000000000000u, ",5"},
    {"0x10", 1, 0, "x10"},
    {"inf", 0, kUntouched, "inf"},
    {"nan", 0, kUntouched, "nan"},
    {"abc", 0, kUntouched, "abc"},
    {"INFINITY", 0, kUntouched, "INFINITY"},
    {"-x", 0, kUntouched, "x"},
    {".x", 0, kUntouched, "x"},
    {"- 5", 0, kUntouched, " 5"},
    {"-.e5", 0, kUntouched, "e5"},
    {"e5", 0, kUntouched, "e5"},
    {"-", -1, kUntouched, ""},
    {".", -1, kUntouched, ""},
    {"+.", -1, kUntouched, ""},
    {"", -1, kUntouched, ""},
    {" \t\r\n\v\f", -1, kUntouched, ""},
    {"\x1a" "1", 0, kUntouched, "\x1a" "1"},
    {"\xa0" "1", 0, kUntouched, "\xa0" "1"},
    {"0.0e99999", 1, 0, ""},
    {"0e999999999999999999999999", 1, 0, ""},
    {"1e309", 1, kInf, ""},
    {"1e5201", 1, kInf, ""},
    {"1e99999999999999999999999999", 1, kInf, ""},
    {"1e-99999999999999999999999999", 1, 0, ""},
    {"-1e309", 1, kNeg | kInf, ""},
    {"1e-400", 1, 0, ""},
    {"-1e-400", 1, kNeg, ""},
    {"1.7976931348623157e308", 1, kMax, ""},
    {"1.7976931348623158e308", 1, kMax, ""},
    {"1.7976931348623159e308", 1, kInf, ""},
    {"0.1", 1, 0x3fb999999999999au, ""},
    {"9007199254740993", 1, 0x4340000000000000u, ""},
    {"9007199254740995", 1, 0x4340000000000001u, ""},
    {"18014398509481987", 1, 0x4350000000000001u, ""},
    {"  \n 42 rest", 1, 0x4045000000000000u, " rest"},
    {"1.5-2", 1, 0x3ff8000000000000u, "-2"},
    {"1.2.3", 1, 0x3ff3333333333333u, ".3"},
};

}  // namespace

// Each case gets a fresh input, and dest starts as kUntouched so that a read storing nothing
// leaves those bits visible.
TEST(Field, TableOfTexts) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.text);
    MemoryInput m;
    attach(m, c.text);
    double dest = from_bits(kUntouched);
    EXPECT_EQ(numtext::read_field(m.in, dest), c.result);
    EXPECT_EQ(bits_of(dest), c.bits);
    EXPECT_EQ(left_over(m.in), c.left);
  }
}

// A leading NUL is not white space: the result is 0 and nothing is consumed. A trailing NUL only
// ends the field after "7".
TEST(Field, NulIsAnOrdinaryCharacter) {
  MemoryInput m;
  attach(m, std::string("\0" "5", 2));
  double dest = from_bits(kUntouched);
  EXPECT_EQ(numtext::read_field(m.in, dest), 0);
  EXPECT_EQ(left_over(m.in), std::string("\0" "5", 2));
  attach(m, std::string("7\0", 2));
  EXPECT_EQ(numtext::read_field(m.in, dest), 1);
  EXPECT_EQ(dest, 7.0);
  EXPECT_EQ(left_over(m.in), std::string("\0", 1));
}

// The field limit: 349 characters after the sign, the sign not counted.
TEST(Field, LimitOf349CharactersAfterTheSign) {
  struct LimitCase {
    std::string text;
    std::size_t taken;
  };
  // taken is the count of bytes consumed. In "-" followed by 349 ones and a 9, the sign is not
  // counted, so 350 bytes go and "9" is left.
  const LimitCase cases[] = {
      {"0." + std::string(400, '3'), 349},
      {"." + std::string(400, '3'), 349},
      {"-" + std::string(349, '1') + "9", 350},
      {std::string(348, '0') + "1e5", 349},      // the marker would be the 350th
      {std::string(347, '0') + "1e-5", 349},     // the exponent sign would be the 350th
      {"1e" + std::string(400, '0') + "1", 349},  // exponent digits count too
      // The limit seven digits into a run of digits, where eight are taken at a time.
      {std::string(342, '0').append("123456789"), 349},
      {std::string("0.").append(340, '0').append("123456789"), 349},
  };
  // Every case still stores a number; only where the field stops is checked.
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.text.size());
    MemoryInput m;
    attach(m, c.text);
    double dest = from_bits(kUntouched);
    EXPECT_EQ(numtext::read_field(m.in, dest), 1);
    EXPECT_EQ(left_over(m.in), c.text.substr(c.taken));
  }
  // The first read takes "0." and 347 threes and must round to the nearest double to a third; the
  // next read starts on the 400 - 347 = 53 threes left over.
  MemoryInput m;
  attach(m, "0." + std::string(400, '3'));
  double third = 0;
  ASSERT_EQ(numtext::read_field(m.in, third), 1);
  EXPECT_EQ(bits_of(third), 0x3fd5555555555555u);
  double rest = 0;
  ASSERT_EQ(numtext::read_field(m.in, rest), 1);  // the other 53 digits
  EXPECT_TRUE(reference::is_correct({std::string(53, '3'), 0}, bits_of(rest)));
}

// Every byte value before a digit: the six white-space characters are
// skipped, every other byte that cannot begin a number stops the field. Read
// both with room for the one-pass read and at the end of the input.
TEST(Field, OnlyTheSixWhiteSpaceBytesAreSkipped) {
  // Bytes that can begin a number are left out, since a following "7" would join their field.
  const std::string kNumberStart = "+-.0123456789";
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    if (kNumberStart.find(c) != std::string::npos) continue;
    // The six bytes are space, tab, line feed, vertical tab, form feed and carriage return (0x09
    // to 0x0D).
    const bool space = b == ' ' || (b >= 0x09 && b <= 0x0D);
    // The empty tail puts the field at the very end of the input; the 40 spaces leave room for the
    // one-pass read, so both ways of reading see each byte.
    for (const std::string& after : {std::string(), std::string(40, ' ')}) {
      SCOPED_TRACE(std::to_string(b) + (after.empty() ? " at the end" : " with room"));
      MemoryInput m;
      attach(m, std::string(1, c) + "7" + after);
      double dest = from_bits(kUntouched);
      const int r = numtext::read_field(m.in, dest);
      if (space) {
        EXPECT_EQ(r, 1);
        EXPECT_EQ(dest, 7.0);
        EXPECT_EQ(left_over(m.in), after);
      } else {
        // Any other byte stops the field at once: nothing is stored and no byte is consumed.
        EXPECT_EQ(r, 0);
        EXPECT_EQ(bits_of(dest), kUntouched);
        EXPECT_EQ(left_over(m.in), std::string(1, c) + "7" + after);
      }
    }
  }
}
