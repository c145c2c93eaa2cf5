#!/usr/bin/env bash
# Builds the Debian package in ${VARKEL_BUILD_DIR:-build} and checks it on this machine: installed
# with apt-get, its binaries pass scripts/check-binaries.sh, the tools work from /usr/bin, both
# desktop entries validate and the udev rule lies where udev reads it; removed, only the autostart
# entry (a conffile) stays; purged at the end.
# Needs root or sudo; it installs and removes the package varkel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
build_dir=$(realpath "${VARKEL_BUILD_DIR:-build}")
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt_get() { "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }
fail() { echo "package check: $*" >&2; exit 1; }

rm -f "$build_dir"/varkel_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
debs=("$build_dir"/varkel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single varkel_*.deb"
deb=${debs[0]}
echo "package check: $(basename "$deb"), depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "Depends lacks the Qt libraries"

work=$(mktemp -d)
trap 'apt_get purge -y -qq varkel >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
apt_get install -y -qq --no-install-recommends "$deb" >/dev/null
# The installed (stripped) binaries: RUNPATH $ORIGIN only, full RELRO, PIE, stack protector, fortified calls.
bash scripts/check-binaries.sh /usr/lib/varkel || fail "the installed binaries in /usr/lib/varkel fail the hardening check"

# The tools from /usr/bin, with folders of this check's own.
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run XDG_DESKTOP_DIR=$work/desk
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DESKTOP_DIR"
[ "$(readlink -f /usr/bin/varkelctl)" = /usr/lib/varkel/varkelctl ] || fail "/usr/bin/varkelctl is no link into /usr/lib/varkel"
[ "$(readlink -f /usr/bin/varkel)" = /usr/lib/varkel/varkel ] || fail "/usr/bin/varkel is no link into /usr/lib/varkel"
/usr/bin/varkelctl layout >"$work/layout.txt" || fail "varkelctl layout failed"
[ -s "$work/layout.txt" ] || fail "varkelctl layout printed nothing"
LOWERDEV_SIM=$work/sim /usr/bin/varkelctl apply || fail "varkelctl apply to the simulated keyboard failed"
grep -q '^SET dev 1032 0604' "$work/sim/trace.log" || fail "the apply sent no key table"

desktop-file-validate /usr/share/applications/varkel.desktop /etc/xdg/autostart/varkel.desktop ||
    fail "a desktop entry does not validate"
grep -qx 'Exec=varkel --tray' /etc/xdg/autostart/varkel.desktop || fail "the autostart entry does not start into the tray"
[ -f /usr/share/icons/hicolor/48x48/apps/varkel.png ] || fail "the desktop entry's icon is missing"
[ -f /usr/lib/udev/rules.d/70-varkel.rules ] || fail "the udev rule is not in /usr/lib/udev/rules.d"
# The rule gives access only through the access check of the program folder, which must run.
check=/usr/lib/varkel/varkel-hidraw-access
[ -x "$check" ] || fail "the udev rule's access check $check is missing"
grep -q "^SUBSYSTEM==\"hidraw\".*, PROGRAM==\"$check %S%p\", TAG+=\"uaccess\"\$" /usr/lib/udev/rules.d/70-varkel.rules ||
    fail "the udev rule does not run $check before it gives access"
awk -v program="PROGRAM==\"$check %S%p\"" '!/^#/ && /uaccess/ && !index($0, program) { bad = 1 } END { exit bad }' \
    /usr/lib/udev/rules.d/70-varkel.rules || fail "a line of the udev rule gives access without the check"
status=0
"$check" /nonexistent 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "$check does not refuse a node it cannot read (exit $status)"
dpkg-query -W -f='${Conffiles}\n' varkel | grep -q '^ /etc/xdg/autostart/varkel.desktop ' ||
    fail "the autostart entry is no conffile"

dpkg -L varkel >"$work/files.txt"
apt_get remove -y -qq varkel >/dev/null
[ "$(dpkg-query -W -f='${db:Status-Abbrev}' varkel)" = "rc " ] || fail "after the removal varkel is not in state rc"
while read -r path; do
    if [ "$path" = /etc/xdg/autostart/varkel.desktop ]; then
        [ -f "$path" ] || fail "the removal took the conffile $path"
    elif [ -L "$path" ] || [ -f "$path" ]; then
        fail "the removal left $path"
    fi
done <"$work/files.txt"
[ ! -e /usr/lib/varkel ] || fail "the removal left /usr/lib/varkel"
apt_get purge -y -qq varkel >/dev/null
[ ! -e /etc/xdg/autostart/varkel.desktop ] || fail "the purge left the autostart entry"
echo "package check: passed"
