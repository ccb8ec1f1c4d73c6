#!/usr/bin/env python3
"""The lock under contention and kills at once: three drivers save into one file, each its own
values, while a fourth is started again and again and killed with SIGKILL at a random moment of
its saves, leaving its lock behind (its holder dead) most times. The three must never be stopped
by a dead lock (each save ends with status 0 and says nothing), and no breaking may take a live
save's lock: a save whose lock another took would rename that one's unfinished file over the
file, so a reader that keeps reading it must see a whole file every time. At the end one more
save leaves nothing beside the file.

usage: locks_under_kills.py VELTANY_TRACE
"""
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

SAVES = 400
KILLS = 40
WHOLE = re.compile(r"; mine\n\[FORM1\]\ntime_sec=(\d+)\nmode=\1\n\[Other\]\nkeep=yes\n")


def fail(message):
    print("FAIL: " + message)
    print("0 passed, 1 failed")
    sys.exit(1)


def script(path, first):
    return "".join("set time %d\nset rm %d\nsave %s\n" % (v, v, path) for v in range(first, first + SAVES)).encode()


def main():
    trace = sys.argv[1]
    folder = tempfile.mkdtemp(prefix="veltany-lock-kills-")
    path = os.path.join(folder, "option.ini")
    with open(path, "w") as f:
        f.write("; mine\n[FORM1]\ntime_sec=0\nmode=0\n[Other]\nkeep=yes\n")
    savers = []
    for n in range(3):
        proc = subprocess.Popen([trace], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        proc.stdin.write(script(path, 1 + n * SAVES))
        proc.stdin.close()
        savers.append(proc)
    # What the savers say, as they say it: a save refused for a dead lock fails the test at once.
    said, ended = [], []

    def listen(p):
        for line in p.stderr:
            said.append(line.decode(errors="replace"))
        ended.append(p)
    for p in savers:
        threading.Thread(target=listen, args=(p,), daemon=True).start()
    reads, kills, victim, began = 0, 0, None, 0.0
    while any(p.poll() is None for p in savers):
        if said:
            for p in savers:
                p.kill()
            if victim is not None:
                victim.kill()
            fail("a saver said %r" % said[0])
        try:
            content = open(path).read()
        except FileNotFoundError:
            fail("the file was missing for a moment")
        if not WHOLE.fullmatch(content):
            fail("a reader saw %r" % content)
        reads += 1
        if victim is None and kills < KILLS:
            victim = subprocess.Popen([trace], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
            victim.stdin.write(script(path, 10000 + kills * SAVES))
            victim.stdin.close()
            began, aim = time.monotonic(), random.uniform(0.001, 0.05)
        elif victim is not None and (time.monotonic() - began > aim or victim.poll() is not None):
            victim.send_signal(signal.SIGKILL)
            victim.wait()
            victim, kills = None, kills + 1
    if victim is not None:
        victim.kill()
        victim.wait()
    for p in savers:
        if p.wait() != 0:
            fail("a saver ended with %d" % p.returncode)
    while len(ended) < len(savers):  # the readers end with the savers' streams
        time.sleep(0.01)
    if said:
        fail("a saver said %r" % said[0])
    out = subprocess.run([trace], input=("save %s\n" % path).encode(), capture_output=True)
    if out.returncode != 0 or not WHOLE.fullmatch(open(path).read()):
        fail("the last save: %d %r, the file %r" % (out.returncode, out.stderr, open(path).read()))
    left = sorted(set(os.listdir(folder)) - {"option.ini"})
    if left:
        fail("left behind: %s" % left)
    print("ok: %d saves by three drivers among %d killed ones, %d reads, each whole" % (3 * SAVES, kills, reads))
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
