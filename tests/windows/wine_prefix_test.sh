#!/usr/bin/env bash
# cmake/run-under-wine makes a new wine prefix whole before anything runs
# in it: without a program it returns once every process of the making has
# ended, and the program built here (64-bit or 32-bit) then runs in it.
# Usage: wine_prefix_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source=$1 program=$2
. "$source/tests/packaging/checks.sh"

prefix=$scratch/wine
# The server that the run below leaves for 30 s ends with the test.
trap 'WINEPREFIX=$prefix wineserver --kill 2>/dev/null || true; rm -rf "$scratch"' EXIT

# The processes that run in PREFIX, those whose environment names it, by
# their ids parted by commas.
processes_in() {
  { grep -lzx "WINEPREFIX=$1" /proc/[0-9]*/environ 2>/dev/null || true; } | cut -d/ -f3 | paste -sd, -
}

WINEPREFIX=$prefix WINEDEBUG=-all sh "$source/cmake/run-under-wine" || fail "run-under-wine without a program failed"
[ -f "$prefix/system.reg" ] || fail "no prefix made in $prefix"
left=$(processes_in "$prefix")
[ -z "$left" ] || fail "still running in the new prefix: $(ps -o pid=,args= -p "$left" | tr '\n' ';')"

run_on_sample "$source/examples/data.txt" env WINEPREFIX="$prefix" WINEDEBUG=-all sh "$source/cmake/run-under-wine" "$program"
expect_sample_result
