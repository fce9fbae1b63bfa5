#!/usr/bin/env bash
# The same sources make the same bytes: two copies of the sources, in
# folders whose paths differ in length too, each built as README says (the
# program for this machine, for 64-bit Windows and for 64-bit ARM, without
# the tests) and packaged with cpack, one after the other, at different
# times, under different umasks and time zones, and (when this runs as root)
# by different users, give the same programs, Debian packages and Windows
# zip, and so do the packages staged on another kind of file system (a
# tmpfs). A package that differs is named with its first member that
# differs; the zip's entries are in the order of their names.
# Then the time every member of the packages has: the last commit's in a
# git checkout, the changelog's newest release date elsewhere, and
# SOURCE_DATE_EPOCH where it is set, for cpack or for cmake.
# Usage: reproducible_test.sh SOURCE_DIR
#        reproducible_test.sh --build COPY   (builds and packages COPY)
set -euo pipefail

if [ "$1" = --build ]; then
  cd "$2"
  # build_and_package FOLDER GENERATOR [CMAKE_ARGS...]: as README says.
  build_and_package() {
    local folder=$1 generator=$2
    shift 2
    cmake -S . -B "$folder" -DPLAVENOR_TESTS=OFF "$@"
    cmake --build "$folder" -j2
    (cd "$folder" && cpack -G "$generator")
  }
  build_and_package build DEB
  build_and_package build-windows ZIP --toolchain cmake/mingw-w64.cmake
  build_and_package build-aarch64 DEB --toolchain cmake/aarch64-linux-gnu.cmake
  exit 0
fi

source=$1
. "$(dirname "$0")/checks.sh"
members=$(dirname "$0")/package_members.py
unset SOURCE_DATE_EPOCH

# The sources as a git checkout of one commit, made at commit_time.
commit_time=1234567890
copy_sources() {
  local copy=$1
  mkdir -p "$copy"
  tar -C "$source" --anchored --exclude=./.git --exclude='./build*' -cf - . | tar -C "$copy" -xf -
  git -C "$copy" init -q
  git -C "$copy" add -A
  GIT_AUTHOR_DATE="@$commit_time +0000" GIT_COMMITTER_DATE="@$commit_time +0000" \
    git -C "$copy" -c user.name=plavenor -c user.email=plavenor@ostrevan.net commit -q -m sources
}
one=$scratch/1
two=$scratch/the-second-copy-of-the-sources
copy_sources "$one"
copy_sources "$two"

(umask 022 && TZ=UTC0 bash "$0" --build "$one") >"$scratch/one.log" 2>&1 ||
  fail "the first build failed:"$'\n'"$(tail -n 40 "$scratch/one.log")"
sleep 1
# The second: another umask, a time zone 5:45 ahead of UTC, and as root,
# another user (nobody), who needs to reach the copy and own it.
as=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  chmod 755 "$scratch"
  mkdir "$scratch/home"
  chown -R 65534:65534 "$two" "$scratch/home"
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$scratch/home")
fi
(umask 077 && TZ=NPT-5:45 "${as[@]}" bash "$0" --build "$two") >"$scratch/two.log" 2>&1 ||
  fail "the second build failed:"$'\n'"$(tail -n 40 "$scratch/two.log")"
echo "built twice, the second time ${as[*]:+as user 65534, }with umask 077 and TZ=NPT-5:45"

# expect_same ONE TWO NAME: the files ONE and TWO are the same bytes; where
# they are not, says so and names the first member (of a package) or byte
# that differs, and returns 1.
expect_same() {
  local one=$1 two=$2 name=$3
  [ -f "$one" ] && [ -f "$two" ] || fail "$name: not made in both builds"
  if cmp -s "$one" "$two"; then
    echo "same bytes: $name"
    return 0
  fi
  case $one in
    *.deb | *.zip) echo "FAILED: $name differs; $(python3 "$members" --first-difference "$one" "$two")" >&2 ;;
    *) echo "FAILED: $name differs: $(cmp "$one" "$two" || true)" >&2 ;;
  esac
  return 1
}

