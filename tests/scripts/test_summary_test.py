#!/usr/bin/env python3
"""scripts/test-summary.py on JUnit files as ctest writes them: the counts and the one line."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "test-summary.py"

# ctest --output-junit of one run: a pass, a GTEST_SKIP (SKIP_REGULAR_EXPRESSION), a failure, a
# skip by exit code 77, a missing executable (ctest counts it failed), a disabled test.
MIXED = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="6" failures="2" disabled="1" skipped="2" hostname="" time="0">
\t<testcase name="pass" classname="pass" time="0.01" status="run"><system-out>ok</system-out></testcase>
\t<testcase name="gskip" classname="gskip" time="0.01" status="notrun">
\t\t<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/><system-out>[  SKIPPED ] x</system-out>
\t</testcase>
\t<testcase name="fails" classname="fails" time="0.01" status="fail"><failure message=""/></testcase>
\t<testcase name="rc77" classname="rc77" time="0.01" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/></testcase>
\t<testcase name="missing" classname="missing" time="0" status="notrun"><skipped message="Unable to find executable"/></testcase>
\t<testcase name="dis" classname="dis" time="0" status="disabled"></testcase>
</testsuite>
"""
PASSES = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite tests="2"><testcase name="a" status="run"/><testcase name="b" status="run"/></testsuite>
"""


def summary(files):
    with tempfile.TemporaryDirectory() as folder:
        for name, text in files.items():
            (pathlib.Path(folder) / name).write_text(text)
        done = subprocess.run([sys.executable, str(SCRIPT), folder], capture_output=True, text=True)
        return done.returncode, done.stdout


class TestSummary(unittest.TestCase):
    def test_every_ctest_status_lands_in_its_count(self):
        self.assertEqual(summary({"build.xml": MIXED}), (0, "1 passed, 2 failed, 3 skipped\n"))

    def test_files_of_one_run_are_summed_and_other_files_ignored(self):
        files = {"build.xml": MIXED, "build-user.xml": PASSES, "notes.txt": "not junit"}
        self.assertEqual(summary(files), (0, "3 passed, 2 failed, 3 skipped\n"))

    def test_an_unreadable_file_counts_as_a_failure(self):
        self.assertEqual(summary({"a.xml": PASSES, "b.xml": "<testsuite"}), (0, "2 passed, 1 failed, 0 skipped\n"))

    def test_no_file_gives_zero_counts(self):
        self.assertEqual(summary({}), (0, "0 passed, 0 failed, 0 skipped\n"))


if __name__ == "__main__":
    unittest.main()
