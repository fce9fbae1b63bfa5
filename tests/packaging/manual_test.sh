#!/usr/bin/env bash
# The manual page renders with man without a single warning, and has every
# section a reader looks for.
# Usage: manual_test.sh PAGE
set -euo pipefail
page=$1

command -v man >/dev/null || { echo "FAILED: man is missing (Debian package man-db)" >&2; exit 1; }
rendered=$(mktemp)
warnings=$(mktemp)
trap 'rm -f "$rendered" "$warnings"' EXIT
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$rendered" 2>"$warnings"
if [ -s "$warnings" ]; then
  echo "FAILED: man --warnings -l $page:" >&2
  cat "$warnings" >&2
  exit 1
fi
for section in NAME SYNOPSIS DESCRIPTION 'INPUT FILE' 'OUTPUT FILE' 'EXIT STATUS' REFUSALS DIAGNOSTICS \
               EXAMPLES WINDOWS; do
  grep -qx "$section" "$rendered" || { echo "FAILED: no section $section" >&2; exit 1; }
done
echo "rendered $(wc -l <"$rendered") lines, no warnings"
