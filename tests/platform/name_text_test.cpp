// How the Windows build turns a name's bytes into the characters it opens:
// which bytes count as UTF-8, their UTF-16, the console's typed UTF-16 back
// as UTF-8, and the \\?\ form of a full path too long for the ordinary one.
#include <gtest/gtest.h>

#include <string>

#include "platform/windows/long_path.h"
#include "platform/windows/utf_text.h"

namespace {

namespace utf = platform::utf;
namespace paths = platform::paths;

// One row of the UTF-8 table, checked against three functions at once. The cut field is what
// cut_utf8_tail should report: the bytes of a trailing sequence that a later piece could still
// complete. For example "ab\xe2\x82" gives 2, but "\xe0\x80" gives 0 because no continuation could
// make it well-formed.
struct Utf8Case {
  const char* label;
  std::string bytes;
  bool beyond_ascii;    // well-formed, with a byte above 127
  std::u16string units;  // its UTF-16; empty when not well-formed
  std::size_t cut;       // the length of a sequence cut short at its end
};

// Google Test finds this overload through argument-dependent lookup. A failing row is then printed
// as its label rather than as a dump of its bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.label; }

class Utf8Bytes : public ::testing::TestWithParam<Utf8Case> {};

// The empty string is well-formed and decodes to zero units. So an empty units field means a
// refused decode only when there are bytes to decode.
TEST_P(Utf8Bytes, AreUtf8OnlyWhenWellFormedAndDecodeToTheirCharacters) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(utf::is_utf8_beyond_ascii(c.bytes.data(), c.bytes.size()), c.beyond_ascii);
  EXPECT_EQ(utf::cut_utf8_tail(c.bytes.data(), c.bytes.size()), c.cut);
  // Sixty-four units is more than any row needs: the longest, "Prüfung.txt", decodes to 11.
  char16_t out[64];
  const std::size_t n = utf::utf8_to_utf16(c.bytes.data(), c.bytes.size(), out, 64);
  if (c.units.empty() && !c.bytes.empty()) {
    EXPECT_EQ(n, utf::kNotDecoded);
  } else {
    // ASSERT rather than EXPECT, so that kNotDecoded is never used as a length for building the
    // string below.
    ASSERT_NE(n, utf::kNotDecoded);
    EXPECT_EQ(std::u16string(out, n), c.units);
  }
}

