#!/usr/bin/env python3
"""Makes the files a release ships from the project's own sources, so that none of them can drift:

  changelog   CHANGELOG.md -> the Debian changelog of the package (plain text; the build gzips it)
  metainfo    CHANGELOG.md and a template -> the software-centre data with its <release> elements
  top-version CHANGELOG.md -> the newest release's version
  man         a usage file (as the tool prints for --help) and a page with @PLACEHOLDERS@ -> troff

CHANGELOG.md holds one "## VERSION - YYYY-MM-DD" heading per release, newest first, each followed
by "- " items; an item goes on over lines indented by two blanks.
"""
import argparse
import datetime
import html
import re
import sys
import textwrap

HEADING = re.compile(r"^## (\S+) - (\d{4}-\d{2}-\d{2})\s*$")


class Release:
    def __init__(self, version, date):
        self.version = version
        self.date = date
        self.items = []


def read_changelog(path):
    releases = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines, 1):
        heading = HEADING.match(line)
        if heading:
            try:
                date = datetime.date.fromisoformat(heading.group(2))
            except ValueError as error:
                sys.exit(f"{path}:{number}: {error}")
            releases.append(Release(heading.group(1), date))
        elif line.startswith("## "):
            sys.exit(f"{path}:{number}: a release heading is '## VERSION - YYYY-MM-DD'")
        elif not releases or not line.strip():
            continue
        elif line.startswith("- "):
            releases[-1].items.append(line[2:].strip())
        elif line.startswith("  ") and releases[-1].items:
            releases[-1].items[-1] += " " + line.strip()
        else:
            sys.exit(f"{path}:{number}: expected an item '- ...' or its continuation")
    if not releases:
        sys.exit(f"{path}: no release heading '## VERSION - YYYY-MM-DD'")
    for release in releases:
        if not release.items:
            sys.exit(f"{path}: release {release.version} lists no change")
    dates = [r.date for r in releases]
    if dates != sorted(dates, reverse=True):
        sys.exit(f"{path}: the releases are not newest first")
    return releases


def plain(text):
    """An item as plain text: Markdown's code marks dropped."""
    return text.replace("`", "")


def debian_changelog(releases, package, maintainer):
    out = []
    for release in releases:
        out.append(f"{package} ({release.version}) unstable; urgency=medium")
        out.append("")
        for item in release.items:
            out.extend(textwrap.wrap(plain(item), width=79, initial_indent="  * ", subsequent_indent="    ",
                                     break_on_hyphens=False))
        out.append("")
        # Noon UTC of the release day: a date whose weekday and day are the same everywhere.
        stamp = datetime.datetime.combine(release.date, datetime.time(12), datetime.timezone.utc)
        out.append(f" -- {maintainer}  {stamp.strftime('%a, %d %b %Y %H:%M:%S +0000')}")
        out.append("")
    return "\n".join(out[:-1]) + "\n"


def metainfo_releases(releases, indent="    "):
    out = []
    for release in releases:
        out.append(f'{indent}<release version="{html.escape(release.version)}" date="{release.date.isoformat()}">')
        out.append(f"{indent}  <description>")
        out.append(f"{indent}    <ul>")
        for item in release.items:
            out.append(f"{indent}      <li>{html.escape(plain(item), quote=False)}</li>")
        out.append(f"{indent}    </ul>")
        out.append(f"{indent}  </description>")
        out.append(f"{indent}</release>")
    return "\n".join(out)


def troff(text):
    """Text for a troff line: backslashes and dashes escaped, no control character at its start."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def read_usage(path):
    """The usage file: its first line ("usage: TOOL ARGS") and its entries, each a (term, text)
    pair. An entry starts two blanks in; the lines indented further that follow it belong to it,
    those that start with '|' or '[' to its term, the others to its description. On the entry's
    own line two or more blanks part the term from the description."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    if not lines or not lines[0].startswith("usage: "):
        sys.exit(f"{path}: the first line is 'usage: TOOL ...'")
    entries = []
    for number, line in enumerate(lines[1:], 2):
        if not line.strip():
            continue
        if line.startswith("  ") and line[2] != " ":
            term, _, text = line[2:].partition("  ")
            entries.append([term.strip(), text.strip()])
        elif line.startswith("   ") and entries:
            part = line.strip()
            if part[0] in "|[" and not entries[-1][1]:
                entries[-1][0] += " " + part
            else:
                entries[-1][1] = (entries[-1][1] + " " + part).strip()
        else:
            sys.exit(f"{path}:{number}: an entry starts two blanks in, its further lines more")
    return lines[0][len("usage: "):], entries


def man_entries(entries):
    out = []
    for term, text in entries:
        first, _, rest = term.partition(" ")
        out.append(".TP")
        out.append(f"\\fB{troff(first)}\\fR" + (" " + troff(rest) if rest else ""))
        out.append(troff(text))
    return "\n".join(out)


def fill(template, values):
    """The template with each @NAME@ replaced by values[NAME]; an unknown name stops the build."""
    with open(template, encoding="utf-8") as f:
        text = f.read()

    def value(match):
        name = match.group(1)
        if name not in values:
            sys.exit(f"{template}: unknown placeholder @{name}@")
        return values[name]

    return re.sub(r"@([A-Z_]+)@", value, text)


def man_page(template, usage_path, values):
    synopsis, entries = read_usage(usage_path)
    tool, _, arguments = synopsis.partition(" ")
    values = dict(values)
    values["SYNOPSIS"] = f".B {tool}\n{troff(arguments)}"
    values["OPTIONS"] = man_entries([e for e in entries if e[0].startswith("-")])
    values["COMMANDS"] = man_entries([e for e in entries if not e[0].startswith("-")])
    # Every entry of the usage reaches the page: a template that leaves out the place of some
    # would drop them silently.
    with open(template, encoding="utf-8") as f:
        text = f.read()
    for name in ("OPTIONS", "COMMANDS"):
        if values[name] and f"@{name}@" not in text:
            sys.exit(f"{template}: no @{name}@ for the entries of {usage_path}")
    return fill(template, values)


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="what", required=True)
    p = sub.add_parser("changelog")
    p.add_argument("changelog")
    p.add_argument("--package", required=True)
    p.add_argument("--maintainer", required=True)
    p.add_argument("--out", required=True)
    p = sub.add_parser("metainfo")
    p.add_argument("changelog")
    p.add_argument("--template", required=True, help="metainfo with @RELEASES@")
    p.add_argument("--set", action="append", default=[], metavar="NAME=VALUE")
    p.add_argument("--out", required=True)
    p = sub.add_parser("top-version")
    p.add_argument("changelog")
    p = sub.add_parser("man")
    p.add_argument("template")
    p.add_argument("--usage", required=True)
    p.add_argument("--changelog", required=True, help="the newest release's date dates the page")
    p.add_argument("--set", action="append", default=[], metavar="NAME=VALUE")
    p.add_argument("--out", required=True)
    args = parser.parse_args()

    releases = read_changelog(args.changelog)
    if args.what == "changelog":
        write(args.out, debian_changelog(releases, args.package, args.maintainer))
    elif args.what == "metainfo":
        values = dict(item.split("=", 1) for item in args.set)
        values["RELEASES"] = metainfo_releases(releases)
        write(args.out, fill(args.template, values))
    elif args.what == "top-version":
        print(releases[0].version)
    elif args.what == "man":
        values = dict(item.split("=", 1) for item in args.set)
        values["DATE"] = releases[0].date.isoformat()
        write(args.out, man_page(args.template, args.usage, values))


if __name__ == "__main__":
    main()
