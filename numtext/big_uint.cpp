/*
 * Arithmetic on unsigned big integers held as 32-bit limbs, least significant first, with `size`
 * counting the limbs in use. Each operation that can leave zero top limbs ends in trim, so the top
 * limb in use is never zero, and big_compare relies on that when it orders by size first.
 */
#include "numtext/big_uint.h"

#include <cassert>

namespace numtext {
namespace {

// A zero value ends with size 0.
void trim(BigUint& a) {
  while (a.size > 0 && a.limb[a.size - 1] == 0) --a.size;
}

}  // namespace

void big_set(BigUint& a, std::uint64_t v) {
  a.limb[0] = static_cast<std::uint32_t>(v);
  a.limb[1] = static_cast<std::uint32_t>(v >> 32);
  // Both halves are stored, then trimmed: v = 7 leaves size 1, and v = 0 leaves size 0.
  a.size = 2;
  trim(a);
}

void big_mul_small(BigUint& a, std::uint32_t m) {
  std::uint64_t carry = 0;
  for (int i = 0; i < a.size; ++i) {
    const std::uint64_t t = static_cast<std::uint64_t>(a.limb[i]) * m + carry;
    a.limb[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0) {
    assert(a.size < kBigLimbs);
    a.limb[a.size++] = static_cast<std::uint32_t>(carry);
  }
}

void big_mul_pow5(BigUint& a, int n) {
  // 5^13 = 1220703125 is the largest power of five below 2^32.
  constexpr std::uint32_t kPow5_13 = 1220703125u;
  static_assert(kPow5_13 == 5u * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5);
  static_assert(std::uint64_t{kPow5_13} * 5 > 0xffffffffu);
  // For n = 30, this makes two products by 5^13, then the loop below gives rest = 5^4 = 625.
  for (; n >= 13; n -= 13) big_mul_small(a, kPow5_13);
  std::uint32_t rest = 1;
  for (; n > 0; --n) rest *= 5;
  big_mul_small(a, rest);
}

void big_shift_left(BigUint& a, int bits) {
  if (a.size == 0) return;
  const int words = bits / 32;
  const int part = bits % 32;
  assert(a.size + words + 1 <= kBigLimbs);
  // The extra top limb is cleared because the loop ORs carried bits into it; each lower target was
  // written by the previous, higher iteration.
  a.limb[a.size + words] = 0;
  for (int i = a.size - 1; i >= 0; --i) {
    const std::uint32_t v = a.limb[i];
    if (part != 0) a.limb[i + words + 1] |= v >> (32 - part);
    a.limb[i + words] = part != 0 ? v << part : v;
  }
  for (int i = 0; i < words; ++i) a.limb[i] = 0;
  // Counts the extra limb, which trim removes if no bits reached it.
  a.size += words + 1;
  trim(a);
}

void big_shift_right1(BigUint& a) {
  for (int i = 0; i < a.size; ++i) {
    const std::uint32_t high = i + 1 < a.size ? a.limb[i + 1] << 31 : 0u;
    a.limb[i] = (a.limb[i] >> 1) | high;
  }
  trim(a);
}

int big_compare(const BigUint& a, const BigUint& b) {
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  for (int i = a.size - 1; i >= 0; --i) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  }
  return 0;
}

void big_sub(BigUint& a, const BigUint& b) {
  assert(big_compare(a, b) >= 0);
  std::int64_t borrow = 0;
  for (int i = 0; i < a.size; ++i) {
    std::int64_t t = static_cast<std::int64_t>(a.limb[i]) - borrow -
                     (i < b.size ? static_cast<std::int64_t>(b.limb[i]) : 0);
    // Limbs of b beyond its size count as zero; a negative t is wrapped by 2^32 and carries a
    // borrow of 1.
    borrow = t < 0 ? 1 : 0;
    if (t < 0) t += std::int64_t{1} << 32;
    a.limb[i] = static_cast<std::uint32_t>(t);
  }
  trim(a);
}

int big_bits(const BigUint& a) {
  if (a.size == 0) return 0;
  int bits = (a.size - 1) * 32;
  // A top limb of 5 with size 2 gives 32 + 3 = 35 bits.
  for (std::uint32_t top = a.limb[a.size - 1]; top != 0; top >>= 1) ++bits;
  return bits;
}

}  // namespace numtext
