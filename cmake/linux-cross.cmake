# What the Linux cross toolchain files share: a Linux target, Debian's cross
# compilers named by the target's triple (which the including file sets in
# `triple`), libraries and headers from the cross sysroot /usr/<triple>,
# and the programs built run under qemu-user (`qemu`, the including file's
# emulator) with that sysroot's libraries, so that CTest runs the tests as
# it does natively.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/${triple})
