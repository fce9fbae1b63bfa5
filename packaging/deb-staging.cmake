# Run by cpack on the staged tree of a Debian package, before it is packed:
# the finishing touches Debian's own tools give a package.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
if(CPACK_PLAVENOR_UNKNOWN_TARGET)
  message(FATAL_ERROR "No Debian architecture is known for ${CPACK_PLAVENOR_UNKNOWN_TARGET}: name it in packaging/CMakeLists.txt")
endif()
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

# The program is already stripped of its symbols; the compiler's version
# notes go too, as dh_strip removes them.
execute_process(COMMAND ${CPACK_PLAVENOR_STRIP} --remove-section=.comment --remove-section=.note
                        "${usr}/bin/plavenor" COMMAND_ERROR_IS_FATAL ANY)

# lintian counts a program as unfortified when it calls read() or poll()
# and no fortified form of a function on lintian's list. plavenor is built
# fortified (its memcpy() calls are checked), but its read() and poll()
# calls either have a constant size that the compiler proves fits (one key
# byte, one poll entry) or fill a buffer defined in another file, whose
# size the call cannot see: there is nothing for the C library to check.
file(WRITE "${usr}/share/lintian/overrides/plavenor"
"# Fortified where a size is known; read() and poll() have nothing to check.
plavenor: hardening-no-fortify-functions [usr/bin/plavenor]
")
# Every folder of the package 755 and the file written here 644, as
# dh_fixperms leaves them, not as the umask of whoever makes the package
# would.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}")
    file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                       WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
file(CHMOD "${usr}/share/lintian/overrides/plavenor" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
