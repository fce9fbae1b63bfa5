// A slow exact reference for the decimal-to-double rule, written for the tests
// and independent of the program's paths: it checks a candidate double against
// the exact halfway points around it with plain rational comparison.
#pragma once
#include <cstdint>
#include <string>

namespace reference {

// A decimal value digits * 10^exponent; digits is a string of '0'..'9'.
struct Decimal {
  std::string digits;
  std::int64_t exponent;
};

// Parses a valid field text (sign ignored) into its decimal value.
Decimal parse(const std::string& text);

// True when `bits` (a non-negative double's bits) is the double the rule gives
// for the value: nearest, halfway toward zero, infinity from the point halfway
// between the largest double and 2^1024 (exclusive) upward.
bool is_correct(const Decimal& d, std::uint64_t bits);

// The exact decimal text of m * 2^e (m > 0): digits and exponent.
Decimal binary_to_decimal(std::uint64_t m, int e);

}  // namespace reference
