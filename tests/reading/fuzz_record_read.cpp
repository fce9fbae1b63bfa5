// Feeds arbitrary bytes to the record read, once as usual and once with every
// conversion forced through the exact path; results, stored bits and the
// input position must agree read after read.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "numtext/decimal_to_double.h"
#include "numtext/record_read.h"

namespace {

platform::InFile g_usual;
platform::InFile g_exact;

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::attach_memory(g_usual, data, size);
  platform::attach_memory(g_exact, data, size);
  for (;;) {
    double t1 = 0, a1 = 0, t2 = 0, a2 = 0;
    numtext::testing::force_exact = false;
    const int r1 = numtext::read_record(g_usual, t1, a1);
    numtext::testing::force_exact = true;
    const int r2 = numtext::read_record(g_exact, t2, a2);
    numtext::testing::force_exact = false;
    check(r1 == r2);
    check(r1 >= -1 && r1 <= 2);
    check(std::bit_cast<std::uint64_t>(t1) == std::bit_cast<std::uint64_t>(t2));
    check(std::bit_cast<std::uint64_t>(a1) == std::bit_cast<std::uint64_t>(a2));
    check(g_usual.end - g_usual.pos == g_exact.end - g_exact.pos);
    if (r1 <= 0) break;
  }
  return 0;
}
