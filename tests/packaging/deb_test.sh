#!/usr/bin/env bash
# cpack -G DEB makes the package plavenor 1.0 for the architecture that
# Debian names the compiler's target by (this machine's, or a cross build's
# processor); it lists the program (stripped), the manual page, the docs
# and lintian's overrides under /usr, and unpacked into a fresh root they
# are in place and the program works.
# Usage: deb_test.sh BUILD_DIR SOURCE_DIR PROGRAM CXX
set -euo pipefail
build=$1 source=$2 program=$3 cxx=$4
. "$(dirname "$0")/checks.sh"

target=$("$cxx" -dumpmachine)
arch=$(dpkg-architecture -t "$target" -qDEB_HOST_ARCH 2>/dev/null) ||
  fail "dpkg-architecture knows no Debian architecture for $target"
(cd "$build" && cpack -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
deb="$scratch/out/plavenor_1.0_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$scratch/out")"

fields=$(dpkg-deb -f "$deb" Package Version Architecture)
[ "$fields" = $'Package: plavenor\nVersion: 1.0\nArchitecture: '"$arch" ] || fail "control fields: $fields"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no dependency on libc6: $(dpkg-deb -f "$deb" Depends)"

# Every version of the C library and of GCC's runtime whose symbols the
# program uses is covered by the package's dependencies, which name only
# packages of the system it installs on (no cross-toolchain package).
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *-cross*) fail "a cross-toolchain package among the dependencies: $depends" ;; esac
least() {  # least PACKAGE: the version the package depends on at least
  echo "$depends" | tr ',' '\n' | sed -n "s/^ *$1\(:[a-z0-9]*\)\? (>= \([^)]*\))\$/\2/p"
}
for need in $(readelf -V "$program" | grep -o 'Name: \(GLIBC\|GCC\)_[0-9.]*' | cut -d' ' -f2 | sort -u); do
  case "$need" in GLIBC_*) package=libc6 ;; GCC_*) package=libgcc-s1 ;; esac
  declared=$(least "$package")
  [ -n "$declared" ] && dpkg --compare-versions "$declared" ge "${need#*_}" ||
    fail "the program uses $need, the package depends on: $depends"
done

listing=$(dpkg-deb -c "$deb")
echo "$listing"
files=$(echo "$listing" | awk '$6 !~ /\/$/ { print $6 }' | sort)
expected=$(printf '%s\n' ./usr/bin/plavenor ./usr/share/doc/plavenor/README.md \
  ./usr/share/doc/plavenor/changelog.gz ./usr/share/doc/plavenor/copyright \
  ./usr/share/doc/plavenor/examples/data.txt ./usr/share/lintian/overrides/plavenor \
  ./usr/share/man/man1/plavenor.1.gz)
[ "$files" = "$expected" ] || fail "files in the package:"$'\n'"$files"

dpkg -x "$deb" "$scratch/root"
expect_tree "$scratch/root/usr" "$source" "share/lintian/overrides/plavenor 644"
expect_stripped_program "$scratch/root/usr/bin/plavenor" "$program"
works_from "$scratch/root/usr"
