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

# The sysroot's dynamic loader would otherwise look the libraries up in
# this machine's cache of them, which names this machine's own libraries of
# the target's architecture where there are any (32-bit x86 ones, which
# wine brings): a C library of another release than the loader's, with
# which fork() never returns in the child. The loader is told to take
# them from the sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/${triple} -E LD_LIBRARY_PATH=/usr/${triple}/lib)
