// Conversions per second of "%14.7e" and "%14.5g" next to std::to_chars
// (scientific 7, general 5) on the same doubles (typical, random bit
// patterns, subnormals), and the whole record line through the prepared
// format, one by one and in straight runs as the output loop writes them.
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <vector>

#include "numtext/digit_record.h"
#include "numtext/format.h"
#include "numtext/real_text.h"

namespace {

constexpr std::size_t kValues = 4096;

// Time histories: values of a few units to a few thousand, both signs.
const std::vector<double>& typical() {
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> u(-5000.0, 5000.0);
    std::vector<double> out(kValues);
    for (double& d : out) d = u(rng);
    return out;
  }();
  return v;
}

const std::vector<double>& bit_patterns() {
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(2);
    std::vector<double> out;
    while (out.size() < kValues) {
      const double d = std::bit_cast<double>(rng());
      if (std::isfinite(d)) out.push_back(d);
    }
    return out;
  }();
  return v;
}

// Subnormal values, both signs.
const std::vector<double>& subnormals() {
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(3);
    std::vector<double> out;
    while (out.size() < kValues) {
      const double d = std::bit_cast<double>(rng() & 0x800fffffffffffffu);
      if (d != 0.0) out.push_back(d);
    }
    return out;
  }();
  return v;
}

const std::vector<double>& values(int which) {
  return which == 0 ? typical() : which == 1 ? bit_patterns() : subnormals();
}

// One conversion per iteration over the chosen doubles.
template <typename Convert>
void convert_loop(benchmark::State& state, Convert convert) {
  const auto& v = values(static_cast<int>(state.range(0)));
  char buf[32];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(convert(v[i++ % kValues], buf));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_render_e(benchmark::State& state) { convert_loop(state, numtext::render_e); }
void BM_render_g(benchmark::State& state) { convert_loop(state, numtext::render_g); }

void BM_to_chars_scientific_7(benchmark::State& state) {
  convert_loop(state, [](double d, char* buf) {
    return std::to_chars(buf, buf + 32, d, std::chars_format::scientific, 7).ptr - buf;
  });
}

void BM_to_chars_general_5(benchmark::State& state) {
  convert_loop(state, [](double d, char* buf) {
    return std::to_chars(buf, buf + 32, d, std::chars_format::general, 5).ptr - buf;
  });
}

template <typename Record>
void record_loop(benchmark::State& state, Record record) {
  const auto& v = values(static_cast<int>(state.range(0)));
  numtext::DigitRecord r;
  std::size_t i = 0;
  for (auto _ : state) {
    record(v[i++ % kValues], r);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_digit_record(benchmark::State& state) { record_loop(state, numtext::digit_record); }
void BM_digit_record_exact(benchmark::State& state) { record_loop(state, numtext::digit_record_exact); }

// The line benchmarks' stream on /dev/null, and their record line: false
// (the benchmark skipped) without the stream.
bool open_line_output(benchmark::State& state, platform::OutStream& out, numtext::PreparedFormat& line) {
  if (!platform::open_output(out, "/dev/null")) {
    state.SkipWithError("no /dev/null");
    return false;
  }
  numtext::prepare(line, "%14.7e %14.7e \n");
  return true;
}

// Record i's line through emit(): time i * 0.001, a typical amplitude.
int emit_record(platform::OutStream& out, const numtext::PreparedFormat& line, std::size_t i) {
  const numtext::Arg fields[] = {numtext::real_arg(static_cast<double>(i) * 0.001),
                                 numtext::real_arg(typical()[i % kValues])};
  return numtext::emit(out, line, fields, 2);
}

// The output loop's line, two fields, into a stream on /dev/null.
void BM_record_line(benchmark::State& state) {
  platform::OutStream out;
  numtext::PreparedFormat line;
  if (!open_line_output(state, out, line)) return;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(emit_record(out, line, i++));
  platform::flush(out);
  platform::close_output(out);
  state.SetItemsProcessed(state.iterations());
}

// The output loop's way: runs of lines straight into the buffer through a
// cursor, a line the general way where the buffer has no room for a run.
void BM_record_lines_straight(benchmark::State& state) {
  const auto& v = typical();
  platform::OutStream out;
  numtext::PreparedFormat line;
  if (!open_line_output(state, out, line)) return;
  const numtext::PairLine shape = numtext::pair_line(line);
  constexpr std::int32_t kBatch = 1024;
  std::size_t i = 0;
  for (auto _ : state) {
    for (std::int32_t k = 0; k < kBatch;) {
      const std::int32_t lines = numtext::straight_lines(out, line, kBatch - k);
      if (lines == 0) {
        emit_record(out, line, i++);
        ++k;
        continue;
      }
      char* dst = numtext::straight_start(out);
      for (const std::int32_t end = k + lines; k < end; ++k, ++i) {
        dst = numtext::put_pair_line(dst, shape, static_cast<double>(i) * 0.001, v[i % kValues]);
      }
      numtext::straight_end(out, dst);
    }
  }
  platform::flush(out);
  platform::close_output(out);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// Baseline for the line: the same bytes' worth of plain text, unformatted.
void BM_raw_line(benchmark::State& state) {
  platform::OutStream out;
  if (!platform::open_output(out, "/dev/null")) {
    state.SkipWithError("no /dev/null");
    return;
  }
  static const char kLine[] = "1.2345678e+001 -1.2345678e+001 \n";
  for (auto _ : state) benchmark::DoNotOptimize(platform::put(out, kLine, sizeof kLine - 1));
  platform::flush(out);
  platform::close_output(out);
  state.SetItemsProcessed(state.iterations());
}

// Argument 0: typical magnitudes; 1: random bit patterns; 2: subnormals.
BENCHMARK(BM_render_e)->DenseRange(0, 2);
BENCHMARK(BM_to_chars_scientific_7)->DenseRange(0, 2);
BENCHMARK(BM_render_g)->DenseRange(0, 2);
BENCHMARK(BM_to_chars_general_5)->DenseRange(0, 2);
BENCHMARK(BM_digit_record)->DenseRange(0, 2);
BENCHMARK(BM_digit_record_exact)->DenseRange(0, 2);
BENCHMARK(BM_record_line);
BENCHMARK(BM_record_lines_straight);
BENCHMARK(BM_raw_line);

}  // namespace

BENCHMARK_MAIN();
