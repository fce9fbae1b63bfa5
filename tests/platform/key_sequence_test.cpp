// Every key the wait knows, in every form terminals send it: the result, and
// that exactly the key's bytes are taken.
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/key_sequence.h"

namespace {

using platform::keys::KeyScan;
using platform::keys::Scan;
using platform::keys::scan_key;

// Marks rows whose bytes the scan passes over; `answer` turns a `kPassOver` status into this
// value, so one comparison against a row's result checks both the status and the code.
constexpr int kPass = -1000;  // passed over: not a key with a code

// One row of the table: the bytes a terminal sends for one form of a key, what the key wait must
// give for them, and whether only the end of input can finish them.
struct Key {
  const char* label;
  std::string bytes;
  int result;            // kPass when passed over
  // When true, the whole bytes are scanned with `more_may_come` false, and scanned again with it
  // true they must still ask for more; for example, a lone Esc (27) could also begin Esc [ A.
  bool ends_by_timeout;  // the bytes begin longer sequences too: only silence ends them
};

// Lets gtest name a failing row by its label instead of printing the struct's bytes.
void PrintTo(const Key& k, std::ostream* os) { *os << k.label; }

// Passes a `std::string` to `scan_key` as unsigned bytes, so bytes from 0x80 up arrive as values
// above 127; `more_may_come` says whether further bytes may still arrive (true) or input has gone
// silent (false).
KeyScan scan(const std::string& bytes, bool more_may_come) {
  return scan_key(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), more_may_come);
}

// Folds status and code into one int: a passed-over scan gives `kPass`, any other status its
// `result` field, so a `kMore` status is not told apart here and callers check for it first.
int answer(const KeyScan& s) { return s.status == Scan::kPassOver ? kPass : s.result; }

// The Esc byte as a string, so rows read as E + "[A"; E + E is the Esc prefix that reports Alt.
const std::string E = "\x1b";

