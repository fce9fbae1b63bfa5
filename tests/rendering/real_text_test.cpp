// "%14.7e" and "%14.5g": the worked examples, the edge cases and the
// markers, on the default and on the exact path.
#include "numtext/real_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/processor/byte_order.h"
#include "platform/processor/fpu.h"

namespace {

struct TextCase {
  double v;
  const char* e;
  const char* g;
};

std::string e_of(double v) {
  char buf[16];
  return std::string(buf, numtext::render_e(v, buf));
}

std::string g_of(double v) {
  char buf[16];
  return std::string(buf, numtext::render_g(v, buf));
}

double from_bits(std::uint64_t b) { return std::bit_cast<double>(b); }

void expect_texts(const TextCase* begin, const TextCase* end) {
  for (bool exact : {false, true}) {
    numtext::testing::force_exact = exact;
    for (const TextCase* c = begin; c != end; ++c) {
      SCOPED_TRACE(c->e);
      EXPECT_EQ(e_of(c->v), c->e);
      EXPECT_EQ(g_of(c->v), c->g);
    }
    numtext::testing::force_exact = false;
  }
}

TEST(RealText, WorkedExamples) {
  const double inf = std::numeric_limits<double>::infinity();
  const TextCase cases[] = {
      {1.0, "1.0000000e+000", "             1"},
      {-0.001, "-1.0000000e-003", "        -0.001"},
      {123456.789, "1.2345679e+005", "   1.2346e+005"},
      {12.345678, "1.2345678e+001", "        12.346"},
      {12345.0, "1.2345000e+004", "         12345"},
      {0.0001234, "1.2340000e-004", "     0.0001234"},
      {0.0001, "1.0000000e-004", "        0.0001"},
      {1e-5, "1.0000000e-005", "        1e-005"},
      {-2.5, "-2.5000000e+000", "          -2.5"},
      {0.0, "0.0000000e+000", "             0"},
      {-0.0, "0.0000000e+000", "             0"},
      {1e100, "1.0000000e+100", "        1e+100"},
      {1e-310, "1.0000000e-310", "        1e-310"},
      {from_bits(1), "4.9406565e-324", "   4.9407e-324"},
      {std::numeric_limits<double>::max(), "1.7976931e+308", "   1.7977e+308"},
      {9.99999996, "1.0000000e+001", "            10"},
      {9.99999995, "9.9999999e+000", "            10"},
      {99999.5, "9.9999500e+004", "        1e+005"},
      {99999.4, "9.9999400e+004", "         99999"},
      {0.000244140625, "2.4414063e-004", "    0.00024414"},
      {0.00390625, "3.9062500e-003", "     0.0039063"},
      {0.09999999999999999, "1.0000000e-001", "           0.1"},
      {1.3877787807814457e-17, "1.3877788e-017", "   1.3878e-017"},
      {inf, "1.#INF000e+000", "        1.#INF"},
      {-inf, "-1.#INF000e+000", "       -1.#INF"},
      {from_bits(0xfff8000000000000u), "-1.#IND000e+000", "       -1.#IND"},
  };
  expect_texts(std::begin(cases), std::end(cases));
}

TEST(RealText, EdgeCases) {
  const TextCase cases[] = {
      // Three-digit exponents both ways.
      {1e-100, "1.0000000e-100", "        1e-100"},
      {-1e-308, "-1.0000000e-308", "       -1e-308"},
      {-1.23456e-308, "-1.2345600e-308", "  -1.2346e-308"},
      // Carries into a new leading digit.
      {9.99995, "9.9999500e+000", "            10"},
      {-9.99999996, "-1.0000000e+001", "           -10"},
      {0.000999995, "9.9999500e-004", "         0.001"},
      // Exact ties round up.
      {123456785.0, "1.2345679e+008", "   1.2346e+008"},
      {-0.000244140625, "-2.4414063e-004", "   -0.00024414"},
      // Rounding on the 17-digit record.
      {1.69596255, "1.6959626e+000", "         1.696"},
      {1.02325, "1.0232500e+000", "        1.0233"},
      // The general form's borders.
      {0.00001, "1.0000000e-005", "        1e-005"},
      {0.000099999, "9.9999000e-005", "   9.9999e-005"},
      {100000.0, "1.0000000e+005", "        1e+005"},
      {1234.5, "1.2345000e+003", "        1234.5"},
      {0.5, "5.0000000e-001", "           0.5"},
      {-0.25, "-2.5000000e-001", "         -0.25"},
      // Quiet NaNs of either sign.
      {from_bits(0x7ff8000000000000u), "1.#QNAN00e+000", "        1.#QNB"},
      {from_bits(0xfff8000000000001u), "-1.#QNAN00e+000", "       -1.#QNB"},
  };
  expect_texts(std::begin(cases), std::end(cases));
}

// An x87 unit (i386, 32-bit Windows) makes a signalling NaN quiet as it
// loads it, and a double returned there passes through the unit: no
// signalling NaN reaches the conversions as a double. The program makes
// none anyway; elsewhere the conversions still show one as such.
TEST(RealText, SignallingNaNsOfEitherSign) {
  if (platform::kX87Doubles) GTEST_SKIP() << "no double holds a signalling NaN through the x87 unit";
  const TextCase cases[] = {
      {from_bits(0x7ff0000000000001u), "1.#SNAN00e+000", "        1.#SNB"},
      {from_bits(0xfff4000000000000u), "-1.#SNAN00e+000", "       -1.#SNB"},
  };
  expect_texts(std::begin(cases), std::end(cases));
}

TEST(RealText, RecordBehindTheSeventeenDigitRounding) {
  // 1.69596255 lies above its double, whose record nevertheless ends in 5.
  numtext::DigitRecord r;
  numtext::digit_record(1.69596255, r);
  char buf[32];
  EXPECT_EQ(std::string(buf, numtext::record_text(r, buf)), "169596255");
  numtext::digit_record(1.02325, r);
  EXPECT_EQ(std::string(buf, numtext::record_text(r, buf)), "102325");
}

TEST(RealText, OtherPrecisionsFollowTheSameRules) {
  numtext::DigitRecord r;
  char buf[numtext::kMaxRealText];
  numtext::digit_record(2.5, r);
  EXPECT_EQ(std::string(buf, numtext::exponent_text(r, 0, 0, buf)), "3e+000");
  numtext::digit_record(0.1, r);
  EXPECT_EQ(std::string(buf, numtext::exponent_text(r, 16, 0, buf)), "1.0000000000000001e-001");
  numtext::digit_record(123.456, r);
  EXPECT_EQ(std::string(buf, numtext::general_text(r, 1, 0, buf)), "1e+002");
  EXPECT_EQ(std::string(buf, numtext::general_text(r, 0, 0, buf)), "1e+002");
  numtext::digit_record(-0.000123456, r);
  EXPECT_EQ(std::string(buf, numtext::general_text(r, 16, 0, buf)), "-0.000123456");
  // More than nine digits, down to a single one once the zeros go.
  numtext::digit_record(0.5, r);
  EXPECT_EQ(std::string(buf, numtext::general_text(r, 12, 0, buf)), "0.5");
  numtext::digit_record(1e20, r);
  EXPECT_EQ(std::string(buf, numtext::general_text(r, 17, 0, buf)), "1e+020");
  numtext::digit_record(-std::numeric_limits<double>::infinity(), r);
  EXPECT_EQ(std::string(buf, numtext::general_text(r, 1, 0, buf)), "-1");
  EXPECT_EQ(std::string(buf, numtext::exponent_text(r, 0, 0, buf)), "-1e+000");
  EXPECT_EQ(std::string(buf, numtext::exponent_text(r, 2, 12, buf)), "  -1.#Je+000");
}

// The eight characters of w by plain division, for the lane arithmetic.
std::string digits_by_division(std::uint32_t w) {
  std::string s(8, '0');
  for (int i = 7; i >= 0; --i, w /= 10) s[static_cast<std::size_t>(i)] = static_cast<char>('0' + w % 10);
  return s;
}

// The eight characters of a word as the layouts store it.
std::string word_text(std::uint64_t word) {
  char c[8];
  platform::store_chars(c, word);
  return std::string(c, 8);
}

TEST(RealText, EightDigitsEveryLaneValue) {
  // Each 32-bit lane takes every value below 10^4, in both lanes, next to a
  // varying neighbour; the long run takes every w below 10^8.
  for (std::uint32_t x = 0; x < 10000; ++x) {
    for (std::uint32_t w : {x * 10000 + (9999 - x), (9999 - x) * 10000 + x, x * 10000 + x}) {
      ASSERT_EQ(word_text(numtext::eight_digits(w)), digits_by_division(w)) << w;
    }
  }
  const char* v = std::getenv("PLAVENOR_LONG_TESTS");
  if (v == nullptr || std::strcmp(v, "1") != 0) return;
  for (std::uint32_t w = 0; w < 100'000'000; ++w) {
    if (word_text(numtext::eight_digits(w)) != digits_by_division(w)) FAIL() << w;
  }
}

TEST(RealText, DigitGroupsAndTheirQuotients) {
  // Every entry of the group tables, recomputed from its index.
  const auto& g = numtext::text_detail::kDigitGroups;
  for (std::uint32_t n = 0; n < 1000; ++n) {
    const std::string d = digits_by_division(n);
    ASSERT_EQ(word_text(g.three[n]), std::string({d[5], d[6], d[7], '\0', '\0', '\0', '\0', '\0'})) << n;
  }
  for (std::uint32_t n = 0; n < 100; ++n) {
    const std::string d = digits_by_division(n);
    ASSERT_EQ(word_text(g.pair_point[n]), std::string({d[6], '.', d[7], '\0', '\0', '\0', '\0', '\0'})) << n;
  }
  // The quotient by 1000 on every r below 10^6; the one by 10^6 on every
  // number within 1000 of a multiple of 10^6 (where a product that runs
  // ahead would first cross into the next quotient), on a stride through
  // the rest, and, in the long run, on every D below 10^8.
  for (std::uint32_t r = 0; r < 1'000'000; ++r) ASSERT_EQ(numtext::text_detail::thousands(r), r / 1000) << r;
  for (std::uint32_t a = 0; a <= 100; ++a) {
    for (std::uint32_t k = 0; k < 2000; ++k) {
      const std::uint32_t d = a * 1'000'000 + k - 1000;
      if (d < 100'000'000) {
        ASSERT_EQ(numtext::text_detail::millions(d), d / 1'000'000) << d;
      }
    }
  }
  for (std::uint32_t d = 0; d < 100'000'000; d += 997) ASSERT_EQ(numtext::text_detail::millions(d), d / 1'000'000) << d;
  const char* v = std::getenv("PLAVENOR_LONG_TESTS");
  if (v == nullptr || std::strcmp(v, "1") != 0) return;
  for (std::uint32_t d = 0; d < 100'000'000; ++d) {
    if (numtext::text_detail::millions(d) != d / 1'000'000) FAIL() << d;
  }
}

TEST(RealText, ExponentLayoutAtEveryGroupBorder) {
  // "%14.7e" puts the digits in groups of 2, 3 and 3; each group at 0, 9
  // and the values around its carries, with both signs, against the text
  // by plain division. Nothing past the text is touched.
  const std::uint32_t groups[] = {0, 1, 9, 10, 99, 100, 101, 499, 500, 998, 999};
  for (std::uint32_t a : {0u, 1u, 9u, 10u, 11u, 50u, 98u, 99u}) {
    for (std::uint32_t b : groups) {
      for (std::uint32_t c : groups) {
        for (bool negative : {false, true}) {
          const std::uint32_t d = a * 1'000'000 + b * 1000 + c;
          char out[32];
          std::memset(out, '?', sizeof out);
          const numtext::RoundedRecord r{negative, 5, d};
          const std::size_t n = numtext::text_detail::put_14_7_digits(r, numtext::text_detail::exponent_field(-7), out);
          std::string want = negative ? "-" : "";
          want += digits_by_division(d);
          want.insert(want.size() - 7, 1, '.');
          want += "e-007";
          ASSERT_EQ(std::string(out, n), want) << d;
          ASSERT_EQ(std::string(out + n, sizeof out - n), std::string(sizeof out - n, '?')) << d;
        }
      }
    }
  }
}

// Records with the digit patterns where the layouts differ: plain random
// digits, few significant digits (trailing zeros), and digits at the
// rounding borders of 8 and 5 places (carries into a new leading digit,
// ties, just below ties).
std::uint64_t record_digits(std::mt19937_64& rng) {
  constexpr std::uint64_t kLow = numtext::kRecordLow;
  const std::uint64_t any = kLow + rng() % (9 * kLow);
  std::uint64_t scale = 1;
  for (std::uint64_t n = rng() % 17; n > 0; --n) scale *= 10;
  switch (rng() % 8) {
    case 0: return any;
    case 1: return any / scale * scale;                          // trailing zeros
    case 2: return 99'999'999'000'000'000u + rng() % 1'000'000'000u;  // carry at 8 places?
    case 3: return 99'999'000'000'000'000u + rng() % 1'000'000'000'000u;  // carry at 5 places?
    case 4: return any / 1'000'000'000 * 1'000'000'000 + 500'000'000 - rng() % 2;  // tie at 9th
    case 5: return any / 1'000'000'000'000 * 1'000'000'000'000 + 500'000'000'000 - rng() % 2;  // tie at 6th
    case 6: return 10'000'000'000'000'000u + rng() % 1'000'000;  // a power of ten and a little
    default: return (any / scale * scale) / 1'000'000'000 * 1'000'000'000 + 499'999'999;
  }
}

TEST(RealText, FixedLayoutsMatchTheGeneralLayouts) {
  // "%14.7e" and "%14.5g" have layouts of their own; the general layouts,
  // driven by precision and width, must give the same bytes on every
  // exponent a double can have and beyond it on both sides.
  std::mt19937_64 rng(5150);
  auto check = [](const numtext::DigitRecord& r) {
    char fixed[32];
    char general[32];
    std::memset(fixed, '?', sizeof fixed);
    const std::size_t ne = numtext::exponent_14_7(r, fixed);
    const std::size_t we = numtext::exponent_text(r, 7, 14, general);
    ASSERT_EQ(std::string(fixed, ne), std::string(general, we)) << r.digits << " " << r.exponent;
    const std::size_t ng = numtext::general_14_5(r, fixed);
    const std::size_t wg = numtext::general_text(r, 5, 14, general);
    ASSERT_EQ(std::string(fixed, ng), std::string(general, wg)) << r.digits << " " << r.exponent;
    ASSERT_EQ(std::string(fixed + 16, 16), std::string(16, '?'));  // out needs 16 bytes, no more
  };
  for (int exponent = -330; exponent <= 315; ++exponent) {
    for (int i = 0; i < 300; ++i) {
      check(numtext::DigitRecord{(rng() & 1) != 0, exponent, record_digits(rng), nullptr});
    }
  }
  // The general form's borders, densely.
  for (int exponent = -6; exponent <= 7; ++exponent) {
    for (int i = 0; i < 20000; ++i) {
      check(numtext::DigitRecord{(rng() & 1) != 0, exponent, record_digits(rng), nullptr});
    }
  }
  check(numtext::DigitRecord{false, 0, 0, nullptr});
  for (const char* marker : {"1#INF", "1#IND", "1#QNAN", "1#SNAN"}) {
    check(numtext::DigitRecord{false, 1, 0, marker});
    check(numtext::DigitRecord{true, 1, 0, marker});
  }
}

// "%14.7e" of every kind of double the straight run of lines meets, by the
// run's own rendering (which looks at the exact-path switch once for many
// values) against the exact path's text: subnormals of every fraction length
// and both signs, their edges, the least normal double and its neighbours,
// random bit patterns, zeros, infinities and NaNs.
TEST(RealText, RunRenderingMatchesTheExactPath) {
  std::vector<double> values;
  for (int lead = 12; lead < 64; ++lead) {  // each fraction length: its least, largest and a random fraction
    const std::uint64_t low = std::uint64_t{1} << (63 - lead);
    for (const std::uint64_t f : {low, 2 * low - 1, low | (0x9E3779B97F4A7C15u & (low - 1))}) {
      values.push_back(from_bits(f));
      values.push_back(from_bits(f | 0x8000000000000000u));
    }
  }
  std::mt19937_64 rng(1074);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(from_bits(rng() & 0x800fffffffffffffu));  // subnormal or zero
    values.push_back(from_bits(rng()));
  }
  const std::uint64_t edges[] = {0x0010000000000000u, 0x0010000000000001u, 0x000fffffffffffffu, 1, 0,
                                 0x8000000000000000u,  0x7ff0000000000000u, 0xfff8000000000000u};
  for (const std::uint64_t b : edges) values.push_back(from_bits(b));
  for (const double v : values) {
    char run[16];
    char exact[16];
    numtext::testing::force_exact = true;
    const std::size_t n_exact = numtext::render_e(v, exact);
    numtext::testing::force_exact = false;
    const std::size_t n_run = numtext::render_e_switch_off(v, run);
    ASSERT_EQ(std::string(run, n_run), std::string(exact, n_exact)) << std::bit_cast<std::uint64_t>(v);
  }
}

}  // namespace
