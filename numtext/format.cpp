// Interim formatting engine: snprintf with the exponent widened to three
// digits and the non-finite markers written by hand.
#include "numtext/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace numtext {
namespace {

int widen_exponent(char* s, int n) {
  char* e = std::strchr(s, 'e');
  if (!e) return n;
  char sign = e[1];
  int mag = std::atoi(e + 2);
  return static_cast<int>(e - s) + std::snprintf(e, 8, "e%c%03d", sign, mag);
}

int real_text(double v, char conv, char* s) {
  if (std::isnan(v) || std::isinf(v)) {
    const char* m = std::isinf(v) ? "1.#INF" : "1.#IND";
    return std::snprintf(s, 32, "%s%s%s", std::signbit(v) ? "-" : "", m,
                         conv == 'e' ? "000e+000" : "");
  }
  if (v == 0.0) v = 0.0;
  int n = std::snprintf(s, 32, conv == 'e' ? "%.7e" : "%.5g", v);
  return widen_exponent(s, n);
}

}  // namespace

int format(platform::OutStream& out, const char* fmt, const Arg* args, int count) {
  int produced = 0;
  int next = 0;
  char piece[64];
  for (const char* p = fmt; *p;) {
    const char* text = piece;
    int n = 0;
    if (*p != '%') {
      const char* q = p;
      while (*q && *q != '%') ++q;
      text = p;
      n = static_cast<int>(q - p);
      p = q;
    } else {
      const char* q = p + 1;
      while (*q && !std::strchr("egds", *q)) ++q;
      const char conv = *q;
      const Arg& a = args[next < count ? next : count - 1];
      ++next;
      if (conv == 's') {
        text = a.text;
        n = static_cast<int>(std::strlen(a.text));
      } else if (conv == 'd') {
        n = std::snprintf(piece, sizeof piece, "%ld", static_cast<long>(a.integer));
      } else {
        char body[32];
        int m = real_text(a.real, conv, body);
        n = std::snprintf(piece, sizeof piece, "%14s", body);
        (void)m;
      }
      p = *q ? q + 1 : q;
    }
    if (!platform::put(out, text, static_cast<std::size_t>(n))) return -1;
    produced += n;
  }
  if (!platform::end_message(out)) return -1;
  return produced;
}

}  // namespace numtext
