# Run by cpack on each package it has made, before it copies the package to
# the build folder: what cpack takes from the machine and the one who makes
# the package, rather than from the sources, is fixed here, so that the same
# sources give the same bytes to anyone.
#  - A Debian package's members (debian-binary, control.tar.gz, data.tar.*)
#    get the modes of cpack's own files of them, which follow the umask, and
#    the control file's Installed-Size adds the sizes of the staged
#    folders, which differ from one file system to another: the package is
#    written again with its members 100644, as dpkg-deb writes them, and
#    Installed-Size counted as dpkg-gencontrol counts it (GNU tar and gzip
#    make the control.tar.gz).
#  - A zip's entries come in the order the file system lists the staged
#    files, and carry their owner's user and group IDs: the zip is written
#    again with its entries in the order of their names, and the IDs are
#    made 0, as a Debian package's files are owned by root.
# The files' times are the sources' already (package-time.cmake), and so
# are the zip's local times (UTC).

# plavenor_overwrite(FILE OFFSET COUNT SOURCE): COUNT bytes of FILE from
# OFFSET on become the first COUNT bytes of the file SOURCE.
function(plavenor_overwrite file offset count source)
  find_program(PLAVENOR_DD dd)
  if(NOT PLAVENOR_DD)
    message(FATAL_ERROR "dd is needed to finish ${file}")
  endif()
  execute_process(COMMAND ${PLAVENOR_DD} if=${source} of=${file} bs=1 seek=${offset} count=${count} conv=notrunc
                  RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "dd could not write ${count} bytes at ${offset} of ${file}: ${errors}")
  endif()
endfunction()

# plavenor_le_number(FILE OFFSET SIZE VAR): VAR is the unsigned
# little-endian number of SIZE bytes (1, 2 or 4) at OFFSET (a sum, such as
# "${entry} + 28") of FILE.
function(plavenor_le_number file offset size var)
  math(EXPR offset "${offset}")
  file(READ "${file}" bytes OFFSET ${offset} LIMIT ${size} HEX)
  string(LENGTH "${bytes}" digits)
  math(EXPR expected "${size} * 2")
  if(NOT digits EQUAL expected)
    message(FATAL_ERROR "${file} ends before byte ${offset} + ${size}")
  endif()
  set(big_endian "")
  foreach(i RANGE 0 ${expected} 2)
    if(i LESS expected)
      string(SUBSTRING "${bytes}" ${i} 2 byte)
      string(PREPEND big_endian ${byte})
    endif()
  endforeach()
  math(EXPR value "0x${big_endian}")
  set(${var} ${value} PARENT_SCOPE)
endfunction()

# plavenor_expect_signature(FILE OFFSET SIGNATURE WHAT): the 4-byte number
# at OFFSET of FILE is SIGNATURE (hexadecimal, 0x...), which marks WHAT.
function(plavenor_expect_signature file offset signature what)
  plavenor_le_number(${file} ${offset} 4 found)
  math(EXPR signature "${signature}")
  if(NOT found EQUAL signature)
    message(FATAL_ERROR "${file}: no ${what} at byte ${offset}")
  endif()
endfunction()

