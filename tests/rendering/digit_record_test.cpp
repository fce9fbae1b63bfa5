// The digit record: fixed examples, the generated power table and the
// constants it relies on, and the fast and exact paths against the slow
// decimal reference.
#include "numtext/digit_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "exact_decimal.h"
#include "numtext/big_uint.h"
#include "numtext/decimal_to_double.h"
#include "platform/processor/fpu.h"

namespace {

using numtext::DigitRecord;

bool long_tests() {
  const char* v = std::getenv("PLAVENOR_LONG_TESTS");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

double from_bits(std::uint64_t b) { return std::bit_cast<double>(b); }

std::string text_of(const DigitRecord& r) {
  char buf[32];
  return std::string(buf, numtext::record_text(r, buf));
}

// Restores the fast path after a test that forced the exact one.
struct ForceExact {
  ForceExact() { numtext::testing::force_exact = true; }
  ~ForceExact() { numtext::testing::force_exact = false; }
};

struct RecordCase {
  std::uint64_t bits;
  bool negative;
  int exponent;
  const char* digits;
};

// Each case's record on the default and on the exact path.
void expect_records(const RecordCase* begin, const RecordCase* end) {
  for (const RecordCase* c = begin; c != end; ++c) {
    for (bool exact : {false, true}) {
      numtext::testing::force_exact = exact;
      DigitRecord r;
      numtext::digit_record(from_bits(c->bits), r);
      numtext::testing::force_exact = false;
      SCOPED_TRACE(c->digits);
      EXPECT_EQ(r.negative, c->negative);
      EXPECT_EQ(r.exponent, c->exponent);
      EXPECT_EQ(text_of(r), c->digits);
    }
  }
}

TEST(DigitRecord, FixedExamplesAndMarkers) {
  const RecordCase cases[] = {
      {std::bit_cast<std::uint64_t>(1.0), false, 1, "1"},
      {std::bit_cast<std::uint64_t>(0.1), false, 0, "10000000000000001"},
      {std::bit_cast<std::uint64_t>(12.345678), false, 2, "12345677999999999"},
      {std::bit_cast<std::uint64_t>(0.001), false, -2, "1"},
      {0x7fefffffffffffffu, false, 309, "17976931348623157"},
      {0x0000000000000001u, false, -323, "49406564584124654"},
      {0x8000000000000001u, true, -323, "49406564584124654"},
      {0x0000000000000000u, false, 0, "0"},
      {0x8000000000000000u, false, 0, "0"},
      {0x7ff0000000000000u, false, 1, "1#INF"},
      {0xfff0000000000000u, true, 1, "1#INF"},
      {0xfff8000000000000u, true, 1, "1#IND"},
      {0x7ff8000000000000u, false, 1, "1#QNAN"},
      {0xfff8000000000001u, true, 1, "1#QNAN"},
      {0x7fffffffffffffffu, false, 1, "1#QNAN"},
  };
  expect_records(std::begin(cases), std::end(cases));
}

// No signalling NaN reaches the conversions as a double through an x87 unit,
// which makes it quiet as it loads it (see RealText.SignallingNaNsOfEitherSign).
TEST(DigitRecord, SignallingNaNMarkers) {
  if (platform::kX87Doubles) GTEST_SKIP() << "no double holds a signalling NaN through the x87 unit";
  const RecordCase cases[] = {
      {0x7ff0000000000001u, false, 1, "1#SNAN"},
      {0xfff4000000000000u, true, 1, "1#SNAN"},
  };
  expect_records(std::begin(cases), std::end(cases));
}

TEST(DigitRecord, FloorLog10Pow2MatchesExactPowers) {
  // 2^b has floor(b*log10 2) + 1 digits for b >= 0; 2^-n = 5^n / 10^n.
  reference::Decimal two = reference::from_u64(1);
  for (int b = 0; b <= 1023; ++b) {
    ASSERT_EQ(numtext::floor_log10_pow2(b), static_cast<int>(reference::to_string(two).size()) - 1) << b;
    reference::mul_small(two, 2);
  }
  reference::Decimal five = reference::from_u64(5);
  for (int n = 1; n <= 1074; ++n) {
    const int want = static_cast<int>(reference::to_string(five).size()) - 1 - n;
    ASSERT_EQ(numtext::floor_log10_pow2(-n), want) << -n;
    reference::mul_small(five, 5);
  }
}

TEST(DigitRecord, ExactOperandsFitTheFixedBigInteger) {
  // The exact path's largest operands: num = m * 2^(e+p) * 5^p (and twice the
  // remainder, below 2 * num) against den * 2^60, den = 2^-(e+p) * 5^-p.
  const reference::Decimal limit = reference::pow_small(2, numtext::big::kMaxBits);
  const reference::Decimal m = reference::from_u64((std::uint64_t{1} << 53) - 1);
  for (int b = -1074; b <= 1023; ++b) {
    const int p = 16 - numtext::floor_log10_pow2(b);
    const int e = b >= -1022 ? b - 52 : -1074;
    const int two = e + p;
    reference::Decimal num = reference::mul(m, reference::pow_small(2, two > 0 ? two + 1 : 1));
    num = reference::mul(num, reference::pow_small(5, p > 0 ? p : 0));
    reference::Decimal den = reference::pow_small(2, (two < 0 ? -two : 0) + 61);
    den = reference::mul(den, reference::pow_small(5, p < 0 ? -p : 0));
    ASSERT_LT(reference::compare(num, limit), 0) << b;
    ASSERT_LT(reference::compare(den, limit), 0) << b;
  }
}

// Rounding straight from the scaled value, when it is sure, against
// rounding the exact record: the same digits, exponent and sign.
template <int N>
void expect_rounded(double v, const DigitRecord& exact) {
  numtext::RoundedRecord quick;
  if (!numtext::rounded_record_quick<N>(v, quick)) return;
  const numtext::RoundedRecord want = numtext::rounded_record<N>(exact);
  ASSERT_EQ(quick.digits, want.digits) << N << " " << std::bit_cast<std::uint64_t>(v);
  ASSERT_EQ(quick.exponent, want.exponent) << N << " " << std::bit_cast<std::uint64_t>(v);
  ASSERT_EQ(quick.negative, want.negative);
}

// The 8 digits of "%14.7e" straight from the 64-bit scale, when it is sure,
// against rounding the exact record.
void expect_rounded8(double v, const DigitRecord& exact) {
  numtext::RoundedRecord quick;
  if (!numtext::rounded8_quick(v, quick)) return;
  const numtext::RoundedRecord want = numtext::rounded_record<8>(exact);
  ASSERT_EQ(quick.digits, want.digits) << std::bit_cast<std::uint64_t>(v);
  ASSERT_EQ(quick.exponent, want.exponent) << std::bit_cast<std::uint64_t>(v);
  ASSERT_EQ(quick.negative, want.negative);
}

// Checks the record of v, by the default path, the exact path and (when it
// is sure) the fast path, against the reference; and the rounding to the
// conversions' digit counts straight from the scaled value.
void expect_record(double v) {
  const reference::Record want = reference::digit_record(v);
  DigitRecord r;
  numtext::digit_record(v, r);
  ASSERT_EQ(text_of(r), want.digits) << std::bit_cast<std::uint64_t>(v);
  ASSERT_EQ(r.exponent, want.exponent) << std::bit_cast<std::uint64_t>(v);
  ASSERT_EQ(r.negative, want.negative);
  DigitRecord exact;
  numtext::digit_record_exact(v, exact);
  ASSERT_EQ(exact.digits, r.digits) << std::bit_cast<std::uint64_t>(v);
  ASSERT_EQ(exact.exponent, r.exponent);
  DigitRecord fast;
  if (numtext::digit_record_fast(v, fast)) {
    ASSERT_EQ(fast.digits, r.digits) << std::bit_cast<std::uint64_t>(v);
    ASSERT_EQ(fast.exponent, r.exponent);
  }
  expect_rounded<8>(v, exact);
  expect_rounded8(v, exact);
  expect_rounded<5>(v, exact);
  expect_rounded<1>(v, exact);
  expect_rounded<16>(v, exact);
}

double random_finite(std::mt19937_64& rng) {
  for (;;) {
    const double v = from_bits(rng());
    if (std::isfinite(v) && v != 0.0) return v;
  }
}

TEST(DigitRecord, RandomBitPatternsMatchReference) {
  std::mt19937_64 rng(20261211);
  const int n = long_tests() ? 2'000'000 : 20'000;
  for (int i = 0; i < n; ++i) expect_record(random_finite(rng));
}

TEST(DigitRecord, RandomSubnormalsAndTypicalMagnitudesMatchReference) {
  std::mt19937_64 rng(7);
  const int n = long_tests() ? 500'000 : 5'000;
  for (int i = 0; i < n; ++i) {
    const double subnormal = from_bits(rng() & 0x800fffffffffffffu);
    if (subnormal != 0.0) expect_record(subnormal);
    const double typical = static_cast<double>(static_cast<std::int64_t>(rng() % 2'000'000'001u) - 1'000'000'000) / 1000.0;
    if (typical != 0.0) expect_record(typical);
  }
}

TEST(DigitRecord, PowersOfTwoAndTenAndTheirNeighbours) {
  for (int b = -1074; b <= 1023; ++b) {
    const double v = std::ldexp(1.0, b);
    expect_record(v);
    if (b > -1074) expect_record(std::nextafter(v, 0.0));
    if (b < 1023) expect_record(std::nextafter(v, 2 * v));
  }
  // Doubles near each power of ten, where the decimal exponent changes.
  for (double v = 1.0; std::isfinite(v); v *= 10.0) {
    double w = v;
    for (int k = 0; k < 3; ++k) w = std::nextafter(w, 0.0);
    for (int k = 0; k < 7; ++k, w = std::nextafter(w, 1e308 * 10.0)) {
      if (std::isfinite(w)) expect_record(w);
    }
  }
  for (double v = 1.0; v != 0.0; v /= 10.0) {
    double w = v;
    for (int k = 0; k < 3; ++k) w = std::nextafter(w, 0.0);
    for (int k = 0; k < 7; ++k, w = std::nextafter(w, 1.0)) {
      if (w != 0.0) expect_record(w);
    }
  }
}

TEST(DigitRecord, EighteenthDigitTiesRoundUp) {
  // m * 2^-n is m * 5^n / 10^n; with m odd and m * 5^n of exactly 18 digits,
  // the 18th digit is a final 5: an exact tie, which rounds the 17th up.
  int ties = 0;
  for (int n = 2; n <= 25; ++n) {
    // 5^25 < 2^59 and every m * 5^n kept is below 10^18 < 2^60: all in 64 bits.
    std::uint64_t five = 1;
    for (int i = 0; i < n; ++i) five *= 5;
    constexpr std::uint64_t kLow = 100'000'000'000'000'000u;     // 10^17
    constexpr std::uint64_t kHigh = 1'000'000'000'000'000'000u;  // 10^18
    const std::uint64_t low = (kLow + five - 1) / five;
    const std::uint64_t high = kHigh / five;
    for (std::uint64_t m : {low, low + 1, (low + high) / 2, (low + high) / 2 + 1, high - 1, high}) {
      if ((m & 1) == 0 || m >= (std::uint64_t{1} << 53) || m > (kHigh - 1) / five) continue;
      const double v = std::ldexp(static_cast<double>(m), -n);
      const std::uint64_t expansion = m * five;
      DigitRecord r;
      numtext::digit_record(v, r);
      EXPECT_EQ(r.digits, expansion / 10 + 1) << n;
      expect_record(v);
      expect_record(std::nextafter(v, 0.0));
      expect_record(std::nextafter(v, 1e300));
      expect_record(-v);
      ++ties;
    }
  }
  EXPECT_GT(ties, 0);
}

TEST(DigitRecord, RoundingTiesAndCarriesAtTheConversionsDigits) {
  // m / 2^j with m odd is m * 5^j / 10^j: when m * 5^j has N + 1 digits its
  // last is a 5, an exact tie at the digit that rounds to N. Nines in front
  // of it carry into a new leading digit.
  int ties = 0;
  for (const std::uint64_t digits : {std::uint64_t{1'000'000'000}, std::uint64_t{1'000'000}}) {
    std::uint64_t five = 1;
    for (int j = 0; j <= 20; ++j, five *= 5) {
      const std::uint64_t low = (digits / 10 + five - 1) / five;
      const std::uint64_t high = (digits - 1) / five;
      for (std::uint64_t m : {low, low + 1, (low + high) / 2, high - 1, high}) {
        if (m % 2 == 0 && j > 0) ++m;
        if (m * five < digits / 10 || m * five >= digits || m >= (std::uint64_t{1} << 53)) continue;
        const double v = std::ldexp(static_cast<double>(m), -j);
        if (m % 2 == 1 && j > 0) {  // a tie: rounds up, away from zero
          std::uint64_t up = m * five / 10 + 1;
          if (up == digits / 10) up /= 10;
          numtext::RoundedRecord quick;
          ASSERT_TRUE(digits == 1'000'000'000 ? numtext::rounded_record_quick<8>(-v, quick)
                                              : numtext::rounded_record_quick<5>(-v, quick));
          EXPECT_EQ(quick.digits, up) << m << " " << j;
          EXPECT_TRUE(quick.negative);
          ++ties;
        }
        expect_record(v);
        expect_record(-v);
        expect_record(std::nextafter(v, 0.0));
        expect_record(std::nextafter(v, 1e300));
      }
    }
  }
  EXPECT_GT(ties, 20);
  for (double v : {99999.5, 9.99995, 999999995.0, 9.99999995, 99999999.5, 9.99999999999999e22, 0.0999995}) {
    expect_record(v);
    expect_record(std::nextafter(v, 0.0));
    expect_record(std::nextafter(v, 1e300));
  }
}

// Doubles next to the points where the 8-digit rounding turns: 17-digit
// records whose 9th to 17th digits are 4 and eight 9s, with an 18th digit
// near 5 deciding whether the record carries into ...5 and so the rounding
// up. Eight random leading digits, exponents over the whole range, the
// double nearest the text and its neighbours.
// floor(q log2(10)) by its constant against the exact binary exponents of
// the table, binexp = floor(q log2(10)) - 127 (2^127 <= T < 2^128), and the
// table of scales by exponent field, entry by entry, against what the
// 8-digit rounding works out from the power table for that field.
TEST(DigitRecord, ScalesByExponentFieldMatchThePowerTable) {
  namespace rd = numtext::record_detail;
  for (int q = numtext::kPow10Min; q <= numtext::kPow10Max; ++q) {
    ASSERT_EQ(numtext::pow10_entry(q).binexp, rd::floor_log2_pow10(q) - 127) << q;
  }
  for (int top = 0; top < 4096; ++top) {  // the sign bit and the exponent field
    SCOPED_TRACE(top);
    const int field = top & 0x7ff;
    const rd::EightScale& s = rd::kEightScales.of[top];
    if (field == 0 || field == 0x7ff) {
      ASSERT_EQ(s.c, 0);  // not a normal double: the quick path declines
      continue;
    }
    const int e = field - 1086;  // |v| = m 2^e, 2^63 <= m < 2^64
    const int p8 = 7 - numtext::floor_log10_pow2(e + 63);
    ASSERT_GE(p8, numtext::kPow10Min);
    ASSERT_LE(p8, numtext::kPow10Max);
    ASSERT_EQ(s.offset, static_cast<std::size_t>(p8 - numtext::kPow10Min) * sizeof(numtext::Pow10Entry));
    ASSERT_EQ(s.exponent, 8 - p8);
    ASSERT_EQ(s.c, -128 - e - numtext::pow10_entry(p8).binexp);
    ASSERT_GE(s.c, 35);
    ASSERT_LE(s.c, 40);
    ASSERT_EQ(s.negative, top >= 2048);
    // The shown exponent 8 - p8 - 1 counted from -324, and room for the one
    // more that a wide scaled value or a carry adds.
    ASSERT_EQ(s.shown_at, 8 - p8 - 1 + 324);
    ASSERT_GE(s.shown_at, 0);
    ASSERT_LE(s.shown_at + 1, 309 + 324);
  }
  // Subnormals by the leading zeros of their fraction f: |v| = (f << lead) 2^e.
  for (int lead = 0; lead < 64; ++lead) {
    SCOPED_TRACE(lead);
    const rd::EightScale& s = rd::kSubnormalScales.of[lead];
    if (lead < 12) {
      ASSERT_EQ(s.c, 0);  // no fraction below 2^52 has fewer leading zeros
      continue;
    }
    const int e = -1074 - lead;
    const int p8 = 7 - numtext::floor_log10_pow2(e + 63);
    ASSERT_EQ(s.offset, static_cast<std::size_t>(p8 - numtext::kPow10Min) * sizeof(numtext::Pow10Entry));
    ASSERT_EQ(s.exponent, 8 - p8);
    ASSERT_EQ(s.c, -128 - e - numtext::pow10_entry(p8).binexp);
    ASSERT_GE(s.c, 35);
    ASSERT_LE(s.c, 40);
    ASSERT_EQ(s.shown_at, 8 - p8 - 1 + 324);
    ASSERT_GE(s.shown_at, 0);
  }
}

TEST(DigitRecord, EightDigitsNextToTheirRoundingThresholds) {
  std::mt19937_64 rng(88);
  int sure = 0;
  for (int i = 0; i < (long_tests() ? 200'000 : 4'000); ++i) {
    const std::uint64_t lead = 10'000'000 + rng() % 90'000'000;
    const int exponent = -323 + static_cast<int>(rng() % 632);
    for (const char* tail : {"4999999995", "4999999994", "4999999996", "5000000000", "4999999999"}) {
      std::string digits = std::to_string(lead) + tail;
      const std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
      const double nearest =
          numtext::decimal_to_double(reinterpret_cast<const unsigned char*>(text.data()), text.size());
      if (nearest == 0.0 || !std::isfinite(nearest)) continue;
      double v = nearest;
      for (int k = 0; k < 3; ++k) v = std::nextafter(v, 0.0);
      for (int k = 0; k < 7 && v != 0.0 && std::isfinite(v); ++k, v = std::nextafter(v, 1e300 * 10.0)) {
        SCOPED_TRACE(text);
        DigitRecord exact;
        numtext::digit_record_exact(v, exact);
        numtext::RoundedRecord quick;
        sure += numtext::rounded8_quick(v, quick) ? 1 : 0;
        expect_rounded8(v, exact);
        expect_rounded8(-v, DigitRecord{true, exact.exponent, exact.digits, nullptr});
      }
    }
  }
  EXPECT_GT(sure, 0);
}

// The 8-digit rounding from the 64-bit scale declines what it cannot
// show (zeros, infinities, NaNs) and everything while the exact path is
// forced.
TEST(DigitRecord, EightDigitsDeclineZerosAndMarkers) {
  numtext::RoundedRecord quick;
  EXPECT_FALSE(numtext::rounded8_quick(0.0, quick));
  EXPECT_FALSE(numtext::rounded8_quick(-0.0, quick));
  EXPECT_FALSE(numtext::rounded8_quick(std::numeric_limits<double>::infinity(), quick));
  EXPECT_FALSE(numtext::rounded8_quick(std::numeric_limits<double>::quiet_NaN(), quick));
  EXPECT_TRUE(numtext::rounded8_quick(4.9406564584124654e-324, quick));
  ForceExact force;
  EXPECT_FALSE(numtext::rounded8_quick(1.0, quick));
  EXPECT_FALSE(numtext::rounded8_quick(4.9406564584124654e-324, quick));
}

TEST(DigitRecord, ForcedExactPathMatchesReference) {
  ForceExact force;
  std::mt19937_64 rng(99);
  for (int i = 0; i < 3'000; ++i) expect_record(random_finite(rng));
  for (int b = -1074; b <= 1023; b += 7) expect_record(std::ldexp(1.0, b));
}

// Both fast paths, the 17-digit record and the 8 digits of "%14.7e"
// (subnormals too), agree with the exact path and are rarely unsure.
TEST(DigitRecord, FastPathAgreesWithExactPathAndIsRarelyUnsure) {
  std::mt19937_64 rng(12345);
  const int n = long_tests() ? 10'000'000 : 100'000;
  int unsure = 0;
  int unsure8 = 0;
  for (int i = 0; i < n; ++i) {
    const double v = random_finite(rng);
    const double subnormal = from_bits(rng() & 0x800fffffffffffffu);
    DigitRecord exact;
    numtext::digit_record_exact(v, exact);
    numtext::RoundedRecord quick;
    unsure8 += numtext::rounded8_quick(v, quick) ? 0 : 1;
    unsure8 += subnormal == 0.0 || numtext::rounded8_quick(subnormal, quick) ? 0 : 1;
    expect_rounded8(v, exact);
    DigitRecord fast;
    if (!numtext::digit_record_fast(v, fast)) {
      ++unsure;
      continue;
    }
    ASSERT_EQ(fast.digits, exact.digits) << std::bit_cast<std::uint64_t>(v);
    ASSERT_EQ(fast.exponent, exact.exponent) << std::bit_cast<std::uint64_t>(v);
    ASSERT_EQ(fast.negative, exact.negative);
  }
  // The bounds leave windows of a few parts in 2^67 and of 2^-34:
  // practically never hit.
  EXPECT_LT(unsure, n / 1000);
  EXPECT_LT(unsure8, n / 10000);
}

}  // namespace
