#!/usr/bin/env python3
"""A new settings file made by the driver's save has the mode an ordinary new file has, 0666
less the umask, whatever the build (WebAssembly's runtime had made it 0000, so that the next save
found "a read-only file"); a second save over it keeps that mode.

usage: new_file_mode.py DRIVER_COMMAND...   (the driver, after its emulator where it has one)
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile


def main():
    command = sys.argv[1:]
    failures = []
    for mask in (0o022, 0o027, 0o077):
        folder = tempfile.mkdtemp(prefix="veltany-new-mode-")
        path = os.path.join(folder, "option.ini")
        script = "set rm 2\nsave %s\nset rm 3\nsave %s\n" % (path, path)
        out = subprocess.run(command, input=script, text=True, capture_output=True,
                             preexec_fn=lambda m=mask: os.umask(m))
        mode = stat.S_IMODE(os.stat(path).st_mode) if os.path.exists(path) else None
        if out.returncode != 0 or out.stderr:
            failures.append("umask %03o: status %d, said %r" % (mask, out.returncode, out.stderr))
        if mode != 0o666 & ~mask:
            failures.append("umask %03o: the new file's mode is %s, not %03o"
                            % (mask, "missing" if mode is None else "%03o" % mode, 0o666 & ~mask))
        elif "mode=3\n" not in open(path).read():
            failures.append("umask %03o: the second save is not in the file: %r" % (mask, open(path).read()))
        shutil.rmtree(folder)
    for f in failures:
        print("FAIL: " + f)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    sys.exit(1 if failures else 0)


main()
