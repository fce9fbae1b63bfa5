// Names as typed, pasted and dropped, read by both systems' word rules:
// where each quoted name ends, the name it gives, and when it is read as a
// plain word instead.
#include <gtest/gtest.h>

#include <string>

#include "platform/console_in.h"
#include "platform/name_words.h"

namespace {

using platform::words::Rules;
using platform::words::Scan;
using platform::words::scan_word;

constexpr bool kMore = true;   // more input may follow the text
constexpr bool kLast = false;  // the text is all there is

struct Row {
  const char* label;
  Rules rules;
  std::string text;
  bool more_may_come;
  Scan status;
  std::string name;  // kWord: the name read
  std::size_t used;  // kWord: the bytes of the text it takes
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.label; }

const Row kRows[] = {
    // Names that do not begin with a quote are plain words, quotes and all.
    {"PosixPlainWord", Rules::kPosix, "data.txt\n", kMore, Scan::kPlain, "", 0},
    {"PosixQuoteInsideAWord", Rules::kPosix, "ab\"c d\"\n", kMore, Scan::kPlain, "", 0},
    {"PosixBackslashFirst", Rules::kPosix, "\\'a b'\n", kMore, Scan::kPlain, "", 0},
    {"WindowsPlainWord", Rules::kWindows, "C:\\data\\in.txt\r\n", kMore, Scan::kPlain, "", 0},
    {"WindowsQuoteInsideAWord", Rules::kWindows, "ab\"c d\"\r\n", kMore, Scan::kPlain, "", 0},
    {"WindowsSingleQuoteIsAPlainCharacter", Rules::kWindows, "'My Data.txt'\r\n", kMore, Scan::kPlain, "", 0},

    // Quoted names hold their blanks and tabs, not their quotes; the white
    // space after them is left for the next name.
    {"PosixDoubleQuoted", Rules::kPosix, "\"My Data.txt\"\n", kMore, Scan::kWord, "My Data.txt", 13},
    {"PosixSingleQuoted", Rules::kPosix, "'My Data.txt'\n", kMore, Scan::kWord, "My Data.txt", 13},
    {"PosixDroppedWithItsBlank", Rules::kPosix, "'/home/anna/My Data.txt' ", kMore, Scan::kWord,
     "/home/anna/My Data.txt", 24},
    {"PosixTabInside", Rules::kPosix, "'a\tb'\n", kMore, Scan::kWord, "a\tb", 5},
    {"PosixCrLfAfter", Rules::kPosix, "'a b'\r\n", kMore, Scan::kWord, "a b", 5},
    {"PosixAtTheEndOfInput", Rules::kPosix, "'a b'", kLast, Scan::kWord, "a b", 5},
    {"PosixTwoOnALineFirst", Rules::kPosix, "'in put.txt' \"out put.txt\"\n", kMore, Scan::kWord, "in put.txt", 12},
    {"PosixTwoOnALineSecond", Rules::kPosix, "\"out put.txt\"\n", kMore, Scan::kWord, "out put.txt", 13},
    {"PosixStretchesJoined", Rules::kPosix, "'a'\"b\"c d\n", kMore, Scan::kWord, "abc", 7},
    {"WindowsDoubleQuoted", Rules::kWindows, "\"My Data.txt\"\r\n", kMore, Scan::kWord, "My Data.txt", 13},
    {"WindowsCopyAsPath", Rules::kWindows, "\"C:\\Users\\Anna M\xc3\xbcller\\Messung 3.txt\" ", kMore,
     Scan::kWord, "C:\\Users\\Anna M\xc3\xbcller\\Messung 3.txt", 37},
    {"WindowsTextAfterTheClosingQuote", Rules::kWindows, "\"C:\\My Data\"\\in.txt out\r\n", kMore, Scan::kWord,
     "C:\\My Data\\in.txt", 19},
    {"WindowsStretchesJoined", Rules::kWindows, "\"My \"Data\" 3.txt\"\r\n", kMore, Scan::kWord,
     "My Data 3.txt", 17},
    {"WindowsTwoOnALineSecond", Rules::kWindows, "\"out put.txt\"", kLast, Scan::kWord, "out put.txt", 13},

    // "" is the empty name.
    {"PosixEmptyName", Rules::kPosix, "\"\" out.txt\n", kMore, Scan::kWord, "", 2},
    {"PosixEmptySingleQuoted", Rules::kPosix, "''\n", kMore, Scan::kWord, "", 2},
    {"WindowsEmptyName", Rules::kWindows, "\"\"\r\n", kMore, Scan::kWord, "", 2},

    // The shell's escapes: none on Windows.
    {"PosixDroppedNameWithAnApostrophe", Rules::kPosix, "'Anna'\\''s data.txt' ", kMore, Scan::kWord,
     "Anna's data.txt", 20},
    {"PosixEscapesInDoubleQuotes", Rules::kPosix, "\"a\\\"b\\\\c\\$d\\`e\\xf\"\n", kMore, Scan::kWord,
     "a\"b\\c$d`e\\xf", 18},
    {"PosixNoEscapesInSingleQuotes", Rules::kPosix, "'a\\b\\'\n", kMore, Scan::kWord, "a\\b\\", 6},
    {"PosixEscapedBlankOutsideQuotes", Rules::kPosix, "'a'\\ b\\'c d\n", kMore, Scan::kWord, "a b'c", 9},
    {"WindowsBackslashBeforeAQuoteIsAPathSeparator", Rules::kWindows, "\"C:\\My Data\\\" x\r\n", kMore,
     Scan::kWord, "C:\\My Data\\", 13},

    // A quote not closed on its line: the name is read as a plain word.
    {"PosixUnterminated", Rules::kPosix, "'My Data.txt\nout.txt\n", kMore, Scan::kPlain, "", 0},
    {"PosixUnterminatedBeforeCr", Rules::kPosix, "\"My Data.txt\rout.txt'\r", kMore, Scan::kPlain, "", 0},
    {"PosixUnterminatedAtTheEndOfInput", Rules::kPosix, "'My Data.txt", kLast, Scan::kPlain, "", 0},
    {"PosixLaterStretchUnterminated", Rules::kPosix, "'a'\"b c\n", kMore, Scan::kPlain, "", 0},
    {"PosixBackslashAtTheLineEnd", Rules::kPosix, "'a'\\\nb\n", kMore, Scan::kPlain, "", 0},
    {"PosixBackslashAtTheEndOfInput", Rules::kPosix, "'a'\\", kLast, Scan::kPlain, "", 0},
    {"PosixEscapeAtTheEndOfInput", Rules::kPosix, "\"a\\", kLast, Scan::kPlain, "", 0},
    {"WindowsUnterminated", Rules::kWindows, "\"My Data.txt\r\nout.txt\r\n", kMore, Scan::kPlain, "", 0},
    {"WindowsLaterStretchUnterminated", Rules::kWindows, "\"a\"b\"c d", kLast, Scan::kPlain, "", 0},

    // The text ends before the word does: more is needed to know the name.
    {"PosixOpenQuote", Rules::kPosix, "'My Da", kMore, Scan::kNeedMore, "", 0},
    {"PosixAfterTheClosingQuote", Rules::kPosix, "'My Data.txt'", kMore, Scan::kNeedMore, "", 0},
    {"PosixAfterABackslash", Rules::kPosix, "'a'\\", kMore, Scan::kNeedMore, "", 0},
    {"PosixAfterABackslashInDoubleQuotes", Rules::kPosix, "\"a\\", kMore, Scan::kNeedMore, "", 0},
    {"WindowsOpenQuote", Rules::kWindows, "\"My Da", kMore, Scan::kNeedMore, "", 0},
    {"WindowsAfterTheClosingQuote", Rules::kWindows, "\"My Data.txt\"", kMore, Scan::kNeedMore, "", 0},
};

class WordRules : public ::testing::TestWithParam<Row> {};

TEST_P(WordRules, GiveEachNameAndWhereItEnds) {
  const Row& r = GetParam();
  char name[64];
  const auto scan = scan_word(r.rules, reinterpret_cast<const unsigned char*>(r.text.data()), r.text.size(),
                              r.more_may_come, name, sizeof name);
  ASSERT_EQ(scan.status, r.status);
  if (scan.status != Scan::kWord) return;
  EXPECT_EQ(std::string(name, scan.length), r.name);
  EXPECT_EQ(scan.used, r.used);
}

INSTANTIATE_TEST_SUITE_P(Names, WordRules, ::testing::ValuesIn(kRows),
                         [](const auto& tp) { return std::string(tp.param.label); });

// A quoted name is kept whole up to the longest name, and a longer one is
// counted but not stored past the room for it: the reader refuses it.
TEST(WordRules, QuotedNamesKeepTheLengthLimit) {
  for (Rules rules : {Rules::kPosix, Rules::kWindows}) {
    for (std::size_t length : {platform::kNameMax, platform::kNameMax + 1, 3 * platform::kNameMax}) {
      const std::string wanted = std::string(length - 1, 'x') + " ";
      const std::string text = "\"" + wanted + "\"\n";
      platform::Name name = {};
      const auto scan = scan_word(rules, reinterpret_cast<const unsigned char*>(text.data()), text.size(), kMore,
                                  name.text, platform::kNameMax);
      ASSERT_EQ(scan.status, Scan::kWord) << length;
      name.length = scan.length;
      EXPECT_EQ(scan.length, length);
      EXPECT_EQ(scan.used, length + 2);
      EXPECT_EQ(platform::name_too_long(name), length > platform::kNameMax) << length;
      EXPECT_EQ(std::string(name.text, platform::kNameMax), wanted.substr(0, platform::kNameMax)) << length;
      EXPECT_EQ(name.text[platform::kNameMax], '\0') << length;  // nothing stored past the room
    }
  }
}

}  // namespace
