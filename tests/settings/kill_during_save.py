#!/usr/bin/env python3
"""SIGKILL at random moments of a run of 400 saves, by replacement and by rewriting in place (a
hard link keeps the file from being replaced): the file must always hold the user's other lines
and one whole pair of values, never one of each; at most our temporary is left, and the next save
clears it. The kills are spread over the whole of a run, measured first on this machine as it is,
and the rounds that really landed among the saves are counted: too few, and the test has shown
nothing.

usage: kill_during_save.py VELTANY_TRACE
"""
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

SAVES = 400
ROUNDS = 100
# Saving is most of a run (start-up is the rest), so about half the kills or more land among the
# saves; a quarter leaves room for a busy machine's uneven timing, while a test that kills only
# during start-up, as this one once did, finds 2 in 100.
FLOOR = 25
START = "; my notes\r\n[FORM1]\r\ntime_sec=0\r\nmode=0\r\n[Other]\r\nkeep=yes\r\n"
WHOLE = re.compile(r"; my notes\r\n\[FORM1\]\r\ntime_sec=(\d+)\r\nmode=\1\r\n\[Other\]\r\nkeep=yes\r\n")


def fail(message):
    print("FAIL: " + message)
    print("0 passed, 1 failed")
    sys.exit(1)


def ours(name):
    return name.startswith("option.ini.veltany-save")


def main():
    trace = sys.argv[1]
    folder = tempfile.mkdtemp(prefix="veltany-kill-")
    path = os.path.join(folder, "option.ini")
    link = os.path.join(folder, "link.ini")
    script = "".join("set time %d\nset rm %d\nsave %s\n" % (k, k, path) for k in range(1, SAVES + 1)).encode()

    def restart_file():
        with open(path, "w", newline="") as f:  # the same inode, so a hard link holds
            f.write(START)

    def run_whole():
        restart_file()
        began = time.monotonic()
        subprocess.run([trace], input=script, check=True)
        return time.monotonic() - began

    report = []
    for way in ("replace", "in-place"):
        if os.path.exists(link):
            os.unlink(link)
        restart_file()
        if way == "in-place":
            os.link(path, link)
        span = max(run_whole() for _ in range(3))
        among, midway = 0, 0
        for round_ in range(1, ROUNDS + 1):
            restart_file()
            proc = subprocess.Popen([trace], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
            proc.stdin.write(script)
            proc.stdin.close()
            time.sleep(random.uniform(0, span))
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            content = open(path, "rb").read().decode(errors="replace")
            whole = WHOLE.fullmatch(content)
            if not whole:
                fail("%s, round %d: the file reads %r" % (way, round_, content))
            names = os.listdir(folder)
            strays = [n for n in names if n not in ("option.ini", "link.ini") and not ours(n)]
            if strays:
                fail("%s, round %d: left behind: %s" % (way, round_, sorted(strays)))
            if way == "in-place" and os.stat(path).st_nlink != 2:
                fail("the hard link was broken")
            saved = int(whole.group(1))
            temporary = any(ours(n) for n in names)
            if proc.returncode == -signal.SIGKILL and (temporary or 0 < saved < SAVES):
                among += 1
            midway += 1 if temporary else 0
        subprocess.run([trace], input=("save %s\n" % path).encode(), check=True)
        if any(ours(n) for n in os.listdir(folder)):
            fail("%s: the next save left a temporary" % way)
        report.append("%s: %d of %d kills among the saves, %d with a temporary on disk" % (way, among, ROUNDS, midway))
        if among < FLOOR:
            fail("%s: only %d of %d kills landed among the saves (a run takes %.3f s here)" % (way, among, ROUNDS, span))
    print("ok: the file whole after every kill; " + "; ".join(report))
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
