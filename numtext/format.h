// The formatting engine behind every message and every output line.
// It knows the conversions "%14.7e", "%14.5g", "%ld" (a 32-bit integer) and
// "%s"; every other character of a format is copied unchanged.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/out_stream.h"

namespace numtext {

struct Arg {
  enum Kind : unsigned char { kReal, kInt, kText } kind;
  double real;
  std::int32_t integer;
  const char* text;
};

constexpr Arg real_arg(double v) { return Arg{Arg::kReal, v, 0, nullptr}; }
constexpr Arg int_arg(std::int32_t v) { return Arg{Arg::kInt, 0.0, v, nullptr}; }
constexpr Arg text_arg(const char* s) { return Arg{Arg::kText, 0.0, 0, s}; }

// Formats `fmt` with `args` (taken in order) into `out` and ends the message
// (an immediate stream writes it out). Returns the number of characters
// produced, or -1 when a write failed; a failure stops the format there.
int format(platform::OutStream& out, const char* fmt, const Arg* args, int count);

inline int format(platform::OutStream& out, const char* fmt) { return format(out, fmt, nullptr, 0); }

template <std::size_t N>
int format(platform::OutStream& out, const char* fmt, const Arg (&args)[N]) {
  return format(out, fmt, args, static_cast<int>(N));
}

}  // namespace numtext
