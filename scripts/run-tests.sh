#!/usr/bin/env bash
# Runs the test suite of a build folder (already built):
#
#   scripts/run-tests.sh BUILD_DIR [NAME]
#
# For a normal user: one ctest call runs everything.
# As root with VARKEL_TEST_USER=<account> (CI does; the account must exist): the suite runs
# without the tests labelled needs-user (they skip as root, see tests/CMakeLists.txt), then those
# run as that account, through setpriv, with a HOME, XDG folders and TMPDIR of their own. The
# account reads the build and source trees in place (test programs hold their absolute paths): a
# folder above them it may not enter (a clone under /root, mode 0700) gets an ACL entry letting
# this one account traverse it, taken away again at the end. Its ctest writes its own Testing/
# into the temporary folder (a CTestTestfile.cmake there includes BUILD_DIR), never into the tree.
# As root without VARKEL_TEST_USER: one ctest call, and the needs-user tests report as skipped.
#
# VARKEL_TEST_RESULTS=<folder>: ctest's JUnit files go there, NAME.xml and NAME-user.xml (NAME
# defaults to the build folder's name); scripts/test-summary.py sums them.
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 BUILD_DIR [NAME]" >&2; exit 2; }
build_dir=$(realpath "$1")
name=${2:-$(basename "$build_dir")}
source_dir=$(pwd -P)
results=${VARKEL_TEST_RESULTS:-}
user=${VARKEL_TEST_USER:-}
[ -f "$build_dir/CTestTestfile.cmake" ] || { echo "run-tests: $build_dir holds no built tests" >&2; exit 1; }
[ -z "$results" ] || { mkdir -p "$results" && results=$(realpath "$results"); }

say() { echo "run-tests: $*"; }
junit() { [ -z "$results" ] || echo "--output-junit $results/$1.xml"; }

if [ "$(id -u)" -ne 0 ] || [ -z "$user" ]; then
  # shellcheck disable=SC2046 # junit gives two words or none
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" $(junit "$name")
  exit
fi

id -u "$user" >/dev/null 2>&1 || { say "no account '$user' (useradd --system $user)"; exit 1; }
uid=$(id -u "$user")
gid=$(id -g "$user")
[ "$uid" -ne 0 ] || { say "'$user' is root: the needs-user tests need a normal account"; exit 1; }
as_user() { setpriv --reuid="$uid" --regid="$gid" --init-groups "$@"; }

status=0
# shellcheck disable=SC2046
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" -LE needs-user \
  $(junit "$name") || status=$?

# --- the needs-user tests, as $user ---

# Discovery runs here, as root: the listing files it writes lie in the build tree.
total=$(ctest --test-dir "$build_dir" -N -L needs-user | sed -n 's/^Total Tests: *//p')
if [ "${total:-0}" -eq 0 ]; then
  say "no test labelled needs-user"
  exit "$status"
fi

work=$(mktemp -d /tmp/varkel-user-tests.XXXXXX)
granted=()    # folders given an ACL entry for $user
had_acl=()    # whether each already had extended ACL entries
cleanup() {
  local i
  for i in "${!granted[@]}"; do
    if [ "${had_acl[$i]}" = yes ]; then
      setfacl -x "u:$uid" "${granted[$i]}" || say "could not take $user's entry off ${granted[$i]}"
    else
      setfacl -b "${granted[$i]}" || say "could not take $user's entry off ${granted[$i]}"
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Lets $user traverse every folder from / down to $1 that it may not enter yet.
grant_traverse() {
  local dir="" part
  local -a parts
  IFS=/ read -r -a parts <<<"${1#/}"
  for part in "${parts[@]}"; do
    dir=$dir/$part
    as_user test -x "$dir" && continue
    command -v setfacl >/dev/null || { say "$user may not enter $dir, and setfacl (package acl) is missing"; exit 1; }
    if [ -n "$(getfacl --skip-base --absolute-names "$dir" 2>/dev/null)" ]; then had_acl+=(yes); else had_acl+=(no); fi
    setfacl -m "u:$uid:x" "$dir" || { say "could not let $user traverse $dir"; exit 1; }
    granted+=("$dir")
    say "$user may traverse $dir for this run"
  done
}
grant_traverse "$build_dir"
grant_traverse "$source_dir"
for file in "$build_dir/CTestTestfile.cmake" "$source_dir/tests/CMakeLists.txt"; do
  as_user test -r "$file" || { say "$user cannot read $file (a clone made with umask 077?)"; exit 1; }
done

mkdir -p "$work"/{home,config,data,cache,state,runtime,tmp,ctest}
printf 'subdirs("%s")\n' "$build_dir" >"$work/ctest/CTestTestfile.cmake"
chown -R "$uid:$gid" "$work"
chmod 0700 "$work/runtime"

say "$total test(s) labelled needs-user, as $user"
passed_env=()
for var in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [ -z "${!var:-}" ] || passed_env+=("$var=${!var}")
done
user_status=0
(cd "$work" && as_user env -i PATH="$PATH" USER="$user" LOGNAME="$user" HOME="$work/home" \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
  XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" \
  LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "${passed_env[@]}" \
  ctest --test-dir "$work/ctest" --output-on-failure -j "$(nproc)" -L needs-user \
  --output-junit "$work/junit.xml") || user_status=$?
[ -z "$results" ] || [ ! -f "$work/junit.xml" ] || cp "$work/junit.xml" "$results/$name-user.xml"
[ "$user_status" -eq 0 ] || status=$user_status
exit "$status"
