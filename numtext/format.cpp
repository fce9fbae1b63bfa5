#include "numtext/format.h"

#include <cstring>

#include "numtext/digit_record.h"
#include "numtext/real_text.h"

namespace numtext {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits at p, capped at `cap`.
int read_number(const char*& p, int cap) {
  int v = 0;
  while (is_digit(*p)) {
    v = v * 10 + (*p - '0');
    if (v > cap) v = cap;
    ++p;
  }
  return v;
}

// Parses the conversion starting at the "%" at p into `piece`; on return p is
// just past it. A conversion the engine does not know becomes plain text.
void parse_conversion(const char*& p, Piece& piece) {
  const char* const start = p++;
  while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
  const int width = read_number(p, 255);
  int precision = -1;
  if (*p == '.') {
    ++p;
    precision = read_number(p, kMaxPrecision);
  }
  while (*p == 'l' || *p == 'h' || *p == 'L') ++p;
  piece.width = static_cast<unsigned char>(width);
  piece.precision = static_cast<unsigned char>(precision < 0 ? 6 : precision);
  piece.has_line_feed = false;
  piece.fixed = false;
  piece.text = start;
  switch (*p) {
    case 'e': piece.kind = Piece::kExponent; break;
    case 'g': piece.kind = Piece::kGeneral; break;
    case 'd':
    case 'i': piece.kind = Piece::kInteger; break;
    case 's': piece.kind = Piece::kString; break;
    case '%':  // "%%": the "%" alone
      piece.kind = Piece::kText;
      piece.text = p;
      piece.len = 1;
      ++p;
      return;
    default:  // unknown: copied as it stands
      piece.kind = Piece::kText;
      if (*p != '\0') ++p;
      piece.len = static_cast<std::size_t>(p - start);
      return;
  }
  ++p;
  piece.len = static_cast<std::size_t>(p - start);
  piece.fixed = width == 14 && ((piece.kind == Piece::kExponent && precision == 7) ||
                                (piece.kind == Piece::kGeneral && precision == 5));
}

std::size_t integer_text(std::int32_t v, char* out) {
  std::int64_t mag = v;
  std::size_t len = 0;
  if (mag < 0) {
    out[len++] = '-';
    mag = -mag;
  }
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  while (n > 0) out[len++] = digits[--n];
  return len;
}

// A real conversion into `out`, which has room for max(width, kMaxRealText)
// bytes and 16 more. The program's own two conversions take the layouts made
// for them.
std::size_t real_field(const Piece& piece, double v, char* out) {
  if (piece.fixed) return piece.kind == Piece::kExponent ? render_e(v, out) : render_g(v, out);
  DigitRecord r;
  digit_record(v, r);
  return piece.kind == Piece::kExponent ? exponent_text(r, piece.precision, piece.width, out)
                                        : general_text(r, piece.precision, piece.width, out);
}

// Room for the longest field the engine renders itself: a real text aligned
// in at most 255 columns, or an integer; and 16 bytes more for the layouts
// that store whole words.
constexpr std::size_t kWordSlack = 16;
constexpr std::size_t kMaxField = 255 + kMaxRealText + kWordSlack;
constexpr std::size_t kMaxInteger = 11;  // "-2147483648"

// Stands in for an argument the caller did not pass.
constexpr Arg kMissing{Arg::kInt, 0.0, 0, ""};

// Plain text straight into the buffer when it has room, translated there.
bool put_text(platform::OutStream& out, const Piece& piece) {
  const std::size_t need = piece.has_line_feed ? 2 * piece.len : piece.len;
  if (out.failed || out.capacity - out.len < need) {
    return platform::put(out, piece.text, piece.len);
  }
  unsigned char* dst = out.buf + out.len;
  if (!piece.has_line_feed) {
    std::memcpy(dst, piece.text, piece.len);
    out.len += piece.len;
    return true;
  }
  for (std::size_t i = 0; i < piece.len; ++i) {
    if (piece.text[i] == '\n') *dst++ = '\r';
    *dst++ = static_cast<unsigned char>(piece.text[i]);
  }
  out.len = static_cast<std::size_t>(dst - out.buf);
  return true;
}

// Writes the pieces of f, taking arguments from args[next]. Adds the
// characters produced to `produced`. Returns false when a write failed.
bool emit_pieces(platform::OutStream& out, const PreparedFormat& f, const Arg* args, int count,
                 int& next, int& produced) {
  for (int i = 0; i < f.count; ++i) {
    const Piece& piece = f.piece[i];
    if (piece.kind == Piece::kText) {
      if (!put_text(out, piece)) return false;
      produced += static_cast<int>(piece.len);
      continue;
    }
    const Arg& a = next < count ? args[next] : kMissing;
    ++next;
    if (piece.kind == Piece::kString) {
      const char* s = a.text != nullptr ? a.text : "";
      const std::size_t n = std::strlen(s);
      if (!platform::put(out, s, n)) return false;
      produced += static_cast<int>(n);
      continue;
    }
    // Numbers hold no line feed: they go straight into the buffer when it
    // has room.
    const bool direct = !out.failed && out.capacity - out.len >= kMaxField;
    char local[kMaxField];
    char* dst = direct ? reinterpret_cast<char*>(out.buf + out.len) : local;
    const std::size_t n = piece.kind == Piece::kInteger ? integer_text(a.integer, dst)
                                                        : real_field(piece, a.real, dst);
    if (direct) {
      out.len += n;
    } else if (!platform::put(out, local, n)) {
      return false;
    }
    produced += static_cast<int>(n);
  }
  return true;
}

// The whole of f straight into the buffer where it fits_direct: no check of
// room per piece, short text as one copy of its prepared translation, the
// program's own real conversions by their own layouts. Returns the
// characters produced.
int emit_direct(platform::OutStream& out, const PreparedFormat& f, const Arg* args) {
  char* const start = reinterpret_cast<char*>(out.buf + out.len);
  char* dst = start;
  const Arg* a = args;
  const Piece* const end = f.piece + f.count;
  for (const Piece* piece = f.piece; piece != end; ++piece) {
    if (piece->kind == Piece::kText) {
      std::memcpy(dst, piece->short_text, kShortText);
      dst += piece->short_len;
    } else if (piece->fixed) {
      dst += piece->kind == Piece::kExponent ? render_e(a->real, dst) : render_g(a->real, dst);
      ++a;
    } else {
      dst += piece->kind == Piece::kInteger ? integer_text(a->integer, dst) : real_field(*piece, a->real, dst);
      ++a;
    }
  }
  const std::size_t written = static_cast<std::size_t>(dst - start);
  out.len += written;
  // Every character went in as one byte but a line feed, as two.
  return static_cast<int>(written) - f.line_feeds;
}

bool is_exponent_field(const Piece& piece) { return piece.kind == Piece::kExponent && piece.fixed; }

// Fills in what a run of text needs for the direct path.
void finish_text(Piece& piece) {
  piece.has_line_feed = std::memchr(piece.text, '\n', piece.len) != nullptr;
  piece.short_len = 0;
  std::memset(piece.short_text, 0, kShortText);
  std::size_t n = 0;
  for (std::size_t i = 0; i < piece.len; ++i) {
    const std::size_t size = piece.text[i] == '\n' ? 2 : 1;
    if (n + size > kShortText) return;
    if (size == 2) piece.short_text[n++] = '\r';
    piece.short_text[n++] = piece.text[i];
  }
  piece.short_len = static_cast<unsigned char>(n);
}

// The most a piece can put into the buffer on the direct path, 0 if unbounded.
std::size_t direct_bound(const Piece& piece) {
  switch (piece.kind) {
    case Piece::kText: return piece.short_len;
    case Piece::kExponent:
    case Piece::kGeneral: return piece.width > kMaxRealText ? piece.width : kMaxRealText;
    case Piece::kInteger: return kMaxInteger;
    case Piece::kString: return 0;
  }
  return 0;
}

// A format longer than one prepared set of pieces goes on piece set by set
// from `rest`, with emit_pieces' arguments and counts.
bool emit_rest(platform::OutStream& out, const char* rest, const Arg* args, int count, int& next, int& produced) {
  while (*rest != '\0') {
    PreparedFormat more;
    prepare(more, rest);
    if (!emit_pieces(out, more, args, count, next, produced)) return false;
    rest = more.rest;
  }
  return true;
}

}  // namespace

