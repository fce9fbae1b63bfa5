// The conversion: themed tables, and the fast and exact paths against the slow
// exact reference and each other.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "numtext/decimal_to_double.h"
#include "numtext/pow10_table.h"
#include "tests/reading/exact_reference.h"
#include "tests/reading/reading_helpers.h"

using namespace reading_test;

namespace {

constexpr std::uint64_t kSignBit = 0x8000000000000000u;

bool long_tests() {
  const char* v = std::getenv("PLAVENOR_LONG_TESTS");
  return v != nullptr && std::string(v) == "1";
}

std::uint64_t convert(const std::string& text, bool exact) {
  numtext::testing::force_exact = exact;
  double d = numtext::decimal_to_double(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  numtext::testing::force_exact = false;
  return bits_of(d);
}

// Both paths agree, and the reference accepts the result.
std::uint64_t checked(const std::string& text) {
  const std::uint64_t usual = convert(text, false);
  const std::uint64_t exact = convert(text, true);
  EXPECT_EQ(usual, exact) << text;
  EXPECT_TRUE(reference::is_correct(reference::parse(text), exact & ~kSignBit)) << text;
  return usual;
}

std::string text_of(const reference::Decimal& d) {
  std::string text = d.digits;
  text.push_back('e');
  text.append(std::to_string(d.exponent));
  return text;
}

// 5^k for 0 <= k <= 27 (5^27 < 2^64).
std::uint64_t power_of_five(int k) {
  std::uint64_t p = 1;
  for (int j = 0; j < k; ++j) p *= 5;
  return p;
}

// Adds `delta` (+1 or -1) to the last digit of a decimal digit string > 0.
std::string step_last_digit(std::string digits, int delta) {
  std::size_t i = digits.size();
  while (i-- > 0) {
    if (delta > 0 && digits[i] == '9') { digits[i] = '0'; continue; }
    if (delta < 0 && digits[i] == '0') { digits[i] = '9'; continue; }
    digits[i] = static_cast<char>(digits[i] + delta);
    return digits;
  }
  digits.insert(digits.begin(), '1');
  return digits;
}

struct ConversionCase {
  const char* theme;
  std::string text;
  std::uint64_t bits;
};

const std::string kMaxHalfway =  // (2^54 - 1) * 2^970, halfway from the largest double to 2^1024
    text_of(reference::binary_to_decimal((std::uint64_t{1} << 54) - 1, 970));

const ConversionCase kConversionCases[] = {
    {"halfway at 2^53", "9007199254740993", 0x4340000000000000u},
    {"halfway at 2^53, odd below", "9007199254740995", 0x4340000000000001u},
    {"three quarters", "18014398509481987", 0x4350000000000001u},
    {"just above halfway", "9007199254740993.0000000000000000000000001", 0x4340000000000001u},
    {"just below halfway", "9007199254740992.9999999999999999999999999", 0x4340000000000000u},
    {"halfway, negative", "-9007199254740995", 0xc340000000000001u},
    {"halfway 1 + 2^-53", "1.00000000000000011102230246251565404236316680908203125", 0x3ff0000000000000u},
    {"halfway 1 + 3 * 2^-53", "1.00000000000000033306690738754696212708950042724609375", 0x3ff0000000000001u},
    {"2^53", "9007199254740992", 0x4340000000000000u},
    {"2^53 - 1", "9007199254740991", 0x433fffffffffffffu},
    {"largest double", "1.7976931348623157e308", 0x7fefffffffffffffu},
    {"halfway to 2^1024", kMaxHalfway, 0x7fefffffffffffffu},
    {"above halfway to 2^1024", step_last_digit(reference::binary_to_decimal((std::uint64_t{1} << 54) - 1, 970).digits, 1), 0x7ff0000000000000u},
    {"2^1024", "179769313486231590772930519078902473361797697894230657273430081157732675805500963132708477322407536021120113879871393357658789768814416622492847430639474124377767893424865485276302219601246094119453082952085005768838150682342462881473913110540827237163350510684586298239947245938479716304835356329624224137216", 0x7ff0000000000000u},
    {"least normal", "2.2250738585072014e-308", 0x0010000000000000u},
    {"largest subnormal", "2.2250738585072009e-308", 0x000fffffffffffffu},
    {"least subnormal", "4.9406564584124654e-324", 0x0000000000000001u},
    {"just above half the least subnormal", "2.4703282292062328e-324", 0x0000000000000001u},
    {"just below half the least subnormal", "2.4703282292062327e-324", 0},
    {"below the subnormals", "1e-324", 0},
    {"negative zero from underflow", "-1e-400", kSignBit},
    {"huge exponent, zero digits", "0.000e123456789012345678901234567890", 0},
    {"leading zeros", "0000000000000000000000000000000000000000001.5", 0x3ff8000000000000u},
    {"long digits", "1" + std::string(300, '0') + "e-300", 0x3ff0000000000000u},
    {"long fraction", "0." + std::string(340, '0') + "1e341", 0x3ff0000000000000u},
    {"long third", "0." + std::string(347, '3'), 0x3fd5555555555555u},
    {"decimal place 310", "9" + std::string(309, '9'), 0x7ff0000000000000u},
    {"decimal place -324", "0." + std::string(324, '0') + "9", 0},
    {"decimal place -323", "0." + std::string(323, '0') + "9", 0x0000000000000002u},
    // Its exact division subtracts a limb from an equal one with a borrow
    // pending: the borrow goes on to the next limb.
    {"just below halfway above 2^-45",
     "284217094304040105902885915871722216469142611311113044372258405511444337272390565232639e-100",
     0x3d20000000000000u},
};

}  // namespace

TEST(Conversion, ThemedTable) {
  for (const ConversionCase& c : kConversionCases) {
    SCOPED_TRACE(c.theme);
    EXPECT_EQ(checked(c.text), c.bits) << c.text;
  }
}

// Random texts of 1 to 40 digits with a point somewhere and exponents that
// place the value across the whole double range and beyond it.
TEST(Conversion, RandomTextsAgainstReference) {
  std::mt19937_64 rng(20261211);
  const int count = long_tests() ? 200000 : 3000;
  for (int i = 0; i < count; ++i) {
    const int n = 1 + static_cast<int>(rng() % 40);
    std::string digits;
    for (int k = 0; k < n; ++k) digits.push_back(static_cast<char>('0' + rng() % 10));
    const int point = static_cast<int>(rng() % static_cast<unsigned>(n + 1));
    const int place = -345 + static_cast<int>(rng() % 660);  // decimal place of the value
    std::string text = rng() % 2 ? "-" : "";
    text.append(digits, 0, static_cast<std::size_t>(point));
    text.push_back('.');
    text.append(digits, static_cast<std::size_t>(point));
    text.push_back('e');
    text.append(std::to_string(place - point));
    checked(text);
  }
}

// The exact halfway points between random neighbouring doubles, and the texts
// one unit in the last decimal place on either side of them.
TEST(Conversion, HalfwayPointsAndTheirNeighbours) {
  std::mt19937_64 rng(1075);
  const int count = long_tests() ? 20000 : 600;
  for (int i = 0; i < count;) {
    // Exponents whose halfway texts fit in a field (349 digits).
    const std::uint64_t field = 560 + rng() % (2046 - 560 + 1);
    const std::uint64_t bits = (field << 52) | (rng() & ((std::uint64_t{1} << 52) - 1));
    if (bits >= 0x7fefffffffffffffu) continue;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int e = static_cast<int>(field) - 1075;
    const reference::Decimal half = reference::binary_to_decimal(2 * m + 1, e - 1);
    if (half.digits.size() > 340) continue;
    ++i;
    SCOPED_TRACE(text_of(half));
    EXPECT_EQ(checked(text_of(half)), bits);
    EXPECT_EQ(checked(text_of({step_last_digit(half.digits, -1), half.exponent})), bits);
    EXPECT_EQ(checked(text_of({step_last_digit(half.digits, 1), half.exponent})), bits + 1);
  }
}

// Near the overflow point and the bottom of the subnormals, where the exact
// halfway texts are too long for a field, 349-digit truncations on either side.
TEST(Conversion, OverflowAndUnderflowBoundaries) {
  EXPECT_EQ(checked(step_last_digit(kMaxHalfway.substr(0, kMaxHalfway.find('e')), -1)), 0x7fefffffffffffffu);
  std::mt19937_64 rng(324);
  for (std::uint64_t bits : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{0x000ffffffffffffe},
                             std::uint64_t{0x000fffffffffffff}, std::uint64_t{0x0010000000000000}}) {
    // Halfway between bits and bits + 1, as m * 2^e with 2^-1075 steps.
    const reference::Decimal half = reference::binary_to_decimal(2 * bits + 1, -1075);
    const std::size_t keep = 349;
    const reference::Decimal below = {half.digits.substr(0, keep),
                                      half.exponent + static_cast<std::int64_t>(half.digits.size() - keep)};
    const reference::Decimal above = {step_last_digit(below.digits, 1), below.exponent};
    EXPECT_EQ(checked(text_of(below)), bits);
    EXPECT_EQ(checked(text_of(above)), bits + 1);
    (void)rng;
  }
  for (int i = 0; i < (long_tests() ? 20000 : 300); ++i) {
    // Random subnormals and their 40-digit neighbours.
    const std::uint64_t bits = rng() & ((std::uint64_t{1} << 52) - 1);
    const reference::Decimal exact = reference::binary_to_decimal(bits | 1, -1074);
    checked(text_of({exact.digits.substr(0, 40), exact.exponent + static_cast<std::int64_t>(exact.digits.size()) - 40}));
  }
}

