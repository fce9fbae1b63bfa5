// The formatting engine behind every message and every output line.
// It knows the conversions "%e" and "%g" (width and precision, as in
// "%14.7e" and "%14.5g"), "%ld"/"%d" (a 32-bit integer), "%s" and "%%"; every
// other character of a format is copied unchanged, and so is a conversion it
// does not know.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "numtext/real_text.h"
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

// The longest run of text, as it reaches the buffer, that a piece keeps
// ready to copy whole.
inline constexpr std::size_t kShortText = 16;

// One piece of a prepared format: a run of plain characters or a conversion.
struct Piece {
  enum Kind : unsigned char { kText, kExponent, kGeneral, kInteger, kString } kind;
  bool has_line_feed;     // kText: the run holds a line feed
  unsigned char width;    // field width of a real conversion (at most 255)
  unsigned char precision;
  bool fixed;             // "%14.7e" or "%14.5g", which have layouts of their own
  const char* text;       // kText: the run, pointing into the format string
  std::size_t len;
  // kText: the run as it reaches the buffer (each line feed as CR LF) when
  // that takes at most kShortText bytes; short_len is its length, 0 if longer.
  unsigned char short_len;
  char short_text[kShortText];
};

inline constexpr int kMaxPieces = 12;

// A format string taken apart once, so that a line written many times is not
// parsed again for each. It points into the format string, which must outlive
// it. A format with more pieces than fit is prepared up to `rest`.
struct PreparedFormat {
  int count;
  Piece piece[kMaxPieces];
  const char* rest;  // the part of the format not prepared; "" when all fit
  // Buffer room that lets the whole format be written straight into it
  // without a check per piece: the pieces' longest output and the bytes a
  // whole-word store may touch beyond it. 0 when the format cannot go that
  // way: a piece has no such bound (a string, a long run of text) or the
  // format did not fit the pieces.
  std::size_t direct_room;
  // The most that one pass through the pieces puts into the buffer on the
  // direct path (direct_room less the slack); 0 with direct_room.
  std::size_t direct_advance;
  int conversions;  // the arguments the pieces take
  int line_feeds;   // in the text runs: each reaches the buffer as two bytes
  // The record line's shape: "%14.7e", a short run of text, "%14.7e", a
  // short run of text, and nothing else. The direct path writes it as one
  // straight sequence, without walking the pieces.
  bool exponent_pair;
};

// Takes `fmt` apart into f.
void prepare(PreparedFormat& f, const char* fmt);

// Whether the whole of f can go straight into out's buffer: the stream
// buffered and not failed, every argument there, room for all of it.
inline bool fits_direct(const platform::OutStream& out, const PreparedFormat& f, int count) {
  return f.direct_room != 0 && !out.failed && !out.immediate && count >= f.conversions &&
         out.capacity - out.len >= f.direct_room;
}

// emit() for every format and every state of the stream.
int emit_any(platform::OutStream& out, const PreparedFormat& f, const Arg* args, int count);

namespace emit_detail {

// The record line's shape where it fits_direct: the same bytes the walk over the
// pieces writes, in one straight sequence. Returns the characters produced.
inline int exponent_pair(platform::OutStream& out, const PreparedFormat& f, double first, double second) {
  char* const start = reinterpret_cast<char*>(out.buf + out.len);
  char* dst = start + render_e(first, start);
  std::memcpy(dst, f.piece[1].short_text, kShortText);
  dst += f.piece[1].short_len;
  dst += render_e(second, dst);
  std::memcpy(dst, f.piece[3].short_text, kShortText);
  dst += f.piece[3].short_len;
  const std::size_t written = static_cast<std::size_t>(dst - start);
  out.len += written;
  // Every character went in as one byte but a line feed, as two.
  return static_cast<int>(written) - f.line_feeds;
}

}  // namespace emit_detail

// Writes a prepared format with `args` (taken in order) into `out` and ends
// the message, exactly as format() would. Returns the number of characters
// produced, or -1 when a write failed; a failure stops the format there.
// The record line, written once per record, is inlined into the caller.
inline int emit(platform::OutStream& out, const PreparedFormat& f, const Arg* args, int count) {
  if (f.exponent_pair && fits_direct(out, f, count)) return emit_detail::exponent_pair(out, f, args[0].real, args[1].real);
  return emit_any(out, f, args, count);
}

// How many lines of the record line's shape go straight into out's buffer
// now, one after another, at most `most`: each of them starts with the room
// that fits_direct asks for, since each puts at most direct_advance bytes
// into the buffer. 0 when f has another shape, when the stream cannot take
// lines straight, or when the buffer has no room left; emit() then writes
// the next line the general way.
inline std::int32_t straight_lines(const platform::OutStream& out, const PreparedFormat& f, std::int32_t most) {
  if (!f.exponent_pair || !fits_direct(out, f, f.conversions)) return 0;
  const std::size_t after_first = (out.capacity - out.len - f.direct_room) / f.direct_advance;
  return after_first < static_cast<std::size_t>(most) ? static_cast<std::int32_t>(after_first) + 1 : most;
}

// One line of the record line's shape with the values `first` and `second`,
// straight into the buffer: only within the count that straight_lines gave.
inline void put_straight_line(platform::OutStream& out, const PreparedFormat& f, double first, double second) {
  emit_detail::exponent_pair(out, f, first, second);
}

// Formats `fmt` with `args` (taken in order) into `out` and ends the message
// (an immediate stream writes it out). Returns the number of characters
// produced, or -1 when a write failed; a failure stops the format there.
// (No default arguments: an array of arguments must reach the overload below
// with its length, not this one as a bare pointer.)
int format(platform::OutStream& out, const char* fmt, const Arg* args, int count);

// A format without arguments.
inline int format(platform::OutStream& out, const char* fmt) { return format(out, fmt, nullptr, 0); }

template <std::size_t N>
int format(platform::OutStream& out, const char* fmt, const Arg (&args)[N]) {
  return format(out, fmt, args, static_cast<int>(N));
}

}  // namespace numtext
