// The extended code is looked up first, by the key, whether it is one of the
// separate cursor block (the enhanced-key flag) or of the numeric keypad,
// and the modifier held, Alt before Ctrl before Shift. Only a key without an
// extended code gives its character; a key with neither is passed over.
#include "platform/windows/key_event.h"

namespace platform::keys {
namespace {

constexpr int kNoCode = -1;

bool is_editing_or_arrow(std::uint16_t k) {
  return (k >= vk::kPrior && k <= vk::kDown) || k == vk::kInsert || k == vk::kDelete;
}

bool is_letter_or_digit(std::uint16_t k) { return (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z'); }

// The punctuation keys; the backslash key (kOem5) is not among them.
bool is_punctuation(std::uint16_t k) {
  return (k >= vk::kOem1 && k <= vk::kOem3) || k == vk::kOem4 || (k >= vk::kOem6 && k <= vk::kOem8) ||
         k == vk::kOem102;
}

int extended_lead(std::uint16_t k, bool enhanced, bool alt, bool ctrl, bool shift) {
  if (is_editing_or_arrow(k)) {
    if (enhanced) return alt ? 0 : 224;  // the separate cursor block
    // The keypad's 0 to 9 (not 5) and point, yielding no digit.
    return alt || shift ? kNoCode : 0;
  }
  if (k >= vk::kF1 && k <= vk::kF10) return 0;
  if (k == vk::kF11 || k == vk::kF12) return 224;
  if (k == vk::kTab && (alt || ctrl || shift)) return 0;
  if (alt) {
    const bool has_alt_code = is_letter_or_digit(k) || is_punctuation(k) || k == vk::kEscape ||
                              k == vk::kBack || k == vk::kReturn;
    return has_alt_code ? 0 : kNoCode;
  }
  if (ctrl && k == '2') return 0;
  return kNoCode;
}

}  // namespace

int key_result(const KeyEvent& e) {
  if (!e.is_key || !e.down) return kNotAKey;
  const bool alt = (e.control_state & (state::kLeftAlt | state::kRightAlt)) != 0;
  const bool ctrl = (e.control_state & (state::kLeftCtrl | state::kRightCtrl)) != 0;
  const bool shift = (e.control_state & state::kShift) != 0;
  const bool enhanced = (e.control_state & state::kEnhancedKey) != 0;
  const int lead = extended_lead(e.virtual_key, enhanced, alt, ctrl, shift);
  if (lead != kNoCode) return lead;
  if (e.character > 0 && e.character <= 255) return e.character;
  return kNotAKey;  // Shift, Ctrl, Alt or a lock key alone, keypad 5 without a digit
}

}  // namespace platform::keys
