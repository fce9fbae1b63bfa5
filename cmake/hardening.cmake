# The protections a Linux distribution builds its programs with, on by
# default in every build type, with GCC and clang, native or cross:
# fortified libc calls, a stack protector, stack-clash probes, control-flow
# protection (x86-64 only), a position-independent executable, and
# relocations read-only after start-up with every symbol bound at once.
#
# Each flag is taken only where the compiler accepts it without a warning
# (clang has no stack-clash probes for ARM, for instance); the configure
# log names those it left out. The Windows build keeps the linker's own
# defaults (ASLR, high-entropy addresses, no executable data), and the
# sanitizer and fuzzer builds leave out the fortified calls, which would
# bypass AddressSanitizer's checks of the same functions.
if(WIN32)
  return()
endif()

include(CheckCXXSourceCompiles)

# plavenor_harden(VAR COMPILE_FLAG [LINK_OPTION]): where a program compiled
# with COMPILE_FLAG (may be empty) and linked with LINK_OPTION builds with
# warnings as errors (VAR says so), every target is compiled and linked so;
# otherwise they are named in plavenor_hardening_missing.
set(plavenor_hardening_missing)
function(plavenor_harden var compile_flag)
  set(CMAKE_REQUIRED_FLAGS "-Werror ${compile_flag}")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${ARGN})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("int main() { return 0; }" ${var})
  if(${var})
    add_compile_options(${compile_flag})
    add_link_options(${ARGN})
  else()
    list(APPEND plavenor_hardening_missing ${compile_flag} ${ARGN})
    set(plavenor_hardening_missing ${plavenor_hardening_missing} PARENT_SCOPE)
  endif()
endfunction()

plavenor_harden(PLAVENOR_HAS_FSTACK_PROTECTOR_STRONG -fstack-protector-strong)
plavenor_harden(PLAVENOR_HAS_FSTACK_CLASH_PROTECTION -fstack-clash-protection)

# Indirect branch tracking and shadow stacks exist only on x86-64.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  plavenor_harden(PLAVENOR_HAS_CF_PROTECTION -fcf-protection)
endif()

# A position-independent executable, everything compiled for it (not as
# shared-library code, which would keep global functions from being inlined).
plavenor_harden(PLAVENOR_HAS_PIE -fPIE -pie)

plavenor_harden(PLAVENOR_HAS_RELRO_NOW "" "LINKER:-z,relro,-z,now")

# Fortified calls need the optimizer, so every build type but Debug has
# them: level 3 where the compiler can size objects at run time, level 2
# elsewhere. Any level given in CXXFLAGS, or built into the compiler, gives
# way to this one rather than clash with it.
if(NOT PLAVENOR_SANITIZE AND NOT PLAVENOR_FUZZ)
  check_cxx_source_compiles("
    #if !__has_builtin(__builtin_dynamic_object_size)
    #error no object sizes at run time
    #endif
    int main() { return 0; }" PLAVENOR_HAS_DYNAMIC_OBJECT_SIZE)
  if(PLAVENOR_HAS_DYNAMIC_OBJECT_SIZE)
    set(level 3)
  else()
    set(level 2)
  endif()
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${level}>")
endif()

if(plavenor_hardening_missing)
  message(STATUS "Hardening: ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} takes none of ${plavenor_hardening_missing}")
endif()
