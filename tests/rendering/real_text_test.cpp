// "%14.7e" and "%14.5g": the worked examples, the edge cases and the
// markers, on the default and on the exact path.
#include "numtext/real_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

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
      // Quiet and signalling NaNs of either sign.
      {from_bits(0x7ff8000000000000u), "1.#QNAN00e+000", "        1.#QNB"},
      {from_bits(0xfff8000000000001u), "-1.#QNAN00e+000", "       -1.#QNB"},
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
  numtext::digit_record(-std::numeric_limits<double>::infinity(), r);
  EXPECT_EQ(std::string(buf, numtext::general_text(r, 1, 0, buf)), "-1");
  EXPECT_EQ(std::string(buf, numtext::exponent_text(r, 0, 0, buf)), "-1e+000");
  EXPECT_EQ(std::string(buf, numtext::exponent_text(r, 2, 12, buf)), "  -1.#Je+000");
}

}  // namespace
