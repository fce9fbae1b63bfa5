# Cross build for 32-bit ARM Linux with soft-float (Debian's armel, ARMv5)
# with Debian's g++-arm-linux-gnueabi:
#   cmake -S . -B build-armel --toolchain cmake/arm-linux-gnueabi.cmake
# Programs built here run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(triple arm-linux-gnueabi)
set(qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
