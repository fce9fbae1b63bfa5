#!/usr/bin/env bash
# cmake --install into a fresh prefix (with a blank in its path) puts the
# program (as built), the manual page, the changelog, the copyright file,
# the readme and the sample in their places, and the installed program works.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR PROGRAM
set -euo pipefail
build=$1 source=$2 program=$3
. "$(dirname "$0")/checks.sh"

prefix="$scratch/a prefix/usr"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$scratch/install.log")"
(cd "$prefix" && find . -type f | sort)
expect_tree "$prefix" "$source"
expect_same_program "$prefix/bin/plavenor" "$program"
works_from "$prefix"
