/*
 * Converts between UTF-8 and UTF-16 by hand; next_sequence checks one UTF-8 sequence and yields
 * its code point, and the checker, the tail finder and the decoder all walk bytes through it, so
 * they agree on what is well-formed.
 */
#include "platform/windows/utf_text.h"

namespace platform::utf {
namespace {

constexpr long kCut = -1;      // the sequence is well-formed so far, but the bytes end inside it
constexpr long kInvalid = -2;  // no well-formed sequence starts here

struct Sequence {
  long length;  // 1 to 4, or kCut or kInvalid
  char32_t code;
};

// The well-formed sequence at p: the lead byte sets the length and the
// range of the second byte (which excludes overlong forms, the surrogates
// and code points above U+10FFFF); later bytes are 0x80 to 0xBF.
Sequence next_sequence(const unsigned char* p, std::size_t left) {
  const unsigned char lead = p[0];
  if (lead < 0x80) return Sequence{1, lead};
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;
  char32_t code;
  // Leads 0x80 to 0xC1 and above 0xF4 fall to kInvalid; 0xC0 and 0xC1 could only start overlong
  // two-byte forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    // For example ED A0 80 would spell U+D800, a surrogate, so it fails at its second byte.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return Sequence{kInvalid, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    // left is the count of bytes from p, so reaching it means the input ends inside a sequence
    // whose earlier bytes were in range.
    if (i == left) return Sequence{kCut, 0};
    const unsigned char c = p[i];
    if (c < low || c > high) return Sequence{kInvalid, 0};
    low = 0x80;
    high = 0xBF;
    code = (code << 6) | (c & 0x3Fu);
  }
  return Sequence{static_cast<long>(length), code};
}

void put_byte(char* out, std::size_t& n, char32_t v) { out[n++] = static_cast<char>(static_cast<unsigned char>(v)); }

}  // namespace

bool is_utf8_beyond_ascii(const char* bytes, std::size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  bool beyond = false;
  for (std::size_t i = 0; i < size;) {
    const Sequence s = next_sequence(p + i, size - i);
    if (s.length < 0) return false;
    if (s.length > 1) beyond = true;
    i += static_cast<std::size_t>(s.length);
  }
  return beyond;
}

std::size_t cut_utf8_tail(const char* bytes, std::size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  // A cut sequence starts at one of the last three bytes.
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    // Each candidate sees only the bytes after it, so only a sequence running past the end reads
    // as cut; for a tail E2 82, back 1 finds 82 invalid and back 2 finds kCut, returning 2.
    const Sequence s = next_sequence(p + size - back, back);
    if (s.length == kCut) return back;
  }
  return 0;
}

std::size_t utf8_to_utf16(const char* bytes, std::size_t size, char16_t* out, std::size_t capacity) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t n = 0;
  for (std::size_t i = 0; i < size;) {
    const Sequence s = next_sequence(p + i, size - i);
    // A malformed or cut sequence anywhere fails the whole call, even after units were written.
    if (s.length < 0) return kNotDecoded;
    i += static_cast<std::size_t>(s.length);
    // U+1F600 gives v 0xF600, hence units 0xD83D and 0xDE00.
    if (s.code < 0x10000) {
      if (n + 1 > capacity) return kNotDecoded;
      out[n++] = static_cast<char16_t>(s.code);
    } else {
      if (n + 2 > capacity) return kNotDecoded;
      const char32_t v = s.code - 0x10000;
      out[n++] = static_cast<char16_t>(0xD800 + (v >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    }
  }
  return n;
}

std::size_t utf16_to_utf8(const char16_t* units, std::size_t size, char* out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < size; ++i) {
    char32_t code = units[i];
    // A leading surrogate joins only a directly following trailing one; a lone half becomes
    // U+FFFD, written as three bytes.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < size && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      put_byte(out, n, code);
    } else if (code < 0x800) {
      put_byte(out, n, 0xC0 | (code >> 6));
      put_byte(out, n, 0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      put_byte(out, n, 0xE0 | (code >> 12));
      put_byte(out, n, 0x80 | ((code >> 6) & 0x3F));
      put_byte(out, n, 0x80 | (code & 0x3F));
    } else {
      put_byte(out, n, 0xF0 | (code >> 18));
      put_byte(out, n, 0x80 | ((code >> 12) & 0x3F));
      put_byte(out, n, 0x80 | ((code >> 6) & 0x3F));
      put_byte(out, n, 0x80 | (code & 0x3F));
    }
  }
  return n;
}

}  // namespace platform::utf
