// Fields per second of the record read against std::from_chars (the baseline)
// on the same texts: "%.6f"-style fields, 17-digit fields, short integers,
// subnormal values with 17 digits; record by record, straight in runs as the
// record loop reads them, and with the general scan forced for every field.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>

#include "numtext/record_read.h"

namespace {

constexpr std::int32_t kRecords = 100000;

void put_digits(std::string& s, std::mt19937_64& rng, int n, bool nonzero_first) {
  for (int i = 0; i < n; ++i) {
    unsigned d = static_cast<unsigned>(rng() % 10);
    if (i == 0 && nonzero_first && d == 0) d = 1;
    s.push_back(static_cast<char>('0' + d));
  }
}

// kind 0: "%.6f" style (-1234.567890), 1: 17 significant digits with an
// exponent (-1.2345678901234567e-05), 2: short integers (417), 3: subnormal
// values with 17 significant digits (-2.1165758675791945e-311).
std::string make_text(int kind) {
  std::mt19937_64 rng(static_cast<std::uint64_t>(kind) + 7);
  std::string s;
  for (int r = 0; r < 2 * kRecords; ++r) {
    if (rng() % 2 != 0) s.push_back('-');
    if (kind == 0) {
      put_digits(s, rng, 1 + static_cast<int>(rng() % 4), true);
      s.push_back('.');
      put_digits(s, rng, 6, false);
    } else if (kind == 1) {
      put_digits(s, rng, 1, true);
      s.push_back('.');
      put_digits(s, rng, 16, false);
      s.append(rng() % 2 != 0 ? "e-" : "e+");
      put_digits(s, rng, 2, false);
    } else if (kind == 2) {
      put_digits(s, rng, 1 + static_cast<int>(rng() % 3), true);
    } else {
      put_digits(s, rng, 1, true);
      s.push_back('.');
      put_digits(s, rng, 16, false);
      s.append("e-3");
      s.append(std::to_string(10 + rng() % 13));  // 10^-310 to 10^-322
    }
    s.push_back(r % 2 == 0 ? ' ' : '\n');
  }
  return s;
}

const std::string& text(int kind) {
  static const std::string texts[4] = {make_text(0), make_text(1), make_text(2), make_text(3)};
  return texts[kind];
}

platform::InFile g_in;

void BM_read_record(benchmark::State& state) {
  const std::string& t = text(static_cast<int>(state.range(0)));
  double time = 0, amplitude = 0;
  for (auto _ : state) {
    platform::attach_memory(g_in, reinterpret_cast<const unsigned char*>(t.data()), t.size());
    while (numtext::read_record(g_in, time, amplitude) == 2) {
      benchmark::DoNotOptimize(time);
      benchmark::DoNotOptimize(amplitude);
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * kRecords);
}

// The record loop's way: runs of records read straight into arrays, any
// other record by read_record.
double g_time[kRecords];
double g_amplitude[kRecords];

void BM_read_straight(benchmark::State& state) {
  const std::string& t = text(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    platform::attach_memory(g_in, reinterpret_cast<const unsigned char*>(t.data()), t.size());
    std::int32_t n = 0;
    double sum = 0.0;
    while (n < kRecords) {
      n += numtext::read_straight(g_in, g_time + n, g_amplitude + n, kRecords - n, sum);
      if (n == kRecords || numtext::read_record(g_in, g_time[n], g_amplitude[n]) != 2) break;
      ++n;
    }
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(sum);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * kRecords);
}

// The same reads with every field taken by the general step-by-step scan, the
// path of fields near the end of the buffer and of long fields.
void BM_read_record_general_scan(benchmark::State& state) {
  numtext::testing::force_general_scan = true;
  BM_read_record(state);
  numtext::testing::force_general_scan = false;
}

void BM_from_chars(benchmark::State& state) {
  const std::string& t = text(static_cast<int>(state.range(0)));
  double value = 0;
  for (auto _ : state) {
    const char* p = t.data();
    const char* end = p + t.size();
    while (p != end) {
      while (p != end && (*p == ' ' || *p == '\n')) ++p;
      if (p == end) break;
      auto res = std::from_chars(p, end, value);
      p = res.ptr;
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * kRecords);
}

}  // namespace

BENCHMARK(BM_read_record)->DenseRange(0, 3)->ArgName("fixed6_digits17_shortint_subnormal");
BENCHMARK(BM_read_straight)->DenseRange(0, 3)->ArgName("fixed6_digits17_shortint_subnormal");
BENCHMARK(BM_read_record_general_scan)->DenseRange(0, 3)->ArgName("fixed6_digits17_shortint_subnormal");
BENCHMARK(BM_from_chars)->DenseRange(0, 3)->ArgName("fixed6_digits17_shortint_subnormal");

BENCHMARK_MAIN();
