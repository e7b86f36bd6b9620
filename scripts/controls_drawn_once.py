#!/usr/bin/env python3
"""Prints every place in the main window's code (app/gui/main_window/*.cpp) that writes to one of
its controls (a caption, a state, a colour, a list's entries, a place) outside the render: the
controls take what the study's view shows in TForm1::render (render.cpp) and the drawing it calls
for the question on show (question_display.cpp). Besides it, only the window's building and wiring
(main_window.cpp) and the look (appearance.cpp) touch them. The media panel's three controls are
drawn by its own class (app/gui/media_panel.cpp), which the window asks to draw from those same
places only: a call of it elsewhere counts as a write. Exits 1 when there is such a place."""
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
header = open(os.path.join(root, "app/gui/main_window.h"), encoding="utf-8").read()
# The controls: the pointer members of TForm1, and the Shape array.
controls = set(re.findall(r"^\s+[\w:]+\*\s+(\w+);", header, re.M)) | {"Shape"}
controls -= {"Timer", "focusFrame", "SplashForm"}
controls = {c for c in controls if not re.fullmatch(r"Form\d+", c)}

RENDER = {"render.cpp", "question_display.cpp", "appearance.cpp"}
# In main_window.cpp: the functions that build the window and connect its handlers.
BUILDING = {"TForm1", "buildControls", "connectHandlers"}

write = re.compile(r"\b(\w+)(?:\[[^\]]*\])?->(set\w+|clear\w*|show|hide|addItems?|insertItem|"
                   r"removeItem|move|resize|raise|selectText|scrollToTop)\(")
# The media panel's calls that draw; its questions (the default picture's name, line 19 as kept)
# do not.
panel = re.compile(r"\bmedia(?:->|\.)(\w+)\(")
PANEL_READS = {"defaultPicture", "alignmentLine", "emplace"}
definition = re.compile(r"^\S.*\bTForm1::(~?\w+)\(")
folder = os.path.join(root, "app/gui/main_window")
found = []
for name in sorted(os.listdir(folder)):
    if not name.endswith(".cpp") or name in RENDER:
        continue
    function = None
    for number, line in enumerate(open(os.path.join(folder, name), encoding="utf-8"), 1):
        defined = definition.match(line)
        if defined:
            function = defined.group(1)
        elif re.match(r"^\S", line):
            function = None
        if name == "main_window.cpp" and function in BUILDING:
            continue
        for match in write.finditer(line):
            # f.X and m.X reach the window's controls from a helper as X does from a member.
            if match.group(1) in controls:
                found.append(f"app/gui/main_window/{name}:{number}: {line.strip()}")
        for match in panel.finditer(line):
            if match.group(1) not in PANEL_READS:
                found.append(f"app/gui/main_window/{name}:{number}: {line.strip()}")
        # A loop over controls hides the member behind a loop variable.
        if re.search(r"\b(w|b|c|l|s)->(setEnabled|setDisabled|setVisible|setHidden|show|hide)\(",
                     line):
            found.append(f"app/gui/main_window/{name}:{number}: {line.strip()}")
for place in found:
    print(place)
sys.exit(1 if found else 0)
