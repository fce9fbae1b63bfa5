// Slow exact reference for the rendering tests: unbounded decimal integers
// (base 10^9 limbs) and the digit record by full decimal expansion.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace reference {

struct Decimal {
  std::vector<std::uint32_t> limb;  // base 10^9, least significant first
};

Decimal from_u64(std::uint64_t v);
Decimal pow_small(std::uint32_t base, int n);  // base^n
void mul_small(Decimal& a, std::uint32_t m);
Decimal mul(const Decimal& a, const Decimal& b);
int compare(const Decimal& a, const Decimal& b);
std::string to_string(const Decimal& a);

// The digit record of a finite non-zero double by its full decimal expansion:
// the first 18 digits, half-up into 17, trailing zeros dropped.
struct Record {
  bool negative;
  int exponent;
  std::string digits;
};
Record digit_record(double v);

}  // namespace reference
