#!/usr/bin/env python3
"""Prints every function longer than a limit (80 lines unless told), longest first.

Usage: scripts/long_functions.py [--limit N] [FOLDER...]   (folders default to the project's code)

Lengths run from the line of the function's name to its closing brace, as universal-ctags reports
them, so a lambda counts towards the function that holds it. Needs universal-ctags
(apt-get install universal-ctags).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

FOLDERS = ["app", "engine", "game", "content", "tests", "bench", "fuzz"]


def main():
    parser = argparse.ArgumentParser(description="Functions longer than a limit, longest first.")
    parser.add_argument("--limit", type=int, default=80, help="longest allowed length in lines")
    parser.add_argument("folders", nargs="*", help="folders to read (default: the project's code)")
    args = parser.parse_args()
    if shutil.which("ctags") is None:
        sys.exit("ctags not found: install universal-ctags (apt-get install universal-ctags)")
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folders = [f for f in (args.folders or FOLDERS) if os.path.isdir(os.path.join(root, f))]
    run = subprocess.run(
        ["ctags", "-R", "--languages=C++", "--kinds-C++=f", "--fields=+ne", "--output-format=json",
         "-o", "-"] + folders, cwd=root, capture_output=True, text=True, check=True)
    long = []
    for line in run.stdout.splitlines():
        tag = json.loads(line)
        if "end" not in tag:
            continue
        length = tag["end"] - tag["line"] + 1
        if length > args.limit:
            scope = tag.get("scope", "")
            name = tag["name"]
            if name.startswith("__anon"):  # a lambda; its lines count towards its function too
                name = "lambda in " + (scope.split("::")[-1] or "file scope")
            elif tag.get("scopeKind") in ("class", "struct"):
                name = scope.split("::")[-1] + "::" + name
            long.append((length, f"{tag['path']}:{tag['line']}", name))
    for length, where, name in sorted(long, key=lambda t: (-t[0], t[1])):
        print(f"{length:5d}  {name}  {where}")
    print(f"{len(long)} functions over {args.limit} lines")


if __name__ == "__main__":
    main()
