// The sample store: parallel time and amplitude arrays, in input order.
#pragma once
#include <cstdint>

namespace tool {

// Entries reserved in static storage for every run.
inline constexpr std::int32_t kStaticRecords = 2'000'000;
// Records beyond the static entries go to zeroed blocks of this many records
// (16 MiB a block), so growth costs one allocation per million records.
inline constexpr std::int32_t kBlockRecords = 1 << 20;
// Enough blocks for every index a signed 32-bit count can reach.
inline constexpr std::int32_t kMaxBlocks = (INT32_MAX - kStaticRecords) / kBlockRecords + 1;

struct Block {
  double time[kBlockRecords];
  double amplitude[kBlockRecords];
};

struct SampleStore {
  double time[kStaticRecords];       // +0.0 everywhere at start
  double amplitude[kStaticRecords];  // +0.0 everywhere at start
  Block* blocks[kMaxBlocks];
  std::int32_t block_count;
  std::int32_t block_limit;          // 0: as many as memory gives
};

extern SampleStore g_store;

// Asks for large pages under the static arrays, which a long input fills
// front to back; their contents stay as they are.
void prepare_store();

// Adds the block that holds entry `index`, the first entry past the ones
// that exist. Returns false when memory or the 32-bit count runs out.
bool grow_for(std::int32_t index);

// Entries that lie side by side from `index` on, in the static arrays or in
// one block: at most `most` of them, up to the end of that array. length is
// 0 when entry `index` does not exist yet, or when most is 0.
struct StoreRun {
  double* time;
  double* amplitude;
  std::int32_t length;
};

inline StoreRun run_at(std::int32_t index, std::int32_t most) {
  if (index < kStaticRecords) {
    const std::int32_t left = kStaticRecords - index;
    return {g_store.time + index, g_store.amplitude + index, left < most ? left : most};
  }
  const std::int32_t k = index - kStaticRecords;
  if (k / kBlockRecords >= g_store.block_count) return {nullptr, nullptr, 0};
  Block& b = *g_store.blocks[k / kBlockRecords];
  const std::int32_t at = k % kBlockRecords;
  const std::int32_t left = kBlockRecords - at;
  return {b.time + at, b.amplitude + at, left < most ? left : most};
}

inline double& time_at(std::int32_t index) {
  if (index < kStaticRecords) return g_store.time[index];
  const std::int32_t k = index - kStaticRecords;
  return g_store.blocks[k / kBlockRecords]->time[k % kBlockRecords];
}

inline double& amplitude_at(std::int32_t index) {
  if (index < kStaticRecords) return g_store.amplitude[index];
  const std::int32_t k = index - kStaticRecords;
  return g_store.blocks[k / kBlockRecords]->amplitude[k % kBlockRecords];
}

}  // namespace tool
