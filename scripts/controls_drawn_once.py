#!/usr/bin/env python3
"""Prints every place in the main window's operations (app/gui/main_window/*.cpp) other than
draw.cpp that enables, disables, shows or hides one of the main window's controls: their states are
drawn from the session in TForm1::draw alone. The media panel's picture and text (Image1,
MemoMedia) show the question's media and are left to it. Exits 1 when there is such a place."""
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
header = open(os.path.join(root, "app/gui/main_window.h"), encoding="utf-8").read()
# The controls: the pointer members of TForm1, and the Shape array.
controls = set(re.findall(r"^\s+[\w:]+\*\s+(\w+);", header, re.M)) | {"Shape"}
controls -= {"Image1", "MemoMedia", "Timer", "focusFrame", "SplashForm"}
controls = {c for c in controls if not re.fullmatch(r"Form\d+", c)}

call = re.compile(r"\b(\w+)(?:\[[^\]]*\])?->(setEnabled|setDisabled|setVisible|setHidden|show|hide)\(")
folder = os.path.join(root, "app/gui/main_window")
found = []
for name in sorted(os.listdir(folder)):
    if not name.endswith(".cpp") or name == "draw.cpp":
        continue
    path = os.path.join(folder, name)
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        for match in call.finditer(line):
            target = match.group(1)
            # f.X and m.X reach the window's controls from a helper as X does from a member.
            if target in controls:
                found.append(f"app/gui/main_window/{name}:{number}: {line.strip()}")
        # A loop over controls hides the member behind a loop variable.
        if re.search(r"\b(w|b|c|l|s)->(setEnabled|setDisabled|setVisible|setHidden|show|hide)\(",
                     line):
            found.append(f"app/gui/main_window/{name}:{number}: {line.strip()}")
for place in found:
    print(place)
sys.exit(1 if found else 0)