// Multi-byte UTF-8 characters give their first byte as the result: "\xc3\xa4" gives 0xC3, and CSI
// u's code 228 gives 0xC3 as well; rows marked true are those whose full bytes are also the start
// of longer sequences.
const Key kKeys[] = {
    // Keys that yield a character.
    {"LetterA", "a", 97, false},
    {"CapitalA", "A", 65, false},
    {"CtrlC", "\x03", 3, false},
    {"Enter", "\r", 13, false},
    {"Tab", "\t", 9, false},
    {"Backspace", "\x7f", 127, false},
    {"TwoByteUtf8", "\xc3\xa4", 0xC3, false},
    {"ThreeByteUtf8", "\xe2\x82\xac", 0xE2, false},
    {"FourByteUtf8", "\xf0\x9f\x98\x80", 0xF0, false},
    {"EightBitByteAlone", "\xe4", 0xE4, true},
    {"EightBitByteThatBeginsNoCharacter", "\xb0", 0xB0, false},  // a Latin-1 degree sign
    {"EscAlone", E, 27, true},
    {"CtrlTwoAsNul", std::string(1, '\0'), 0, false},

    // The cursor block alone, with Shift or Ctrl: 224; with Alt: 0.
    {"Up", E + "[A", 224, false},
    {"Down", E + "[B", 224, false},
    {"Right", E + "[C", 224, false},
    {"Left", E + "[D", 224, false},
    {"Home", E + "[H", 224, false},
    {"End", E + "[F", 224, false},
    {"UpApplicationMode", E + "OA", 224, false},
    {"HomeApplicationMode", E + "OH", 224, false},
    {"HomeVt", E + "[1~", 224, false},
    {"Insert", E + "[2~", 224, false},
    {"Delete", E + "[3~", 224, false},
    {"EndVt", E + "[4~", 224, false},
    {"PageUp", E + "[5~", 224, false},
    {"PageDown", E + "[6~", 224, false},
    {"HomeRxvt", E + "[7~", 224, false},
    {"EndRxvt", E + "[8~", 224, false},
    {"ShiftUp", E + "[1;2A", 224, false},
    {"CtrlUp", E + "[1;5A", 224, false},
    {"CtrlShiftHome", E + "[1;6H", 224, false},
    {"CtrlDelete", E + "[3;5~", 224, false},
    {"AltUp", E + "[1;3A", 0, false},
    {"AltUpFirstParameterLeftOut", E + "[;3A", 0, false},  // an empty parameter means 1
    {"CtrlAltUp", E + "[1;7A", 0, false},
    {"AltDelete", E + "[3;3~", 0, false},
    {"AltUpByEscPrefix", E + E + "[A", 0, false},
    {"AltUpApplicationModeByEscPrefix", E + E + "OA", 0, false},
    {"AltUpApplicationModeWithTwoParameters", E + "O1;3A", 0, false},
    {"AltPageDownByEscPrefix", E + E + "[6~", 0, false},

    // rxvt's modified cursor-block keys.
    {"RxvtShiftUp", E + "[a", 224, false},
    {"RxvtShiftDown", E + "[b", 224, false},
    {"RxvtShiftRight", E + "[c", 224, false},
    {"RxvtShiftLeft", E + "[d", 224, false},
    {"RxvtCtrlUp", E + "Oa", 224, false},
    {"RxvtCtrlDown", E + "Ob", 224, false},
    {"RxvtCtrlRight", E + "Oc", 224, false},
    {"RxvtCtrlLeft", E + "Od", 224, false},
    {"RxvtShiftInsert", E + "[2$", 224, false},
    {"RxvtShiftDelete", E + "[3$", 224, false},
    {"RxvtShiftPageUp", E + "[5$", 224, false},
    {"RxvtShiftPageDown", E + "[6$", 224, false},
    {"RxvtShiftHome", E + "[7$", 224, false},
    {"RxvtShiftEnd", E + "[8$", 224, false},
    {"RxvtCtrlInsert", E + "[2^", 224, false},
    {"RxvtCtrlDelete", E + "[3^", 224, false},
    {"RxvtCtrlHome", E + "[7^", 224, false},
    {"RxvtCtrlShiftEnd", E + "[8@", 224, false},
    {"RxvtAltShiftUp", E + E + "[a", 0, false},
    {"RxvtAltCtrlLeft", E + E + "Od", 0, false},

    // F1 to F10, with any modifier: 0.
    {"F1", E + "OP", 0, false},
    {"F2", E + "OQ", 0, false},
    {"F3", E + "OR", 0, false},
    {"F4", E + "OS", 0, false},
    {"F1Vt", E + "[11~", 0, false},
    {"F5", E + "[15~", 0, false},
    {"F6", E + "[17~", 0, false},
    {"F10", E + "[21~", 0, false},
    {"F1LinuxConsole", E + "[[A", 0, false},
    {"F5LinuxConsole", E + "[[E", 0, false},
    {"ShiftF1", E + "[1;2P", 0, false},
    {"CtrlF2", E + "[1;5Q", 0, false},
    {"ShiftF3", E + "[1;2R", 0, false},
    {"AltF4", E + "[1;3S", 0, false},
    {"ShiftF1OldXterm", E + "O2P", 0, false},
    {"ShiftF5", E + "[15;2~", 0, false},
    {"CtrlF10", E + "[21;5~", 0, false},
    {"AltF1ByEscPrefix", E + E + "OP", 0, false},
    {"RxvtShiftF3", E + "[25~", 0, false},
    {"RxvtShiftF5", E + "[28~", 0, false},
    {"RxvtShiftF6", E + "[29~", 0, false},
    {"RxvtShiftF7", E + "[31~", 0, false},
    {"RxvtShiftF10", E + "[34~", 0, false},
    {"RxvtCtrlF1", E + "[11^", 0, false},
    {"RxvtCtrlShiftF3", E + "[25^", 0, false},

    // F11 and F12, with any modifier: 224.
    {"F11", E + "[23~", 224, false},
    {"F12", E + "[24~", 224, false},
    {"ShiftF11", E + "[23;2~", 224, false},
    {"CtrlF12", E + "[24;5~", 224, false},
    {"AltF12", E + "[24;3~", 224, false},
    {"AltF12ByEscPrefix", E + E + "[24~", 224, false},
    {"RxvtShiftF11", E + "[23$", 224, false},
    {"RxvtCtrlF12", E + "[24^", 224, false},
    {"RxvtCtrlShiftF12", E + "[24@", 224, false},

    // The keypad in application mode: the characters its keys yield.
    {"Keypad0", E + "Op", '0', false},
    {"Keypad1", E + "Oq", '1', false},
    {"Keypad2", E + "Or", '2', false},
    {"Keypad3", E + "Os", '3', false},
    {"Keypad4", E + "Ot", '4', false},
    {"Keypad5", E + "Ou", '5', false},
    {"Keypad6", E + "Ov", '6', false},
    {"Keypad7", E + "Ow", '7', false},
    {"Keypad8", E + "Ox", '8', false},
    {"Keypad9", E + "Oy", '9', false},
    {"KeypadPoint", E + "On", '.', false},
    {"KeypadEnter", E + "OM", 13, false},
    {"KeypadPlus", E + "Ok", '+', false},
    {"KeypadMinus", E + "Om", '-', false},
    {"KeypadTimes", E + "Oj", '*', false},
    {"KeypadDivide", E + "Oo", '/', false},
    // Alt (Esc before the key) with the keys beside the digits: 0.
    {"AltKeypadEnter", E + E + "OM", 0, false},
    {"AltKeypadPlus", E + E + "Ok", 0, false},
    {"AltKeypadMinus", E + E + "Om", 0, false},
    {"AltKeypadTimes", E + E + "Oj", 0, false},
    {"AltKeypadDivide", E + E + "Oo", 0, false},
    // The same with Alt reported in the parameter, as other keys report it;
    // Shift there leaves the key's character.
    {"AltKeypadPlusInParameter", E + "O3k", 0, false},
    {"AltKeypadEnterInParameter", E + "O3M", 0, false},
    {"AltKeypadSevenInParameter", E + "O3w", 0, false},
    {"AltKeypadPointInParameter", E + "O3n", 0, false},
    {"ShiftKeypadPlusInParameter", E + "O2k", '+', false},
    // Keypad 5 without Num Lock has no code, in every form.
    {"Keypad5NoDigitApplication", E + "OE", kPass, false},
    {"Keypad5NoDigit", E + "[E", kPass, false},
    {"Keypad5NoDigitOther", E + "[G", kPass, false},
    {"CtrlKeypad5NoDigit", E + "[1;5E", kPass, false},

    // Alt with a character key: 0, but for the backslash and the space bar.
    {"AltA", E + "a", 0, false},
    {"AltShiftA", E + "A", 0, false},
    {"AltDigit", E + "1", 0, false},
    {"AltEsc", E + E, 0, true},
    {"AltBackspace", E + "\x7f", 0, false},
    {"AltTab", E + "\t", 0, false},
    {"AltEnter", E + "\r", 0, false},
    {"AltComma", E + ",", 0, false},
    {"AltCtrlA", E + "\x01", 0, false},
    {"AltBackslash", E + "\\", 92, false},
    {"AltSpace", E + " ", 32, false},
    {"AltTwoByteLetter", E + "\xc3\xa4", 0, false},
    {"AltLeftBracket", E + "[", 0, true},
    {"AltO", E + "O", 0, true},

    // Shift with Tab; Ctrl with 2.
    {"ShiftTab", E + "[Z", 0, false},

    // Keys reported with their modifiers, CSI u form.
    {"CsiUPlainA", E + "[97u", 97, false},
    {"CsiUCtrlA", E + "[97;5u", 1, false},
    {"CsiUCtrlC", E + "[99;5u", 3, false},
    {"CsiUCtrlShiftA", E + "[97;6u", 1, false},
    {"CsiUShiftA", E + "[97;2u", 'A', false},
    {"CsiUShiftWithShiftedKey", E + "[49:33;2u", '!', false},
    {"CsiUShiftTab", E + "[9;2u", 0, false},
    {"CsiUCtrlTab", E + "[9;5u", 0, false},
    {"CsiUAltTab", E + "[9;3u", 0, false},
    {"CsiUAltA", E + "[97;3u", 0, false},
    {"CsiUAltCtrlA", E + "[97;7u", 0, false},
    {"CsiUAltBackslash", E + "[92;3u", 92, false},
    {"CsiUAltByEscPrefix", E + E + "[97u", 0, false},
    {"CsiUCtrlTwo", E + "[50;5u", 0, false},
    {"CsiUCtrlLeftBracket", E + "[91;5u", 27, false},
    {"CsiUCtrlEnter", E + "[13;5u", 10, false},
    {"CsiUCtrlBackspace", E + "[127;5u", 127, false},
    {"CsiUEsc", E + "[27u", 27, false},
    {"CsiUEnter", E + "[13u", 13, false},
    {"CsiUNonAscii", E + "[228u", 0xC3, false},
    {"CsiUCtrlDigitWithoutCode", E + "[49;5u", kPass, false},
    {"CsiUKeyRelease", E + "[97;1:3u", kPass, false},
    {"CsiUModifierAlone", E + "[57441;2u", kPass, false},

    // modifyOtherKeys form: Esc [ 27 ; modifiers ; code ~.
    {"ModifyOtherKeysCtrlA", E + "[27;5;97~", 1, false},
    {"ModifyOtherKeysCtrlC", E + "[27;5;99~", 3, false},
    {"ModifyOtherKeysShiftA", E + "[27;2;65~", 65, false},
    {"ModifyOtherKeysShiftTab", E + "[27;2;9~", 0, false},
    {"ModifyOtherKeysAltX", E + "[27;3;120~", 0, false},
    {"ModifyOtherKeysAltBackslash", E + "[27;3;92~", 92, false},
    {"ModifyOtherKeysCtrlEnter", E + "[27;5;13~", 10, false},

    // Reports and events that are not key presses.
    {"FocusIn", E + "[I", kPass, false},
    {"FocusOut", E + "[O", kPass, false},
    {"CursorPositionReport", E + "[24;80R", kPass, false},
    {"CursorPositionReportRowOne", E + "[1;1R", kPass, false},
    {"DeviceAttributes", E + "[?1;2c", kPass, false},
    {"SecondaryDeviceAttributes", E + "[>0;276;0c", kPass, false},
    {"SgrMouse", E + "[<0;10;5M", kPass, false},
    {"ClassicMouse", E + "[M !!", kPass, false},
    {"PasteStart", E + "[200~", kPass, false},
    {"PasteEnd", E + "[201~", kPass, false},
    {"KeyWithoutPcCode", E + "[99~", kPass, false},
};

