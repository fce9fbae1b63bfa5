// The 128-bit products: both forms against known products everywhere, and
// against the compiler's own 128-bit integer where it has one.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/processor/wide_multiply.h"

namespace {

using platform::Wide;

constexpr std::uint64_t kOnes = ~std::uint64_t{0};

struct Known {
  std::uint64_t a;
  std::uint64_t b;
  Wide product;
};

// Products worked out by hand: zero, one, the largest operands, and the
// carries of each half into the next.
const Known kKnown[] = {
    {0, 0, {0, 0}},
    {0, kOnes, {0, 0}},
    {1, kOnes, {0, kOnes}},
    {kOnes, kOnes, {kOnes - 1, 1}},                                  // 2^128 - 2^65 + 1
    {std::uint64_t{1} << 63, std::uint64_t{1} << 63, {std::uint64_t{1} << 62, 0}},
    {std::uint64_t{1} << 32, std::uint64_t{1} << 32, {1, 0}},
    {0xFFFFFFFFu, 0x100000001u, {0, kOnes}},                          // (2^32 - 1)(2^32 + 1)
    {0xFFFFFFFFu, 0xFFFFFFFFu, {0, 0xFFFFFFFE00000001u}},
    {kOnes, std::uint64_t{1} << 32, {0xFFFFFFFFu, 0xFFFFFFFF00000000u}},
    {0x1FFFFFFFFu, 0x1FFFFFFFFu, {3, 0xFFFFFFFC00000001u}},           // (2^33 - 1)^2
    {0xFFFFFFFF00000000u, 0xFFFFFFFF00000000u, {0xFFFFFFFE00000001u, 0}},
    {0x00000000FFFFFFFFu, 0xFFFFFFFF00000000u, {0xFFFFFFFEu, 0x0000000100000000u}},
    {10'000'000'000'000'000'000u, 10'000'000'000'000'000'000u, {0x4B3B4CA85A86C47Au, 0x098A224000000000u}},
    {0x123456789ABCDEF0u, 0x0FEDCBA987654321u, {0x0121FA00AD77D742u, 0x2236D88FE5618CF0u}},
};

TEST(WideMultiply, KnownProductsInBothForms) {
  for (const Known& k : kKnown) {
    const Wide halves = platform::multiply_by_halves(k.a, k.b);
    const Wide product = platform::multiply(k.a, k.b);
    EXPECT_EQ(halves.high, k.product.high) << std::hex << k.a << " * " << k.b;
    EXPECT_EQ(halves.low, k.product.low) << std::hex << k.a << " * " << k.b;
    EXPECT_EQ(product.high, k.product.high) << std::hex << k.a << " * " << k.b;
    EXPECT_EQ(product.low, k.product.low) << std::hex << k.a << " * " << k.b;
    EXPECT_EQ(platform::multiply_high(k.a, k.b), k.product.high);
  }
}

TEST(WideMultiply, AddingAWordCarriesIntoTheHighHalf) {
  struct Case {
    Wide w;
    std::uint64_t word;
    Wide sum;
  } cases[] = {
      {{0, 0}, 0, {0, 0}},
      {{0, kOnes}, 1, {1, 0}},
      {{5, kOnes}, kOnes, {6, kOnes - 1}},
      {{kOnes - 1, 1}, kOnes, {kOnes, 0}},  // the largest product and word: 2^128 - 2^64
      {{7, 1}, kOnes - 1, {7, kOnes}},      // no carry up to the last
  };
  for (const Case& c : cases) {
    const Wide s = platform::add(c.w, c.word);
    EXPECT_EQ(s.high, c.sum.high) << c.w.high << ":" << c.w.low << " + " << c.word;
    EXPECT_EQ(s.low, c.sum.low) << c.w.high << ":" << c.w.low << " + " << c.word;
  }
}

TEST(WideMultiply, BitsFromEachShift) {
  const Wide w = {0x0123456789ABCDEFu, 0xFEDCBA9876543210u};
  EXPECT_EQ(platform::bits_from(w, 1), 0xFF6E5D4C3B2A1908u);
  EXPECT_EQ(platform::bits_from(w, 4), 0xFFEDCBA987654321u);
  EXPECT_EQ(platform::bits_from(w, 32), 0x89ABCDEFFEDCBA98u);
  EXPECT_EQ(platform::bits_from(w, 60), 0x123456789ABCDEFFu);
  EXPECT_EQ(platform::bits_from(w, 63), 0x02468ACF13579BDFu);
  for (int shift = 1; shift < 64; ++shift) {
    // Bit `shift` of w is bit 0 of the result; the top bit comes from the high word.
    const std::uint64_t v = platform::bits_from({1, std::uint64_t{1} << shift}, shift);
    EXPECT_EQ(v, 1 | (std::uint64_t{1} << (64 - shift))) << shift;
  }
}

#ifdef __SIZEOF_INT128__

using u128 = unsigned __int128;

void expect_exact(std::uint64_t a, std::uint64_t b) {
  const u128 p = static_cast<u128>(a) * b;
  const Wide halves = platform::multiply_by_halves(a, b);
  const Wide product = platform::multiply(a, b);
  ASSERT_EQ(halves.high, static_cast<std::uint64_t>(p >> 64)) << std::hex << a << " * " << b;
  ASSERT_EQ(halves.low, static_cast<std::uint64_t>(p)) << std::hex << a << " * " << b;
  ASSERT_EQ(product.high, halves.high);
  ASSERT_EQ(product.low, halves.low);
  // A product plus the largest word fits, and carries as the compiler's sum does.
  const Wide sum = platform::add(halves, kOnes);
  const u128 s = p + kOnes;
  ASSERT_EQ(sum.high, static_cast<std::uint64_t>(s >> 64)) << std::hex << a << " * " << b;
  ASSERT_EQ(sum.low, static_cast<std::uint64_t>(s)) << std::hex << a << " * " << b;
}

// Zero, one, every power of two, every all-ones below 2^64, and each of
// those next to the 32-bit halves' edge.
std::vector<std::uint64_t> edge_operands() {
  std::vector<std::uint64_t> v = {0, 1, kOnes, 0xFFFFFFFFu, 0x100000000u, 0xFFFFFFFF00000000u,
                                  0x00000000FFFFFFFFu, 0x8000000080000000u, 0x7FFFFFFF7FFFFFFFu};
  for (int k = 0; k < 64; ++k) {
    v.push_back(std::uint64_t{1} << k);
    v.push_back((std::uint64_t{1} << k) - 1);
    v.push_back(kOnes << k);
  }
  return v;
}

TEST(WideMultiply, EdgeOperandsAgainstTheCompilersType) {
  const std::vector<std::uint64_t> edges = edge_operands();
  for (const std::uint64_t a : edges) {
    for (const std::uint64_t b : edges) expect_exact(a, b);
  }
}

TEST(WideMultiply, RandomOperandsAgainstTheCompilersType) {
  std::mt19937_64 random(20261213);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t a = random();
    const std::uint64_t b = random();
    expect_exact(a, b);
    // Operands of every length, so that the halves are often zero.
    expect_exact(a >> (b & 63), b >> (a & 63));
  }
}

TEST(WideMultiply, BitsFromAgainstTheCompilersShift) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 1000; ++i) {
    const Wide w = {random(), random()};
    const u128 v = static_cast<u128>(w.high) << 64 | w.low;
    for (int shift = 1; shift < 64; ++shift) {
      ASSERT_EQ(platform::bits_from(w, shift), static_cast<std::uint64_t>(v >> shift)) << shift;
    }
  }
}

#endif

}  // namespace
