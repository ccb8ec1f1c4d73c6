#!/usr/bin/env python3
"""The direction of the rooms, as the build links them and as the code keeps it.

1. Each room links only rooms it may use (a room's folder is its library's).
2. Every header and source file of every room, of the program and of the tools is preprocessed
   with its target's own include path, and each file it includes directly must belong to a
   room it may use, to itself, or to a system library it may reach (Xlib, FreeType,
   fontconfig, libpng, the POSIX-only headers). A file that includes what its path cannot reach fails too.

usage: check.py COMPILER SOURCE_DIR BINARY_DIR ROOMS_FILE [linux|windows]
  ROOMS_FILE: one "target|folder|include;dirs|source;files|DEFINITIONS|link;libraries" line a target
  the platform whose rooms the build holds: linux (the default) or windows
"""
import concurrent.futures
import os
import re
import subprocess
import sys


# What each target may include besides its own folder: the rooms it links (and what their
# headers show), and the system libraries beyond the C and C++ standard ones.
PORTABLE = {"animation", "control", "components"}
SEAM = {"platform"} | PORTABLE  # platform/*.h: the headers every platform implements
SHARED = {"platform/shared"} | SEAM  # and what every platform shares
L = "platform/linux/"
# What every build holds: the portable rooms reach no POSIX-only or Windows-only header, the
# settings' rules reach their files through the seam, and the programs see the seam alone.
PORTABLE_ROOMS = {
    "veltany_number": (set(), set()),
    "veltany_animation": ({"animation/number"}, set()),
    "veltany_control": ({"animation"}, set()),
    "veltany_components": (set(), set()),
    "veltany_settings_text": (set(), set()),
    "veltany_settings": ({"animation", "settings"} | SEAM, set()),
    "veltany_options": ({"components"}, set()),
    "veltany_seam": (PORTABLE, set()),
    # What every platform shares, the window's rules among it: portable, over the seam alone.
    "veltany_shared": (SEAM, set()),
    "veltany": ({"settings"} | SEAM, set()),
    "veltany-trace": ({"settings"} | SEAM, set()),
}
MAY_USE = {
    **PORTABLE_ROOMS,
    # Linux, room by room: each reaches only the system libraries its job needs.
    "veltany_no_screensaver": (SEAM, set()),
    "veltany_files": (SEAM, {"posix"}),
    "veltany_os": (SHARED, {"posix"}),
    "veltany_x11": ({L + "os"} | SEAM, {"X11", "posix"}),
    "veltany_drawing": ({"animation", "platform/shared"}, {"freetype", "fontconfig", "png", "posix"}),
    "veltany_window": ({L + "drawing", L + "x11"} | SHARED, {"X11"}),
    "veltany_output": ({L + "drawing", L + "window", L + "x11"} | SHARED, {"X11", "posix"}),
    "veltany_errorbox": ({L + "drawing", L + "window", L + "output", L + "x11"} | SHARED, {"X11"}),
    "veltany_loop": ({L + "errorbox", L + "drawing", L + "window", L + "os", L + "x11"} | SHARED, {"X11", "posix"}),
    "veltany_trace_output": ({L + "drawing", L + "files"} | SHARED, set()),
    # The XScreenSaver list command: its text logic portable, its files by the program's own saves.
    "veltany_xscreensaver_list": (set(), set()),
    "veltany-add-to-xscreensaver": ({L + "files"} | SEAM, {"posix"}),
}

# Windows, room by room (mingw-w64's build): the system's API is "windows".
W = "platform/windows/"
MAY_USE_WINDOWS = {
    **PORTABLE_ROOMS,
    "veltany_os": (SEAM, {"windows"}),
    "veltany_files": ({W + "os"} | SEAM, {"windows"}),
    "veltany_drawing": ({W + "os"} | SHARED, {"windows"}),
    "veltany_window": ({W + "os"} | SHARED, {"windows"}),
    "veltany_errorbox": ({W + "os"} | SHARED, {"windows"}),
    "veltany_output": ({W + "drawing", W + "window", W + "os"} | SHARED, {"windows"}),
    "veltany_loop": ({W + "errorbox", W + "window", W + "os"} | SHARED, {"windows"}),
    "veltany_saver": ({W + "os"} | SEAM, {"windows"}),
    "veltany_trace_output": ({W + "drawing", W + "files", W + "os"} | SHARED, {"windows"}),
    "veltany-screensaver": ({"settings"} | SEAM, set()),
}

# Links to a platform's room that implements a seam header the target includes (the settings'
# files, the driver's output): the target sees the seam alone, and links what is behind it.
IMPLEMENTATIONS = {("veltany_settings", "veltany_files"), ("veltany-trace", "veltany_trace_output")}

# The Windows API's own headers, as the platform's rooms include them.
WINDOWS_API = re.compile(r"^(windows|winbase|winuser|wingdi|windef|winnt|commctrl|wincodec|objbase|ole2|shlobj|shellapi|"
                         r"knownfolders|mmsystem)\.h$", re.I)
