# Cross build for 64-bit RISC-V Linux (Debian's riscv64) with Debian's
# g++-riscv64-linux-gnu:
#   cmake -S . -B build-riscv64 --toolchain cmake/riscv64-linux-gnu.cmake
# Programs built here run under qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(triple riscv64-linux-gnu)
set(qemu qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
