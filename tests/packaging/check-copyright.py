#!/usr/bin/python3
"""Checks a machine-readable (DEP-5) copyright file with Debian's own parser.

    check-copyright.py FILE LICENCE

The file parses strictly, every Files paragraph has its holders, every licence named has its
text, and the project's files (*) are under LICENCE.
"""
import re
import sys

from debian.copyright import Copyright, MachineReadableFormatError


def main(path, licence):
    try:
        with open(path, encoding="utf-8") as stream:
            copyright = Copyright(stream, strict=True)
    except (OSError, ValueError, MachineReadableFormatError) as error:
        return [f"{path}: {error}"]
    files = list(copyright.all_files_paragraphs())
    texts = {p.license.synopsis for p in copyright.all_license_paragraphs()}
    texts |= {p.license.synopsis for p in files if p.license.text}
    problems = []
    for paragraph in files:
        for name in re.split(r",? (?:or|and) |, ", paragraph.license.synopsis):
            if name not in texts:
                problems.append(f"{path}: the licence {name} has no text")
    project = [p for p in files if "*" in p.files]
    if not project or project[0].license.synopsis != licence:
        problems.append(f"{path}: the project's files (*) are not under {licence}")
    return problems


if __name__ == "__main__":
    problems = main(*sys.argv[1:])
    for problem in problems:
        print(problem, file=sys.stderr)
    sys.exit(1 if problems else 0)