# plavenor_finish_deb(DEB): DEB written again from its members, in the
# order cpack gave them: cpack's debian-binary and data.tar.*, and its
# control.tar.gz made again with the control file's Installed-Size counted
# from the package's files, each member 100644, owned by root, of the
# package's time.
function(plavenor_finish_deb deb)
  set(work ${CPACK_TOPLEVEL_DIRECTORY}/deb-members)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work}/control)
  plavenor_archive_names(${deb} members)
  list(LENGTH members count)
  if(NOT count EQUAL 3)
    message(FATAL_ERROR "${deb}: ${count} members, not debian-binary, control.tar.gz and data.tar.*: ${members}")
  endif()
  list(GET members 1 control_tar)
  list(GET members 2 data_tar)
  if(NOT control_tar STREQUAL "control.tar.gz" OR NOT data_tar MATCHES "^data\\.tar")
    message(FATAL_ERROR "${deb}: members ${members}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${deb} WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${work}/${control_tar} WORKING_DIRECTORY ${work}/control
                  COMMAND_ERROR_IS_FATAL ANY)

  # Installed-Size, in KiB, as dpkg-gencontrol counts the installed files:
  # each file in whole KiB, anything else (a folder) as 1 KiB. cpack adds
  # the sizes of the staged folders instead, which differ from one file
  # system to another.
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar tvf ${work}/${data_tar} OUTPUT_VARIABLE listing
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "\n$" "" listing "${listing}")
  string(REPLACE "\n" ";" listing "${listing}")
  set(kib 0)
  foreach(line IN LISTS listing)
    if(NOT line MATCHES "^(.)[^ ]* +[0-9]+ +[^ ]+ +[^ ]+ +([0-9]+) ")
      message(FATAL_ERROR "${deb}: ${data_tar} lists \"${line}\"")
    elseif(CMAKE_MATCH_1 STREQUAL "-")
      math(EXPR kib "${kib} + (${CMAKE_MATCH_2} + 1023) / 1024")
    else()
      math(EXPR kib "${kib} + 1")
    endif()
  endforeach()
  file(READ ${work}/control/control control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" counted "${control}")
  if(counted STREQUAL control AND NOT control MATCHES "\nInstalled-Size: ${kib}\n")
    message(FATAL_ERROR "${deb}: no Installed-Size in its control file")
  endif()
  file(WRITE ${work}/control/control "${counted}")

  plavenor_archive_names(${work}/${control_tar} control_files)
  file(REMOVE ${work}/${control_tar})
  execute_process(COMMAND ${CPACK_PLAVENOR_TAR} --format=gnu --owner=root:0 --group=root:0 --mode=0644
                          --mtime=@$ENV{SOURCE_DATE_EPOCH} --no-recursion -C ${work}/control -cf - ${control_files}
                  COMMAND ${CPACK_PLAVENOR_GZIP} -9n
                  OUTPUT_FILE ${work}/${control_tar} RESULTS_VARIABLE failed)
  if(NOT failed STREQUAL "0;0")
    message(FATAL_ERROR "${deb}: GNU tar and gzip could not make ${control_tar} again (${failed})")
  endif()

  # The ar archive: "!<arch>\n", then each member's header of 60 characters
  # (name 16, time 12, owner 6, group 6, mode 8, size 10, "`\n"), its bytes,
  # and a "\n" after an odd number of them.
  file(WRITE ${work}/ar-magic "!<arch>\n")
  file(WRITE ${work}/ar-padding "\n")
  set(parts ${work}/ar-magic)
  foreach(member IN LISTS members)
    file(SIZE ${work}/${member} size)
    set(header "")
    plavenor_ar_field(header "${member}" 16)
    plavenor_ar_field(header "$ENV{SOURCE_DATE_EPOCH}" 12)
    plavenor_ar_field(header 0 6)
    plavenor_ar_field(header 0 6)
    plavenor_ar_field(header 100644 8)
    plavenor_ar_field(header ${size} 10)
    file(WRITE ${work}/${member}.header "${header}`\n")
    list(APPEND parts ${work}/${member}.header ${work}/${member})
    math(EXPR odd "${size} % 2")
    if(odd)
      list(APPEND parts ${work}/ar-padding)
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${parts} OUTPUT_FILE ${deb} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# plavenor_ar_field(VAR TEXT WIDTH): TEXT, with blanks after it to fill a
# field of WIDTH characters of an ar header, is added to VAR.
function(plavenor_ar_field var text width)
  string(LENGTH "${text}" length)
  if(length GREATER width)
    message(FATAL_ERROR "\"${text}\" is longer than an ar header's field of ${width} characters")
  endif()
  math(EXPR blanks "${width} - ${length}")
  string(REPEAT " " ${blanks} filling)
  set(${var} "${${var}}${text}${filling}" PARENT_SCOPE)
endfunction()

# plavenor_archive_names(ARCHIVE VAR): VAR lists the names of the members of
# ARCHIVE (any archive that cmake -E tar reads), in their order.
function(plavenor_archive_names archive var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${archive} OUTPUT_VARIABLE names COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "\n$" "" names "${names}")
  string(REPLACE "\n" ";" names "${names}")
  set(${var} ${names} PARENT_SCOPE)
endfunction()

# plavenor_clear_owner(ZIP OFFSET LENGTH): in the extra fields of a zip
# entry's header, LENGTH bytes at OFFSET (a sum) of ZIP, the Unix owner
# field (ID 0x7875: version 1, the user ID's size and the ID, the group
# ID's size and the ID) has IDs 0.
function(plavenor_clear_owner zip offset length)
  math(EXPR owner_field "0x7875")
  math(EXPR offset "${offset}")
  math(EXPR end "${offset} + ${length}")
  while(offset LESS end)
    plavenor_le_number(${zip} ${offset} 2 id)
    plavenor_le_number(${zip} "${offset} + 2" 2 size)
    if(id EQUAL owner_field)
      math(EXPR at "${offset} + 5")  # the user ID's size
      foreach(owner user group)
        plavenor_le_number(${zip} ${at} 1 owner_size)
        math(EXPR at "${at} + 1")
        file(READ "${zip}" owner_bytes OFFSET ${at} LIMIT ${owner_size} HEX)
        if(NOT owner_bytes MATCHES "^0*$")
          plavenor_overwrite(${zip} ${at} ${owner_size} /dev/zero)
        endif()
        math(EXPR at "${at} + ${owner_size}")
      endforeach()
    endif()
    math(EXPR offset "${offset} + 4 + ${size}")
  endwhile()
endfunction()

# plavenor_finish_zip(ZIP BASE): ZIP is written again from the files under
# BASE that it holds, in the order of their names, with their owners
# cleared.
function(plavenor_finish_zip zip base)
  plavenor_archive_names(${zip} names)
  # A folder's entry would bring its files again: they have their own.
  list(FILTER names EXCLUDE REGEX "/$")
  list(SORT names)
  string(REPLACE ";" "\n" list "${names}\n")
  file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/zip-entries" "${list}")
  file(REMOVE "${zip}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip --files-from=${CPACK_TOPLEVEL_DIRECTORY}/zip-entries
                  WORKING_DIRECTORY ${base} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot write ${zip} again")
  endif()

  # The end of the central directory (22 bytes, no comment), the central
  # directory's entries (46 bytes, the name, the extra fields, a comment),
  # each naming its local header (30 bytes, the name, the extra fields).
  file(SIZE "${zip}" size)
  math(EXPR end "${size} - 22")
  plavenor_expect_signature(${zip} ${end} 0x06054b50 "end of the central directory")
  plavenor_le_number(${zip} "${end} + 10" 2 entries)
  plavenor_le_number(${zip} "${end} + 16" 4 offset)
  while(entries GREATER 0)
    math(EXPR entries "${entries} - 1")
    plavenor_expect_signature(${zip} ${offset} 0x02014b50 "central directory entry")
    plavenor_le_number(${zip} "${offset} + 28" 2 name_length)
    plavenor_le_number(${zip} "${offset} + 30" 2 extra_length)
    plavenor_le_number(${zip} "${offset} + 32" 2 comment_length)
    plavenor_le_number(${zip} "${offset} + 42" 4 local)
    plavenor_clear_owner(${zip} "${offset} + 46 + ${name_length}" ${extra_length})

    plavenor_expect_signature(${zip} ${local} 0x04034b50 "local header")
    plavenor_le_number(${zip} "${local} + 26" 2 local_name_length)
    plavenor_le_number(${zip} "${local} + 28" 2 local_extra_length)
    plavenor_clear_owner(${zip} "${local} + 30 + ${local_name_length}" ${local_extra_length})

    math(EXPR offset "${offset} + 46 + ${name_length} + ${extra_length} + ${comment_length}")
  endwhile()
endfunction()

if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(package IN LISTS CPACK_PACKAGE_FILES)
    plavenor_finish_deb(${package})
  endforeach()
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  # The zip's names are relative to the staged tree, or to the folder above
  # it when the zip holds the tree's top folder too.
  set(base ${CPACK_TEMPORARY_DIRECTORY})
  if(NOT DEFINED CPACK_INCLUDE_TOPLEVEL_DIRECTORY OR CPACK_INCLUDE_TOPLEVEL_DIRECTORY)
    get_filename_component(base ${base} DIRECTORY)
  endif()
  foreach(package IN LISTS CPACK_PACKAGE_FILES)
    plavenor_finish_zip(${package} ${base})
  endforeach()
endif()
