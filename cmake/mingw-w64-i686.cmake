# Cross build for 32-bit Windows, whose doubles are computed by the x87
# unit, with Debian's MinGW-w64 (posix threads, g++-mingw-w64-i686-posix):
#   cmake -S . -B build-win32 --toolchain cmake/mingw-w64-i686.cmake
# Programs built here run under wine (wine32, of Debian's i386 architecture).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(mingw i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/windows-cross.cmake)
