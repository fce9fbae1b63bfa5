// A Windows named pipe as the input: the data its writer sent, then the end
// of the data once the writer has closed its end, not a failed read.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/system_io.h"

namespace {

namespace sys = platform::sys;

TEST(NamedPipeInput, AWriterThatClosesEndsTheData) {
  const std::string name = "\\\\.\\pipe\\plavenor-test-" + std::to_string(::GetCurrentProcessId());
  const HANDLE writer = ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                           4096, 4096, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  const sys::Handle in = sys::open_for_reading(name.c_str());
  ASSERT_NE(in, sys::kNoHandle);
  // The reader is already there: the pipe reports it as connected.
  if (!::ConnectNamedPipe(writer, nullptr)) {
    ASSERT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PIPE_CONNECTED));
  }
  const char data[] = "0 1\n1 3\n";
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(writer, data, sizeof data - 1, &written, nullptr));
  ASSERT_EQ(written, sizeof data - 1);
  ::CloseHandle(writer);

  std::string got;
  char buf[64];
  std::ptrdiff_t n;
  while ((n = sys::read_some(in, buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(got, data);
  sys::close(in);
}

}  // namespace
