// Serves one reader through a Windows named pipe, then closes its end:
//   pipe_writer NAME LINE...
// makes \\.\pipe\NAME, says "ready", sends each LINE with a line feed to the
// first program that opens the pipe, waits until it has read them all,
// closes the pipe and says "done".
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: pipe_writer NAME LINE...\n", stderr);
    return 2;
  }
  const std::string name = std::string("\\\\.\\pipe\\") + argv[1];
  const HANDLE pipe = ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                         4096, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    std::fputs("the pipe was not made\n", stdout);
    return 1;
  }
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
  if (!::ConnectNamedPipe(pipe, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) {
    std::fputs("no reader came\n", stdout);
    return 1;
  }
  std::string text;
  for (int i = 2; i < argc; ++i) text += std::string(argv[i]) + "\n";
  DWORD written = 0;
  const bool sent = ::WriteFile(pipe, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
  ::FlushFileBuffers(pipe);  // until the reader has taken everything
  ::CloseHandle(pipe);
  std::fputs(sent ? "done\n" : "not sent\n", stdout);
  return sent ? 0 : 1;
}
