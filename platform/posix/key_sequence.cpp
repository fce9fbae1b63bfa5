// The results follow the PC console: a key that yields a character gives its
// code; a key that yields none gives the lead byte of its extended code, 224
// for the cursor block (0 with Alt) and F11/F12, 0 for F1 to F10, Alt with a
// character key, Shift/Ctrl/Alt with Tab and Ctrl with 2; a key without an
// extended code (keypad 5 without Num Lock) is passed over.
//
// The forms understood: plain bytes and UTF-8 characters; Esc before a key
// for Alt; xterm's CSI and SS3 sequences, with modifier parameters
// (1 + Shift 1 + Alt 2 + Ctrl 4); the application keypad; rxvt's modified
// keys; the CSI u form and xterm's modifyOtherKeys form of keys reported with
// their modifiers. Mouse, focus, paste markers and the terminal's own reports
// are passed over.
#include "platform/posix/key_sequence.h"

namespace platform::keys {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr int kNoCode = -1;  // a key press without a code: passed over

constexpr int kShiftBit = 1;
constexpr int kAltBit = 2;
constexpr int kCtrlBit = 4;

KeyScan more() { return {Scan::kMore, 0, 0}; }
KeyScan key(int result, std::size_t used) { return {Scan::kKey, result, used}; }
KeyScan pass_over(std::size_t used) { return {Scan::kPassOver, 0, used}; }
KeyScan code_or_pass(int code, std::size_t used) {
  return code == kNoCode ? pass_over(used) : key(code, used);
}

// The bytes of a key were cut short: wait for the rest, or, when nothing
// more came, answer `result` for what arrived.
KeyScan cut_short(bool more_may_come, int result, std::size_t used) {
  return more_may_come ? more() : key(result, used);
}

int cursor_block(bool alt) { return alt ? 0 : 224; }

bool is_letter(long c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A character key with Alt: the Alt row has a code for letters, digits,
// Esc, Backspace, Tab, Enter and punctuation, but not for the backslash or
// the space bar, which keep their characters.
int with_alt(long c) {
  if (c == '\\') return '\\';
  if (c == ' ') return ' ';
  return 0;
}

// A character key with Ctrl: the control characters; keys without one have
// no code.
int with_ctrl(long c) {
  if (is_letter(c)) return static_cast<int>(c & 0x1F);
  switch (c) {
    case '2': case '@': return 0;  // Ctrl with 2: the extended code 0, 3
    case '[': case kEsc: return 0x1B;
    case '\\': return 0x1C;
    case ']': return 0x1D;
    case '6': case '^': return 0x1E;
    case '-': case '_': return 0x1F;
    case ' ': return ' ';
    case '\r': return '\n';
    case 0x08: case 0x7F: return 0x7F;
    default: return kNoCode;
  }
}

// The first byte of a code point's UTF-8 form: what the terminal would have
// sent first had the character been typed plainly.
int utf8_lead(long c) {
  if (c < 0x80) return static_cast<int>(c);
  if (c < 0x800) return static_cast<int>(0xC0 | (c >> 6));
  if (c < 0x10000) return static_cast<int>(0xE0 | (c >> 12));
  return static_cast<int>(0xF0 | (c >> 18));
}

// A key reported as a code point and modifiers (CSI u, modifyOtherKeys):
// the character it yields with those modifiers, Alt before Ctrl before Shift.
int reported_key(long code, long shifted, long modifiers, bool alt) {
  if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kNoCode;
  // Functional keys numbered in the private use area: modifiers and locks
  // alone, media keys; none has a code.
  if (code >= 0xE000 && code <= 0xF8FF) return kNoCode;
  const long bits = modifiers >= 1 ? modifiers - 1 : 0;
  const bool shift = (bits & kShiftBit) != 0;
  const bool ctrl = (bits & kCtrlBit) != 0;
  alt = alt || (bits & kAltBit) != 0;
  long c = code;
  if (shift && shifted > 0) {
    c = shifted;
  } else if (shift && c >= 'a' && c <= 'z') {
    c -= 'a' - 'A';
  }
  if (c == '\t' && (shift || ctrl || alt)) return 0;
  if (alt) return with_alt(c);
  if (ctrl) return with_ctrl(c);
  return utf8_lead(c);
}

// A UTF-8 character whose first byte is bytes[at]: its continuation bytes
// belong to the same key. `result` is the key's answer.
KeyScan utf8_character(const unsigned char* bytes, std::size_t size, bool more_may_come,
                       std::size_t at, int result) {
  const unsigned char lead = bytes[at];
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 1;
  for (std::size_t i = at + 1; i < at + length; ++i) {
    if (i == size) return cut_short(more_may_come, result, size);
    if ((bytes[i] & 0xC0) != 0x80) return key(result, i);  // a broken character ends here
  }
  return key(result, at + length);
}

// The numbers of a control sequence: up to four parameters separated by
// ";", each with up to three parts separated by ":". Absent numbers are 0.
struct Params {
  static constexpr int kMax = 4;
  static constexpr int kParts = 3;
  static constexpr long kCap = 1'000'000;  // larger numbers stay at this
  long value[kMax][kParts];
  int count;  // parameters present; 0 when the sequence had no digits or separators
  bool private_marker;
};

long first(const Params& p, int n, long absent) {
  return n < p.count && p.value[n][0] > 0 ? p.value[n][0] : absent;
}

// Where the parameter bytes of a sequence end: the index of its final byte,
// or `size` when the final byte has not arrived; `broken` when a byte that
// cannot stand in a sequence came first. Fills `p`.
std::size_t read_params(const unsigned char* s, std::size_t size, Params& p, bool& broken,
                        bool rxvt_dollar) {
  p = Params{};
  broken = false;
  int param = 0;
  int part = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = s[i];
    if (c >= '0' && c <= '9') {
      if (p.count == 0) p.count = 1;
      if (param < Params::kMax && part < Params::kParts) {
        long& v = p.value[param][part];
        v = v >= Params::kCap ? Params::kCap : v * 10 + (c - '0');
      }
    } else if (c == ';') {
      p.count = (p.count == 0 ? 1 : p.count) + 1;
      ++param;
      part = 0;
    } else if (c == ':') {
      if (p.count == 0) p.count = 1;
      ++part;
    } else if (c >= 0x3C && c <= 0x3F) {
      p.private_marker = true;
    } else if (c == '$' && rxvt_dollar && !p.private_marker) {
      return i;  // rxvt's Shift with an editing key ends in "$"
    } else if (c >= 0x20 && c <= 0x2F) {
      // intermediate bytes: part of the sequence, meaning nothing here
    } else if (c >= 0x40 && c <= 0x7E) {
      return i;
    } else {
      broken = true;
      return i;
    }
  }
  return size;
}

// Reads a sequence's parameters up to its final byte: true with `end` at
// that byte; false with the answer in `early` when the bytes end before it
// (a foreign byte, a sequence not finished yet or cut short, one too long).
bool up_to_final(const unsigned char* s, std::size_t size, bool more_may_come, std::size_t before,
                 bool rxvt_dollar, Params& p, std::size_t& end, KeyScan& early) {
  bool broken = false;
  end = read_params(s, size, p, broken, rxvt_dollar);
  if (broken) {
    early = pass_over(before + end);
  } else if (end < size) {
    return true;
  } else if (before + size >= kLongestSequence || (p.private_marker && !more_may_come)) {
    early = pass_over(before + size);  // too long, or a report cut short
  } else {
    early = cut_short(more_may_come, 0, before + size);
  }
  return false;
}

// Keys numbered in "Esc [ n ~" and rxvt's "$", "^" and "@" endings.
int numbered_key(long n, bool alt) {
  if (n >= 1 && n <= 8) return cursor_block(alt);  // Home, Insert, Delete, End, Page Up/Down
  if ((n >= 11 && n <= 15) || (n >= 17 && n <= 21)) return 0;  // F1 to F10
  if (n == 23 || n == 24) return 224;                           // F11, F12
  if (n == 25 || n == 26 || n == 28 || n == 29 || (n >= 31 && n <= 34)) {
    return 0;  // rxvt's Shift with F3 to F10
  }
  return kNoCode;  // paste markers and keys the PC keyboard lacks
}

// After "Esc [": `s` holds the bytes that follow.
KeyScan control_sequence(const unsigned char* s, std::size_t size, bool more_may_come,
                         bool alt, std::size_t before) {
  if (size == 0) return cut_short(more_may_come, 0, before);  // Alt with "["
  if (s[0] == '[') {  // the Linux console's F1 to F5: "Esc [ [ A" to "E"
    return size < 2 ? cut_short(more_may_come, 0, before + size) : key(0, before + 2);
  }
  if (s[0] == 'M') {  // a classic mouse report: three bytes follow
    return size < 4 ? (more_may_come ? more() : pass_over(before + size)) : pass_over(before + 4);
  }
  Params p;
  std::size_t end = 0;
  KeyScan early{};
  if (!up_to_final(s, size, more_may_come, before, true, p, end, early)) return early;
  const std::size_t used = before + end + 1;
  if (p.private_marker) return pass_over(used);  // mouse, device attributes
  const long mods = first(p, 1, 1);
  const bool with_alt_bit = alt || ((mods - 1) & kAltBit) != 0;
  switch (s[end]) {
    case 'A': case 'B': case 'C': case 'D': case 'H': case 'F':
      return key(cursor_block(with_alt_bit), used);
    case 'a': case 'b': case 'c': case 'd':  // rxvt's Shift with an arrow
      return p.count == 0 ? key(cursor_block(alt), used) : pass_over(used);
    case 'P': case 'Q': case 'S':  // F1, F2, F4 with modifiers
    case 'Z':                      // Shift with Tab
      return key(0, used);
    case 'R':
      // "Esc [ 1 ; m R" with a modifier is F3; any other is the terminal's
      // report of the cursor position, which the program never asks for.
      // (A report of row 1, column 2 to 16 cannot be told from F3.)
      return p.count == 2 && p.value[0][0] == 1 && mods >= 2 ? key(0, used) : pass_over(used);
    case 'u': {
      if (p.count >= 2 && p.value[1][1] == 3) return pass_over(used);  // a key release
      return code_or_pass(reported_key(p.value[0][0], p.value[0][1], mods, alt), used);
    }
    case '~':
      if (p.value[0][0] == 27 && p.count >= 3) {  // modifyOtherKeys: Esc [ 27 ; m ; code ~
        return code_or_pass(reported_key(p.value[2][0], 0, mods, alt), used);
      }
      return code_or_pass(numbered_key(p.value[0][0], with_alt_bit), used);
    case '$': case '^': case '@':  // rxvt: Shift, Ctrl, Ctrl+Shift
      return code_or_pass(numbered_key(p.value[0][0], alt), used);
    default:
      // Keypad 5 without a digit ("E", "G"), focus reports ("I", "O") and
      // anything else: no key with a code.
      return pass_over(used);
  }
}

// After "Esc O": xterm's application cursor keys, F1 to F4, the keypad in
// application mode, and rxvt's Ctrl with an arrow.
KeyScan single_shift(const unsigned char* s, std::size_t size, bool more_may_come, bool alt,
                     std::size_t before) {
  if (size == 0) return cut_short(more_may_come, 0, before);  // Alt with "O"
  Params p;
  std::size_t end = 0;
  KeyScan early{};
  if (!up_to_final(s, size, more_may_come, before, false, p, end, early)) return early;
  const std::size_t used = before + end + 1;
  const unsigned char f = s[end];
  const long mods = p.count >= 2 ? first(p, 1, 1) : first(p, 0, 1);
  const bool with_alt_bit = alt || ((mods - 1) & kAltBit) != 0;
  // The keypad in application mode: Alt is an Esc before the key or, where
  // the terminal reports modifiers, the Alt bit of the parameter.
  if (f >= 'p' && f <= 'y') return key(with_alt_bit ? 0 : '0' + (f - 'p'), used);  // keypad digits
  switch (f) {
    case 'A': case 'B': case 'C': case 'D': case 'H': case 'F':
      return key(cursor_block(with_alt_bit), used);
    case 'a': case 'b': case 'c': case 'd':
      return key(cursor_block(alt), used);
    case 'P': case 'Q': case 'R': case 'S':
      return key(0, used);
    case 'n': return key(with_alt_bit ? 0 : '.', used);
    case 'M': return key(with_alt_bit ? 0 : '\r', used);
    case 'k': return key(with_alt_bit ? 0 : '+', used);
    case 'm': return key(with_alt_bit ? 0 : '-', used);
    case 'j': return key(with_alt_bit ? 0 : '*', used);
    case 'o': return key(with_alt_bit ? 0 : '/', used);
    default:  // keypad 5 without a digit ("E") and keys the PC keyboard lacks
      return pass_over(used);
  }
}

// A key after its Esc, or after Esc Esc for Alt with a key that sends a
// sequence. `at` is where the key's own bytes start.
KeyScan after_escape(const unsigned char* bytes, std::size_t size, bool more_may_come,
                     std::size_t at, bool alt) {
  if (size == at) return cut_short(more_may_come, alt ? 0 : kEsc, size);  // Esc alone
  const unsigned char b = bytes[at];
  if (b == '[') return control_sequence(bytes + at + 1, size - at - 1, more_may_come, alt, at + 1);
  if (b == 'O') return single_shift(bytes + at + 1, size - at - 1, more_may_come, alt, at + 1);
  if (alt) return key(0, at);  // Alt with Esc; the byte after it is another key
  if (b == kEsc) return after_escape(bytes, size, more_may_come, at + 1, true);
  // Alt with a character key.
  if (b >= 0x80) return utf8_character(bytes, size, more_may_come, at, 0);
  return key(with_alt(b), at + 1);
}

}  // namespace

KeyScan scan_key(const unsigned char* bytes, std::size_t size, bool more_may_come) {
  if (size == 0) return more_may_come ? more() : pass_over(0);
  const unsigned char b = bytes[0];
  if (b == kEsc) return after_escape(bytes, size, more_may_come, 1, false);
  if (b >= 0x80) return utf8_character(bytes, size, more_may_come, 0, b);
  return key(b, 1);  // NUL is Ctrl with 2 (or Ctrl with the space bar): 0
}

}  // namespace platform::keys
