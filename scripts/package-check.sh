#!/usr/bin/env bash
# Builds the Debian package in ${VARKEL_BUILD_DIR:-build} and checks it on this machine: installed
# with apt-get, its binaries pass scripts/check-binaries.sh, the tools work from /usr/bin, both
# desktop entries validate and the udev rule lies where udev reads it; lintian finds no error, the
# manual pages pass `man --warnings`, the software-centre data `appstreamcli validate`, the
# copyright file, changelog and Maintainer field are there and right; removed, only the autostart
# entry (a conffile) stays; purged at the end. Before that it installs the same package as version
# 1.0 and upgrades it, an edit of the autostart entry kept, and starts the installed program on
# the simulated keyboard at scale 1 and 2 (screenshots in <build>/screens/package-*.png). It refuses to run where varkel is
# already installed, since it would purge that. A checker missing here is skipped with a message;
# under CI (where scripts/deps.sh installs them all) that is a failure.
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

# The check installs its own build and purges it at the end: a varkel it did not install (the
# user's own) is left alone, and the check refuses to run.
if dpkg-query -W -f='${db:Status-Abbrev}' varkel 2>/dev/null | grep -q '^[ihu]'; then
    fail "varkel $(dpkg-query -W -f='${Version}' varkel) is installed here; this check would purge it. Remove it first (apt-get purge varkel)"
fi

missing_tool() {
    [ "${CI:-}" != true ] || fail "$1 is not installed (scripts/deps.sh installs it)"
    echo "package check: $1 is not installed here; skipping $2"
}

# The maintainer: cpack refuses one without a reachable address; the placeholder the project
# ships with is for a packager to replace.
maintainer=$(sed -n 's/^VARKEL_MAINTAINER:STRING=//p' "$build_dir/CMakeCache.txt")
[[ "$maintainer" =~ ^[^\<\>]*[^\<\>\ ]\ +\<[^@\<\>\ ]+@[^@\<\>\ ]+\.[^@\<\>\ ]+\>$ ]] &&
    [[ ! "$maintainer" =~ @(localhost|127\.) ]] ||
    fail "VARKEL_MAINTAINER '$maintainer' is not \"Name <address>\" with an address reachable from outside; configure with -DVARKEL_MAINTAINER=..."
case $maintainer in
*@example.org\> | *@example.com\> | *@example.net\> | *.example.org\>)
    echo "package check: warning: VARKEL_MAINTAINER is the placeholder '$maintainer'; a packager replaces it with -DVARKEL_MAINTAINER=\"Name <address>\"" >&2 ;;
esac

