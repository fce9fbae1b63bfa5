#!/usr/bin/env bash
# tests/passed-on-retry on what this machine's CTest prints for a run with
# --repeat until-pass:2, two at a time as tests/run-all runs it: a small
# project whose tests fail their first try in each way CTest reports (exit
# status, crash, timeout) and pass the second, beside tests that pass at
# once, fail both times or are skipped, under names as GoogleTest's are,
# more than nine of them.
#
# Usage: passed_on_retry_test.sh SCRIPT (tests/passed-on-retry)
set -euo pipefail
script=$1

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/plavenor-retry-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Each "first" test fails when its mark is missing and leaves the mark, so
# that it passes the next time.
cat >"$scratch/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(retries NONE)
enable_testing()
function(first_try name how)
  add_test(NAME ${name} COMMAND sh -c "if mkdir \"$1\" 2>/dev/null; then ${how}; fi" sh ${CMAKE_BINARY_DIR}/mark-${ARGV2})
endfunction()
first_try(wine.GivenNames.ExitStatus "echo Test \\#1: a line of its own; exit 1" 1)
first_try(wine.Consoles/TypedNames.OpenTheFilesTypedAndShowThemAsTyped/RussianOnAGermanConsoleWithAVeryLongName "kill -SEGV \$\$" 2)
first_try(wine.Keys/KeyWait.Run/F1 "sleep 10" 3)
set_tests_properties(wine.Keys/KeyWait.Run/F1 PROPERTIES TIMEOUT 2)
add_test(NAME wine.GivenNames.AtOnce COMMAND true)
# Ten tests and more: CTest pads the numbers below ten ("Test  #1:").
foreach(n RANGE 1 6)
  add_test(NAME wine.Padding.${n} COMMAND true)
endforeach()
add_test(NAME wine.GivenNames.Never COMMAND false)
add_test(NAME wine.GivenNames COMMAND sh -c "exit 77")
set_tests_properties(wine.GivenNames PROPERTIES SKIP_RETURN_CODE 77)
CMAKE

cmake -S "$scratch" -B "$scratch/build" >/dev/null || fail "the project does not configure"
ctest --test-dir "$scratch/build" -j2 --output-on-failure --repeat until-pass:2 >"$scratch/output" 2>&1 &&
  fail "CTest passed a test that fails every time: $(cat "$scratch/output")"

found=$(bash "$script" "$scratch/output") || fail "$script failed"
sorted=$(echo "$found" | sed 's/, /\n/g' | sort | paste -sd ' ')
expected="wine.Consoles/TypedNames.OpenTheFilesTypedAndShowThemAsTyped/RussianOnAGermanConsoleWithAVeryLongName \
wine.GivenNames.ExitStatus wine.Keys/KeyWait.Run/F1"
[ "$sorted" = "$expected" ] || fail "named \"$found\", not $expected, for CTest's output:
$(cat "$scratch/output")"
[[ "$found" =~ ^[^,]+(,\ [^,]+)*$ ]] || fail "\"$found\" is not one line of names parted by \", \""

# A run that needed no second try names none.
ctest --test-dir "$scratch/build" -j2 -R AtOnce --repeat until-pass:2 >"$scratch/output" 2>&1 || fail "CTest failed"
found=$(bash "$script" "$scratch/output")
[ -z "$found" ] || fail "named \"$found\" for a run without second tries"
