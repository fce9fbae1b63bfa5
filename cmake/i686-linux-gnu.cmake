# Cross build for 32-bit x86 Linux (Debian's i386), whose doubles are
# computed by the x87 unit, with Debian's g++-i686-linux-gnu:
#   cmake -S . -B build-i386 --toolchain cmake/i686-linux-gnu.cmake
# Programs built here run under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-linux-gnu)
set(qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
