// Feeds arbitrary bytes to the record read three ways: as usual, with every
// conversion forced through the exact path, and with every field read by the
// general step-by-step scan; results, stored bits and the input position must
// agree read after read. The bytes are read once as given and once followed
// by blanks, so that short fields near their end have room for the one-pass
// read too.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "numtext/decimal_to_double.h"
#include "numtext/field_scan.h"
#include "numtext/record_read.h"

namespace {

platform::InFile g_usual;
platform::InFile g_exact;
platform::InFile g_general;

void check(bool ok) {
  if (!ok) std::abort();
}

void compare_reads(const std::uint8_t* data, std::size_t size) {
  platform::attach_memory(g_usual, data, size);
  platform::attach_memory(g_exact, data, size);
  platform::attach_memory(g_general, data, size);
  for (;;) {
    double t1 = 0, a1 = 0, t2 = 0, a2 = 0, t3 = 0, a3 = 0;
    const int r1 = numtext::read_record(g_usual, t1, a1);
    numtext::testing::force_exact = true;
    const int r2 = numtext::read_record(g_exact, t2, a2);
    numtext::testing::force_exact = false;
    numtext::testing::force_general_scan = true;
    const int r3 = numtext::read_record(g_general, t3, a3);
    numtext::testing::force_general_scan = false;
    check(r1 == r2 && r1 == r3);
    check(r1 >= -1 && r1 <= 2);
    check(std::bit_cast<std::uint64_t>(t1) == std::bit_cast<std::uint64_t>(t2));
    check(std::bit_cast<std::uint64_t>(a1) == std::bit_cast<std::uint64_t>(a2));
    check(std::bit_cast<std::uint64_t>(t1) == std::bit_cast<std::uint64_t>(t3));
    check(std::bit_cast<std::uint64_t>(a1) == std::bit_cast<std::uint64_t>(a3));
    check(g_usual.end - g_usual.pos == g_exact.end - g_exact.pos);
    check(g_usual.end - g_usual.pos == g_general.end - g_general.pos);
    if (r1 <= 0) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  compare_reads(data, size);
  // The same bytes and kShortFieldReach blanks, in an allocation of exactly
  // that size so that the sanitizer sees any read beyond it.
  const std::size_t padded_size = size + numtext::kShortFieldReach;
  std::unique_ptr<std::uint8_t[]> padded(new std::uint8_t[padded_size]);
  if (size != 0) std::memcpy(padded.get(), data, size);
  std::memset(padded.get() + size, ' ', numtext::kShortFieldReach);
  compare_reads(padded.get(), padded_size);
  return 0;
}
