// Feeds any bytes to the name reader as its standard input, from a pipe or
// from a terminal, under either system's word rules. The names read must be
// the same whether the bytes arrive in one piece (from a pipe all that is
// there, from a terminal a line at a time) or in random pieces, as a slow
// writer or a terminal's Ctrl-D gives them; each name read is zero-ended at
// its length, and no read goes outside its storage. The program reads two
// names; here up to sixteen are read, so that each input puts more of them
// where a block or the reader's buffer ends.
//
// The reader is compiled in here, so that its state can be set back before
// each reading; it reads through this file's own system functions.
//
// The fuzzer's bytes: the first chooses the source and the rules, the
// second how the pieces are cut; the rest makes the input. Most bytes stand
// for themselves; those from 0xF0 up are shorthands, so that a few bytes
// reach the lengths where names meet the ends of blocks and of the buffer:
//   0xF0 b      the byte b (0xF0 to 0xFF themselves, say)
//   0xF1 n b    the byte b, length(n) times
//   0xF2 n q    q, length(n) letters, q: a quoted name when q is a quote
//   0xF8 + k    a name in double quotes of as many letters as the edge k,
//               and a blank
// Any other, and an incomplete one at the end, stands for its bytes.
#include "platform/console_in.cpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

constexpr std::size_t kBuffer = sizeof(platform::StdIn::buf);
constexpr std::size_t kMaxInput = 4 * kBuffer;
constexpr int kCuts = 16;

// Lengths at the reader's edges: the longest name, a block, twice each, its
// buffer and more; and a short one.
constexpr std::size_t kEdges[8] = {16, 512, platform::kNameMax, platform::kBlock, 2 * platform::kNameMax,
                                   2 * platform::kBlock, kBuffer, kBuffer + platform::kBlock};

// 16 below to 15 above the edge that n's top three bits choose, by its low
// five bits.
std::size_t length(std::uint8_t n) { return kEdges[n >> 5] + (n & 31u) - 16; }

struct Source {
  unsigned char bytes[kMaxInput];
  std::size_t size;
  std::size_t pos;
  bool terminal;
  bool windows_rules;
  bool in_pieces;
  std::size_t cuts[kCuts + 1];  // in pieces: where they end, in order, and then no more
  int next_cut;
};

Source g_source;

// The names of a reading in one piece, and of one in pieces.
constexpr int kNames = 16;
platform::Name g_names[2][kNames];

void check(bool ok) {
  if (!ok) std::abort();
}

void put(unsigned char byte, std::size_t count) {
  if (count > kMaxInput - g_source.size) count = kMaxInput - g_source.size;
  std::memset(g_source.bytes + g_source.size, byte, count);
  g_source.size += count;
}

void make_input(const std::uint8_t* data, std::size_t size) {
  g_source.size = 0;
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t op = data[i];
    if (op == 0xF0 && i + 1 < size) {
      put(data[i + 1], 1);
      i += 2;
    } else if (op == 0xF1 && i + 2 < size) {
      put(data[i + 2], length(data[i + 1]));
      i += 3;
    } else if (op == 0xF2 && i + 2 < size) {
      put(data[i + 2], 1);
      put('n', length(data[i + 1]));
      put(data[i + 2], 1);
      i += 3;
    } else if (op >= 0xF8) {
      put('"', 1);
      put('n', kEdges[op - 0xF8]);
      put('"', 1);
      put(' ', 1);
      i += 1;
    } else {
      put(op, 1);
      i += 1;
    }
  }
}

// Cuts the input into pieces at random places: a short input into pieces
// of a few bytes, a long one into some longer ones (the reader looks a
// quoted name over again from its start after each piece).
void cut_into_pieces(std::uint32_t seed) {
  std::minstd_rand random(seed);
  for (std::size_t& cut : g_source.cuts) cut = 1 + random() % (g_source.size + 1);
  std::sort(g_source.cuts, g_source.cuts + kCuts);
  g_source.cuts[kCuts] = SIZE_MAX;
  g_source.next_cut = 0;
}

// Reads the names as the program does, each into a name that held other
// bytes before.
void read_names(platform::Name (&names)[kNames], bool in_pieces, std::uint32_t seed) {
  platform::g_in = platform::StdIn{};
  g_source.pos = 0;
  g_source.in_pieces = in_pieces;
  if (in_pieces) cut_into_pieces(seed);
  for (platform::Name& name : names) {
    std::memset(name.text, 0xAA, sizeof name.text);
    name.text[0] = '\0';
    name.length = 0;
    platform::read_name(name);
    check(name.text[name.length < platform::kNameMax ? name.length : platform::kNameMax] == '\0');
  }
}

bool same(const platform::Name& a, const platform::Name& b) {
  const std::size_t stored = a.length < platform::kNameMax ? a.length : platform::kNameMax;
  return a.length == b.length && std::memcmp(a.text, b.text, stored) == 0;
}

}  // namespace

namespace platform::sys {

Handle standard_input() { return 0; }
bool is_console(Handle h) { return h == 0 && g_source.terminal; }

std::ptrdiff_t read_some(Handle h, void* buf, std::size_t size) {
  check(h == 0 && size > 0);
  const unsigned char* const at = g_source.bytes + g_source.pos;
  std::size_t n = g_source.size - g_source.pos;
  if (g_source.terminal) {
    const void* lf = std::memchr(at, '\n', n);
    if (lf != nullptr) n = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - at) + 1;
  }
  if (g_source.in_pieces) {
    while (g_source.cuts[g_source.next_cut] <= g_source.pos) ++g_source.next_cut;
    if (n > g_source.cuts[g_source.next_cut] - g_source.pos) n = g_source.cuts[g_source.next_cut] - g_source.pos;
  }
  if (n > size) n = size;
  std::memcpy(buf, at, n);
  g_source.pos += n;
  return static_cast<std::ptrdiff_t>(n);
}

}  // namespace platform::sys

namespace platform::words {

Rules system_rules() { return g_source.windows_rules ? Rules::kWindows : Rules::kPosix; }

}  // namespace platform::words

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  g_source.terminal = (data[0] & 1) != 0;
  g_source.windows_rules = (data[0] & 2) != 0;
  make_input(data + 2, size - 2);
  read_names(g_names[0], false, 0);
  read_names(g_names[1], true, data[1] + 1u);
  for (int i = 0; i < kNames; ++i) check(same(g_names[0][i], g_names[1][i]));
  return 0;
}