// The fast path says "exact" only when the exact path agrees, and takes the
// common texts ("%.6f", 17 digits, short integers).
TEST(Conversion, FastPathIsExactWhenItAnswers) {
  std::mt19937_64 rng(19);
  int answered = 0;
  const int count = long_tests() ? 2000000 : 20000;
  for (int i = 0; i < count; ++i) {
    std::uint64_t w = rng() % 10000000000000000000u;
    if (w == 0) continue;
    const std::int64_t q =
        numtext::kFastQMin + static_cast<std::int64_t>(rng() % (numtext::kFastQMax - numtext::kFastQMin + 1));
    std::uint64_t bits = 0;
    if (!numtext::fast_decimal_bits(w, q, bits)) continue;
    ++answered;
    std::string text = std::to_string(w);
    text.push_back('e');
    text.append(std::to_string(q));
    ASSERT_EQ(bits, convert(text, true)) << text;
  }
  EXPECT_GT(answered, count / 2);
  std::uint64_t bits = 0;
  EXPECT_TRUE(numtext::fast_decimal_bits(123456789, -6, bits));
  EXPECT_TRUE(numtext::fast_decimal_bits(12345678901234567, -16, bits));
  EXPECT_TRUE(numtext::fast_decimal_bits(42, 0, bits));
  // Exactly halfway with an exact power of five: decided, toward zero.
  ASSERT_TRUE(numtext::fast_decimal_bits(9007199254740993, 0, bits));
  EXPECT_EQ(bits, 0x4340000000000000u);
  ASSERT_TRUE(numtext::fast_decimal_bits(9007199254740995, 0, bits));
  EXPECT_EQ(bits, 0x4340000000000001u);
}

