#!/usr/bin/env python3
"""Savers that do not take turns lose each other's lines; ours must not. Three drivers save
into one file at once, each its own values, while a reader keeps reading it: every read is a
whole file, the file keeps its mode and the user's section, and no temporary is left. Then a
save on a file system that refuses owners and modes (preloaded) still saves.

usage: concurrent_saves.py VELTANY_TRACE REFUSE_MODES_LIBRARY
"""
import os
import re
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from harness import preloadable  # noqa: E402  the window tests' own

SAVES = 1500
WHOLE = re.compile(r"; mine\n\[FORM1\]\ntime_sec=(\d+)\nmode=\1\n\[Other\]\nkeep=yes\n")


def fail(message):
    print("FAIL: " + message)
    print("0 passed, 1 failed")
    sys.exit(1)


def main():
    trace, refuse = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="veltany-savers-")
    path = os.path.join(folder, "option.ini")
    with open(path, "w") as f:
        f.write("; mine\n[FORM1]\ntime_sec=0\nmode=0\n[Other]\nkeep=yes\n")
    os.chmod(path, 0o644)
    savers = []
    for n in range(3):
        script = "".join("set time %d\nset rm %d\nsave %s\n" % (v, v, path)
                         for v in range(n * SAVES + 1, (n + 1) * SAVES + 1))
        # What a saver says goes to a file: a pipe nobody reads until the end would stop a saver
        # that says much (every save refused), and the test would wait on it for ever.
        said = tempfile.TemporaryFile()
        proc = subprocess.Popen([trace], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=said)
        proc.stdin.write(script.encode())
        proc.stdin.close()
        proc.said = said
        savers.append(proc)
    reads = 0
    while any(p.poll() is None for p in savers):
        try:
            content = open(path).read()
        except FileNotFoundError:
            fail("the file was missing for a moment")
        if not WHOLE.fullmatch(content):
            fail("a reader saw %r" % content)
        mode = stat.S_IMODE(os.stat(path).st_mode)
        if mode != 0o644:
            fail("the file's mode became %o" % mode)
        reads += 1
    for p in savers:
        p.wait()
        p.said.seek(0)
        err = p.said.read().decode(errors="replace")
        if p.returncode != 0 or err:
            fail("a saver ended with %d: %s" % (p.returncode, err))
    if not WHOLE.fullmatch(open(path).read()):
        fail("the file ends as %r" % open(path).read())
    left = sorted(set(os.listdir(folder)) - {"option.ini"})
    if left:
        fail("left behind: %s" % left)

    # Owners and modes refused: the file is saved all the same.
    # A sanitized driver wants its runtime first; the preload is harmless to it.
    asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS", ""), "verify_asan_link_order=0"]))
    env = dict(os.environ, LD_PRELOAD=preloadable(refuse), ASAN_OPTIONS=asan)
    for name in ("new.ini", "option.ini"):
        target = os.path.join(folder, name)
        out = subprocess.run([trace], input="set time 7\nset rm 2\nsave %s\n" % target, text=True,
                             capture_output=True, env=env)
        # The refusal must have been in place: a preload the loader could not find is said there.
        if out.returncode != 0 or "time_sec=7\nmode=2\n" not in open(target).read() or "LD_PRELOAD" in out.stderr:
            fail("%s not saved where modes are refused: %d %s" % (name, out.returncode, out.stderr))
    print("ok: %d saves by three drivers at once, %d reads, each whole; saved where modes are refused" % (3 * SAVES, reads))
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
