// The console's key events mapped to key-wait results: every row of the PC
// extended key table, keys that yield characters, and events passed over.
#include <gtest/gtest.h>

#include <string>

#include "platform/windows/key_event.h"

namespace {

using platform::keys::KeyEvent;
using platform::keys::key_result;
using platform::keys::kNotAKey;
namespace vk = platform::keys::vk;
namespace state = platform::keys::state;

constexpr std::uint32_t kAlt = state::kLeftAlt;
constexpr std::uint32_t kAltGr = state::kRightAlt;
constexpr std::uint32_t kCtrl = state::kLeftCtrl;
constexpr std::uint32_t kRightCtrl = state::kRightCtrl;
constexpr std::uint32_t kShift = state::kShift;
constexpr std::uint32_t kEnhanced = state::kEnhancedKey;

struct Row {
  const char* label;
  std::uint16_t virtual_key;
  std::uint32_t control_state;
  int character;  // what the console says the key yields; 0 for nothing
  int result;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.label; }

KeyEvent press(const Row& r) { return KeyEvent{true, true, r.virtual_key, r.control_state, r.character}; }

const Row kRows[] = {
    // Keys that yield a character give its code.
    {"LetterA", 'A', 0, 'a', 97},
    {"ShiftA", 'A', kShift, 'A', 65},
    {"CtrlC", 'C', kCtrl, 3, 3},
    {"RightCtrlC", 'C', kRightCtrl, 3, 3},
    {"Enter", vk::kReturn, 0, 13, 13},
    {"Esc", vk::kEscape, 0, 27, 27},
    {"Backspace", vk::kBack, 0, 8, 8},
    {"Tab", vk::kTab, 0, 9, 9},
    {"Space", vk::kSpace, 0, ' ', 32},
    {"CodePageCharacter", 0xDE, 0, 0x84, 0x84},
    {"KeypadDigitWithNumLock", vk::kNumpad0 + 7, 0, '7', '7'},
    {"KeypadTimes", vk::kMultiply, 0, '*', '*'},

    // The cursor block alone, with Shift or with Ctrl: 224.
    {"Insert", vk::kInsert, kEnhanced, 0, 224},
    {"Delete", vk::kDelete, kEnhanced, 0, 224},
    {"Home", vk::kHome, kEnhanced, 0, 224},
    {"End", vk::kEnd, kEnhanced, 0, 224},
    {"PageUp", vk::kPrior, kEnhanced, 0, 224},
    {"PageDown", vk::kNext, kEnhanced, 0, 224},
    {"Up", vk::kUp, kEnhanced, 0, 224},
    {"Down", vk::kDown, kEnhanced, 0, 224},
    {"Left", vk::kLeft, kEnhanced, 0, 224},
    {"Right", vk::kRight, kEnhanced, 0, 224},
    {"ShiftUp", vk::kUp, kEnhanced | kShift, 0, 224},
    {"CtrlHome", vk::kHome, kEnhanced | kCtrl, 0, 224},
    {"CtrlShiftDelete", vk::kDelete, kEnhanced | kCtrl | kShift, 0, 224},
    // The same keys with Alt: 0.
    {"AltUp", vk::kUp, kEnhanced | kAlt, 0, 0},
    {"AltGrPageDown", vk::kNext, kEnhanced | kAltGr, 0, 0},
    {"CtrlAltInsert", vk::kInsert, kEnhanced | kCtrl | kAlt, 0, 0},

    // F11 and F12 with any modifier: 224; F1 to F10: 0.
    {"F11", vk::kF11, 0, 0, 224},
    {"F12", vk::kF12, 0, 0, 224},
    {"ShiftF11", vk::kF11, kShift, 0, 224},
    {"CtrlF12", vk::kF12, kCtrl, 0, 224},
    {"AltF12", vk::kF12, kAlt, 0, 224},
    {"F1", vk::kF1, 0, 0, 0},
    {"F5", vk::kF1 + 4, 0, 0, 0},
    {"F10", vk::kF10, 0, 0, 0},
    {"ShiftF1", vk::kF1, kShift, 0, 0},
    {"CtrlF3", vk::kF1 + 2, kCtrl, 0, 0},
    {"AltF10", vk::kF10, kAlt, 0, 0},

    // The keypad's 0 to 9 (not 5) and point without Num Lock, alone or with Ctrl: 0.
    {"KeypadHome", vk::kHome, 0, 0, 0},
    {"KeypadUp", vk::kUp, 0, 0, 0},
    {"KeypadPageUp", vk::kPrior, 0, 0, 0},
    {"KeypadLeft", vk::kLeft, 0, 0, 0},
    {"KeypadRight", vk::kRight, 0, 0, 0},
    {"KeypadEnd", vk::kEnd, 0, 0, 0},
    {"KeypadDown", vk::kDown, 0, 0, 0},
    {"KeypadPageDown", vk::kNext, 0, 0, 0},
    {"KeypadInsert", vk::kInsert, 0, 0, 0},
    {"KeypadDeletePoint", vk::kDelete, 0, 0, 0},
    {"CtrlKeypadLeft", vk::kLeft, kCtrl, 0, 0},
    {"Keypad5WithoutDigit", vk::kClear, 0, 0, kNotAKey},
    {"AltKeypadLeft", vk::kLeft, kAlt, 0, kNotAKey},
    // With Shift the keypad's keys have no code either (a console sends
    // Shift+Up this way when it does not mark the cursor block's keys).
    {"ShiftKeypadUp", vk::kUp, kShift, 0, kNotAKey},
    {"ShiftKeypadHome", vk::kHome, kShift, 0, kNotAKey},
    {"ShiftKeypadDeletePoint", vk::kDelete, kShift, 0, kNotAKey},

    // Alt with a letter, a digit, Esc, Backspace, Tab, Enter or punctuation: 0.
    {"AltX", 'X', kAlt, 'x', 0},
    {"AltShiftX", 'X', kAlt | kShift, 'X', 0},
    {"AltCtrlX", 'X', kAlt | kCtrl, 0x18, 0},
    {"AltDigit", '1', kAlt, '1', 0},
    {"AltEsc", vk::kEscape, kAlt, 27, 0},
    {"AltBackspace", vk::kBack, kAlt, 8, 0},
    {"AltTab", vk::kTab, kAlt, 9, 0},
    {"AltEnter", vk::kReturn, kAlt, 13, 0},
    {"AltSemicolon", vk::kOem1, kAlt, ';', 0},
    {"AltComma", vk::kOem1 + 2, kAlt, ',', 0},
    {"AltBacktick", vk::kOem3, kAlt, '`', 0},
    {"AltLeftBracket", vk::kOem4, kAlt, '[', 0},
    {"AltRightBracket", vk::kOem6, kAlt, ']', 0},
    {"AltQuote", vk::kOem6 + 1, kAlt, '\'', 0},
    {"AltIsoKey", vk::kOem102, kAlt, '<', 0},
    {"AltOem8", vk::kOem8, kAlt, '`', 0},
    // ... but not with the backslash, nor the space bar.
    {"AltBackslash", vk::kOem5, kAlt, '\\', 92},
    {"AltSpace", vk::kSpace, kAlt, ' ', 32},

    // Shift, Ctrl or Alt with Tab; Ctrl with 2.
    {"ShiftTab", vk::kTab, kShift, 9, 0},
    {"CtrlTab", vk::kTab, kCtrl, 9, 0},
    {"RightCtrlTab", vk::kTab, kRightCtrl, 9, 0},
    {"CtrlTwo", '2', kCtrl, 0, 0},
    {"RightCtrlTwo", '2', kRightCtrl, 0, 0},
    {"CtrlShiftTwo", '2', kCtrl | kShift, 0, 0},

    // Keys without a character or a code are passed over.
    {"ShiftAlone", vk::kShift, kShift, 0, kNotAKey},
    {"CtrlAlone", vk::kControl, kCtrl, 0, kNotAKey},
    {"AltAlone", vk::kMenu, kAlt, 0, kNotAKey},
    {"CapsLock", vk::kCapital, 0, 0, kNotAKey},
    {"NumLock", vk::kNumLock, kEnhanced, 0, kNotAKey},
    {"ScrollLock", vk::kScroll, 0, 0, kNotAKey},
    {"CtrlDigitWithoutCharacter", '1', kCtrl, 0, kNotAKey},
    {"F13", vk::kF12 + 1, 0, 0, kNotAKey},
};

class KeyEventTable : public ::testing::TestWithParam<Row> {};

TEST_P(KeyEventTable, APressGivesItsResult) { EXPECT_EQ(key_result(press(GetParam())), GetParam().result); }

TEST_P(KeyEventTable, ItsReleaseIsPassedOver) {
  KeyEvent release = press(GetParam());
  release.down = false;
  EXPECT_EQ(key_result(release), kNotAKey);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, KeyEventTable, ::testing::ValuesIn(kRows),
                         [](const auto& tp) { return std::string(tp.param.label); });

TEST(KeyEvent, EventsThatAreNotKeysArePassedOver) {
  // Mouse, window size, focus and menu events: whatever their other fields hold.
  EXPECT_EQ(key_result(KeyEvent{false, true, 'A', 0, 'a'}), kNotAKey);
  EXPECT_EQ(key_result(KeyEvent{false, false, 0, 0, 0}), kNotAKey);
}

}  // namespace