// Runs the one test below once for each row of `kKeys`.
class KeyTable : public ::testing::TestWithParam<Key> {};

// Checks three things for each row: every strict prefix asks for more, the whole bytes give the
// row's result and take all of them, and then either silence is needed to end them or a following
// byte is left alone; for Up (Esc [ A), "\x1b" and "\x1b[" must both give `kMore`, and the three
// bytes give 224 with used 3.
TEST_P(KeyTable, GivesItsResultAndTakesExactlyItsBytes) {
  const Key& k = GetParam();
  // Every shorter run of the key's bytes asks for more.
  for (std::size_t n = 1; n < k.bytes.size(); ++n) {
    // Prefix lengths run from 1 up to one less than the key's size, so for a one-byte key such as
    // "a" the loop does not run at all.
    EXPECT_EQ(scan(k.bytes.substr(0, n), true).status, Scan::kMore) << n << " bytes";
  }
  // For a row that ends by timeout, `more_may_come` is false, so silence completes it: EscAlone
  // "\x1b" then gives 27 with used 1.
  const KeyScan whole = scan(k.bytes, !k.ends_by_timeout);
  // Stops the test here, because after a `kMore` status the result and used count carry no answer
  // worth comparing.
  ASSERT_NE(whole.status, Scan::kMore);
  EXPECT_EQ(answer(whole), k.result);
  // The scan must take exactly the key's bytes, no fewer and no more, or the next key would start
  // in the wrong place.
  EXPECT_EQ(whole.used, k.bytes.size());
  if (k.ends_by_timeout) {
    // With more bytes possible, the same bytes must keep waiting: AltLeftBracket's Esc [ could
    // still grow into a cursor key.
    EXPECT_EQ(scan(k.bytes, true).status, Scan::kMore);
  } else {
    // A key typed right after it is not taken with it.
    const KeyScan followed = scan(k.bytes + "z", true);
    // A following 'z' must change neither the result nor the count: Up followed by 'z' still gives
    // 224 with used 3, leaving 'z' for the next scan.
    EXPECT_EQ(answer(followed), k.result);
    EXPECT_EQ(followed.used, k.bytes.size());
  }
}

