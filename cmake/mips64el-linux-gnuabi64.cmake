# Cross build for 64-bit little-endian MIPS Linux (Debian's mips64el) with
# Debian's g++-mips64el-linux-gnuabi64:
#   cmake -S . -B build-mips64el --toolchain cmake/mips64el-linux-gnuabi64.cmake
# Programs built here run under qemu-mips64el.
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(triple mips64el-linux-gnuabi64)
set(qemu qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
