// The record read " %lf %lf " over the buffered input: white space, two number
// fields, closing white space. A short field well inside the buffer is read in
// one pass; any other field is scanned step by step, converted where it lies
// when it ends inside the buffer, else collected in fixed storage.
#include "numtext/record_read.h"

#include <bit>
#include <cstring>

#include "numtext/common_field.h"
#include "numtext/decimal_to_double.h"
#include "numtext/field_scan.h"
#include "platform/processor/double_arithmetic.h"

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
    // Mostly one blank or line end: the character after it ends the run.
    if (is_space(*p)) {
      while (p != last && is_space(*p)) ++p;
    }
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

// A short field at p (white space skipped) read in one pass, its value stored
// into dest when the first look of the conversion decides it: the position
// after it; else nullptr, dest untouched. Out of line: the straight read
// takes the common shapes without it.
[[gnu::noinline]] const unsigned char* read_sure_value(const unsigned char* p, double& dest) {
  const ShortField f = read_short_field(p);
  if (f.stop == nullptr) return nullptr;
  std::uint64_t bits = 0;
  if (f.w != 0 && !sure_bits(f.w, f.q, bits)) return nullptr;
  dest = with_sign(bits, f.negative);
  return f.stop;
}

// The bits of w * 10^q for the field text [text, stop) where the first look
// does not decide them: the rest of the fast path, else the exact path.
[[gnu::noinline]] std::uint64_t undecided_bits(std::uint64_t w, std::int64_t q, const unsigned char* text,
                                               const unsigned char* stop) {
  std::uint64_t bits = 0;
  if (!fast_after_first_look(w, q, bits)) bits = exact_decimal_bits(text, static_cast<std::size_t>(stop - text));
  return bits;
}

// The field at `start` from its point on, when it has a common shape other
// than the plain one: 8 and more fraction digits or an exponent. i integer
// digits of value `integer` came before the point.
[[gnu::noinline]] const unsigned char* read_value_after_point(const unsigned char* start, const unsigned char* point,
                                                              std::uint64_t integer, int i, double& dest) {
  const CommonField f = common_after_point(point + 1, integer, i);
  if (f.stop == nullptr) return nullptr;  // read_short_field declines it too
  std::uint64_t bits = 0;
  if (f.w != 0 && !sure_bits(f.w, f.q, bits)) bits = undecided_bits(f.w, f.q, start, f.stop);
  dest = with_sign(bits, *start == '-');
  return f.stop;
}

// read_value_after_point with the integer digits, from the sign to the
// point, taken again: the caller need not keep their value and count.
[[gnu::noinline]] const unsigned char* read_value_after_point_again(const unsigned char* start,
                                                                    const unsigned char* point, double& dest) {
  const unsigned char* const digits = start + ((*start == '+') | (*start == '-'));
  std::uint64_t integer = 0;
  for (const unsigned char* d = digits; d != point; ++d) integer = integer * 10 + (*d - 0x30u);
  return read_value_after_point(start, point, integer, static_cast<int>(point - digits), dest);
}

// The field at `start` from its point on when it may have the shape of
// "%.16e" (see sixteen_after_point), else as read_value_after_point reads it,
// `fail` where that declines it.
[[gnu::always_inline]] inline const unsigned char* read_sixteen_value(const unsigned char* start,
                                                                      const unsigned char* point, std::uint64_t integer,
                                                                      std::uint64_t c, double& dest,
                                                                      const unsigned char* fail) {
  const CommonField f = sixteen_after_point(point + 1, integer, c);
  if (f.stop == nullptr) {
    const unsigned char* const stop = read_value_after_point_again(start, point, dest);
    return stop != nullptr ? stop : fail;
  }
  std::uint64_t bits = 0;
  if (f.w != 0) {
    // Beyond the normal range (subnormal values, mostly) the fast path's
    // edge at once; where it is unsure, undecided_bits tries it again
    // before the exact path, a rare repetition that spares a test here.
    const bool normal = f.q >= kNormalQMin && f.q <= kNormalQMax;
    const bool sure = normal ? first_look_bits(f.w, f.q, bits) : fast_detail::edge_bits(f.w, f.q, bits);
    if (!sure) bits = undecided_bits(f.w, f.q, start, f.stop);
  }
  dest = with_sign(bits, *start == '-');
  return f.stop;
}

