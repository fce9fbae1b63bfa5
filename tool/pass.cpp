#include "tool/pass.h"

#include "numtext/format.h"
#include "numtext/record_read.h"
#include "platform/processor/double_arithmetic.h"
#include "platform/processor/indefinite_nan.h"
#include "tool/dialogue.h"
#include "tool/sample_store.h"

namespace tool {
namespace {

numtext::PreparedFormat g_record_line;

// An output amplitude: the stored one less the mean, formed for its line
// only. An infinite mean less the same infinity makes a NaN.
inline double less_mean(double amplitude, double mean) {
  return platform::settled(platform::difference(amplitude, mean));
}

}  // namespace

bool run_pass(platform::InFile& in, const char* in_name, platform::OutStream& out,
              platform::OutStream& console, PassResult& result) {
  std::int32_t index = 0;
  double sum = 0.0;
  bool store_full = false;
  bool ended = false;
  while (!ended) {
    const StoreRun run = run_at(index, INT32_MAX - index);
    if (run.length == 0) {
      // The first record past the entries that exist: read it before taking
      // memory for it, so that an input that ends here allocates nothing.
      double time = 0.0;
      double amplitude = 0.0;
      if (numtext::read_record(in, time, amplitude) <= 0) break;
      if (!grow_for(index)) {
        store_full = true;
        break;
      }
      time_at(index) = time;
      amplitude_at(index) = amplitude;
      sum = platform::sum(sum, amplitude);
      ++index;
      continue;
    }
    // Records into entries side by side: as many as are read straight at a
    // time, then one the general way.
    std::int32_t n = 0;
    while (n < run.length) {
      n += numtext::read_straight(in, run.time + n, run.amplitude + n, run.length - n, sum);
      if (n == run.length) break;
      if (numtext::read_record(in, run.time[n], run.amplitude[n]) <= 0) {
        ended = true;
        break;
      }
      sum = platform::sum(sum, run.amplitude[n]);  // +0.0 when the record held only its time
      ++n;
    }
    index += n;
  }
  const std::int32_t count = index;
  // An infinity added to its opposite leaves a NaN in the sum, which every
  // later addition passes on; no record at all makes the mean 0 / 0. Both
  // are settled here once, each output amplitude as it is formed.
  sum = platform::settled(sum);
  const double mean = platform::settled(platform::quotient(sum, count));

  if (store_full) numtext::format(console, text::kStoreFull, {numtext::int_arg(count)});
  if (in.read_error) numtext::format(console, text::kReadFailed, {numtext::text_arg(in_name)});
  numtext::format(console, text::kTotal, {numtext::int_arg(count)});
  numtext::format(console, text::kMean, {numtext::real_arg(mean)});

  // The record line's format is taken apart once, not once per record. The
  // lines go out run by run: entries side by side in one array, and lines
  // that the output buffer takes straight without a check of room each.
  numtext::prepare(g_record_line, text::kRecordLine);
  const numtext::PairLine line = numtext::pair_line(g_record_line);
  bool writing = true;
  for (std::int32_t k = 0; k < count && writing;) {
    const StoreRun run = run_at(k, count - k);
    for (std::int32_t i = 0; i < run.length;) {
      const std::int32_t lines = numtext::straight_lines(out, g_record_line, run.length - i);
      if (lines == 0) {  // at the buffer's end, or a stream that takes no line straight
        const numtext::Arg fields[] = {numtext::real_arg(run.time[i]),
                                       numtext::real_arg(less_mean(run.amplitude[i], mean))};
        if (numtext::emit(out, g_record_line, fields, 2) < 0) {  // writing stops at a failure
          writing = false;
          break;
        }
        ++i;
        continue;
      }
      char* dst = numtext::straight_start(out);
      const std::int32_t end = i + lines;
      if (line.own_texts) {  // the texts as constants
        for (; i < end; ++i) dst = numtext::put_own_line(dst, run.time[i], less_mean(run.amplitude[i], mean));
      } else {
        for (; i < end; ++i) dst = numtext::put_pair_line(dst, line, run.time[i], less_mean(run.amplitude[i], mean));
      }
      numtext::straight_end(out, dst);
    }
    k += run.length;
  }
  result = PassResult{count, sum, mean};
  return platform::flush(out);
}

}  // namespace tool