// The first look's upper band (its kept bits all but reaching the next
// multiple): short binary fractions m * 2^-k written as w * 10^-k, and their
// neighbours w - 1 and w + 1, just below and above; where the first look
// answers, the exact path agrees.
TEST(Conversion, FirstLookAtShortBinaryFractionsAndNeighbours) {
  std::mt19937_64 rng(4);
  int answered = 0;
  for (int i = 0; i < 30000; ++i) {
    const int k = 1 + static_cast<int>(rng() % 27);
    const std::uint64_t pow5 = power_of_five(k);
    const std::uint64_t limit = (9999999999999999999u - 1) / pow5;
    const std::uint64_t m = 1 + rng() % limit;
    const std::uint64_t w = m * pow5;
    for (std::uint64_t v : {w - 1, w, w + 1}) {
      if (v == 0) continue;
      std::uint64_t bits = 0;
      if (!numtext::sure_bits(v, -k, bits)) continue;
      ++answered;
      const std::string text = std::to_string(v) + "e-" + std::to_string(k);
      ASSERT_EQ(bits, convert(text, true)) << text;
    }
  }
  EXPECT_GT(answered, 60000);
}

// [kNormalQMin, kNormalQMax]: every w * 10^q (1 <= w < 10^19) there is a
// normal finite double, by the exact path at both ends of w (the value grows
// with w); and around both ends of the range the fast path, where it answers,
// agrees with the exact path.
TEST(Conversion, NormalRangeOfTheFastPath) {
  for (std::int64_t q = numtext::kNormalQMin; q <= numtext::kNormalQMax; ++q) {
    for (const char* w : {"1", "9999999999999999999"}) {
      const std::string text = std::string(w) + "e" + std::to_string(q);
      const std::uint64_t field = convert(text, true) >> 52;
      EXPECT_GE(field, 1u) << text;
      EXPECT_LE(field, 0x7FEu) << text;
    }
  }
  std::mt19937_64 rng(23);
  for (std::int64_t edge : {std::int64_t{numtext::kNormalQMin}, std::int64_t{numtext::kNormalQMax}}) {
    for (std::int64_t q = edge - 20; q <= edge + 20; ++q) {
      for (int i = 0; i < 200; ++i) {
        std::uint64_t w = i == 0 ? 1 : i == 1 ? 9999999999999999999u : 1 + rng() % 9999999999999999999u;
        if (i > 100) w >>= rng() % 60;
        if (w == 0) continue;
        const std::string text = std::to_string(w) + "e" + std::to_string(q);
        std::uint64_t bits = 0;
        if (!numtext::fast_decimal_bits(w, q, bits)) continue;
        ASSERT_EQ(bits, convert(text, true)) << text;
      }
    }
  }
}

