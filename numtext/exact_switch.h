// The test switch shared by both conversions' fast paths.
#pragma once

namespace numtext::testing {

// When set, every conversion, reading and rendering alike, takes the exact
// big-integer path instead of its fast path.
extern bool force_exact;

}  // namespace numtext::testing
