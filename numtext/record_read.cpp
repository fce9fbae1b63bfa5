// Interim record read: field syntax by hand, value by strtod.
#include "numtext/record_read.h"

#include <cstdlib>

namespace numtext {
namespace {

int peek(platform::InFile& in) {
  if (in.pos == in.end && !platform::refill(in)) return -1;
  return *in.pos;
}

bool is_space(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

void skip_space(platform::InFile& in) {
  while (is_space(peek(in))) ++in.pos;
}

// 1: stored, 0: not a number, -1: not a number and the input ended.
int field(platform::InFile& in, double& dest) {
  skip_space(in);
  char text[352];
  int len = 0;
  int digits = 0;
  int c = peek(in);
  if (c == '+' || c == '-') { text[len++] = static_cast<char>(c); ++in.pos; }
  const int limit = len + 349;
  auto take = [&](int ch) { text[len++] = static_cast<char>(ch); ++in.pos; };
  while (len < limit && is_digit(c = peek(in))) { take(c); ++digits; }
  if (len < limit && peek(in) == '.') {
    take('.');
    while (len < limit && is_digit(c = peek(in))) { take(c); ++digits; }
  }
  if (digits > 0 && len < limit && ((c = peek(in)) == 'e' || c == 'E')) {
    take(c);
    if (len < limit && ((c = peek(in)) == '+' || c == '-')) take(c);
    while (len < limit && is_digit(c = peek(in))) take(c);
  }
  if (digits == 0) return peek(in) < 0 ? -1 : 0;
  text[len] = '\0';
  dest = std::strtod(text, nullptr);
  return 1;
}

}  // namespace

int read_record(platform::InFile& in, double& time, double& amplitude) {
  int r = field(in, time);
  if (r <= 0) return r;
  if (field(in, amplitude) <= 0) return 1;
  skip_space(in);
  return 2;
}

}  // namespace numtext