// Exact ties w * 10^q (0 <= q <= kPow10ExactMax, where the table's power is
// exact): h * 2^j with h odd of 54 bits lies halfway between two doubles; h a
// multiple of 5^q and j >= q make it w * 10^q. The tie and its neighbours
// w - 1 and w + 1 against the exact path; the tie itself toward zero.
TEST(Conversion, ExactTiesWithExactPowers) {
  std::mt19937_64 rng(55);
  int ties = 0;
  for (int i = 0; i < 20000; ++i) {
    const int q = static_cast<int>(rng() % 9);
    const std::uint64_t pow5 = power_of_five(q);
    std::uint64_t h = (std::uint64_t{1} << 53) | (rng() & ((std::uint64_t{1} << 53) - 1));
    h -= h % pow5;
    if (h % 2 == 0) h += pow5;  // odd, still a multiple of 5^q
    if (h >> 54 != 0 || h >> 53 == 0) continue;
    const int j = q + static_cast<int>(rng() % 4);
    const std::uint64_t r = h / pow5;  // value = r * 5^q * 2^j = (r * 2^(j-q)) * 10^q
    if (r > (10000000000000000000u - 2) >> (j - q)) continue;
    const std::uint64_t w = r << (j - q);
    ++ties;
    for (std::uint64_t v : {w - 1, w, w + 1}) {
      std::string text = std::to_string(v) + "e" + std::to_string(q);
      SCOPED_TRACE(text);
      std::uint64_t bits = 0;
      ASSERT_TRUE(numtext::fast_decimal_bits(v, q, bits));
      EXPECT_EQ(bits, convert(text, true));
      // The tie's lower neighbour (h - 1) * 2^j: h - 1 is even and below 2^54,
      // so both the conversion to double and the scaling are exact.
      if (v == w) {
        EXPECT_EQ(bits, bits_of(std::ldexp(static_cast<double>(h - 1), j)));
      }
    }
  }
  EXPECT_GT(ties, 1000);
}

