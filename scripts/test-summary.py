#!/usr/bin/env python3
"""Sums the JUnit files that ctest wrote (--output-junit) into one line:
"N passed, N failed, N skipped".

    scripts/test-summary.py FOLDER    every *.xml in FOLDER (none: 0 passed, 0 failed, 0 skipped)

A test ctest ran and passed is passed; one that failed, timed out or crashed is failed, and so is
one ctest could not start ("Not Run" with a reason other than a skip, e.g. a missing executable,
which ctest counts as failed too). A test that skipped itself (SKIP_REGULAR_EXPRESSION, as
gtest_discover_tests sets for GTEST_SKIP, or SKIP_RETURN_CODE) or is disabled is skipped.
A file that cannot be read counts as one failure, so a broken run never sums to a clean line.
"""
import pathlib
import sys
import xml.etree.ElementTree as ET


def count(path, totals):
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as error:
        print(f"test-summary: cannot read {path}: {error}", file=sys.stderr)
        totals["failed"] += 1
        return
    for case in root.iter("testcase"):
        status = case.get("status", "")
        if status == "run":
            totals["passed"] += 1
        elif status == "disabled":
            totals["skipped"] += 1
        elif status == "notrun":
            skipped = case.find("skipped")
            reason = skipped.get("message", "") if skipped is not None else ""
            totals["skipped" if reason.startswith("SKIP_") else "failed"] += 1
        else:
            totals["failed"] += 1


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    totals = {"passed": 0, "failed": 0, "skipped": 0}
    folder = pathlib.Path(sys.argv[1])
    if folder.is_dir():
        for path in sorted(folder.glob("*.xml")):
            count(path, totals)
    print(f"{totals['passed']} passed, {totals['failed']} failed, {totals['skipped']} skipped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