# cpack_in BUILD GENERATOR OUT: cpack in BUILD (of the first copy) makes
# its package in OUT.
cpack_in() {
  (cd "$one/$1" && cpack -G "$2" -B "$3") >"$scratch/cpack.log" 2>&1 || fail "cpack failed: $(cat "$scratch/cpack.log")"
}

arch=$(dpkg --print-architecture)
differ=0
for file in build/plavenor build/plavenor_1.0_"$arch".deb \
            build-windows/plavenor.exe build-windows/plavenor-1.0-win64.zip \
            build-aarch64/plavenor build-aarch64/plavenor_1.0_arm64.deb; do
  expect_same "$one/$file" "$two/$file" "$file" || differ=1
done

# Staged on another kind of file system (a tmpfs), whose folders have other
# sizes and list their files in another order.
other_fs=
if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(stat -f -c %T /dev/shm)" != "$(stat -f -c %T "$scratch")" ]; then
  other_fs=$(mktemp -d /dev/shm/plavenor-test-XXXXXX)
  trap 'rm -rf "$scratch" "$other_fs"' EXIT
  cpack_in build DEB "$other_fs"
  cpack_in build-windows ZIP "$other_fs"
  for package in build/plavenor_1.0_"$arch".deb build-windows/plavenor-1.0-win64.zip; do
    expect_same "$one/$package" "$other_fs/${package#*/}" "$package staged on a $(stat -f -c %T /dev/shm)" || differ=1
  done
else
  echo "(/dev/shm is not another file system: no package staged on one)"
fi
[ "$differ" -eq 0 ] || fail "the two builds differ"

# The order a file system lists a folder in may be the same for both builds
# here and another elsewhere: the zip's entries are in the order of their
# names.
names=$(cd "$scratch" && cmake -E tar tf "$one/build-windows/plavenor-1.0-win64.zip")
[ "$names" = "$(LC_ALL=C sort <<<"$names")" ] || fail "the zip's entries are not in the order of their names:"$'\n'"$names"

# expect_times PACKAGE TIME WHAT: every time in PACKAGE is TIME.
expect_times() {
  local found
  found=$(python3 "$members" --times "$1")
  [ "$found" = "$2" ] || fail "$3: the times in $(basename "$1") are"$'\n'"$found"$'\n'"not $2"
  echo "$3: every time in $(basename "$1") is $2"
}
for package in build/plavenor_1.0_"$arch".deb build-windows/plavenor-1.0-win64.zip \
               build-aarch64/plavenor_1.0_arm64.deb; do
  expect_times "$one/$package" "$commit_time" "the last commit's time"
done

user_time=1500000000
SOURCE_DATE_EPOCH=$user_time cpack_in build DEB "$scratch/user-set"
SOURCE_DATE_EPOCH=$user_time cpack_in build-windows ZIP "$scratch/user-set"
expect_times "$scratch/user-set/plavenor_1.0_$arch.deb" "$user_time" "SOURCE_DATE_EPOCH set for cpack"
expect_times "$scratch/user-set/plavenor-1.0-win64.zip" "$user_time" "SOURCE_DATE_EPOCH set for cpack"

# Without its own git checkout, the copy inside another one, whose commit
# is not the sources'.
mv "$one/.git" "$scratch/one.git"
git -C "$scratch" init -q
GIT_AUTHOR_DATE="@$((commit_time + 2)) +0000" GIT_COMMITTER_DATE="@$((commit_time + 2)) +0000" \
  git -C "$scratch" -c user.name=plavenor -c user.email=plavenor@ostrevan.net commit -q --allow-empty -m other
cpack_in build DEB "$scratch/no-git"
changelog_time=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$source/packaging/changelog" | head -n 1)" +%s)
expect_times "$scratch/no-git/plavenor_1.0_$arch.deb" "$changelog_time" "no git checkout of its own: the changelog's date"

configure_time=1600000000
SOURCE_DATE_EPOCH=$configure_time cmake -S "$one" -B "$one/build" >/dev/null
cpack_in build DEB "$scratch/configure-set"
expect_times "$scratch/configure-set/plavenor_1.0_$arch.deb" "$configure_time" "SOURCE_DATE_EPOCH set for cmake"