// w * 10^q with q < 0 and w a multiple of 5^-q is m * 2^q exactly: the texts
// of doubles with short binary fractions (0.125, 2.5109863281250000) and exact
// ties. The fast path must decide all of them (except subnormal results) and
// agree with the exact path; m of every length, ties made on purpose.
TEST(Conversion, DyadicValuesDecidedByTheFastPath) {
  std::mt19937_64 rng(2);
  int tested = 0;
  for (int i = 0; i < 40000; ++i) {
    const int k = 1 + static_cast<int>(rng() % 27);
    const std::uint64_t pow5 = power_of_five(k);
    const std::uint64_t limit = 9999999999999999999u / pow5;  // w = m * 5^k below 10^19
    const int bits_of_m = 1 + static_cast<int>(rng() % 64);
    std::uint64_t m = rng() >> (64 - bits_of_m) | std::uint64_t{1} << (bits_of_m - 1);
    if (bits_of_m > 54 && rng() % 2 == 0) {  // exactly halfway: ...1 followed by 100...0 below the 53 kept bits
      const int below = bits_of_m - 53;
      m = (m >> below << below) | std::uint64_t{1} << (below - 1);
    }
    if (m > limit) continue;
    const std::uint64_t w = m * pow5;
    const std::int64_t q = -k;
    std::uint64_t bits = 0;
    const std::string text = std::to_string(w) + "e" + std::to_string(q);
    SCOPED_TRACE(text);
    ASSERT_TRUE(numtext::fast_decimal_bits(w, q, bits));
    EXPECT_EQ(bits, convert(text, true));
    ++tested;
  }
  EXPECT_GT(tested, 10000);
  std::uint64_t bits = 0;
  ASSERT_TRUE(numtext::fast_decimal_bits(125, -3, bits));  // 0.125
  EXPECT_EQ(bits, 0x3fc0000000000000u);
}

namespace {

// A decimal's first n digits (n <= its length), as a text with an exponent.
std::string cut_to(const reference::Decimal& d, std::size_t n) {
  return text_of({d.digits.substr(0, n), d.exponent + static_cast<std::int64_t>(d.digits.size() - n)});
}

// The fast path on a text of at most 19 digits whose value is below the
// normal range: where it answers, the exact path and the reference agree.
// Returns whether it answered.
bool fast_below_normal_agrees(const std::string& digits, std::int64_t q) {
  std::uint64_t w = 0;
  for (char c : digits) w = w * 10 + static_cast<std::uint64_t>(c - '0');
  const std::string text = digits + "e" + std::to_string(q);
  std::uint64_t bits = 0;
  if (w == 0 || !numtext::fast_decimal_bits(w, q, bits)) return false;
  EXPECT_EQ(bits, convert(text, true)) << text;
  EXPECT_TRUE(reference::is_correct(reference::parse(text), bits)) << text;
  return true;
}

}  // namespace

// Subnormal results from texts of 1 to 19 significant digits: random values
// over the whole subnormal range and just around it, decided by the fast path
// (rarely not) and equal to the exact path's and the reference's.
TEST(Conversion, SubnormalTextsTakeTheFastPath) {
  std::mt19937_64 rng(1074);
  const int count = long_tests() ? 400000 : 20000;
  int answered = 0;
  for (int i = 0; i < count; ++i) {
    const int n = 1 + static_cast<int>(rng() % 19);
    std::string digits(1, static_cast<char>('1' + rng() % 9));
    for (int k = 1; k < n; ++k) digits.push_back(static_cast<char>('0' + rng() % 10));
    // The value's decimal place from 10^-326 to 10^-306.
    const std::int64_t place = -326 + static_cast<std::int64_t>(rng() % 21);
    answered += fast_below_normal_agrees(digits, place - n) ? 1 : 0;
    if (HasFailure()) return;
  }
  EXPECT_GT(answered, count - count / 100);
}

