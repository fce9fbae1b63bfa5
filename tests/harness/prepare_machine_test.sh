#!/usr/bin/env bash
# tests/prepare-machine on a prepared machine that has lost its locales: the
# locale archive holds only C.utf8 and /etc/locale.gen enables neither
# de_DE.UTF-8 nor ru_RU.UTF-8, as on a fresh Debian, and standard input is
# closed, as under CI. Afterwards glibc lists both locales, and still does
# after Debian generates the locales again from /etc/locale.gen (what a
# later package installation does). With every package installed it must
# not call apt-get, and it has no network to reach.
#
# It all happens in a private mount and network namespace: /etc and dpkg's
# database are copies written in memory, the locale archive is one in
# memory, apt-get is a stub that records its calls; the real machine is
# left as it was. That takes root: without it the test runs itself through
# sudo when sudo asks no password, and is skipped otherwise (it fails under
# CI, which must run it).
#
# Usage: prepare_machine_test.sh SCRIPT (tests/prepare-machine)
set -euo pipefail

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

if [ "${1:-}" != --inside ]; then
  script=$1
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
      exec sudo -n bash "$0" "$script"
    fi
    [ "${CI:-}" != true ] || fail "root, or sudo without a password, is needed for a private mount namespace"
    echo "SKIPPED: root, or sudo without a password, is needed for a private mount namespace"
    exit 77
  fi
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/plavenor-setup-XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  unshare --mount --net --propagation private bash "$0" --inside "$script" "$scratch"
  exit
fi

script=$2
scratch=$3
mount -t tmpfs plavenor-setup "$scratch"

# /etc and dpkg's database as overlays, their changes kept in memory.
for dir in /etc /var/lib/dpkg; do
  layer=$scratch/layers$dir
  mkdir -p "$layer/upper" "$layer/work"
  mount -t overlay overlay -o "lowerdir=$dir,upperdir=$layer/upper,workdir=$layer/work" "$dir"
done
[ -f /etc/locale.gen ] || fail "/etc/locale.gen is missing: the package locales is not installed"
sed -i -E 's/^ *((de_DE|ru_RU)\.UTF-8 +UTF-8)/# \1/' /etc/locale.gen

# A locale archive in memory with only C.utf8, as Debian's C library brings it.
[ -d /usr/lib/locale/C.utf8 ] || fail "/usr/lib/locale/C.utf8 is missing"
cp -a /usr/lib/locale/C.utf8 "$scratch/C.utf8"
mount -t tmpfs plavenor-locales /usr/lib/locale
cp -a "$scratch/C.utf8" /usr/lib/locale/
for name in de_DE ru_RU; do
  if locale -a | grep -qix "$name\.utf-\?8"; then fail "$name.UTF-8 is there before the set-up"; fi
done

printf '#!/bin/sh\necho "apt-get $*" >>%s/apt-get-calls\nexit 100\n' "$scratch" >"$scratch/apt-get"
chmod +x "$scratch/apt-get"
mount --bind "$scratch/apt-get" "$(command -v apt-get)"

# listed WHEN: glibc lists both locales.
listed() {
  local name
  for name in de_DE ru_RU; do
    locale -a | grep -qx "$name\.utf8" || fail "locale -a does not list $name.utf8 $1: $(locale -a | tr '\n' ' ')"
  done
}

status=0
bash "$script" 0<&- >"$scratch/log" 2>&1 || status=$?
[ ! -e "$scratch/apt-get-calls" ] || fail "the set-up called $(cat "$scratch/apt-get-calls") with every package installed"
[ "$status" -eq 0 ] || fail "the set-up ended with exit status $status: $(cat "$scratch/log")"
listed "after the set-up"
grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen && grep -qx 'ru_RU.UTF-8 UTF-8' /etc/locale.gen ||
  fail "/etc/locale.gen does not enable both locales: $(grep -v '^#' /etc/locale.gen)"

# Debian's own regeneration, as a package installation runs it.
locale-gen </dev/null >"$scratch/log" 2>&1 || fail "locale-gen failed: $(cat "$scratch/log")"
listed "after locale-gen"

# A machine set up: nothing to do, nothing said.
bash "$script" 0<&- >"$scratch/log" 2>&1 || fail "the set-up failed the second time: $(cat "$scratch/log")"
[ ! -s "$scratch/log" ] || fail "the set-up did something the second time: $(cat "$scratch/log")"