rm -f "$build_dir"/varkel_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null) || fail "cpack made no package (see above)"
debs=("$build_dir"/varkel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single varkel_*.deb"
deb=${debs[0]}
echo "package check: $(basename "$deb"), depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "Depends lacks the Qt libraries"

[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "the Maintainer field is not VARKEL_MAINTAINER"
version=$(dpkg-deb -f "$deb" Version)
awk 'NR > 1 && length($0) > 80 { bad = 1 } END { exit bad }' <(dpkg-deb -f "$deb" Description) ||
    fail "a line of the package description is longer than 80 columns"

# lintian: no error (warnings and the rest are printed for a look). Overrides, when the package
# needs any, go into data/deb/ with a comment line giving the reason above each.
if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error --display-info "$deb" || fail "lintian finds errors in $(basename "$deb")"
else
    missing_tool lintian "lintian"
fi

work=$(mktemp -d)
trap 'apt_get purge -y -qq varkel >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

# An upgrade: the same package as version 1.0 (the first release) installed first, its autostart
# entry edited as an administrator would; the new package replaces it and keeps the edit.
mkdir -p "$work/old"
dpkg-deb -R "$deb" "$work/old/root"
sed -i 's/^Version: .*/Version: 1.0/' "$work/old/root/DEBIAN/control"
dpkg-deb -b --root-owner-group "$work/old/root" "$work/old/varkel_1.0.deb" >/dev/null
dpkg --compare-versions "$version" gt 1.0 || fail "version $version does not order after 1.0"
apt_get install -y -qq --no-install-recommends "$work/old/varkel_1.0.deb" >/dev/null
echo '# kept by the upgrade' | "${sudo_cmd[@]}" tee -a /etc/xdg/autostart/varkel.desktop >/dev/null
apt_get install -y -qq --no-install-recommends "$deb" >/dev/null
[ "$(dpkg-query -W -f='${Version}' varkel)" = "$version" ] || fail "the upgrade from 1.0 did not install $version"
grep -qx '# kept by the upgrade' /etc/xdg/autostart/varkel.desktop || fail "the upgrade lost the edit of the autostart entry"
"${sudo_cmd[@]}" sed -i '/^# kept by the upgrade$/d' /etc/xdg/autostart/varkel.desktop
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

# The version everywhere: both tools, the changelog's newest entry.
[ "$(/usr/bin/varkel --version | head -n 1)" = "varkel $version" ] || fail "varkel --version does not say $version"
[ "$(/usr/bin/varkelctl --version | head -n 1)" = "varkelctl $version" ] || fail "varkelctl --version does not say $version"
/usr/bin/varkelctl --version | grep -q 'GPL-3.0-or-later' || fail "varkelctl --version does not name the licence"

# The copyright file (machine-readable, GPL-3+) and the changelog (gzip without name or time).
doc=/usr/share/doc/varkel
[ "$(head -n 1 "$doc/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "$doc/copyright is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$doc/copyright" || fail "$doc/copyright does not give the licence GPL-3+"
grep -qxF "Upstream-Contact: $maintainer" "$doc/copyright" || fail "$doc/copyright does not name VARKEL_MAINTAINER"
[ "$(gzip -dc "$doc/changelog.gz" | head -n 1)" = "varkel ($version) unstable; urgency=medium" ] ||
    fail "$doc/changelog.gz does not start with the entry of $version"
[ $(( $(od -An -tu1 -j3 -N1 "$doc/changelog.gz") & 8 )) -eq 0 ] || fail "$doc/changelog.gz keeps a file name (gzip -n)"

# The manual pages, clean under man's warnings.
if command -v man >/dev/null 2>&1; then
    for page in varkel varkelctl; do
        file=/usr/share/man/man1/$page.1.gz
        [ -f "$file" ] || fail "the manual page $file is missing"
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man warns on $file: $warnings"
    done
else
    missing_tool man "the manual pages"
fi

# The software-centre data.
mapfile -t metainfo < <(dpkg -L varkel | grep '^/usr/share/metainfo/.*\.metainfo\.xml$')
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "the package has no single file in /usr/share/metainfo"
grep -q "<release version=\"$version\"" "${metainfo[0]}" || fail "${metainfo[0]} has no release $version"
grep -q '<modalias>usb:v1209p0005d\*</modalias>' "${metainfo[0]}" || fail "${metainfo[0]} does not name the keyboard's USB id"
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "${metainfo[0]}" || fail "${metainfo[0]} does not validate"
else
    missing_tool appstreamcli "the software-centre data"
fi

# The installed program on the simulated keyboard, at scale 1 and 2: its window must show; the
# screenshots go to <build>/screens/package-<scale>x.png for a look.
if command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 && command -v import >/dev/null 2>&1; then
    mkdir -p "$build_dir/screens"
    for scale in 1 2; do
        shot=$build_dir/screens/package-${scale}x.png
        rm -f "$shot"
        LOWERDEV_SIM=$work/sim-window QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/run-$scale \
            timeout 90 xvfb-run -a -s "-screen 0 2600x2000x24" bash -c '
                mkdir -m 700 -p "$XDG_RUNTIME_DIR"
                /usr/bin/varkel & program=$!
                trap "kill $program 2>/dev/null; wait $program 2>/dev/null" EXIT
                timeout 40 xdotool search --sync --onlyvisible --name "^Varkel" >/dev/null || exit 1
                sleep 1
                import -window root "$1"
            ' window "$shot" >"$work/window-$scale.log" 2>&1 ||
            fail "the installed varkel showed no window at scale $scale: $(tail -5 "$work/window-$scale.log")"
        [ -s "$shot" ] || fail "no screenshot of the installed varkel at scale $scale"
    done
else
    missing_tool "xvfb-run, xdotool or import" "the window of the installed program"
fi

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
