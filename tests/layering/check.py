#!/usr/bin/env python3
"""The direction of the rooms, as the build enforces it: with each room's own include path, a
header of every room it may use is found, and a header of every other room is not; SDL's
headers are found only in the platform's rooms.

usage: check.py COMPILER ROOMS_FILE   (ROOMS_FILE: one "target|folder|include;dirs" line a room)
"""
import os
import subprocess
import sys
import tempfile

# What each room may include besides itself: what it links, and what those show in their headers.
MAY_USE = {
    "animation": set(),
    "control": {"animation"},
    "settings": {"animation"},
    "app": set(),
    "platform/os": set(),
    "platform/clocks": set(),
    # The keyboard's modifiers are the commands' own type.
    "platform/input": {"control", "animation"},
    "platform/x11": {"platform/os"},
    "platform/drawing": {"animation"},
    "platform/window": {"platform/input", "control", "platform/drawing", "animation", "platform/x11"},
    "platform/errorbox": {"platform/drawing", "animation", "platform/window", "platform/input", "control",
                          "platform/x11"},
    "platform/output": {"platform/drawing", "animation", "platform/window", "platform/input", "control",
                        "platform/errorbox", "platform/x11"},
    "platform/loop": {"platform/errorbox", "platform/drawing", "animation", "platform/clocks", "platform/window",
                      "platform/input", "control", "platform/os", "platform/x11"},
}


def found(compiler, dirs, header, work):
    source = os.path.join(work, "probe.cpp")
    with open(source, "w") as f:
        f.write("#include %s\n" % header)
    args = [compiler, "-std=c++20", "-E", "-o", os.devnull, source] + ["-I" + d for d in dirs if d]
    return subprocess.run(args, capture_output=True).returncode == 0


def main():
    compiler, rooms_file = sys.argv[1], sys.argv[2]
    rooms = {}
    src = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    for line in open(rooms_file):
        target, folder, dirs = line.rstrip("\n").split("|")
        rooms[folder] = dirs.split(";")
    failures = []
    if set(rooms) != set(MAY_USE):
        failures.append("the build's rooms %s are not the table's %s" % (sorted(rooms), sorted(MAY_USE)))
    header_of = {folder: '"%s/%s"' % (folder, sorted(h for h in os.listdir(os.path.join(src, folder)) if h.endswith(".h"))[0])
                 for folder in rooms}
    with tempfile.TemporaryDirectory() as work:
        for room, dirs in sorted(rooms.items()):
            for other, header in sorted(header_of.items()):
                allowed = other == room or other in MAY_USE.get(room, set())
                if found(compiler, dirs, header, work) != allowed:
                    failures.append("%s %s %s" % (room, "cannot include" if allowed else "can include", header))
            sdl = found(compiler, dirs, "<SDL.h>", work)
            if sdl != room.startswith("platform/") and room != "platform/clocks":
                failures.append("%s %s SDL" % (room, "can include" if sdl else "cannot include"))
    for f in failures:
        print("FAIL: %s" % f)
    print("%d rooms checked: %s" % (len(rooms), "the direction holds" if not failures else "%d faults" % len(failures)))
    sys.exit(1 if failures else 0)


main()
