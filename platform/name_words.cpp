#include "platform/name_words.h"

namespace platform::words {
namespace {

bool is_line_end(unsigned char c) { return c == '\n' || c == '\r'; }

// The name as it is built: bytes beyond the room are counted only.
struct Out {
  char* name;
  std::size_t room;
  std::size_t length;
};

void put(Out& out, unsigned char c) {
  if (out.length < out.room) out.name[out.length] = static_cast<char>(c);
  ++out.length;
}

// What the text's end means where the word is not complete yet.
WordScan cut_short(bool more_may_come) { return {more_may_come ? Scan::kNeedMore : Scan::kPlain, 0, 0}; }

// Escapes that a backslash makes inside double quotes; before any other
// character it stands for itself.
bool escaped_in_double_quotes(unsigned char c) { return c == '"' || c == '\\' || c == '$' || c == '`'; }

enum class Within : unsigned char { kNone, kSingle, kDouble };

WordScan scan_posix(const unsigned char* text, std::size_t size, bool more_may_come, Out& out) {
  Within within = Within::kNone;
  std::size_t i = 0;
  for (;;) {
    if (i == size) {
      if (within == Within::kNone && !more_may_come) return {Scan::kWord, i, out.length};
      return cut_short(more_may_come);
    }
    const unsigned char c = text[i];
    if (within != Within::kNone && is_line_end(c)) return {Scan::kPlain, 0, 0};
    switch (within) {
      case Within::kNone:
        if (is_space(c)) return {Scan::kWord, i, out.length};
        if (c == '\'') {
          within = Within::kSingle;
        } else if (c == '"') {
          within = Within::kDouble;
        } else if (c == '\\') {
          // The next character, whatever it is, stands for itself; a
          // backslash with nothing after it on its line cannot be read so.
          if (i + 1 == size) return cut_short(more_may_come);
          if (is_line_end(text[i + 1])) return {Scan::kPlain, 0, 0};
          put(out, text[++i]);
        } else {
          put(out, c);
        }
        break;
      case Within::kSingle:
        if (c == '\'') {
          within = Within::kNone;
        } else {
          put(out, c);
        }
        break;
      case Within::kDouble:
        if (c == '"') {
          within = Within::kNone;
        } else if (c == '\\') {
          if (i + 1 == size) return cut_short(more_may_come);
          if (escaped_in_double_quotes(text[i + 1])) {
            put(out, text[++i]);
          } else {
            put(out, c);
          }
        } else {
          put(out, c);
        }
        break;
    }
    ++i;
  }
}

WordScan scan_windows(const unsigned char* text, std::size_t size, bool more_may_come, Out& out) {
  bool quoted = false;
  for (std::size_t i = 0;; ++i) {
    if (i == size) {
      if (!quoted && !more_may_come) return {Scan::kWord, i, out.length};
      return cut_short(more_may_come);
    }
    const unsigned char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted && is_line_end(c)) {
      return {Scan::kPlain, 0, 0};
    } else if (!quoted && is_space(c)) {
      return {Scan::kWord, i, out.length};
    } else {
      put(out, c);
    }
  }
}

}  // namespace

bool opens_quote(Rules rules, unsigned char c) {
  return c == '"' || (rules == Rules::kPosix && c == '\'');
}

WordScan scan_word(Rules rules, const unsigned char* text, std::size_t size, bool more_may_come, char* name,
                   std::size_t room) {
  if (size == 0) return cut_short(more_may_come);
  if (!opens_quote(rules, text[0])) return {Scan::kPlain, 0, 0};
  Out out = {name, room, 0};
  return rules == Rules::kPosix ? scan_posix(text, size, more_may_come, out)
                                : scan_windows(text, size, more_may_come, out);
}

}  // namespace platform::words
