#!/usr/bin/env python3
"""Checks that the folders of src/ include each other downwards only.

Each folder sits on a floor; a file may include headers of its own folder and of folders on
lower floors, never of a folder on its own floor or above. Exit status 0 when every include
points down, 1 otherwise (each offending line is printed).
"""

import re
import sys
from pathlib import Path

FLOORS = [
    ["platform"],
    ["settings", "widgets"],
    ["catalogue"],
    ["service"],
    ["update"],
    ["retrieval"],
    ["ui", "cli"],
    ["app"],
]
FLOOR = {folder: level for level, folders in enumerate(FLOORS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/')


def main(source):
    problems = []
    for path in sorted(source.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".in") or not path.is_file():
            continue
        folder = path.relative_to(source).parts[0]
        if folder not in FLOOR:
            problems.append(f"{path}: folder {folder} has no floor")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or match.group(1) == folder:
                continue
            target = match.group(1)
            if target not in FLOOR or FLOOR[target] >= FLOOR[folder]:
                problems.append(f"{path}:{number}: {folder} must not include {target}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1])))
