// The whole-run baseline on the standard library's converters: the same job
// as plavenor (names from standard input, two columns read, the mean removed,
// one line per record written) with std::from_chars and std::to_chars, in
// plain straightforward code. Its texts are not plavenor's: to_chars writes
// two-digit exponents and rounds the exact value to 8 digits, half to even.
// Built for bench/whole-run only.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kRecords = 2'000'000;
double g_time[kRecords];
double g_amplitude[kRecords];
char g_out[1 << 16];

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int main() {
  char in_name[4096];
  char out_name[4096];
  if (std::scanf("%4095s %4095s", in_name, out_name) != 2) return 1;
  const int in = ::open(in_name, O_RDONLY);
  if (in < 0) return 1;
  std::vector<char> text;
  char block[1 << 16];
  for (ssize_t got; (got = ::read(in, block, sizeof block)) > 0;) text.insert(text.end(), block, block + got);
  const char* p = text.data();
  const char* const end = p + text.size();
  std::size_t count = 0;
  double sum = 0.0;
  while (count < kRecords) {
    while (p != end && is_space(*p)) ++p;
    const auto t = std::from_chars(p, end, g_time[count]);
    if (t.ec != std::errc()) break;
    p = t.ptr;
    while (p != end && is_space(*p)) ++p;
    const auto a = std::from_chars(p, end, g_amplitude[count]);
    if (a.ec == std::errc()) p = a.ptr;
    sum += g_amplitude[count];
    ++count;
  }
  const double mean = sum / static_cast<double>(count);
  std::printf("\n\n total samples = %zu \n\n mean = %14.5g \n", count, mean);
  const int out = ::open(out_name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) return 1;
  std::size_t len = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (sizeof g_out - len < 64) {
      if (::write(out, g_out, len) != static_cast<ssize_t>(len)) return 1;
      len = 0;
    }
    char* q = g_out + len;
    q = std::to_chars(q, q + 32, g_time[k], std::chars_format::scientific, 7).ptr;
    *q++ = ' ';
    q = std::to_chars(q, q + 32, g_amplitude[k] - mean, std::chars_format::scientific, 7).ptr;
    std::memcpy(q, " \r\n", 3);
    len = static_cast<std::size_t>(q + 3 - g_out);
  }
  if (::write(out, g_out, len) != static_cast<ssize_t>(len)) return 1;
  ::close(out);
  return 0;
}
