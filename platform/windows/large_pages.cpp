#include "platform/large_pages.h"

namespace platform {

// Large pages on Windows need a privilege that users seldom hold, and
// memory that is committed as such from the start: the small pages stay.
void prefer_large_pages(void*, std::size_t) {}

}  // namespace platform
