#include "tool/sample_store.h"

#include <cstdlib>

namespace tool {

SampleStore g_store;

bool make_room(std::int32_t index) {
  if (index < 0 || index == INT32_MAX) return false;
  if (index < kStaticRecords) return true;
  const std::int32_t block = (index - kStaticRecords) / kBlockRecords;
  if (block < g_store.block_count) return true;
  if (g_store.block_limit > 0 && block >= g_store.block_limit) return false;
  // Blocks are taken in order, so `block` is the next one.
  void* mem = std::calloc(1, sizeof(Block));
  if (mem == nullptr) return false;
  g_store.blocks[block] = static_cast<Block*>(mem);
  g_store.block_count = block + 1;
  return true;
}

}  // namespace tool