void prepare(PreparedFormat& f, const char* fmt) {
  f.count = 0;
  const char* p = fmt;
  while (*p != '\0' && f.count < kMaxPieces) {
    Piece& piece = f.piece[f.count++];
    if (*p == '%') {
      parse_conversion(p, piece);
      continue;
    }
    const char* q = p;
    while (*q != '\0' && *q != '%') ++q;
    piece.kind = Piece::kText;
    piece.width = 0;
    piece.precision = 0;
    piece.fixed = false;
    piece.text = p;
    piece.len = static_cast<std::size_t>(q - p);
    p = q;
  }
  f.rest = p;
  // The direct path's room: every piece bounded, plus the slack for words
  // stored past the end of the last one.
  bool bounded = *f.rest == '\0';
  f.direct_room = kWordSlack;
  f.conversions = 0;
  f.line_feeds = 0;
  for (int i = 0; i < f.count; ++i) {
    Piece& piece = f.piece[i];
    if (piece.kind == Piece::kText) {
      finish_text(piece);
      for (std::size_t k = 0; k < piece.len; ++k) f.line_feeds += piece.text[k] == '\n' ? 1 : 0;
    } else {
      ++f.conversions;
    }
    const std::size_t bound = direct_bound(piece);
    bounded = bounded && bound != 0;
    f.direct_room += bound;
  }
  f.direct_advance = f.direct_room - kWordSlack;
  if (!bounded) {
    f.direct_room = 0;
    f.direct_advance = 0;
  }
  f.exponent_pair = f.direct_room != 0 && f.count == 4 && is_exponent_field(f.piece[0]) &&
                    f.piece[1].kind == Piece::kText && is_exponent_field(f.piece[2]) &&
                    f.piece[3].kind == Piece::kText;
}

int emit_any(platform::OutStream& out, const PreparedFormat& f, const Arg* args, int count) {
  // Ending the message of a buffered stream is nothing. (The record line's
  // shape that fits went the straight way in emit() already.)
  if (fits_direct(out, f, count)) return emit_direct(out, f, args);
  int next = 0;
  int produced = 0;
  if (!emit_pieces(out, f, args, count, next, produced)) return -1;
  if (*f.rest != '\0' && !emit_rest(out, f.rest, args, count, next, produced)) return -1;
  if (!platform::end_message(out)) return -1;
  return produced;
}

int format(platform::OutStream& out, const char* fmt, const Arg* args, int count) {
  PreparedFormat f;
  prepare(f, fmt);
  return emit(out, f, args, count);
}

}  // namespace numtext
