// Arbitrary 64-bit patterns through both real conversions: the fast digit
// record must agree with the exact one whenever it is sure, and both with the
// slow decimal reference; the texts keep their fixed lengths and match the
// general layouts.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exact_decimal.h"
#include "numtext/digit_record.h"
#include "numtext/real_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::uint64_t bits;
  std::memcpy(&bits, data, 8);
  const double v = std::bit_cast<double>(bits);
  char e[16];
  char g[16];
  const std::size_t ne = numtext::render_e(v, e);
  const std::size_t ng = numtext::render_g(v, g);
  const bool minus = (bits >> 63) != 0 && (bits << 1) != 0;
  if (ne != (minus ? 15u : 14u) || ng != 14u) std::abort();
  // The layouts made for the two conversions against the general ones.
  numtext::DigitRecord r;
  numtext::digit_record(v, r);
  char general[32];
  if (std::string(e, ne) != std::string(general, numtext::exponent_text(r, 7, 14, general)) ||
      std::string(g, ng) != std::string(general, numtext::general_text(r, 5, 14, general))) {
    std::abort();
  }
  const std::uint64_t field = (bits >> 52) & 0x7ff;
  if (field == 0x7ff || (bits << 1) == 0) return 0;
  numtext::DigitRecord exact;
  numtext::digit_record_exact(v, exact);
  numtext::DigitRecord fast;
  if (numtext::digit_record_fast(v, fast) &&
      (fast.digits != exact.digits || fast.exponent != exact.exponent || fast.negative != exact.negative)) {
    std::abort();
  }
  const reference::Record want = reference::digit_record(v);
  char text[32];
  if (std::string(text, numtext::record_text(exact, text)) != want.digits || exact.exponent != want.exponent) {
    std::abort();
  }
  return 0;
}