// The edges: around the least normal 2^-1022, the least subnormal 2^-1074,
// half of it 2^-1075 (which goes to zero) and points halfway between
// neighbouring subnormals, their exact expansions cut to 17, 18 and 19
// digits and one unit in the last digit on either side; and 19-digit texts
// of the largest and smallest w.
TEST(Conversion, SubnormalEdgesAndHalfwayPoints) {
  std::vector<reference::Decimal> points;
  for (std::uint64_t m : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3}, (std::uint64_t{1} << 52) - 1,
                          std::uint64_t{1} << 52, (std::uint64_t{1} << 52) + 1}) {
    points.push_back(reference::binary_to_decimal(m, -1074));        // the double itself
    points.push_back(reference::binary_to_decimal(2 * m + 1, -1075));  // halfway above it
  }
  points.push_back(reference::binary_to_decimal(1, -1075));  // half the least subnormal
  std::mt19937_64 rng(1075);
  for (int i = 0; i < (long_tests() ? 20000 : 400); ++i) {
    const std::uint64_t m = 1 + rng() % ((std::uint64_t{1} << 52) - 1);
    points.push_back(reference::binary_to_decimal(2 * m + 1, -1075));
  }
  int answered = 0;
  int tried = 0;
  for (const reference::Decimal& point : points) {
    for (std::size_t n : {std::size_t{17}, std::size_t{18}, std::size_t{19}}) {
      if (point.digits.size() < n) continue;
      const std::int64_t q = point.exponent + static_cast<std::int64_t>(point.digits.size() - n);
      const std::string cut = point.digits.substr(0, n);
      for (const std::string& digits : {cut, step_last_digit(cut, -1), step_last_digit(cut, 1)}) {
        if (digits.size() > 19) continue;
        ++tried;
        answered += fast_below_normal_agrees(digits, q) ? 1 : 0;
        checked(digits + "e" + std::to_string(q));
      }
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(answered, tried - tried / 50);
  // The extremes of w at the bottom of the table and just below it.
  for (std::int64_t q = numtext::kFastQMin - 2; q <= numtext::kFastQMin + 20; ++q) {
    for (const char* digits : {"1", "9999999999999999999", "2470328229206232720", "2470328229206232721"}) {
      fast_below_normal_agrees(digits, q);
      checked(std::string(digits) + "e" + std::to_string(q));
    }
  }
  EXPECT_EQ(checked(cut_to(reference::binary_to_decimal(1, -1075), 19)), 0u);
}

// The plain quotient w / 10^8 against the exact path over its whole range
// w < 10^15: every w below 20,000, random w of every length, the multiples of
// 5^8 (whose values are short binary fractions, where a wrong rounding
// of a tie would show) with their neighbours, and the top of the range.
TEST(Conversion, PlainQuotientIsTheExactConversion) {
  std::vector<std::uint64_t> ws;
  for (std::uint64_t w = 0; w < 20000; ++w) ws.push_back(w);
  std::mt19937_64 rng(8);
  const std::uint64_t pow5 = power_of_five(8);
  const int count = long_tests() ? 1000000 : 20000;
  for (int i = 0; i < count; ++i) {
    ws.push_back((rng() % numtext::kPlainQuotientLimit) >> (rng() % 50));
    const std::uint64_t m = 1 + rng() % ((numtext::kPlainQuotientLimit - 1) / pow5);
    for (std::uint64_t v : {m * pow5 - 1, m * pow5, m * pow5 + 1}) ws.push_back(v);
  }
  for (std::uint64_t d = 1; d <= 1000; ++d) ws.push_back(numtext::kPlainQuotientLimit - d);
  for (std::uint64_t w : ws) {
    if (w >= numtext::kPlainQuotientLimit) continue;
    const std::string text = std::to_string(w) + "e-8";
    const std::uint64_t bits = bits_of(numtext::plain_quotient(w));
    ASSERT_EQ(bits, convert(text, true)) << text;
  }
  // The reference's own judgement on a few, ties and their neighbours among them.
  for (std::size_t k = 0; k < ws.size(); k += 97) {
    if (ws[k] >= numtext::kPlainQuotientLimit) continue;
    const std::string text = std::to_string(ws[k]) + "e-8";
    EXPECT_TRUE(reference::is_correct(reference::parse(text), bits_of(numtext::plain_quotient(ws[k])))) << text;
  }
}
