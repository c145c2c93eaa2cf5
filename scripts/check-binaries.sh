#!/usr/bin/env bash
# Checks the ELF binaries of a build folder or an installed program folder with readelf:
#
#   scripts/check-binaries.sh build            the build tree (program folder, tests, tools, ...)
#   scripts/check-binaries.sh /usr/lib/varkel  an installed program folder
#   scripts/check-binaries.sh PREFIX           an install prefix: checks PREFIX/lib/varkel
#
# Every executable and shared library under the folder (CMake's own files aside):
#   - no empty RUNPATH/RPATH element (the dynamic loader reads it as the current folder) and no
#     relative one; only absolute folders and $ORIGIN (or $ORIGIN/...) pass.
# The binaries of the program folder itself (what is shipped: the program, varkelctl, the two
# libraries, any other executable installed there) also need:
#   - BIND_NOW (FLAGS BIND_NOW or FLAGS_1 NOW) and a GNU_RELRO segment: full RELRO;
#   - PIE for executables (type DYN with FLAGS_1 PIE);
#   - the stack protector: __stack_chk_fail referenced;
#   - fortified calls (__*_chk) whenever the binary calls a function glibc can fortify, other
#     than the mem* family: compilers emit memcpy/memmove/memset for copies in templates (Qt,
#     the C++ library) where no object size is known, so a fortified binary may import them
#     without any __*_chk; such a binary passes with a note.
# Reads only the dynamic symbols, so stripped (packaged) binaries are checked the same way.
# Prints one line per missing property, naming the binary, and exits 1 when any is missing.
set -euo pipefail

[ $# -eq 1 ] && [ -d "$1" ] || { echo "usage: $0 BUILD_OR_INSTALL_DIR" >&2; exit 2; }
top=$1
program_dir=$top
[ -d "$top/lib/varkel" ] && program_dir=$top/lib/varkel

# The functions glibc has a checking (__NAME_chk) variant of.
fortifiable=(
  asprintf confstr dprintf explicit_bzero fgets fgets_unlocked fgetws fgetws_unlocked fprintf fread
  fread_unlocked fwprintf getcwd getdomainname getgroups gethostname getlogin_r gets getwd longjmp
  mbsnrtowcs mbsrtowcs mbstowcs memcpy memmove mempcpy memset obstack_printf obstack_vprintf poll
  ppoll pread pread64 printf ptsname_r read readlink readlinkat realpath recv recvfrom snprintf
  sprintf stpcpy stpncpy strcat strcpy strncat strncpy swprintf syslog ttyname_r vasprintf vdprintf
  vfprintf vfwprintf vprintf vsnprintf vsprintf vswprintf vsyslog vwprintf wcpcpy wcpncpy wcrtomb
  wcscat wcscpy wcsncat wcsncpy wcsnrtombs wcsrtombs wcstombs wctomb wmemcpy wmemmove wmempcpy
  wmemset
)
fortifiable_pattern="^($(IFS='|'; echo "${fortifiable[*]}"))$"

problems=0
checked=0
shipped=0
fail() {
  echo "check-binaries: FAIL $1: $2"
  problems=$((problems + 1))
}

is_elf_object() {  # an executable or a shared library (not an object file or an archive)
  [ "$(head -c 4 "$1" 2>/dev/null | od -An -c | tr -d ' ')" = '177ELF' ] || return 1
  readelf -h "$1" 2>/dev/null | grep -Eq '^ *Type: *(EXEC|DYN)'
}

# The undefined (imported) dynamic symbols' names, without version.
imports() {
  readelf --dyn-syms -W "$1" | awk '$7 == "UND" && $8 != "" { sub(/@.*/, "", $8); print $8 }' | sort -u
}

check_search_path() {
  local binary=$1 tag full path element
  while read -r tag full; do
    path=${full#[}
    path=${path%]}
    # Every element, the empty ones too (leading, trailing or doubled colons).
    while :; do
      element=${path%%:*}
      # shellcheck disable=SC2016 # the literal $ORIGIN
      case $element in
        '') fail "$binary" "$tag has an empty element (the current folder): $full" ;;
        /*) ;;
        '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
        *) fail "$binary" "$tag has the relative element '$element'" ;;
      esac
      [ "$path" != "${path#*:}" ] || break
      path=${path#*:}
    done
  done < <(readelf -d -W "$binary" | sed -n 's/^.*(\(RUNPATH\|RPATH\)) *Library r*u*n*path: *\(\[.*\]\)$/\1 \2/p')
}

check_hardening() {
  local binary=$1 dynamic headers syms
  dynamic=$(readelf -d -W "$binary")
  headers=$(readelf -l -W "$binary")
  syms=$(imports "$binary")
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*[[:space:]]NOW' <<<"$dynamic" ||
    fail "$binary" "no BIND_NOW (link with -Wl,-z,now)"
  grep -q 'GNU_RELRO' <<<"$headers" || fail "$binary" "no GNU_RELRO segment (link with -Wl,-z,relro)"
  if grep -q 'INTERP' <<<"$headers"; then  # an executable
    readelf -h "$binary" | grep -Eq '^ *Type: *DYN' && grep -Eq '\(FLAGS_1\).*[[:space:]]PIE' <<<"$dynamic" ||
      fail "$binary" "not a position-independent executable (PIE)"
  fi
  grep -qx '__stack_chk_fail' <<<"$syms" ||
    fail "$binary" "no stack protector (__stack_chk_fail not referenced; compile with -fstack-protector-strong)"
  local used direct
  used=$(grep -E "$fortifiable_pattern" <<<"$syms" | tr '\n' ' ' || true)
  direct=$(grep -E "$fortifiable_pattern" <<<"$syms" | grep -Evx 'mem(cpy|move|set|pcpy)' | tr '\n' ' ' || true)
  if ! grep -Eq '^__.*_chk$' <<<"$(grep -vx '__stack_chk_fail' <<<"$syms")"; then
    if [ -n "$direct" ]; then
      fail "$binary" "not fortified: calls ${direct% } but no __*_chk function (compile with -O2 -D_FORTIFY_SOURCE=2)"
    elif [ -n "$used" ]; then
      echo "check-binaries: note $binary: calls only ${used% } of the fortifiable functions, none fortified; passes"
    fi
  fi
}

while IFS= read -r -d '' file; do
  is_elf_object "$file" || continue
  checked=$((checked + 1))
  check_search_path "$file"
  if [ "$(dirname "$file")" = "${program_dir%/}" ]; then
    shipped=$((shipped + 1))
    check_hardening "$file"
  fi
done < <(find "$top" -type f \( -perm -u+x -o -name '*.so*' \) -not -path '*/CMakeFiles/*' -print0 | sort -z)

[ "$shipped" -gt 0 ] || fail "$program_dir" "holds no executable or shared library"
if [ "$problems" -gt 0 ]; then
  echo "check-binaries: $problems problem(s) in the $checked binaries under $top"
  exit 1
fi
echo "check-binaries: $checked binaries under $top passed ($shipped of the program folder hardened)"
