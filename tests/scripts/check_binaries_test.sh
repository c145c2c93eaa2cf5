#!/usr/bin/env bash
# scripts/check-binaries.sh against small programs built here with one hardening property left
# out each: every fault is found and named with its binary, and the fully hardened ones pass.
#   tests/scripts/check_binaries_test.sh [C compiler]
set -uo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-binaries.sh
cc=${1:-cc}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A buffer on the stack (stack protector) filled by calls glibc fortifies when the size is known.
cat >"$work/prog.c" <<'C'
#include <stdio.h>
#include <string.h>
int run(int argc, char **argv)
{
    char buf[16];
    strcpy(buf, argv[0]);
    snprintf(buf, sizeof buf, "%s", argv[argc - 1]);
    return puts(buf);
}
int main(int argc, char **argv) { return run(argc, argv); }
C
# shellcheck disable=SC2054 # the commas belong to the linker options
hardened=(-O2 -fstack-protector-strong -D_FORTIFY_SOURCE=2 -fPIE -pie -Wl,-z,relro -Wl,-z,now)

# build DIR NAME FLAGS...: the program, hardened, then FLAGS (later flags win).
build() {
  local dir=$1 name=$2
  shift 2
  mkdir -p "$dir"
  "$cc" "${hardened[@]}" "$@" -o "$dir/$name" "$work/prog.c" 2>"$work/cc.log" ||
    { cat "$work/cc.log"; echo "cannot build $name"; exit 1; }
}

# expect NAME STATUS PATTERN DIR: check-binaries DIR exits with STATUS and prints PATTERN.
expect() {
  local name=$1 status=$2 pattern=$3 dir=$4 got=0
  bash "$script" "$dir" >"$work/out" 2>&1 || got=$?
  if [ "$got" -ne "$status" ] || ! grep -Eq -- "$pattern" "$work/out"; then
    echo "FAIL $name: expected status $status and /$pattern/, got status $got:"
    sed 's/^/    /' "$work/out"
    failures=$((failures + 1))
  fi
}

# shellcheck disable=SC2016 # $ORIGIN is for the linker
{
  build "$work/good" varkelctl -Wl,-rpath,'$ORIGIN'
  "$cc" "${hardened[@]/-pie/-shared}" -fPIC -Wl,-rpath,'$ORIGIN/../lib' -o "$work/good/liblowerdev.so" "$work/prog.c"
  build "$work/good/tests" test_unhardened -O0 -fno-stack-protector -U_FORTIFY_SOURCE -Wl,-z,lazy -Wl,-rpath,/opt/lib
  expect "hardened program folder" 0 '3 binaries .* passed \(2 of the program folder' "$work/good"

  build "$work/prefix/lib/varkel" varkel -Wl,-rpath,'$ORIGIN'
  build "$work/prefix/bin" varkel -O0 -fno-stack-protector
  expect "an install prefix checks PREFIX/lib/varkel" 0 'passed \(1 of the program folder' "$work/prefix"

  build "$work/empty" varkelctl -Wl,-rpath,'$ORIGIN:'
  expect "trailing empty RUNPATH element" 1 'FAIL .*/empty/varkelctl: RUNPATH has an empty element.*\[\$ORIGIN:\]' "$work/empty"
  build "$work/empty-first" varkelctl -Wl,-rpath,':/usr/lib'
  expect "leading empty RUNPATH element" 1 'varkelctl: RUNPATH has an empty element' "$work/empty-first"
  build "$work/empty-rpath" varkelctl -Wl,--disable-new-dtags -Wl,-rpath,'/usr/lib::$ORIGIN'
  expect "empty element in the middle of an RPATH" 1 'varkelctl: RPATH has an empty element' "$work/empty-rpath"
  build "$work/relative" varkelctl -Wl,-rpath,'lib:$ORIGIN'
  expect "relative RUNPATH element" 1 "varkelctl: RUNPATH has the relative element 'lib'" "$work/relative"
  build "$work/deep/tests" test_x -Wl,-rpath,'$ORIGIN:'
  build "$work/deep" varkel -Wl,-rpath,'$ORIGIN'
  expect "empty element in a binary below the program folder" 1 'tests/test_x: RUNPATH has an empty element' "$work/deep"

  build "$work/lazy" varkel -Wl,-z,lazy
  expect "lazy binding" 1 'varkel: no BIND_NOW' "$work/lazy"
  build "$work/norelro" varkel -Wl,-z,norelro
  expect "no RELRO" 1 'varkel: no GNU_RELRO' "$work/norelro"
  build "$work/nopie" varkel -fno-pie -no-pie
  expect "not PIE" 1 'varkel: not a position-independent executable' "$work/nopie"
  build "$work/nossp" varkel -fno-stack-protector
  expect "no stack protector" 1 'varkel: no stack protector' "$work/nossp"
  build "$work/nofortify" varkel -U_FORTIFY_SOURCE
  expect "not fortified" 1 'varkel: not fortified: calls .*strcpy' "$work/nofortify"
  build "$work/unoptimised" varkel -O0
  expect "fortify without optimisation does nothing" 1 'varkel: not fortified' "$work/unoptimised"

  # Only a copy of unknown length: the memcpy import alone proves nothing, so it passes, noted.
  printf '%s\n' '#include <stdio.h>' '#include <string.h>' \
    'void *copy(void *to, const void *from, size_t n) { return memcpy(to, from, n); }' \
    'int main(int argc, char **argv) { char buf[64]; copy(buf, argv[0], argc & 63); buf[argc & 63] = 0; return puts(buf); }' \
    >"$work/copy.c"
  mkdir -p "$work/memonly"
  "$cc" "${hardened[@]}" -U_FORTIFY_SOURCE -Wl,-rpath,'$ORIGIN' -o "$work/memonly/varkel" "$work/copy.c"
  expect "only mem* calls unfortified" 0 'note .*varkel: calls only memcpy' "$work/memonly"

  mkdir -p "$work/nothing"
  expect "a folder without binaries" 1 'holds no executable or shared library' "$work/nothing"
}

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
