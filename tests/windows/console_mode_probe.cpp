// Says what a program that runs after plavenor in the same console finds:
// the console input's mode and code page, as
//   console input mode 0x1f7 code page 437
// or "no console input" when the console input device does not open.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(unsigned long v) {
  const char digits[] = "0123456789abcdef";
  std::string s;
  do {
    s.insert(s.begin(), digits[v % 16]);
    v /= 16;
  } while (v != 0);
  return "0x" + s;
}

}  // namespace

int main() {
  const HANDLE in = ::CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  if (in == INVALID_HANDLE_VALUE || !::GetConsoleMode(in, &mode)) {
    std::fputs("no console input\n", stdout);
    return 1;
  }
  const std::string line =
      "console input mode " + hex(mode) + " code page " + std::to_string(::GetConsoleCP()) + "\n";
  std::fputs(line.c_str(), stdout);
  return 0;
}
