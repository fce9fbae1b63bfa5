// Powers of a small base as 64-bit integers, formed at compile time by exact
// integer multiplication.
#pragma once
#include <cstddef>
#include <cstdint>

namespace numtext {

template <int Max>
struct IntPowers {
  std::uint64_t of[static_cast<std::size_t>(Max) + 1];  // of[k] = base^k
};

// base^0 .. base^Max. A table whose last power would pass 2^64 - 1 does not
// compile: the throw is not a constant expression.
template <std::uint64_t Base, int Max>
constexpr IntPowers<Max> make_int_powers() {
  static_assert(Base >= 2 && Max >= 0);
  IntPowers<Max> t{};
  t.of[0] = 1;
  for (int k = 1; k <= Max; ++k) {
    if (t.of[k - 1] > ~std::uint64_t{0} / Base) throw "a power past 64 bits";
    t.of[k] = t.of[k - 1] * Base;
  }
  return t;
}

}  // namespace numtext