// The name generator turns each label into the test's name, so labels must be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Names, Utf8Bytes,
    ::testing::Values(
        Utf8Case{"Empty", "", false, u"", 0}, Utf8Case{"Ascii", "data.txt", false, u"data.txt", 0},
        Utf8Case{"GermanUtf8", "Pr\xc3\xbc" "fung.txt", true, u"Pr\u00fcfung.txt", 0},
        Utf8Case{"RussianUtf8", "\xd0\xb8\xd1\x82\xd0\xbe\xd0\xb3", true, u"\u0438\u0442\u043e\u0433", 0},
        Utf8Case{"ThreeBytes", "\xe2\x82\xac", true, u"\u20ac", 0},
        Utf8Case{"FourBytesAsAPair", "\xf0\x9f\x98\x80", true, u"\U0001F600", 0},
        Utf8Case{"HighestCodePoint", "\xf4\x8f\xbf\xbf", true, u"\U0010FFFF", 0},
        Utf8Case{"BelowAndAboveTheSurrogates", "\xed\x9f\xbf\xee\x80\x80", true, u"\ud7ff\ue000", 0},
        // Code pages: ANSI 1252 and 1251, console 850 and 866.
        Utf8Case{"Ansi1252", "Pr\xfc" "fung.txt", false, u"", 0},
        Utf8Case{"Ansi1251", "\xe4\xe0\xed\xed\xfb\xe5", false, u"", 1},  // e5 may begin a sequence
        Utf8Case{"Console850", "Pr\x81" "fung.txt", false, u"", 0},
        Utf8Case{"Console866", "\xa8\xe2\xae\xa3", false, u"", 0},
        // Ill-formed: overlong forms, surrogates, beyond U+10FFFF, bad or missing continuations.
        Utf8Case{"OverlongTwo", "\xc0\xaf", false, u"", 0}, Utf8Case{"OverlongC1", "\xc1\xbf", false, u"", 0},
        Utf8Case{"OverlongThree", "\xe0\x80\xaf", false, u"", 0},
        Utf8Case{"OverlongFour", "\xf0\x8f\xbf\xbf", false, u"", 0},
        Utf8Case{"EncodedSurrogate", "\xed\xa0\x80", false, u"", 0},
        Utf8Case{"BeyondTheLastCodePoint", "\xf4\x90\x80\x80", false, u"", 0},
        Utf8Case{"LeadF5", "\xf5\x80\x80\x80", false, u"", 0},
        Utf8Case{"LoneContinuation", "a\x80" "b", false, u"", 0},
        Utf8Case{"ContinuationMissingInside", "\xc3" "a", false, u"", 0},
        // Cut short at the end: ill-formed as a whole, but the next piece may complete it.
        Utf8Case{"CutTwo", "ab\xc3", false, u"", 1}, Utf8Case{"CutThree", "ab\xe2\x82", false, u"", 2},
        Utf8Case{"CutFour", "\xf0\x9f\x98", false, u"", 3},
        Utf8Case{"CutAfterWhole", "\xc3\xbc\xf0", false, u"", 1},
        Utf8Case{"CutButAlreadyIllFormed", "\xe0\x80", false, u"", 0},
        Utf8Case{"CutBeyondTheLastCodePoint", "\xf4\x90", false, u"", 0}),
    [](const auto& tp) { return std::string(tp.param.label); });

// The bytes decode to 1 unit for ü plus 2 for the pair, 3 in all. With room for 2, the pair does
// not fit and the whole call is refused rather than cut short. With room for 0, even ü's 2 bytes
// have nowhere to go.
TEST(Utf8Decoding, RefusesWhatWouldNotFit) {
  const std::string bytes = "\xc3\xbc\xf0\x9f\x98\x80";  // one unit, then a pair
  char16_t out[3];
  EXPECT_EQ(utf::utf8_to_utf16(bytes.data(), bytes.size(), out, 3), 3u);
  EXPECT_EQ(utf::utf8_to_utf16(bytes.data(), bytes.size(), out, 2), utf::kNotDecoded);
  EXPECT_EQ(utf::utf8_to_utf16(bytes.data(), 2, out, 0), utf::kNotDecoded);
}

// The test skips U+D800 to U+DFFF, which are not characters. It checks that each remaining code
// point encodes to 1, 2, 3 or 4 bytes by its range, decodes back to the same units, and counts as
// beyond ASCII from U+0080 on.
TEST(Utf16Encoding, EveryCodePointGoesThereAndBack) {
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    char16_t units[2];
    std::size_t n = 1;
    if (code < 0x10000) {
      units[0] = static_cast<char16_t>(code);
    } else {
      // This is the pair formula. For U+1F600, 0x1F600 - 0x10000 = 0xF600; shifted right by 10
      // that gives 0x3D, so 0xD83D, and its low ten bits give 0x200, so 0xDE00.
      units[0] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      units[1] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      n = 2;
    }
    char bytes[8];
    const std::size_t length = utf::utf16_to_utf8(units, n, bytes);
    ASSERT_EQ(length, code < 0x80 ? 1u : code < 0x800 ? 2u : code < 0x10000 ? 3u : 4u) << std::hex << static_cast<unsigned long>(code);
    char16_t back[2];
    ASSERT_EQ(utf::utf8_to_utf16(bytes, length, back, 2), n) << std::hex << static_cast<unsigned long>(code);
    ASSERT_EQ(std::u16string(back, n), std::u16string(units, n)) << std::hex << static_cast<unsigned long>(code);
    ASSERT_EQ(utf::is_utf8_beyond_ascii(bytes, length), code >= 0x80) << std::hex << static_cast<unsigned long>(code);
  }
}

