#!/usr/bin/env bash
# The manual page renders with man without a single warning, and has every
# section a reader looks for.
# Usage: manual_test.sh PAGE
set -euo pipefail
page=$1
. "$(dirname "$0")/checks.sh"

command -v man >/dev/null || fail "man is missing (Debian package man-db)"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$scratch/rendered" 2>"$scratch/warnings"
[ ! -s "$scratch/warnings" ] || fail "man --warnings -l $page:"$'\n'"$(cat "$scratch/warnings")"
for section in NAME SYNOPSIS DESCRIPTION 'INPUT FILE' 'OUTPUT FILE' 'EXIT STATUS' REFUSALS DIAGNOSTICS \
               EXAMPLES WINDOWS; do
  grep -qx "$section" "$scratch/rendered" || fail "no section $section"
done
echo "rendered $(wc -l <"$scratch/rendered") lines, no warnings"