WINDOWS_ONLY = re.compile(r"^(windows|winbase|winuser|wingdi|windef|winnt|io|direct|shlobj|shellapi)\.h$", re.I)
POSIX_ONLY = re.compile(r"^(unistd|fcntl|pwd|grp|getopt|dirent|poll|dlfcn|pthread|termios|syslog|spawn)\.h$|^sys/")


def library_of(path):
    """Which system library a header outside the tree belongs to ("std" for the standard ones)."""
    for name, pattern in (("X11", r"/X11/"), ("fontconfig", r"/fontconfig/"),
                          ("freetype", r"/freetype2?/"), ("png", r"/(lib)?png[^/]*\.h$|/zlib\.h$")):
        if re.search(pattern, path):
            return name
    if "mingw" in path:  # mingw-w64's headers: the C and C++ libraries', and the Windows API's
        return "windows" if WINDOWS_API.search(os.path.basename(path)) or "/io.h" in path else "std"
    rest = re.sub(r"^/usr/(local/)?include/((x86_64|i386|aarch64)[^/]*/)?", "", path)
    if WINDOWS_ONLY.search(os.path.basename(path)):
        return "windows"
    return "posix" if POSIX_ONLY.search(rest) else "std"


def preprocess(compiler, path, dirs, definitions):
    args = [compiler, "-std=c++20", "-x", "c++", "-E", "-H", "-o", os.devnull, path]
    args += ["-I" + d for d in dirs if d] + ["-D" + d for d in definitions if d]
    return subprocess.run(args, capture_output=True, text=True)


def direct_includes(stderr):
    """The files a file includes itself: the one-dot lines of -H."""
    return [line[2:].strip() for line in stderr.splitlines() if line.startswith(". ")]


def main():
    compiler, src, binary, rooms_file = sys.argv[1:5]
    table = MAY_USE_WINDOWS if sys.argv[5:6] == ["windows"] else MAY_USE
    src, binary = os.path.realpath(src), os.path.realpath(binary)
    targets = {}
    linked = {}
    for line in open(rooms_file):
        target, folder, dirs, sources, definitions, links = line.rstrip("\n").split("|")
        sources = [os.path.join(src, folder, s) for s in sources.split(";") if s]
        targets[target] = (folder, dirs.split(";"), sources, definitions.split(";"))
        linked[target] = [re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", l) for l in links.split(";") if l]
    failures = []
    if set(targets) != set(table):
        failures.append("the build's targets %s are not the table's %s" % (sorted(targets), sorted(table)))

    def folder_of(path):
        """The project folder a file belongs to."""
        real = os.path.realpath(path)
        if real.startswith(src + os.sep):
            return os.path.dirname(os.path.relpath(real, src))
        return None

    # 1. What each room links.
    for target, links in sorted(linked.items()):
        for other in links:
            if other in targets and other != target and (target, other) not in IMPLEMENTATIONS:
                where = targets[other][0]
                if where != targets[target][0] and where not in table.get(target, (set(), set()))[0]:
                    failures.append("%s links %s, of %s" % (target, other, where))
    room_folders = {t: f for t, (f, *_rest) in targets.items()
                    if t not in ("veltany", "veltany-screensaver", "veltany-trace", "veltany-add-to-xscreensaver")}
    # 2. What every file includes.
    files = []
    stems = {}
    for target, (folder, dirs, sources, definitions) in targets.items():
        for s in sources:
            if s.endswith(".cpp"):
                stems[os.path.splitext(os.path.realpath(s))[0]] = target
                files.append((target, os.path.realpath(s)))
    for target, folder in room_folders.items():
        for name in sorted(os.listdir(os.path.join(src, folder))):
            path = os.path.join(src, folder, name)
            if name.endswith((".h", ".inl")):
                files.append((stems.get(os.path.splitext(path)[0], target), path))
    for tool in ("veltany-trace",):
        folder = targets[tool][0]
        for name in sorted(os.listdir(os.path.join(src, folder))):
            if name.endswith(".h"):
                files.append((tool, os.path.join(src, folder, name)))

    def includes(job):
        target, path = job
        folder, dirs, _sources, definitions = targets[target]
        rooms, libraries = table.get(target, (set(), set()))
        out = preprocess(compiler, path, dirs, definitions)
        shown = os.path.relpath(path, src)
        faults = []
        missing = re.search(r"fatal error: ([^:]+): No such file", out.stderr)
        if missing:
            faults.append("%s (%s) includes %s, which its path does not reach" % (shown, target, missing.group(1)))
        elif out.returncode != 0:
            faults.append("%s (%s) does not preprocess: %s" % (shown, target, out.stderr.strip()[-300:]))
        for included in direct_includes(out.stderr):
            where = folder_of(included)
            if where is not None:
                if where != folder and where not in rooms:
                    faults.append("%s (%s) includes %s of %s" % (shown, target, os.path.basename(included), where))
                continue
            library = library_of(included)
            if library != "std" and library not in libraries:
                faults.append("%s (%s) includes %s (%s)" % (shown, target, included, library))
        return faults

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for faults in pool.map(includes, files):
            failures += faults
    for f in failures:
        print("FAIL: %s" % f)
    print("%d targets, %d files checked: %s" % (len(targets), len(files),
                                               "the direction holds" if not failures else "%d faults" % len(failures)))
    sys.exit(1 if failures else 0)


main()
