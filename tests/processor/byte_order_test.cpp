// Words of characters on this processor, whatever its byte order: a word
// loaded from eight characters holds the first in its lowest byte (bits 0 to
// 7), the second in the next, and so on, and a word stored puts its lowest
// byte first; both checked against byte-by-byte arithmetic at every offset
// from a word boundary. On a little-endian processor the load and the store
// are plain copies, on a big-endian one (s390x) reversed ones: a copy there
// that is not reversed, or one reversed here, fails both cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <random>
#include <string>

#include "platform/processor/byte_order.h"

namespace {

// The word that eight characters make, by arithmetic alone.
std::uint64_t word_by_arithmetic(const unsigned char* c) {
  std::uint64_t w = 0;
  for (int i = 7; i >= 0; --i) w = w << 8 | c[i];
  return w;
}

TEST(ByteOrder, LoadedWordHoldsTheFirstCharacterInItsLowestByte) {
  std::mt19937_64 rng(23);
  alignas(8) unsigned char buf[24];
  for (int round = 0; round < 2000; ++round) {
    for (unsigned char& b : buf) b = static_cast<unsigned char>(rng());
    for (int at = 0; at < 8; ++at) {
      const std::uint64_t w = platform::load_chars(buf + at);
      ASSERT_EQ(w, word_by_arithmetic(buf + at)) << std::hex << w << " at " << at;
      ASSERT_EQ(w & 0xFF, buf[at]);
    }
  }
  const unsigned char text[] = "1.5e+003";
  EXPECT_EQ(platform::load_chars(text), 0x3330302B65352E31u);
}

TEST(ByteOrder, StoredWordPutsItsLowestByteFirst) {
  std::mt19937_64 rng(32);
  alignas(8) unsigned char buf[24];
  for (int round = 0; round < 2000; ++round) {
    const std::uint64_t w = rng();
    for (int at = 0; at < 8; ++at) {
      for (unsigned char& b : buf) b = 0xA5;
      platform::store_chars(buf + at, w);
      for (int i = 0; i < 24; ++i) {
        const int k = i - at;  // the byte of w that belongs here, if any
        const unsigned want = k >= 0 && k < 8 ? static_cast<unsigned>(w >> (8 * k) & 0xFF) : 0xA5u;
        ASSERT_EQ(buf[i], want) << std::hex << w << " at " << at << ", byte " << i;
      }
      ASSERT_EQ(platform::load_chars(buf + at), w);
    }
  }
  char text[8];
  platform::store_chars(text, 0x3330302B65352E31u);
  EXPECT_EQ(std::string(text, 8), "1.5e+003");
}

TEST(ByteOrder, ReversedBytes) {
  EXPECT_EQ(platform::reversed_bytes(0x0102030405060708u), 0x0807060504030201u);
  EXPECT_EQ(platform::reversed_bytes(0xFF00000000000000u), 0x00000000000000FFu);
  EXPECT_EQ(platform::reversed_bytes(0), 0u);
}

}  // namespace
