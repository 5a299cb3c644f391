#!/usr/bin/env python3
"""Include lines between the folders of game/.

Prints a matrix: row = the including folder, column = the folder whose header it includes, cell =
how many #include lines. Then the pairs that include each other, and (with --files) every line
behind a cell, so a layer violation can be traced to its file.

    scripts/include_graph.py            # matrix and mutual pairs
    scripts/include_graph.py --files    # also every cross-folder include line
"""
import argparse
import collections
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
GAME = ROOT / "game"
INCLUDE = re.compile(r'^\s*#\s*include\s+"game/([^/"]+)/([^"]+)"')


def folders():
    return sorted(p.name for p in GAME.iterdir() if p.is_dir())


def edges():
    """(from, to) -> list of 'file:line: text', only between different folders."""
    found = collections.defaultdict(list)
    for src in sorted(GAME.rglob("*")):
        if src.suffix not in (".h", ".cpp") or not src.is_file():
            continue
        owner = src.relative_to(GAME).parts[0]
        for number, text in enumerate(src.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(text)
            if m and m.group(1) != owner:
                found[(owner, m.group(1))].append(
                    f"{src.relative_to(ROOT)}:{number}: {text.strip()}")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--files", action="store_true", help="list every cross-folder include")
    args = parser.parse_args()

    names = folders()
    found = edges()
    width = max(len(n) for n in names) + 1
    print("includer \\ included".ljust(width + 10) + "".join(n[:9].rjust(10) for n in names))
    for a in names:
        row = "".join((str(len(found[(a, b)])) if found.get((a, b)) else ".").rjust(10)
                      for b in names)
        print(a.ljust(width + 10) + row)
    total = sum(len(v) for v in found.values())
    print(f"\n{total} include lines between game folders")

    mutual = [(a, b) for a in names for b in names
              if a < b and found.get((a, b)) and found.get((b, a))]
    if mutual:
        print("pairs that include each other:")
        for a, b in mutual:
            print(f"  {a} <-> {b}  ({len(found[(a, b)])} / {len(found[(b, a)])} lines)")
    else:
        print("no pair of folders includes each other")

    if args.files:
        for (a, b), lines in sorted(found.items()):
            print(f"\n{a} -> {b}")
            for line in lines:
                print("  " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