// A high surrogate at the end, a low one at the start, or the two in the wrong order each yield EF
// BF BD per unpaired unit. Only the high-then-low order yields the 4-byte character.
TEST(Utf16Encoding, ASurrogateWithoutItsPartnerBecomesTheReplacementCharacter) {
  struct Case {
    std::u16string units;
    std::string bytes;
  } cases[] = {
      {u"a\xd83d", "a\xef\xbf\xbd"},
      {u"\xde00" "b", "\xef\xbf\xbd" "b"},
      {u"\xde00\xd83d", "\xef\xbf\xbd\xef\xbf\xbd"},
      {u"\xd83d\xde00", "\xf0\x9f\x98\x80"},
  };
  for (const Case& c : cases) {
    char bytes[16];
    EXPECT_EQ(std::string(bytes, utf::utf16_to_utf8(c.units.data(), c.units.size(), bytes)), c.bytes);
  }
}

// The given field covers names that are longer as typed than as resolved. For example,
// .\.\…\in.txt can exceed the ordinary reach while its full path C:\in.txt does not.
struct PathCase {
  const char* label;
  std::u16string full;
  std::u16string long_form;  // empty: the ordinary form reaches it
  std::size_t given = 0;     // the name's length as given; 0: that of the full path
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.label; }

class FullPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(FullPaths, TakeTheLongFormOnlyBeyondTheOrdinaryReach) {
  const PathCase& c = GetParam();
  // The buffer is filled with '#' and sized for the full path plus the prefix. Only the n units
  // that long_form reports are compared, so a return of 0 must match an empty long_form.
  std::u16string out(c.full.size() + paths::kLongFormExtra, u'#');
  const std::size_t given = c.given != 0 ? c.given : c.full.size();
  const std::size_t n = paths::long_form(c.full.data(), c.full.size(), given, out.data());
  EXPECT_EQ(out.substr(0, n), c.long_form);
}

const std::u16string kDrive259 = u"C:\\" + std::u16string(256, u'a');
const std::u16string kShare = u"\\\\server\\share\\" + std::u16string(250, u'b');

INSTANTIATE_TEST_SUITE_P(
    Paths, FullPaths,
    ::testing::Values(PathCase{"Short", u"C:\\data\\in.txt", u""},
                      PathCase{"LongestOrdinary", kDrive259, u""},
                      PathCase{"OneBeyond", kDrive259 + u"a", u"\\\\?\\" + kDrive259 + u"a"},
                      // A name longer than its full path, such as .\.\.\...\in.txt
                      PathCase{"LongestOrdinaryName", u"C:\\in.txt", u"", 259},
                      PathCase{"NameOneBeyond", u"C:\\in.txt", u"\\\\?\\C:\\in.txt", 260},
                      PathCase{"ShortShare", u"\\\\server\\share\\in.txt", u""},
                      PathCase{"LongShare", kShare, u"\\\\?\\UNC\\server\\share\\" + std::u16string(250, u'b')},
                      PathCase{"AlreadyLong", u"\\\\?\\" + kDrive259 + u"a", u""},
                      PathCase{"LongDevicePath", u"\\\\.\\" + kDrive259, u""}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST(FullPaths, VerbatimFormsAreRecognizedByTheirWholePrefix) {
  struct Case {
    std::u16string path;
    bool verbatim;
  } cases[] = {{u"\\\\?\\C:\\x", true}, {u"\\\\.\\COM1", true}, {u"\\\\?\\", true},
               {u"\\\\?", false},        {u"\\\\server\\x", false}, {u"C:\\x", false},
               {u"\\??\\C:\\x", false},  {u"//?/C:/x", false},      {u"", false}};
  for (const Case& c : cases) {
    // Each case has a different length, so the length printed on failure identifies which case
    // failed.
    EXPECT_EQ(paths::is_verbatim(c.path.data(), c.path.size()), c.verbatim) << c.path.size();
  }
}

}  // namespace
