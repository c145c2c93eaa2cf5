#!/usr/bin/env python3
"""tools/releasefiles/releasefiles.py against small CHANGELOG.md and usage files: what it makes,
and that a malformed changelog stops it with the line at fault."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "releasefiles", "releasefiles.py")

GOOD = """# Changelog

Intro text.

## 2.0.1 - 2027-03-01

- A fix with `code` in it and a line long enough that the Debian changelog has to wrap it onto a second line.
- Two
  lines & <markup>.

## 2.0 - 2027-02-28

- First.
"""


def run(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


class ReleaseFiles(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def read(self, name):
        with open(os.path.join(self.dir.name, name), encoding="utf-8") as f:
            return f.read()

    def test_debian_changelog(self):
        log = self.write("CHANGELOG.md", GOOD)
        result = run("changelog", log, "--package", "varkel", "--maintainer", "A B <a@b.org>",
                     "--out", os.path.join(self.dir.name, "changelog"))
        self.assertEqual(result.returncode, 0, result.stderr)
        text = self.read("changelog")
        lines = text.splitlines()
        self.assertEqual(lines[0], "varkel (2.0.1) unstable; urgency=medium")
        self.assertEqual(lines[1], "")
        self.assertTrue(lines[2].startswith("  * A fix with code in it"))
        self.assertTrue(lines[3].startswith("    "))
        self.assertIn("  * Two lines & <markup>.", lines)
        self.assertIn(" -- A B <a@b.org>  Mon, 01 Mar 2027 12:00:00 +0000", lines)
        self.assertIn(" -- A B <a@b.org>  Sun, 28 Feb 2027 12:00:00 +0000", lines)
        self.assertTrue(all(len(line) <= 80 for line in lines))
        self.assertTrue(text.endswith("+0000\n"))

    def test_metainfo_releases_escape_and_order(self):
        log = self.write("CHANGELOG.md", GOOD)
        template = self.write("t.xml", "<c><id>@ID@</id><releases>\n@RELEASES@\n</releases></c>\n")
        out = os.path.join(self.dir.name, "m.xml")
        result = run("metainfo", log, "--template", template, "--set", "ID=x.y", "--out", out)
        self.assertEqual(result.returncode, 0, result.stderr)
        text = self.read("m.xml")
        self.assertIn("<id>x.y</id>", text)
        self.assertLess(text.index('<release version="2.0.1" date="2027-03-01">'),
                        text.index('<release version="2.0" date="2027-02-28">'))
        self.assertIn("<li>Two lines &amp; &lt;markup&gt;.</li>", text)
        # A placeholder without a value stops it.
        result = run("metainfo", log, "--template", template, "--out", out)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("@ID@", result.stderr)

    def test_malformed_changelogs_stop_with_the_reason(self):
        cases = [
            ("## 2.0 2027-02-28\n- x\n", "## VERSION - YYYY-MM-DD"),
            ("## 2.0 - 2027-02-30\n- x\n", "day is out of range"),
            ("## 1.0 - 2027-01-01\n- x\n## 2.0 - 2027-02-01\n- y\n", "newest first"),
            ("## 2.0 - 2027-02-28\n", "lists no change"),
            ("## 2.0 - 2027-02-28\nloose text\n", "expected an item"),
            ("# Changelog\n", "no release heading"),
        ]
        for text, reason in cases:
            with self.subTest(text=text):
                result = run("top-version", self.write("CHANGELOG.md", text))
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(reason, result.stderr)

    def test_man_page_from_usage(self):
        usage = self.write("usage.txt", "usage: tool [--opt N] CMD\n"
                                        "  --opt N       an option\n"
                                        "  run [--fast] FILE\n"
                                        "        | stop\n"
                                        "                runs FILE,\n"
                                        "                or stops\n"
                                        "  .hidden       starts with a dot\n")
        log = self.write("CHANGELOG.md", GOOD)
        template = self.write("t.1.in", ".TH TOOL 1 @DATE@ \"T @VERSION@\"\n.SH SYNOPSIS\n@SYNOPSIS@\n"
                                        ".SH OPTIONS\n@OPTIONS@\n.SH COMMANDS\n@COMMANDS@\n")
        out = os.path.join(self.dir.name, "tool.1")
        result = run("man", template, "--usage", usage, "--changelog", log, "--set", "VERSION=9", "--out", out)
        self.assertEqual(result.returncode, 0, result.stderr)
        page = self.read("tool.1").splitlines()
        self.assertEqual(page[0], '.TH TOOL 1 2027-03-01 "T 9"')
        self.assertEqual(page[page.index(".SH SYNOPSIS") + 1:page.index(".SH SYNOPSIS") + 3],
                         [".B tool", "[\\-\\-opt N] CMD"])
        options = page[page.index(".SH OPTIONS") + 1:page.index(".SH COMMANDS")]
        self.assertEqual(options, [".TP", "\\fB\\-\\-opt\\fR N", "an option"])
        commands = page[page.index(".SH COMMANDS") + 1:]
        self.assertEqual(commands, [".TP", "\\fBrun\\fR [\\-\\-fast] FILE | stop", "runs FILE, or stops",
                                    ".TP", "\\fB\\&.hidden\\fR", "starts with a dot"])
        # A template without the place of the commands would lose them: refused.
        short = self.write("short.1.in", ".TH TOOL 1 @DATE@\n.SH OPTIONS\n@OPTIONS@\n")
        result = run("man", short, "--usage", usage, "--changelog", log, "--out", out)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("@COMMANDS@", result.stderr)


if __name__ == "__main__":
    unittest.main()
