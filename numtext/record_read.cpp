// The record read " %lf %lf " over the buffered input: white space, two number
// fields, closing white space. A short field well inside the buffer is read in
// one pass; any other field is scanned step by step, converted where it lies
// when it ends inside the buffer, else collected in fixed storage.
#include "numtext/record_read.h"

#include <cstring>

#include "numtext/decimal_to_double.h"
#include "numtext/field_scan.h"

namespace numtext {
namespace {

// The characters of a field that crosses a block boundary: sign and 349 more.
unsigned char g_field_store[kFieldLimit + 1];

// White space: tab, line feed, vertical tab, form feed, carriage return, blank.
struct SpaceTable {
  bool of[256];
};
constexpr SpaceTable make_space_table() {
  SpaceTable t{};
  for (int c = 0x09; c <= 0x0D; ++c) t.of[c] = true;
  t.of[0x20] = true;  // blank
  return t;
}
constexpr SpaceTable kSpace = make_space_table();

inline bool is_space(unsigned char c) { return kSpace.of[c]; }

// Skips white space; false when the input ended.
bool skip_space(platform::InFile& in) {
  for (;;) {
    const unsigned char* p = in.pos;
    while (p != in.end && is_space(*p)) ++p;
    in.pos = p;
    if (p != in.end) return true;
    if (!platform::refill(in)) return false;
  }
}

// Any field, scanned step by step (white space already skipped) and, once it
// crosses into the next block, collected in fixed storage.
int read_field_general(platform::InFile& in, double& dest) {
  FieldScan s;
  scan_begin(s);
  const unsigned char* start = in.pos;
  const unsigned char* p = scan_field(s, start, in.end);
  in.pos = p;
  if (s.phase == kPhaseDone) {
    if (s.digits == 0) return 0;
    dest = field_value(s, start, static_cast<std::size_t>(p - start));
    return 1;
  }
  std::size_t len = static_cast<std::size_t>(p - start);
  std::memcpy(g_field_store, start, len);
  while (s.phase != kPhaseDone && platform::refill(in)) {
    const unsigned char* from = in.pos;
    p = scan_field(s, from, in.end);
    std::size_t n = static_cast<std::size_t>(p - from);
    std::memcpy(g_field_store + len, from, n);
    len += n;
    in.pos = p;
  }
  if (s.digits == 0) return s.phase == kPhaseDone ? 0 : -1;
  dest = field_value(s, g_field_store, len);
  return 1;
}

// White space from p on, up to `last` at most (p != last): mostly none, or
// one blank or line end.
[[gnu::always_inline]] inline const unsigned char* skip_space_upto(const unsigned char* p,
                                                                    const unsigned char* last) {
  if (is_space(*p)) {
    ++p;  // now p <= last, inside the buffer
    while (is_space(*p) && p != last) ++p;
  }
  return p;
}

// The field read: short fields well inside the buffer in one pass, all
// others by the general scan.
[[gnu::always_inline]] inline int read_field_here(platform::InFile& in, double& dest) {
  if (in.end - in.pos > kShortFieldReach && !testing::force_general_scan) {
    // White space up to the last place where a short field may begin.
    const unsigned char* const start = skip_space_upto(in.pos, in.end - kShortFieldReach);
    const ShortField f = read_short_field(start);
    if (f.stop != nullptr) {
      in.pos = f.stop;
      dest = short_field_value(f, start);
      return 1;
    }
    in.pos = start;
  }
  if (!skip_space(in)) return -1;
  return read_field_general(in, dest);
}

// The record read step by step: each field by the one-pass read where it
// fits, else by the general scan.
[[gnu::noinline]] int read_record_carefully(platform::InFile& in, double& time, double& amplitude) {
  const int r = read_field_here(in, time);
  if (r <= 0) return r;
  if (read_field_here(in, amplitude) <= 0) return 1;
  skip_space(in);
  return 2;
}

// The closing white space that reaches the last place of the straight read.
[[gnu::noinline]] int skip_closing_space(platform::InFile& in) {
  skip_space(in);
  return 2;
}

// A short field at p (white space skipped) read in one pass, its value stored
// into dest when the first look of the conversion decides it: the position
// after it; else nullptr, dest untouched.
[[gnu::always_inline]] inline const unsigned char* read_sure_value(const unsigned char* p, double& dest) {
  const ShortField f = read_short_field(p);
  if (f.stop == nullptr) return nullptr;
  std::uint64_t bits = 0;
  if (f.w != 0 && !sure_bits(f.w, f.q, bits)) return nullptr;
  dest = with_sign(bits, f.negative);
  return f.stop;
}

}  // namespace

namespace testing {

bool force_general_scan = false;

}  // namespace testing

int read_field(platform::InFile& in, double& dest) { return read_field_here(in, dest); }

// The common record, two short fields whose values the first look decides
// and the white space around them, all well inside the buffer, is read
// straight through, with no call but in tail position (unless a test switch
// asks for another path). Any other record is read again from its start,
// step by step; the time value that the straight read may have stored is
// then stored again, the same.
int read_record(platform::InFile& in, double& time, double& amplitude) {
  const unsigned char* p = in.pos;
  if (in.end - p <= kShortFieldReach || testing::force_general_scan || testing::force_exact) {
    return read_record_carefully(in, time, amplitude);
  }
  // The last place where a short field may begin.
  const unsigned char* const last = in.end - kShortFieldReach;
  p = skip_space_upto(p, last);
  p = read_sure_value(p, time);
  if (p == nullptr || p >= last) return read_record_carefully(in, time, amplitude);
  p = skip_space_upto(p, last);
  p = read_sure_value(p, amplitude);
  if (p == nullptr) return read_record_carefully(in, time, amplitude);
  // Closing white space: mostly one line end before the next record.
  if (p < last) p = skip_space_upto(p, last);
  in.pos = p;
  if (p >= last) return skip_closing_space(in);
  return 2;
}

}  // namespace numtext
