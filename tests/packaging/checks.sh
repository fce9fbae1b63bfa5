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

# expect_tree PREFIX SOURCE PROGRAM: PREFIX holds exactly the program (the
# one built), the manual page, the readme and the sample (as in SOURCE),
# the program executable and the others readable by all.
expect_tree() {
  local prefix=$1 source=$2 program=$3
  local found expected
  found=$(cd "$prefix" && find . -type f -printf '%P %m\n' | sort)
  expected=$(printf '%s\n' "bin/plavenor 755" "share/doc/plavenor/README.md 644" \
    "share/doc/plavenor/examples/data.txt 644" "share/man/man1/plavenor.1 644")
  [ "$found" = "$expected" ] || fail "files (and modes) under $prefix:"$'\n'"$found"$'\n'"expected:"$'\n'"$expected"
  cmp "$prefix/bin/plavenor" "$program" || fail "bin/plavenor is not the program built"
  cmp "$prefix/share/man/man1/plavenor.1" "$source/doc/plavenor.1" || fail "the manual page differs"
  cmp "$prefix/share/doc/plavenor/README.md" "$source/README.md" || fail "README.md differs"
  cmp "$prefix/share/doc/plavenor/examples/data.txt" "$source/examples/data.txt" || fail "data.txt differs"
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
