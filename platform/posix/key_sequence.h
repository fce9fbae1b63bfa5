// What a terminal sends for one key press, mapped to the PC console's result:
// the character's code (1 to 255), or the lead byte of an extended key (0 or
// 224). Terminals send a key as one byte, a UTF-8 character, or an escape
// sequence; this is a pure function of those bytes.
#pragma once
#include <cstddef>

namespace platform::keys {

enum class Scan {
  kMore,      // the bytes so far begin a longer sequence: wait for the next
  kKey,       // a key press: `result` is the key wait's answer
  kPassOver,  // not a key press with a code (a report, keypad 5): keep waiting
};

struct KeyScan {
  Scan status;
  int result;        // for kKey
  std::size_t used;  // bytes that belong to this key (kKey, kPassOver)
};

// Longest sequence looked at; a longer one is passed over.
inline constexpr std::size_t kLongestSequence = 64;

// Scans the bytes that arrived since the key began. `more_may_come` is false
// when the terminal sent nothing further in time, so the bytes at hand are
// all there is: the answer is then never kMore.
KeyScan scan_key(const unsigned char* bytes, std::size_t size, bool more_may_come);

}  // namespace platform::keys