// One test instance per row, named by its label; gtest requires these names to be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryForm, KeyTable, ::testing::ValuesIn(kKeys),
                         [](const auto& tp) { return std::string(tp.param.label); });

// In Esc [ 1 followed by 0x03, the Ctrl-C byte cannot continue the parameter, so the first three
// bytes are passed over and 0x03 is left for the next scan.
TEST(KeySequence, ASequenceCutShortByAForeignByteIsPassedOverUpToThatByte) {
  const KeyScan broken = scan(E + "[1\x03", true);
  EXPECT_EQ(broken.status, Scan::kPassOver);
  EXPECT_EQ(broken.used, 3u);
  // 0xC3 begins a two-byte character, but 'a' is no continuation byte, so only the lead byte is
  // taken, as a key with result 0xC3.
  const KeyScan broken_character = scan("\xc3" "a", true);
  EXPECT_EQ(answer(broken_character), 0xC3);
  EXPECT_EQ(broken_character.used, 1u);
}

// With `more_may_come` false, an unfinished key sequence is taken whole as a key; only the status
// and the count are checked, not the code.
TEST(KeySequence, SilenceEndsAnUnfinishedSequenceAsAKeyWithoutCharacter) {
  // The cut forms are a parameter list, a function-key number, the Esc O introducer and an
  // Esc-prefixed sequence; `substr(1)` drops the Esc so the failure message prints readably.
  for (const std::string& cut : {E + "[1;", E + "[24", E + "O", E + E + "[1"}) {
    const KeyScan s = scan(cut, false);
    EXPECT_EQ(s.status, Scan::kKey) << cut.substr(1);
    EXPECT_EQ(s.used, cut.size()) << cut.substr(1);
  }
  // A report cut short is still no key.
  EXPECT_EQ(scan(E + "[<0;10", false).status, Scan::kPassOver);
}

// The input holds Esc, '[' and then digits with no final byte; cut to exactly `kLongestSequence`
// bytes and with more bytes still possible, the scan must give up and pass over all of them rather
// than keep asking for more.
TEST(KeySequence, AnEndlessSequenceIsPassedOverAtItsLimit) {
  // Holds two bytes more than the limit, so the cut below always ends in the middle of the digits.
  const std::string endless = E + "[" + std::string(platform::keys::kLongestSequence, '1');
  const KeyScan s = scan(endless.substr(0, platform::keys::kLongestSequence), true);
  EXPECT_EQ(s.status, Scan::kPassOver);
  EXPECT_EQ(s.used, platform::keys::kLongestSequence);
}

}  // namespace
