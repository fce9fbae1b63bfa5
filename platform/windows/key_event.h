// One Windows console input event mapped to the key wait's result: the
// character's code, or the lead byte of the PC extended key code (0 or
// 224), or nothing for events that do not end the wait. Plain data in and
// out, so it is tested on every build.
#pragma once
#include <cstdint>

namespace platform::keys {

// The fields of an input event the mapping looks at.
struct KeyEvent {
  bool is_key;                  // a keyboard event (not mouse, focus, size or menu)
  bool down;                    // a press, not a release
  std::uint16_t virtual_key;    // the key's virtual-key code
  std::uint32_t control_state;  // modifier keys, lock states and the enhanced-key flag
  int character;                // the character it yields in the input code page, 1 to 255; 0 for none
};

// Virtual-key codes and control-state flags, as the console reports them.
namespace vk {
inline constexpr std::uint16_t kBack = 0x08, kTab = 0x09, kClear = 0x0C, kReturn = 0x0D;
inline constexpr std::uint16_t kShift = 0x10, kControl = 0x11, kMenu = 0x12, kCapital = 0x14;
inline constexpr std::uint16_t kEscape = 0x1B, kSpace = 0x20;
inline constexpr std::uint16_t kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D, kDelete = 0x2E;
inline constexpr std::uint16_t kNumpad0 = 0x60, kNumpad9 = 0x69, kMultiply = 0x6A, kDivide = 0x6F;
inline constexpr std::uint16_t kF1 = 0x70, kF10 = 0x79, kF11 = 0x7A, kF12 = 0x7B, kF24 = 0x87;
inline constexpr std::uint16_t kNumLock = 0x90, kScroll = 0x91;
inline constexpr std::uint16_t kOem1 = 0xBA, kOem3 = 0xC0;      // ; = , - . / ` in between
inline constexpr std::uint16_t kOem4 = 0xDB, kOem5 = 0xDC;      // [ and the backslash key
inline constexpr std::uint16_t kOem6 = 0xDD, kOem8 = 0xDF, kOem102 = 0xE2;
}  // namespace vk

namespace state {
inline constexpr std::uint32_t kRightAlt = 0x0001, kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004, kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
inline constexpr std::uint32_t kEnhancedKey = 0x0100;
}  // namespace state

// The result for an event that does not end the wait.
inline constexpr int kNotAKey = -2;

// The key wait's result for `e`: 0 to 255, or kNotAKey.
int key_result(const KeyEvent& e);

}  // namespace platform::keys
