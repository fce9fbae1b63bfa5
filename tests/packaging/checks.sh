# Checks shared by the packaging and documentation tests: the files a user
# gets under a prefix, and the program run on the sample input.
# Sourced; callers set -euo pipefail.

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# A fresh folder, removed when the test ends.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/plavenor-test-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# run_on_sample SAMPLE COMMAND...: runs COMMAND (the program, or wine and
# the program; a cross build's under the words of PLAVENOR_EMULATOR) in a
# fresh folder, $work, with a copy of SAMPLE as data.txt and the names
# data.txt and out.txt on standard input, without a terminal.
# It must end at once with exit status 255 and leave $work/console.txt (what
# it wrote) and $work/out.txt.
run_on_sample() {
  local sample=$1
  shift
  work=$(mktemp -d "$scratch/run-XXXXXX")
  cp "$sample" "$work/data.txt"
  local status=0
  (cd "$work" && printf 'data.txt\nout.txt\n' | setsid -w ${PLAVENOR_EMULATOR:-} "$@" >console.txt) || status=$?
  [ "$status" -eq 255 ] || fail "$* ended with exit status $status, not 255"
  [ -s "$work/out.txt" ] || fail "$* wrote no out.txt"
}

# expect_tree PREFIX SOURCE [EXTRA...]: PREFIX holds exactly the program,
# the manual page and the changelog (gzip'd), the copyright file, the readme
# and the sample (as in SOURCE), and the files EXTRA names ("path mode"
# lines), the program executable and the others readable by all.
expect_tree() {
  local prefix=$1 source=$2
  shift 2
  local found expected
  found=$(cd "$prefix" && find . -type f -printf '%P %m\n' | sort)
  expected=$(printf '%s\n' "bin/plavenor 755" "share/doc/plavenor/README.md 644" \
    "share/doc/plavenor/changelog.gz 644" "share/doc/plavenor/copyright 644" \
    "share/doc/plavenor/examples/data.txt 644" "share/man/man1/plavenor.1.gz 644" "$@" | sort)
  [ "$found" = "$expected" ] || fail "files (and modes) under $prefix:"$'\n'"$found"$'\n'"expected:"$'\n'"$expected"
  local doc=$prefix/share/doc/plavenor
  expect_plain_gzip "$prefix/share/man/man1/plavenor.1.gz" "$source/doc/plavenor.1"
  expect_plain_gzip "$doc/changelog.gz" "$source/packaging/changelog"
  expect_copyright "$doc/copyright" "$source/LICENSE"
  cmp "$doc/README.md" "$source/README.md" || fail "README.md differs"
  cmp "$doc/examples/data.txt" "$source/examples/data.txt" || fail "data.txt differs"
  # man finds and shows the compressed page by the program's name.
  local page
  page=$(MANPATH="$prefix/share/man" man -w plavenor) || fail "man -w plavenor finds nothing under $prefix"
  [ "$page" = "$prefix/share/man/man1/plavenor.1.gz" ] || fail "man -w plavenor: $page"
  MANPATH="$prefix/share/man" LC_ALL=C.UTF-8 MANWIDTH=80 man plavenor 2>&1 | grep 'remove the mean value' >/dev/null ||
    fail "man plavenor does not show the page"
}

# expect_plain_gzip FILE SOURCE: FILE is SOURCE compressed as gzip -9n
# does it: best compression, and no name or time stamp in its header.
expect_plain_gzip() {
  local file=$1 source=$2
  gzip -dc "$file" | cmp - "$source" || fail "$file is not $source compressed"
  local header
  header=$(od -An -tx1 -N9 "$file" | tr -d ' \n')
  # ID1 ID2 CM=deflate, FLG=0 (no name), MTIME=0, XFL=2 (best compression)
  [ "${header:0:18}" = 1f8b08000000000002 ] || fail "$file: gzip header $header, not that of gzip -9n"
}

# expect_copyright FILE LICENSE: FILE is a Debian machine-readable copyright
# file that gives the files' holders and license (Expat, the MIT License)
# as LICENSE does, its terms word for word.
expect_copyright() {
  local file=$1 license=$2
  [ "$(head -n1 "$file")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "$file: first line $(head -n1 "$file")"
  grep -qx 'Files: \*' "$file" || fail "$file: no Files: * paragraph"
  local holders
  holders=$(sed -n 's/^Copyright (c) //p' "$license")
  grep -qx "Copyright: $holders" "$file" || fail "$file: no Copyright: $holders"
  grep -qx 'License: Expat' "$file" || fail "$file: no License: Expat"
  # A line of blanks alone would end the paragraph: an empty line of the
  # terms is written " .".
  ! grep -n '^[[:space:]]\+$' "$file" || fail "$file: lines of blanks alone"
  # The terms: the lines after "License: Expat", without their first blank,
  # " ." an empty line; in LICENSE, the lines after the copyright line's
  # blank line.
  cmp <(sed -n '/^License: Expat$/,$p' "$file" | tail -n +2 | sed -e 's/^ //' -e 's/^\.$//') \
      <(sed -n '/^Copyright (c) /,$p' "$license" | tail -n +3) || fail "$file: the terms differ from $license"
}

# expect_same_program INSTALLED BUILT: the program installed is the one built.
expect_same_program() {
  cmp "$1" "$2" || fail "$1 is not the program built"
}

# expect_stripped_program INSTALLED BUILT: the program installed is the one
# built (the same build ID) without its symbol table, while the built one
# keeps it.
expect_stripped_program() {
  local installed=$1 built=$2
  local id_installed id_built
  id_installed=$(readelf -n "$installed" | sed -n 's/^ *Build ID: //p')
  id_built=$(readelf -n "$built" | sed -n 's/^ *Build ID: //p')
  [ -n "$id_built" ] && [ "$id_installed" = "$id_built" ] ||
    fail "$installed has build ID '$id_installed', the program built '$id_built'"
  ! readelf -SW "$installed" | grep ' \.symtab ' >/dev/null || fail "$installed keeps its symbol table"
  readelf -SW "$built" | grep ' \.symtab ' >/dev/null || fail "the program built, $built, has lost its symbol table"
}

# expect_sample_result: the run in $work counted the sample's 8 records and
# wrote its result.
expect_sample_result() {
  grep -q 'total samples = 8' "$work/console.txt" || fail "no sample count of 8 in: $(cat "$work/console.txt")"
  printf '%s \r\n' \
    "0.0000000e+000 2.5000000e-001" "1.0000000e-003 7.5000000e-001" \
    "2.0000000e-003 1.5000000e+000" "3.0000000e-003 0.0000000e+000" \
    "4.0000000e-003 -7.5000000e-001" "5.0000000e-003 -1.2500000e+000" \
    "6.0000000e-003 -5.0000000e-001" "7.0000000e-003 0.0000000e+000" >"$work/expected.txt"
  cmp "$work/out.txt" "$work/expected.txt" || fail "out.txt differs from the sample's result"
}

# works_from PREFIX: the program under PREFIX, run on the sample under
# PREFIX, writes the sample's result.
works_from() {
  local prefix=$1
  run_on_sample "$prefix/share/doc/plavenor/examples/data.txt" "$prefix/bin/plavenor"
  expect_sample_result
}
