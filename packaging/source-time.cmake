# The time the sources were made, in seconds since 1970-01-01 00:00:00 UTC:
# the time every file in a package is given. In a git checkout whose top is
# the source folder it is the last commit's; elsewhere (an unpacked tarball,
# or a copy inside some other checkout) it is the date of the newest release
# in the changelog.

# plavenor_source_time(SOURCE_DIR GIT TIME_VAR FROM_VAR): TIME_VAR is the
# time of the sources in SOURCE_DIR, asked of git (the program GIT, when it
# is found), and FROM_VAR says where it came from.
function(plavenor_source_time source git time_var from_var)
  if(git)
    execute_process(COMMAND ${git} -C ${source} rev-parse --show-toplevel RESULT_VARIABLE failed
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH "${source}" source_path)
    if(NOT failed AND top STREQUAL source_path)
      execute_process(COMMAND ${git} -C ${source} log -1 --format=%ct RESULT_VARIABLE failed
                      OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(NOT failed AND time MATCHES "^[0-9]+$")
        set(${time_var} ${time} PARENT_SCOPE)
        set(${from_var} "the last commit" PARENT_SCOPE)
        return()
      endif()
    endif()
  endif()
  plavenor_changelog_time(${source}/packaging/changelog time)
  set(${time_var} ${time} PARENT_SCOPE)
  set(${from_var} "the changelog's newest release" PARENT_SCOPE)
endfunction()

# plavenor_changelog_time(CHANGELOG VAR): VAR is the date of the newest entry
# of the Debian changelog CHANGELOG, as its trailer line gives it
# (" -- Name <address>  Sun, 13 Dec 2026 12:00:00 +0000"), in seconds since
# 1970-01-01 00:00:00 UTC.
function(plavenor_changelog_time changelog var)
  file(STRINGS "${changelog}" trailer REGEX "^ -- " LIMIT_COUNT 1)
  if(NOT trailer MATCHES "^ -- .*>  (.*)$")
    message(FATAL_ERROR "${changelog}: no trailer line with a date: \"${trailer}\"")
  endif()
  plavenor_date_time("${CMAKE_MATCH_1}" time)
  set(${var} ${time} PARENT_SCOPE)
endfunction()

# plavenor_date_time(DATE VAR): VAR is DATE, as a changelog writes it
# ("Sun, 13 Dec 2026 12:00:00 +0000", the day's name not checked), in
# seconds since 1970-01-01 00:00:00 UTC.
function(plavenor_date_time date var)
  if(NOT date MATCHES "^[A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "not a date: \"${date}\"")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(month_name ${CMAKE_MATCH_2})
  set(year ${CMAKE_MATCH_3})
  set(hour ${CMAKE_MATCH_4})
  set(minute ${CMAKE_MATCH_5})
  set(second ${CMAKE_MATCH_6})
  set(sign ${CMAKE_MATCH_7})
  set(offset_hours ${CMAKE_MATCH_8})
  set(offset_minutes ${CMAKE_MATCH_9})
  list(FIND plavenor_month_names ${month_name} month)
  if(month LESS 0 OR year LESS 1970 OR hour GREATER 23 OR minute GREATER 59 OR second GREATER 59)
    message(FATAL_ERROR "not a date from 1970 on: \"${date}\"")
  endif()
  # East of Greenwich (+) the local time is ahead of UTC, west (-) behind.
  math(EXPR offset "${offset_hours} * 3600 + ${offset_minutes} * 60")
  if(sign STREQUAL "-")
    math(EXPR offset "-${offset}")
  endif()

  # The days before the year, before the month in it, before the day in it.
  set(days 0)
  foreach(y RANGE 1970 ${year})
    if(y LESS year)
      plavenor_leap_year(${y} leap)
      math(EXPR days "${days} + 365 + ${leap}")
    endif()
  endforeach()
  plavenor_leap_year(${year} leap)
  math(EXPR february "28 + ${leap}")
  set(month_days 31 ${february} 31 30 31 30 31 31 30 31 30 31)
  foreach(m RANGE ${month})
    list(GET month_days ${m} length)
    if(m LESS month)
      math(EXPR days "${days} + ${length}")
    elseif(day LESS 1 OR day GREATER length)
      message(FATAL_ERROR "no such day: \"${date}\"")
    endif()
  endforeach()
  math(EXPR days "${days} + ${day} - 1")

  math(EXPR time "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second} - ${offset}")
  set(${var} ${time} PARENT_SCOPE)
endfunction()

set(plavenor_month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)

# plavenor_leap_year(YEAR VAR): VAR is 1 when YEAR of the Gregorian calendar
# has a February 29th (every fourth year, but for centuries not divisible by
# 400), 0 otherwise.
function(plavenor_leap_year year var)
  math(EXPR by4 "${year} % 4")
  math(EXPR by100 "${year} % 100")
  math(EXPR by400 "${year} % 400")
  if(by4 EQUAL 0 AND (NOT by100 EQUAL 0 OR by400 EQUAL 0))
    set(${var} 1 PARENT_SCOPE)
  else()
    set(${var} 0 PARENT_SCOPE)
  endif()
endfunction()
