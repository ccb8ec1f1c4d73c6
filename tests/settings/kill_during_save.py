#!/usr/bin/env python3
"""SIGKILL at random moments of a run of 400 saves, by replacement and by rewriting in place (a
hard link keeps the file from being replaced): the file must always hold the user's other lines
and one whole pair of values, never one of each; at most our temporary is left, and the next save
clears it. Each kill waits for a save chosen at random to have landed, then strikes within about
one save's time, so that the kills fall among the saves however busy the machine is; the rounds
that really landed among them are counted: too few, and the test has shown nothing.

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
# Every kill is aimed between two saves; only a run that ends before the kill strikes misses.
FLOOR = 90
START = "; my notes\r\n[FORM1]\r\ntime_sec=0\r\nmode=0\r\n[Other]\r\nkeep=yes\r\n"
WHOLE = re.compile(r"; my notes\r\n\[FORM1\]\r\ntime_sec=(\d+)\r\nmode=\1\r\n\[Other\]\r\nkeep=yes\r\n")


def fail(message):
    print("FAIL: " + message)
    print("0 passed, 1 failed")
    sys.exit(1)


def ours(name):
    """A save's lock, which is its new file too, killed with it."""
    return name == "option.ini.veltany-lock"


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

    def saved_so_far():
        """The pair of values the file holds now, or 0 while it is not whole."""
        try:
            whole = WHOLE.fullmatch(open(path, "rb").read().decode(errors="replace"))
        except OSError:
            return 0
        return int(whole.group(1)) if whole else 0

    report = []
    for way in ("replace", "in-place"):
        if os.path.exists(link):
            os.unlink(link)
        restart_file()
        if way == "in-place":
            os.link(path, link)
        span = run_whole()
        among, midway = 0, 0
        for round_ in range(1, ROUNDS + 1):
            restart_file()
            proc = subprocess.Popen([trace], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
            proc.stdin.write(script)
            proc.stdin.close()
            # Wait for save number `aim`, timing the last few saves as they land under the load
            # of the moment, then kill somewhere inside the next one.
            aim = random.randrange(5, SAVES - 5)
            landed = []
            while proc.poll() is None:
                now = saved_so_far()
                if not landed or now > landed[-1][0]:  # a file caught mid-rewrite reads 0
                    landed.append((now, time.monotonic()))
                if now >= aim:
                    break
                time.sleep(0.0002)
            recent = [b - a for (_, a), (_, b) in zip(landed[-4:], landed[-3:])]
            time.sleep(random.uniform(0, min(recent) if recent else 0))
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
