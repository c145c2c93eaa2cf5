#!/usr/bin/env bash
# Installs the build with DESTDIR for the prefixes /usr, /usr/local and /opt/varkel and checks
# where the autostart entry lands, the notice for a prefix nothing reads, that the install
# manifest names exactly the files written, and that the uninstall script removes exactly those,
# leaving a file of the user's own, and removes nothing without a manifest.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
# The install runs as the component Unspecified (every rule of the project), so that its manifest
# is install_manifest_Unspecified.txt and a developer's install_manifest.txt stays as it was.
set -uo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL [$prefix]: $*" >&2; failures=$((failures + 1)); }

for prefix in /usr /usr/local /opt/varkel; do
    stage=$work/stage${prefix//\//_}
    log=$work/log${prefix//\//_}
    if ! DESTDIR=$stage cmake -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_COMPONENT=Unspecified \
            -P "$build/cmake_install.cmake" >"$log" 2>&1; then
        fail "the install failed: $(cat "$log")"
        continue
    fi
    manifest=$work/manifest${prefix//\//_}
    cp "$build/install_manifest_Unspecified.txt" "$manifest"

    case $prefix in
    /usr | /usr/local)
        [ -f "$stage/etc/xdg/autostart/varkel.desktop" ] || fail "no autostart entry in /etc/xdg/autostart"
        [ ! -e "$stage$prefix/etc" ] || fail "something was installed in $prefix/etc"
        ! grep -q "where nothing reads" "$log" || fail "a notice for a prefix that desktops and udev read"
        ;;
    *)
        [ -f "$stage$prefix/etc/xdg/autostart/varkel.desktop" ] || fail "no autostart entry in $prefix/etc/xdg/autostart"
        [ ! -e "$stage/etc" ] || fail "something was installed in /etc outside the prefix"
        for said in "Installed under $prefix, where nothing reads" \
                    "$prefix/lib/udev/rules.d/70-varkel.rules /etc/udev/rules.d/" \
                    "$prefix/etc/xdg/autostart/varkel.desktop /etc/xdg/autostart/" \
                    "$prefix/share/applications/varkel.desktop /usr/local/share/applications/"; do
            grep -qF -- "$said" "$log" || fail "the notice does not say '$said'"
        done
        ;;
    esac
    [ -f "$stage$prefix/lib/udev/rules.d/70-varkel.rules" ] || fail "no udev rule under the prefix"

    # The manifest names exactly what was written.
    sort "$manifest" >"$work/listed"
    (cd "$stage" && find . \( -type f -o -type l \) | sed 's/^\.//' | sort) >"$work/written"
    if ! diff -u "$work/listed" "$work/written" >"$work/diff"; then
        fail "manifest and written files differ: $(cat "$work/diff")"
    fi

    # Uninstall: a file of the user's own in the program folder stays, with its folder.
    echo mine >"$stage$prefix/lib/varkel/notes.txt"
    if ! DESTDIR=$stage cmake -DMANIFEST="$manifest" -P "$source_dir/cmake/Uninstall.cmake" >"$log" 2>&1; then
        fail "the uninstall failed: $(cat "$log")"
    fi
    left=$(cd "$stage" && find . \( -type f -o -type l \) | sed 's/^\.//')
    [ "$left" = "$prefix/lib/varkel/notes.txt" ] || fail "the uninstall left or took the wrong files: $left"
    grep -q "Removed $(grep -c . "$manifest") installed files" "$log" ||
        fail "the uninstall does not say how many files it removed: $(tail -3 "$log")"
    grep -qF "~/.local/share/Varkel" "$log" || fail "the uninstall does not say that the user's data stays"
    [ ! -e "$stage$prefix/share/doc/varkel" ] || fail "the uninstall left the empty doc folder"

    # Without a manifest nothing goes.
    if DESTDIR=$stage cmake -DMANIFEST="$work/none.txt" -P "$source_dir/cmake/Uninstall.cmake" >"$log" 2>&1; then
        fail "an uninstall without a manifest succeeded"
    fi
    grep -q "Nothing was removed" "$log" || fail "an uninstall without a manifest does not say so"
    [ -f "$stage$prefix/lib/varkel/notes.txt" ] || fail "an uninstall without a manifest removed a file"
done
rm -f "$build/install_manifest_Unspecified.txt"
[ "$failures" -eq 0 ] || exit 1
echo "install: 3 prefixes passed"
