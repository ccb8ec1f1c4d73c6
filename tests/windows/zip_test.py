#!/usr/bin/env python3
"""The Windows download as a user gets it: the zip holds the two programs, the licence and the
readme, nothing else; each program stands alone (it imports only the system's own DLLs), carries
its icon and version, and no build date; unpacked anywhere, veltany.exe runs and shows its window.

usage: zip_test.py ZIP OBJDUMP WINE_RUN PREFIX
"""
import os
import struct
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from harness import CAPTION_PATTERN, Display, Failure, check  # noqa: E402

SYSTEM = {"advapi32.dll", "comctl32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll", "shell32.dll", "user32.dll",
          "winmm.dll"}


def pe_timestamp(data):
    offset = struct.unpack_from("<I", data, 0x3C)[0]
    check(data[offset:offset + 4] == b"PE\0\0", "not a PE file")
    return struct.unpack_from("<I", data, offset + 8)[0]


def main():
    archive, objdump, wine_run, prefix, icon_probe = sys.argv[1:6]
    with zipfile.ZipFile(archive) as z:
        names = sorted(z.namelist())
        check(names == ["LICENSE.txt", "README.txt", "veltany.exe", "veltany.scr"], "the zip holds %s" % names)
        readme = z.read("README.txt").decode()
        check("\r\n" in readme and "%APPDATA%\\Veltany\\option.ini" in readme, "the readme")
        # Where the settings are, and how each place is removed: every place the programs keep them.
        for place in ("beside veltany.exe", "%APPDATA%\\Veltany", "HKEY_CURRENT_USER\\Software\\Veltany\\Screensaver",
                      "reg delete HKCU\\Software\\Veltany"):
            check(place in readme.replace("\r\n", " ").replace("  ", " "), "the readme says nothing of %r" % place)
        # Unpacked where modes count, ordinary files: readable by all, written by the owner.
        modes = {i.filename: (i.create_system, i.external_attr >> 16) for i in z.infolist()}
        check(all(system == 3 and mode == 0o100644 for system, mode in modes.values()),
              "the entries' modes: %s" % {name: (system, oct(mode)) for name, (system, mode) in modes.items()})
        work = tempfile.mkdtemp(prefix="veltany-zip-")
        z.extractall(work)
    for program in ("veltany.exe", "veltany.scr"):
        path = os.path.join(work, program)
        data = open(path, "rb").read()
        check(pe_timestamp(data) == 0, "%s carries a build date" % program)
        check("ProductVersion".encode("utf-16-le") in data and "1.0".encode("utf-16-le") in data,
              "%s has no version information" % program)
        licence = next(line for line in open(os.path.join(os.path.dirname(__file__), "..", "..", "LICENSE"))
                       if line.startswith("Copyright ")).strip()
        check(licence.encode("utf-16-le") in data, "%s does not carry the licence's line %r" % (program, licence))
        imports = subprocess.run([objdump, "-p", path], capture_output=True, text=True, check=True).stdout
        dlls = {line.split(":", 1)[1].strip().lower() for line in imports.splitlines() if "DLL Name:" in line}
        check(dlls and dlls <= SYSTEM, "%s needs %s beside it" % (program, sorted(dlls - SYSTEM)))
    display = Display()
    env = dict(display.env, WINEPREFIX=prefix)
    subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
    subprocess.run(["wineserver", "-w"], env=env, capture_output=True)
    # The icon as Explorer draws it, from the small list to the 256-pixel view: at every size the
    # surface's blue with white points, as the bitmaps were drawn, no colour swapped.
    for program in ("veltany.exe", "veltany.scr"):
        for size in (16, 32, 48, 256):
            out = subprocess.run([wine_run, prefix, icon_probe, os.path.join(work, program), str(size)], env=display.env,
                                 capture_output=True, text=True, timeout=120).stdout.split()
            check(len(out) == 3, "%s's icon at %d: %r" % (program, size, out))
            blue, white, reddish = map(int, out)
            check(blue > size * size // 2 and white > 0 and reddish == 0,
                  "%s's icon at %d is not the blue surface with white points: %d blue, %d white, %d reddish pixels"
                  % (program, size, blue, white, reddish))
    proc = subprocess.Popen([wine_run, prefix, os.path.join(work, "veltany.exe")], env=display.env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        for _ in range(600):
            if display.run("xdotool", "search", "--onlyvisible", "--name", CAPTION_PATTERN, check_rc=False).split():
                break
            check(proc.poll() is None, "veltany.exe from the zip ended with %s" % proc.returncode)
            import time
            time.sleep(0.1)
        else:
            raise Failure("veltany.exe from the zip showed no window")
    finally:
        proc.kill()
        proc.wait()
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
        display.close()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("windows zip: %s" % e)
        print("0 passed, 1 failed")
        sys.exit(1)
