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

// The record line's shape ("%14.7e", short text, "%14.7e", short text),
// its two texts copied out of the prepared format: kept in registers over a
// run of lines, which the buffer's bytes could not be.
struct PairLine {
  char between[kShortText];
  char after[kShortText];
  std::size_t between_len;
  std::size_t after_len;
  // The texts are the record line's own: one blank between the fields, a
  // blank and the line end after them (put_own_line).
  bool own_texts;
};

// The line shape of f (f.exponent_pair).
inline PairLine pair_line(const PreparedFormat& f) {
  PairLine line;
  std::memcpy(line.between, f.piece[1].short_text, kShortText);
  std::memcpy(line.after, f.piece[3].short_text, kShortText);
  line.between_len = f.piece[1].short_len;
  line.after_len = f.piece[3].short_len;
  line.own_texts = line.between_len == 1 && line.between[0] == ' ' && line.after_len == 3 &&
                   std::memcmp(line.after, " \r\n", 3) == 0;
  return line;
}

// One line of that shape with the values `first` and `second`, straight at
// dst: the same bytes that the walk over the pieces writes. Returns the end
// of the line; the whole-word stores may touch 16 bytes past it. Only while
// the exact-path switch is off (straight_lines and emit see to it): the
// switch is looked at once for a run of lines, not for every field.
inline char* put_pair_line(char* dst, const PairLine& line, double first, double second) {
  dst += render_e_switch_off(first, dst);
  std::memcpy(dst, line.between, kShortText);
  dst += line.between_len;
  dst += render_e_switch_off(second, dst);
  std::memcpy(dst, line.after, kShortText);
  return dst + line.after_len;
}

// put_pair_line for a line with the record line's own texts (own_texts),
// which are stored as constants: the blank as one byte, the blank and the
// line end as one 4-byte store. The same bytes, and no more past the end.
inline char* put_own_line(char* dst, double first, double second) {
  dst += render_e_switch_off(first, dst);
  *dst++ = ' ';
  dst += render_e_switch_off(second, dst);
  constexpr char kAfter[4] = {' ', '\r', '\n', '\0'};
  std::memcpy(dst, kAfter, sizeof kAfter);
  return dst + 3;
}

// Writes a prepared format with `args` (taken in order) into `out` and ends
// the message, exactly as format() would. Returns the number of characters
// produced, or -1 when a write failed; a failure stops the format there.
// The record line's shape, where it fits_direct, is inlined into the caller.
inline int emit(platform::OutStream& out, const PreparedFormat& f, const Arg* args, int count) {
  if (f.exponent_pair && !testing::force_exact && fits_direct(out, f, count)) {
    char* const start = reinterpret_cast<char*>(out.buf + out.len);
    const std::size_t written =
        static_cast<std::size_t>(put_pair_line(start, pair_line(f), args[0].real, args[1].real) - start);
    out.len += written;
    // Every character went in as one byte but a line feed, as two.
    return static_cast<int>(written) - f.line_feeds;
  }
  return emit_any(out, f, args, count);
}

// How many lines of the record line's shape go straight into out's buffer
// now, one after another, at most `most`: each of them starts with the room
// that fits_direct asks for, since each puts at most direct_advance bytes
// into the buffer. 0 when f has another shape, when the stream cannot take
// lines straight, or when the buffer has no room left, and while the
// exact-path switch is on; emit() then writes the next line the general
// way. The lines go in with put_pair_line from straight_start(out) on, and
// straight_end then takes them into the buffer.
inline std::int32_t straight_lines(const platform::OutStream& out, const PreparedFormat& f, std::int32_t most) {
  if (!f.exponent_pair || testing::force_exact || !fits_direct(out, f, f.conversions)) return 0;
  const std::size_t after_first = (out.capacity - out.len - f.direct_room) / f.direct_advance;
  return after_first < static_cast<std::size_t>(most) ? static_cast<std::int32_t>(after_first) + 1 : most;
}

inline char* straight_start(platform::OutStream& out) { return reinterpret_cast<char*>(out.buf + out.len); }

inline void straight_end(platform::OutStream& out, const char* end) {
  out.len = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(end) - out.buf);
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
