#!/usr/bin/env python3
"""A long run of one mode through veltany-trace --check: frames in blocks of 1,000 with random
keys, wheel notches and ticks between them, every frame's state checked by the driver. Memory
must not grow: the full run's peak resident size is compared with that of a run a hundred
times shorter."""
import argparse
import os
import random
import subprocess
import sys
import threading

BLOCK = 1000


def script(mode, frames, seed):
    rnd = random.Random(seed)
    yield f"seed {seed}\nset rm {mode}\nstart\n"
    for _ in range(frames // BLOCK):
        for _ in range(rnd.randrange(4)):
            kind = rnd.choice(["key", "wheel", "tick"])
            if kind == "tick":
                yield f"tick {rnd.randrange(1, 6)}\n"
                continue
            words = [kind, rnd.choice(["up", "down", "other"] if kind == "key" else ["up", "down"])]
            words += [m for m in ("shift", "alt") if rnd.random() < 0.3]
            yield " ".join(words) + "\n"
        # Commands and ticks change the mode; the run stays in the one it is about.
        yield f"set rm {mode}\nframe {BLOCK}\n"
    yield "dump\n"


def run(trace, mode, frames, seed):
    proc = subprocess.Popen([trace, "--check"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    out = []
    reader = threading.Thread(target=lambda: out.append(proc.stdout.read()))
    reader.start()
    for text in script(mode, frames, seed):
        proc.stdin.write(text)
    proc.stdin.close()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    reader.join()
    err = proc.stderr.read()
    if proc.returncode != 0:
        sys.exit(f"mode {mode}, {frames} frames: exit {proc.returncode}: {err.strip()}")
    if out[0].count("\npoint ") != 100:
        sys.exit(f"mode {mode}: no final dump")
    return usage.ru_maxrss  # KiB


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("trace")
    ap.add_argument("mode", type=int)
    ap.add_argument("--frames", type=int, default=1_000_000)
    ap.add_argument("--seed", type=int, default=20261222)
    a = ap.parse_args()
    short = run(a.trace, a.mode, max(BLOCK, a.frames // 100), a.seed)
    full = run(a.trace, a.mode, a.frames, a.seed)
    print(f"mode {a.mode}: {a.frames} frames, every state checked; peak RSS {short} KiB "
          f"after {max(BLOCK, a.frames // 100)} frames, {full} KiB after {a.frames}")
    # A leak of even a few bytes a frame would show as megabytes here.
    if full > short + 1024:
        sys.exit(f"mode {a.mode}: memory grew by {full - short} KiB")


main()
