#!/usr/bin/env bash
# The release files the build made, through the checkers distributions run on them: the manual
# pages under `man --warnings`, the software-centre data under `appstreamcli validate`. A checker
# that is not installed skips its part with a message (exit 77 when nothing could be checked);
# under CI, where scripts/deps.sh installs them, a missing checker is a failure.
# Usage: release_files_lint.sh BUILD_DIR
set -uo pipefail
build=$1
failed=0
checked=0
missing() {
    if [ "${CI:-}" = true ]; then
        echo "release files: $1 is not installed (scripts/deps.sh installs it)" >&2
        failed=1
    else
        echo "release files: $1 is not installed here; skipping $2"
    fi
}

if command -v man >/dev/null 2>&1; then
    for page in "$build"/data/man/*.1.gz; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        if [ -n "$warnings" ]; then
            echo "release files: $(basename "$page"):" >&2
            echo "$warnings" >&2
            failed=1
        fi
        checked=$((checked + 1))
    done
else
    missing man "the manual pages"
fi

if command -v appstreamcli >/dev/null 2>&1; then
    for metainfo in "$build"/data/*.metainfo.xml; do
        appstreamcli validate --no-net --explain "$metainfo" || failed=1
        checked=$((checked + 1))
    done
else
    missing appstreamcli "the software-centre data"
fi

[ "$failed" -eq 0 ] || exit 1
[ "$checked" -gt 0 ] || exit 77
echo "release files: $checked checked"
