// Fixed-size unsigned big integers for the exact digit record.
#pragma once
#include <cstdint>

namespace numtext {

// Size bound: the exact digit record divides num = m * 2^a * 5^c by
// den = 2^d * 5^f (scaled by 2^61 for the quotient bits), with m < 2^53 and the
// scale chosen from the binary exponent; over every binary exponent the largest
// operand has 844 bits (checked by a test). 28 limbs of 32 bits hold 896.
inline constexpr int kBigLimbs = 28;

struct BigUint {
  int size;  // limbs in use; limb[size - 1] != 0 unless size == 0
  std::uint32_t limb[kBigLimbs];
};

void big_set(BigUint& a, std::uint64_t v);
void big_mul_small(BigUint& a, std::uint32_t m);
void big_mul_pow5(BigUint& a, int n);
void big_shift_left(BigUint& a, int bits);
void big_shift_right1(BigUint& a);
// -1, 0 or 1 as a <, ==, > b.
int big_compare(const BigUint& a, const BigUint& b);
// a -= b; requires a >= b.
void big_sub(BigUint& a, const BigUint& b);
// Bits in use (0 for zero).
int big_bits(const BigUint& a);

}  // namespace numtext