// A field at p (white space skipped) that is not of a common shape with a
// point: an integer of fewer than 8 digits (a double holds it exactly, its
// bits at once), else as read_sure_value reads it.
[[gnu::noinline]] const unsigned char* read_other_value(const unsigned char* p, double& dest) {
  const unsigned sign_char = *p;
  const ShortInteger f = read_short_integer(p + ((sign_char == '+') | (sign_char == '-')));
  if (f.stop == nullptr) return read_sure_value(p, dest);
  std::uint64_t bits = 0;
  if (f.value != 0) sure_bits(f.value, 0, bits);  // below 10^7 < 2^53: always sure
  dest = with_sign(bits, sign_char == '-');
  return f.stop;
}

// A field at p (white space skipped) as read_sure_value reads it: the plain
// shape here, its value w * 10^-8 (w < 10^15) the plain quotient, exact
// without a look at the rounding; the other common shapes after their point
// by read_value_after_point; any other field by read_other_value. Where
// those decline the field, the answer is `fail` (nullptr, or a place the
// caller stops at anyway, which spares it a test).
static_assert(kPlainScale == -8);
[[gnu::always_inline]] inline const unsigned char* read_common_value(const unsigned char* p, double& dest,
                                                                     const unsigned char* fail) {
  const unsigned sign_char = *p;
  const PlainField f = read_plain_field(p + ((sign_char == '+') | (sign_char == '-')));
  if (f.stop == nullptr) {
    if (f.sixteen) return read_sixteen_value(p, f.point, f.integer, f.word, dest, fail);
    const unsigned char* const stop =
        f.point == nullptr ? read_other_value(p, dest) : read_value_after_point(p, f.point, f.integer, f.i, dest);
    return stop != nullptr ? stop : fail;
  }
  dest = with_sign(std::bit_cast<std::uint64_t>(plain_quotient(f.w)), sign_char == '-');
  return f.stop;
}

}  // namespace

namespace testing {

bool force_general_scan = false;

}  // namespace testing

int read_field(platform::InFile& in, double& dest) { return read_field_here(in, dest); }

// Records read straight, one after another: each of them two short fields
// with the white space around them, all well inside the buffer (unless a
// test switch asks for another path), their values decided by the first
// look or, for the common shapes, by the rest of the fast path or the exact
// one out of line. Stops in front of any other record, which read_record
// then reads step by step from its start; the time value that the straight
// read may have stored for it is then stored again, the same. The closing white space of
// the last record read may stop at the last place of the straight read, where
// the next read goes on with it as its leading white space. Each amplitude
// is added to `sum` as it is stored, record after record.
std::int32_t read_straight(platform::InFile& in, double* time, double* amplitude, std::int32_t most, double& sum) {
  const unsigned char* p = in.pos;
  if (in.end - p <= kShortFieldReach || testing::force_general_scan || testing::force_exact) return 0;
  // The last place where a short field may begin.
  const unsigned char* const last = in.end - kShortFieldReach;
  p = skip_space_upto(p, last);
  double* t = time;
  double* a = amplitude;
  double* const t_end = time + most;
  double s = sum;
  while (t != t_end && p < last) {
    // p is at the record's first character that is not white space.
    // A time field that ends at `last` or beyond leaves no room for the
    // amplitude: the straight read stops there as where the field is declined.
    const unsigned char* q = read_common_value(p, *t, last);
    if (q >= last) break;
    q = skip_space_upto(q, last);
    q = read_common_value(q, *a, nullptr);
    if (q == nullptr) break;
    s = platform::sum(s, *a);
    // Closing white space: mostly one line end before the next record.
    p = q < last ? skip_space_upto(q, last) : q;
    ++t;
    ++a;
  }
  in.pos = p;
  sum = s;
  return static_cast<std::int32_t>(t - time);
}

// One record straight when it can be, else step by step; the closing white
// space is then taken whole, into the next block if need be.
int read_record(platform::InFile& in, double& time, double& amplitude) {
  double sum = 0.0;  // not wanted here
  if (read_straight(in, &time, &amplitude, 1, sum) == 0) return read_record_carefully(in, time, amplitude);
  if (in.end - in.pos <= kShortFieldReach) skip_space(in);
  return 2;
}

}  // namespace numtext
