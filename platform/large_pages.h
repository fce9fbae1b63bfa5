// A hint for large memory areas that are filled front to back.
#pragma once
#include <cstddef>

namespace platform {

// Asks the system to back [start, start + bytes) with large pages where it
// can, so that filling the area takes a few page faults instead of one per
// small page. Only a hint: the memory and its contents are the same with or
// without it, and nothing is reported when the system declines.
void prefer_large_pages(void* start, std::size_t bytes);

}  // namespace platform
