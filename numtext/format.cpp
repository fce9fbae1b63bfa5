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
      piece.has_line_feed = std::memchr(start, '\n', piece.len) != nullptr;
      return;
  }
  ++p;
  piece.len = static_cast<std::size_t>(p - start);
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

std::size_t real_field(const Piece& piece, double v, char* out) {
  DigitRecord r;
  digit_record(v, r);
  return piece.kind == Piece::kExponent ? exponent_text(r, piece.precision, piece.width, out)
                                        : general_text(r, piece.precision, piece.width, out);
}

// Room for the longest field the engine renders itself: a real text aligned
// in at most 255 columns, or an integer.
constexpr std::size_t kMaxField = 255 + kMaxRealText;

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
  static constexpr Arg kMissing{Arg::kInt, 0.0, 0, ""};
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
    piece.text = p;
    piece.len = static_cast<std::size_t>(q - p);
    piece.has_line_feed = std::memchr(p, '\n', piece.len) != nullptr;
    p = q;
  }
  f.rest = p;
}

int emit(platform::OutStream& out, const PreparedFormat& f, const Arg* args, int count) {
  int next = 0;
  int produced = 0;
  if (!emit_pieces(out, f, args, count, next, produced)) return -1;
  // A format longer than one prepared set of pieces goes on piece set by set.
  for (const char* rest = f.rest; *rest != '\0';) {
    PreparedFormat more;
    prepare(more, rest);
    if (!emit_pieces(out, more, args, count, next, produced)) return -1;
    rest = more.rest;
  }
  if (!platform::end_message(out)) return -1;
  return produced;
}

int format(platform::OutStream& out, const char* fmt, const Arg* args, int count) {
  PreparedFormat f;
  prepare(f, fmt);
  return emit(out, f, args, count);
}

}  // namespace numtext
