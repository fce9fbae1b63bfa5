// The large-page hint leaves every byte as it was, inside the area and
// around it, and the memory stays writable: it is advice, never a reset.
#include "platform/large_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
unsigned char g_area[9 * kMiB];

unsigned char pattern(std::size_t i) { return static_cast<unsigned char>((i * 131) ^ (i >> 12)); }

TEST(LargePages, HintKeepsContentsInsideAndAround) {
  for (std::size_t i = 0; i < sizeof g_area; ++i) g_area[i] = pattern(i);
  // Areas that start and end off any 2 MiB boundary, one smaller than a unit, and none.
  const struct {
    std::size_t from;
    std::size_t bytes;
  } areas[] = {{12345, 7 * kMiB + 777}, {3 * kMiB + 1, kMiB}, {100, 0}};
  for (const auto& a : areas) platform::prefer_large_pages(g_area + a.from, a.bytes);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < sizeof g_area; ++i) if (g_area[i] != pattern(i)) ++differing;
  EXPECT_EQ(differing, 0u);
  for (std::size_t i = 0; i < sizeof g_area; i += 4096) g_area[i] = 0xA5;
  EXPECT_EQ(g_area[8 * kMiB], 0xA5);
}

}  // namespace
