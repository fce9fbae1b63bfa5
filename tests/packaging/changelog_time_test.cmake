# A changelog's date in seconds since 1970-01-01 00:00:00 UTC, as GNU date
# reads the same date: the first day of every month of a common and of a
# leap year, the days around February's end of every year from 1970 to
# 2210, and dates with offsets east and west of UTC.
# Usage: cmake -DSOURCE_DIR=<sources> -DSCRATCH=<folder> -P changelog_time_test.cmake
include(${SOURCE_DIR}/packaging/source-time.cmake)

set(dates "01 Jan 1970 00:00:00 +0000" "29 Feb 2000 23:59:59 -0130" "01 Mar 2100 00:00:00 +0545"
          "31 Dec 1999 12:00:00 +1400" "3 Jan 2004 01:02:03 -1200" "13 Dec 2026 12:00:00 +0000")
foreach(month Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(APPEND dates "01 ${month} 2026 00:00:00 +0000" "01 ${month} 2028 00:00:00 +0000")
endforeach()
# February 28th and March 1st tell whether a year has a 29th between them.
foreach(year RANGE 1970 2210)
  list(APPEND dates "28 Feb ${year} 23:59:59 +0000" "01 Mar ${year} 00:00:00 +0000")
endforeach()

string(REPLACE ";" "\n" lines "${dates}")
file(WRITE ${SCRATCH}/dates "${lines}\n")
execute_process(COMMAND date -u -f ${SCRATCH}/dates +%s OUTPUT_VARIABLE expected RESULT_VARIABLE failed)
file(REMOVE_RECURSE ${SCRATCH})
if(failed)
  message(FATAL_ERROR "date -u -f failed on the dates")
endif()
string(STRIP "${expected}" expected)
string(REPLACE "\n" ";" expected "${expected}")

set(failures 0)
foreach(date expected_time IN ZIP_LISTS dates expected)
  plavenor_date_time("Mon, ${date}" time)
  if(NOT time EQUAL expected_time)
    message(SEND_ERROR "${date}: ${time}, not ${expected_time}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
list(LENGTH dates count)
message(STATUS "${count} dates, ${failures} read wrongly")
