#!/usr/bin/env bash
# Every Debian package that cpack -G DEB makes here passes lintian: no error
# or warning, and no hardening tag even among its notes (-I). hardening-check
# finds every protection in the program built and in the packaged one, but
# two that it cannot see here, which are looked for another way:
# control-flow protection marks, which the linker drops when the C library's
# start files lack them (then each object of the program must have them),
# and stack-clash probes, which hardening-check recognizes in no code that
# GCC 12 or clang emit and the program has no frame large enough to need
# (a program with a frame of many pages, built with the same flags, must
# reserve it a page at a time).
# Usage: lintian_test.sh BUILD_DIR PROGRAM STACK_PROBE FORTIFIED CXX PARTS...
#   FORTIFIED: 1 when this build fortifies libc calls (not Debug, sanitizer
#   or fuzzer builds), 0 otherwise; CXX: the compiler, to learn whether any
#   program linked here can carry control-flow protection marks; PARTS: the
#   object files and static libraries the program is linked from.
set -euo pipefail
build=$1 program=$2 probe=$3 fortified=$4 cxx=$5
shift 5
parts=("$@")
. "$(dirname "$0")/checks.sh"

command -v lintian >/dev/null || fail "lintian is missing (Debian package lintian)"
command -v hardening-check >/dev/null || fail "hardening-check is missing (Debian package devscripts)"

(cd "$build" && cpack -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
shopt -s nullglob
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -gt 0 ] || fail "cpack made no .deb: $(ls "$scratch/out")"

for deb in "${debs[@]}"; do
  # lintian's exit status: 0 clean, 1 its own failure, 2 tags at the levels
  # of --fail-on. Its notice about running as root goes to standard error,
  # with its own failures.
  status=0
  lintian -I --fail-on error,warning "$deb" >"$scratch/lintian.txt" 2>"$scratch/lintian.err" || status=$?
  echo "lintian -I $(basename "$deb"):"
  cat "$scratch/lintian.txt"
  ! grep -E '^[EW]: ' "$scratch/lintian.txt" || fail "lintian: errors or warnings on $(basename "$deb")"
  ! grep -E '^[A-Z]: [^ ]+: hardening-' "$scratch/lintian.txt" || fail "lintian: hardening tags on $(basename "$deb")"
  [ "$status" -eq 0 ] || fail "lintian ended with status $status: $(cat "$scratch/lintian.err")"

  dpkg -x "$deb" "$scratch/root-$(basename "$deb")"
done

# hardening_check BINARY [OPTIONS...]: hardening-check finds each protection
# in BINARY, where OPTIONS do not leave it out; its "unknown" for stack-clash
# probes does not fail it.
hardening_check() {
  local binary=$1
  shift
  hardening-check "$@" "$binary" 2>/dev/null || fail "hardening-check $* $binary"
}

machine=$(readelf -h "$program" | sed -n 's/^ *Machine: *//p')
options=()
[ "$fortified" = 1 ] || options+=(--nofortify)
if [ "$machine" = "Advanced Micro Devices X86-64" ]; then
  # Control-flow protection: the program is marked only when every object
  # linked into it is. Where the C library's own start files are not, no
  # program linked here can be, and every object of ours must be instead.
  echo 'int main() { return 0; }' >"$scratch/marked.cpp"
  "$cxx" -fcf-protection -fPIE -pie "$scratch/marked.cpp" -o "$scratch/marked"
  if ! readelf -n "$scratch/marked" | grep 'x86 feature: IBT, SHSTK' >/dev/null; then
    echo "(the C library's start files carry no IBT and SHSTK marks: the objects of the program must)"
    options+=(--nocfprotection)
    mkdir "$scratch/objects"
    for part in "${parts[@]}"; do
      case $part in
        *.a) (cd "$scratch/objects" && mkdir "$(basename "$part")" && cd "$(basename "$part")" && ar x "$part") ;;
        *) cp "$part" "$scratch/objects/" ;;
      esac
    done
    objects=0
    while IFS= read -r -d '' object; do
      readelf -n "$object" | grep 'x86 feature: IBT, SHSTK' >/dev/null || fail "$(basename "$object") has no IBT and SHSTK marks"
      objects=$((objects + 1))
    done < <(find "$scratch/objects" -name '*.o' -print0)
    [ "$objects" -gt 0 ] || fail "no object files among: ${parts[*]}"
    echo "($objects objects, each marked)"
  fi
  # Stack-clash probes: the frame of many pages is reserved a page at a time.
  objdump -d --no-show-raw-insn -M intel "$probe" | grep -E 'sub +rsp,0x1000$' >/dev/null ||
    fail "no stack-clash probes in $probe"
else
  # Only x86-64 has control-flow protection marks, and hardening-check
  # reads only x86 code.
  options+=(--nocfprotection)
fi
hardening_check "$program" "${options[@]}"
for root in "$scratch"/root-*; do
  hardening_check "$root/usr/bin/plavenor" "${options[@]}"
done
