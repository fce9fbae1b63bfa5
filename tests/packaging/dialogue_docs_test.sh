#!/usr/bin/env bash
# The session shown in the manual page, README.md and the Windows readme is
# the program's own: every line it writes to the console on the sample
# appears in each of them, and every line of its output file in the two that
# show that file.
# Usage: dialogue_docs_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source=$1 program=$2
. "$(dirname "$0")/checks.sh"

run_on_sample "$source/examples/data.txt" "$program"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$source/doc/plavenor.1" >"$scratch/manual.txt" 2>/dev/null

# The non-empty lines of a text, without leading and trailing blanks, CRs or tabs.
lines() { expand "$1" | tr -d '\r' | sed -e 's/^ *//' -e 's/ *$//' -e '/^$/d'; }

failed=0
# shows DOC TEXT: every line of TEXT is a line of DOC.
shows() {
  local doc=$1 text=$2
  local missing
  missing=$(grep -Fxv -f <(lines "$doc") <(lines "$text") || true)
  if [ -n "$missing" ]; then
    echo "FAILED: $(basename "$doc") lacks these lines of $(basename "$text"):"$'\n'"$missing" >&2
    failed=1
  fi
}
for doc in "$scratch/manual.txt" "$source/README.md" "$source/packaging/README-windows.txt"; do
  shows "$doc" "$work/console.txt"
done
for doc in "$scratch/manual.txt" "$source/README.md"; do
  shows "$doc" "$work/out.txt"
done
exit "$failed"
