/*
 * Defines the one sample store; prepare_store asks for large pages under its static arrays, and
 * grow_for adds a zeroed block each time an index first passes the entries that exist.
 */
#include "tool/sample_store.h"

#include <cstdlib>

#include "platform/large_pages.h"

namespace tool {

SampleStore g_store;

void prepare_store() {
  platform::prefer_large_pages(g_store.time, sizeof g_store.time);
  platform::prefer_large_pages(g_store.amplitude, sizeof g_store.amplitude);
}

bool grow_for(std::int32_t index) {
  if (index == INT32_MAX) return false;  // the count could not hold one more
  // Example: index 2,000,000 maps to block 0, and index 3,048,576 maps to block 1.
  const std::int32_t block = (index - kStaticRecords) / kBlockRecords;
  // A block_limit of 0 puts no cap on the block count.
  if (g_store.block_limit > 0 && block >= g_store.block_limit) return false;
  void* mem = std::calloc(1, sizeof(Block));
  if (mem == nullptr) return false;
  g_store.blocks[block] = static_cast<Block*>(mem);
  g_store.block_count = block + 1;
  return true;
}

}  // namespace tool
