#!/usr/bin/env python3
"""Prints the include circles among the program's sources: groups of files that include each
other round, directly or through others. A header and its .cpp count as one unit, and the main
window's operations (app/gui/main_window/*.cpp) belong to app/gui/main_window.h. Exits 1 when
there is a circle."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from circles import tarjan  # noqa: E402

root = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                      check=True).stdout.strip()
os.chdir(root)
files = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], capture_output=True, text=True,
                       check=True).stdout.split()
skip = ("tests/", "bench/", "fuzz/", "build")
files = [f for f in files if not f.startswith(skip)]


def unit(path):
    if path.startswith("app/gui/main_window/"):
        return "app/gui/main_window"
    return os.path.splitext(path)[0]


include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
known = set(files)
edges = {}
for f in files:
    here = unit(f)
    edges.setdefault(here, set())
    with open(f, encoding="utf-8", errors="replace") as source:
        for name in include.findall(source.read()):
            target = name if name in known else os.path.join(os.path.dirname(f), name)
            if target in known and unit(target) != here:
                edges[here].add(unit(target))

circles = tarjan(edges)

for group in circles:
    print(f"circle of {len(group)}: " + ", ".join(group))
if not circles:
    print("no include circle")
sys.exit(1 if circles else 0)
