// The eight-byte digit helpers of the field scan against byte-by-byte arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "numtext/field_scan.h"
#include "platform/processor/byte_order.h"

namespace {

// The bytes as the field scan loads them: the first in the lowest byte.
std::uint64_t word_of(const unsigned char* bytes) { return platform::load_chars(bytes); }

// n random digits, then the byte `after` (any random byte when negative)
// and random bytes: returns the digits' value.
std::uint64_t random_run(unsigned char (&bytes)[8], int n, int after, std::mt19937_64& rng) {
  std::uint64_t value = 0;
  for (int k = 0; k < 8; ++k) {
    if (k < n) {
      bytes[k] = static_cast<unsigned char>('0' + rng() % 10);
      value = value * 10 + (bytes[k] - '0');
    } else {
      bytes[k] = static_cast<unsigned char>(k == n && after >= 0 ? after : static_cast<int>(rng() % 256));
    }
  }
  return value;
}

}  // namespace

// Every byte value at every position after a run of digits.
TEST(DigitWords, LeadingDigitCountForEveryByte) {
  for (int pos = 0; pos < 8; ++pos) {
    for (int b = 0; b < 256; ++b) {
      unsigned char bytes[8];
      std::memset(bytes, '7', 8);
      bytes[pos] = static_cast<unsigned char>(b);
      const bool digit = b >= '0' && b <= '9';
      EXPECT_EQ(numtext::scan_detail::leading_digit_bytes(word_of(bytes)), digit ? 8 : pos) << pos << " " << b;
      const std::uint64_t d = numtext::scan_detail::less_zeros(word_of(bytes));
      EXPECT_EQ(numtext::scan_detail::leading_digit_count(d), digit ? 8 : pos) << pos << " " << b;
    }
  }
}

// Random digit runs of every length followed by random bytes: the value of the run.
TEST(DigitWords, LeadingDigitsValue) {
  std::mt19937_64 rng(8);
  for (int i = 0; i < 20000; ++i) {
    unsigned char bytes[8];
    const int n = static_cast<int>(rng() % 9);
    const std::uint64_t expected = random_run(bytes, n, -1, rng);
    EXPECT_EQ(numtext::scan_detail::leading_digits_value(word_of(bytes), n), expected);
    const std::uint64_t d = numtext::scan_detail::less_zeros(word_of(bytes));
    EXPECT_GE(numtext::scan_detail::leading_digit_count(d), n);
  }
}

// A run of 0..7 digits, then every byte that is not a digit, then random
// bytes: the flags are not zero, and the run's length and value come out.
TEST(DigitWords, ShortRunBeforeEveryNonDigit) {
  std::mt19937_64 rng(9);
  for (int n = 0; n < 8; ++n) {
    for (int b = 0; b < 256; ++b) {
      if (b >= '0' && b <= '9') continue;
      for (int i = 0; i < 20; ++i) {
        unsigned char bytes[8];
        const std::uint64_t expected = random_run(bytes, n, b, rng);
        const std::uint64_t d = numtext::scan_detail::less_zeros(word_of(bytes));
        const std::uint64_t flags = numtext::scan_detail::non_digit_flags(d);
        ASSERT_NE(flags, 0u);
        const numtext::scan_detail::ShortRun run = numtext::scan_detail::short_run(d, flags);
        EXPECT_EQ(run.n, static_cast<std::size_t>(n)) << n << " " << b;
        EXPECT_EQ(run.value, expected) << n << " " << b;
      }
    }
  }
}
