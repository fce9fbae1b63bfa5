#!/usr/bin/env bash
# cpack -G ZIP in a Windows build makes plavenor-1.0-win64.zip, or from a
# 32-bit build plavenor-1.0-win32.zip, holding just plavenor.exe (the one
# built), README.txt (the Windows readme) and LICENSE.txt (the license),
# both with CR LF line ends, at its top; unpacked, the program works on the
# sample (under wine). The program keeps the protections Windows gives a
# program that asks for them.
# Usage: zip_test.sh BUILD_DIR SOURCE_DIR PROGRAM OBJDUMP
set -euo pipefail
build=$1 source=$2 program=$3 objdump=$4
. "$(dirname "$0")/checks.sh"

# The program's headers tell a 64-bit program (PE32+) from a 32-bit one.
"$objdump" -p "$program" >"$scratch/headers.txt" || fail "$objdump -p $program failed"
magic=$(awk '$1 == "Magic" { print $2 }' "$scratch/headers.txt")
case "$magic" in
  020b) bits=64 ;;
  010b) bits=32 ;;
  *) fail "plavenor.exe is neither a 64-bit nor a 32-bit program (Magic '$magic')" ;;
esac

(cd "$build" && cpack -G ZIP -B "$scratch/out") >"$scratch/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
zip="$scratch/out/plavenor-1.0-win$bits.zip"
[ -f "$zip" ] || fail "no $(basename "$zip") among: $(ls "$scratch/out")"

listing=$(cd "$scratch" && cmake -E tar tf "$zip" | LC_ALL=C sort)
echo "$listing"
[ "$listing" = $'LICENSE.txt\nREADME.txt\nplavenor.exe' ] || fail "files in the zip:"$'\n'"$listing"

mkdir "$scratch/unzipped"
(cd "$scratch/unzipped" && cmake -E tar xf "$zip")
cmp "$scratch/unzipped/plavenor.exe" "$program" || fail "plavenor.exe is not the program built"

# Address space layout randomization, with 64-bit (high-entropy) addresses
# where the program is 64-bit, and data never executed (a linker that drops
# the relocations drops the randomization too).
dll=$(awk '$1 == "DllCharacteristics" { print $2 }' "$scratch/headers.txt")
[ -n "$dll" ] || fail "no DllCharacteristics in the headers of $program"
needed=(0x40:DYNAMIC_BASE 0x100:NX_COMPAT)
[ "$bits" = 32 ] || needed+=(0x20:HIGH_ENTROPY_VA)
for bit in "${needed[@]}"; do
  (( 0x$dll & ${bit%%:*} )) || fail "plavenor.exe lacks ${bit#*:} (DllCharacteristics $dll)"
done
# expect_crlf_text FILE SOURCE: FILE holds SOURCE's lines, each ended by CR LF.
expect_crlf_text() {
  local file=$1 source=$2
  cmp <(tr -d '\r' <"$file") "$source" || fail "$(basename "$file") is not the text of $source"
  local lf crlf
  lf=$(tr -cd '\n' <"$file" | wc -c)
  crlf=$(grep -c $'\r$' "$file" || true)
  [ "$lf" -gt 0 ] && [ "$lf" -eq "$crlf" ] || fail "$(basename "$file") has $lf lines, $crlf of them ended by CR LF"
}
expect_crlf_text "$scratch/unzipped/README.txt" "$source/packaging/README-windows.txt"
expect_crlf_text "$scratch/unzipped/LICENSE.txt" "$source/LICENSE"

run_on_sample "$source/examples/data.txt" sh "$source/cmake/run-under-wine" "$scratch/unzipped/plavenor.exe"
expect_sample_result
