#include "platform/large_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform {

void prefer_large_pages(void* start, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  // Transparent huge pages come in 2 MiB units; the advice covers the whole
  // units inside the area, so it never reaches memory outside it.
  constexpr std::uintptr_t kUnit = std::uintptr_t{1} << 21;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(start) + kUnit - 1) & ~(kUnit - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kUnit - 1);
  if (begin < end) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)start;
  (void)bytes;
#endif
}

}  // namespace platform
