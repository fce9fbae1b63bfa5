# Read by cpack before it makes each package: the one time that every file
# and member of the package is given, SOURCE_DATE_EPOCH (seconds since
# 1970-01-01 00:00:00 UTC), which cpack's archive writer reads from its
# environment. It is the value set for cpack, or else for cmake when the
# build was configured; otherwise the time of the sources (source-time.cmake),
# so that whoever makes the package again from the same sources, whenever,
# gets the same bytes.
include(${CMAKE_CURRENT_LIST_DIR}/source-time.cmake)

if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(plavenor_time "$ENV{SOURCE_DATE_EPOCH}")
  set(plavenor_time_from "SOURCE_DATE_EPOCH as set")
elseif(NOT "${CPACK_PLAVENOR_SOURCE_DATE_EPOCH}" STREQUAL "")
  set(plavenor_time "${CPACK_PLAVENOR_SOURCE_DATE_EPOCH}")
  set(plavenor_time_from "SOURCE_DATE_EPOCH as set when the build was configured")
else()
  plavenor_source_time(${CPACK_PLAVENOR_SOURCE_DIR} "${CPACK_PLAVENOR_GIT}" plavenor_time plavenor_time_from)
endif()
# The archive writer would silently take the files' own times for any other
# text.
if(NOT plavenor_time MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${plavenor_time}\", not a number of seconds since 1970-01-01 00:00:00 UTC")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${plavenor_time})
string(TIMESTAMP plavenor_time_text "%Y-%m-%d %H:%M:%S UTC" UTC)
message(STATUS "File times in the package: ${plavenor_time_text} (${plavenor_time}), from ${plavenor_time_from}")

# A zip entry keeps its time as a local time of whoever wrote it, besides
# the same time in UTC: both are UTC here.
set(ENV{TZ} UTC0)
