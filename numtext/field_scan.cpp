/*
 * Reads a number field in steps that may stop at any block boundary: scan_begin clears a
 * FieldScan, then each scan_field call resumes at the saved phase and falls through sign, integer
 * digits, point, fraction, exponent marker, exponent sign and exponent digits. add_digit keeps the
 * digits' value equal to w * 10^scale, and every character taken after the sign counts toward
 * kFieldLimit, which ends the field.
 */
#include "numtext/field_scan.h"

namespace numtext {
namespace {

// A non-digit wraps to a value above 9, so one comparison rejects it.
inline unsigned digit_of(unsigned char c) { return static_cast<unsigned>(c) - '0'; }

inline void add_digit(FieldScan& s, unsigned d, bool fraction) {
  ++s.digits;
  // Leading zeros count as digits but not as significant ones; in the fraction they still lower
  // scale, so "0.05" ends with w = 5, scale = -2.
  if (s.sig == 0 && d == 0) {  // a leading zero
    if (fraction) --s.scale;
    return;
  }
  // Only the first 19 significant digits enter w; a later integer digit raises scale instead, so
  // 20 integer digits give scale 1.
  if (s.sig < kSummaryDigits) {
    s.w = s.w * 10 + d;
    if (fraction) --s.scale;
  } else if (!fraction) {
    ++s.scale;  // a dropped integer digit
  }
  ++s.sig;
}

}  // namespace

void scan_begin(FieldScan& s) {
  s.phase = kPhaseSign;
  s.taken = 0;
  s.digits = 0;
  s.sig = 0;
  s.negative = false;
  s.exp_negative = false;
  s.w = 0;
  s.scale = 0;
  s.exp = 0;
}

const unsigned char* scan_field(FieldScan& s, const unsigned char* p, const unsigned char* end) {
  switch (s.phase) {
    case kPhaseSign:
      if (p == end) return p;
      if (*p == '+' || *p == '-') {
        s.negative = *p == '-';
        ++p;
      }
      s.phase = kPhaseInt;
      [[fallthrough]];
    case kPhaseInt:
      for (;;) {
        if (s.taken == kFieldLimit) { s.phase = kPhaseDone; return p; }
        if (p == end) return p;
        unsigned d = digit_of(*p);
        if (d > 9) break;
        ++p;
        ++s.taken;
        add_digit(s, d, false);
      }
      if (*p == '.') {
        ++p;
        ++s.taken;
        s.phase = kPhaseFrac;
      } else {
        s.phase = kPhaseMarker;
      }
      [[fallthrough]];
    case kPhaseFrac:
      if (s.phase == kPhaseFrac) {
        for (;;) {
          if (s.taken == kFieldLimit) { s.phase = kPhaseDone; return p; }
          if (p == end) return p;
          unsigned d = digit_of(*p);
          if (d > 9) break;
          ++p;
          ++s.taken;
          add_digit(s, d, true);
        }
        s.phase = kPhaseMarker;
      }
      [[fallthrough]];
    case kPhaseMarker:
      if (s.taken == kFieldLimit) { s.phase = kPhaseDone; return p; }
      if (p == end) return p;
      // The marker is taken only after some digit; OR-ing 0x20 folds 'E' to 'e'.
      if (s.digits == 0 || (*p | 0x20) != 'e') { s.phase = kPhaseDone; return p; }
      ++p;
      ++s.taken;
      s.phase = kPhaseExpSign;
      [[fallthrough]];
    case kPhaseExpSign:
      if (s.taken == kFieldLimit) { s.phase = kPhaseDone; return p; }
      if (p == end) return p;
      if (*p == '+' || *p == '-') {
        s.exp_negative = *p == '-';
        ++p;
        ++s.taken;
      }
      s.phase = kPhaseExpDigits;
      [[fallthrough]];
    case kPhaseExpDigits:
      for (;;) {
        if (s.taken == kFieldLimit) { s.phase = kPhaseDone; return p; }
        if (p == end) return p;
        unsigned d = digit_of(*p);
        if (d > 9) break;
        ++p;
        ++s.taken;
        s.exp = s.exp * 10 + d;
        if (s.exp > kExponentCap) s.exp = kExponentCap;
      }
      s.phase = kPhaseDone;
      return p;
    default:
      return p;
  }
}

}  // namespace numtext
