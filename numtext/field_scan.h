// The number field's characters, taken step by step: sign, integer digits,
// point, fraction digits, exponent marker, exponent sign, exponent digits.
// The scan can stop at the end of a block of input and go on with the next.
#pragma once
#include <cstdint>

namespace numtext {

// A field takes at most this many characters after its sign.
inline constexpr int kFieldLimit = 349;
// Most significant digits that the 64-bit summary holds exactly: 10^19 < 2^64.
inline constexpr int kSummaryDigits = 19;
// Exponent digits saturate here. The value is decided once |exponent| passes
// 349 + 324 (see exact_decimal.cpp); a cap of 10^9 keeps exponent + scale
// (|scale| <= 349) far from any overflow of 64 bits.
inline constexpr std::int64_t kExponentCap = 1000000000;

enum FieldPhase : int {
  kPhaseSign = 0,
  kPhaseInt,
  kPhaseFrac,
  kPhaseMarker,
  kPhaseExpSign,
  kPhaseExpDigits,
  kPhaseDone,  // the field has ended; the character at the stop is not taken
};

struct FieldScan {
  int phase;
  int taken;          // characters taken after the sign
  int digits;         // integer and fraction digits taken
  int sig;            // significant digits (digits after the leading zeros)
  bool negative;      // sign "-"
  bool exp_negative;  // exponent sign "-"
  std::uint64_t w;    // the first kSummaryDigits significant digits
  std::int64_t scale; // value of the digits = w * 10^scale while sig <= 19
  std::int64_t exp;   // exponent digits, saturated at kExponentCap
};

void scan_begin(FieldScan& s);

// Takes characters of the field from [p, end) and returns the position after
// the last one taken. s.phase is kPhaseDone when the field ended there (at a
// character that is not taken, or at the field limit); otherwise the whole
// range was taken and the field may go on in the next block.
const unsigned char* scan_field(FieldScan& s, const unsigned char* p, const unsigned char* end);

// The decimal exponent q with value = w * 10^q (meaningful when sig <= 19).
inline std::int64_t summary_exponent(const FieldScan& s) {
  return s.scale + (s.exp_negative ? -s.exp : s.exp);
}

}  // namespace numtext
