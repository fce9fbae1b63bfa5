// A program with a stack frame of many pages, built with the project's
// flags: with stack-clash protection its prologue touches the frame page by
// page instead of moving the stack pointer past a guard page in one step.
#include <cstddef>

int main(int argc, char**) {
  volatile char frame[1 << 16];
  frame[static_cast<std::size_t>(argc)] = 1;
  return frame[static_cast<std::size_t>(argc)] - 1;
}
