#!/usr/bin/env python3
"""The program as a user sees it: a real window under Xvfb, driven by xdotool, checked pixel by pixel.

usage: window_tests.py TEST --app PATH --trace PATH --closer PATH --out DIR
"""
import argparse
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (BLUE, CAPTION, HINT_BACK, WHITE, Display, Failure, Program, bright, check,  # noqa: E402
                     wait_until)

TITLE_BOX = (10, 8, 200, 30)     # the 12-point title line
STATUS_BOX = (10, 30, 110, 45)   # the 8-point status line


def read_png(path):
    """An 8-bit RGB PNG, as the driver writes them, decoded with its row filters."""
    data = open(path, "rb").read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h = struct.unpack(">II", body[:8])
            check(body[8:10] == b"\x08\x02", "not an 8-bit RGB PNG")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride, bpp = 3 * w, 3
    rows, prev = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + a) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + b) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(row))
        prev = row
    from harness import Picture
    return Picture(w, h, b"".join(rows))


class Context:
    def __init__(self, args):
        self.args = args
        self.display = Display()
        self.programs = []
        os.makedirs(args.out, exist_ok=True)

    def launch(self, **kw):
        p = Program(self.display, self.args.app, **kw)
        self.programs.append(p)
        return p

    def expected_text(self, rm, time_, timer):
        """The driver draws the same texts with the same code: the window must show them."""
        png = os.path.join(self.args.out, "expected-%d-%d-%d.png" % (rm, time_, timer))
        script = "set rm %d\nset time %d\nset timer %d\nframe\npng %s\n" % (rm, time_, timer, png)
        subprocess.run([self.args.trace], input=script, text=True, check=True, capture_output=True)
        return read_png(png)

    def close(self):
        for p in self.programs:
            if p.proc.poll() is None:
                p.proc.kill()
                p.proc.wait()
        self.display.close()


def without_lone_pixels(mask):
    """Glyph strokes touch each other; a swarm point in the box stands alone."""
    return {(x, y) for (x, y) in mask
            if any((x + dx, y + dy) in mask for dx in (-1, 0, 1) for dy in (-1, 0, 1) if dx or dy)}


def same_text(shot, expected, box, slack=4):
    """The text's bright pixels match, but for a point or two of the swarm touching a glyph."""
    a = without_lone_pixels(shot.mask(*box, bright))
    b = without_lone_pixels(expected.mask(*box, bright))
    return len(a ^ b) <= slack and len(b) > 20


def wait_status(ctx, p, rm, time_, timer, name, also=()):
    """Waits until the status line reads rm time timer (or one of the other triples given)."""
    candidates = [(rm, time_, timer)] + list(also)
    expected = [ctx.expected_text(*c) for c in candidates]
    path = os.path.join(ctx.args.out, name + ".png")
    last = []

    def shows():
        last[:] = [p.shot()]
        return any(same_text(last[0], e, STATUS_BOX) for e in expected)
    try:
        wait_until(shows, 3, "the status line does not read %d %d %d" % (rm, time_, timer))
    finally:
        if last:
            p.shot(path)


def after_ticks(period):
    """Once a period is set, each tick may already have counted down or changed the mode."""
    return [(m, period, t) for m in range(5) for t in range(1, period + 1)]


def test_basics(ctx):
    p = ctx.launch()
    check(p.display.run("xdotool", "getwindowname", p.window).strip() == CAPTION, "caption")
    _, _, w, h = p.geometry()
    check((w, h) == (401, 411), "client area %dx%d" % (w, h))
    time.sleep(0.5)
    first = p.shot(os.path.join(ctx.args.out, "basics.png"))
    blue = first.count(BLUE, 0, 0, 401, 411)
    check(blue > 0.95 * 401 * 411, "only %d blue pixels" % blue)
    points = first.white_points(50)
    check(1 <= len(points) <= 100, "%d points below the text" % len(points))
    for (x, y) in points:
        neighbours = [first.at(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                      if (dx or dy) and 0 <= x + dx < 401 and 0 <= y + dy < 411]
        check(sum(1 for n in neighbours if n == WHITE) <= 2, "point at %d,%d is not a lone pixel" % (x, y))
    expected = ctx.expected_text(0, 0, 0)
    check(same_text(first, expected, TITLE_BOX), "the title line differs from the driver's")
    check(same_text(first, expected, STATUS_BOX), "the status line does not read 0 0 0")
    time.sleep(0.5)
    second = p.shot()
    check(second.white_points(50) != points, "the points did not move")


def test_focus(ctx):
    p = ctx.launch()
    other = ctx.launch()
    # Side by side, so that a screenshot of one never shows the other.
    ctx.display.run("xdotool", "windowmove", "--sync", p.window, "0", "0")
    ctx.display.run("xdotool", "windowmove", "--sync", other.window, "500", "350")
    ctx.display.run("xdotool", "windowfocus", "--sync", other.window)
    time.sleep(0.3)
    a = p.shot(os.path.join(ctx.args.out, "focus-away.png")).white_points(50)
    time.sleep(0.6)
    b = p.shot().white_points(50)
    check(a == b, "frames ran while another window had the focus")
    ctx.display.run("xdotool", "windowfocus", "--sync", p.window)
    wait_until(lambda: p.shot().white_points(50) != b, 2, "frames did not resume with the focus back")


def test_hint(ctx):
    ctx.display.run("xdotool", "mousemove", "0", "0")
    p = ctx.launch()
    x, y, _, _ = p.geometry()
    ctx.display.run("xdotool", "mousemove", str(x + 150), str(y + 200))
    moved = time.time()
    time.sleep(0.25)
    check(p.shot().count(HINT_BACK) == 0, "the hint came before the pointer rested half a second")
    time.sleep(0.6)
    shown = p.shot(os.path.join(ctx.args.out, "hint.png"))
    check(shown.count(HINT_BACK) > 200, "no hint after the pointer rested")
    time.sleep(max(0, moved + 3.6 - time.time()))
    check(p.shot().count(HINT_BACK) == 0, "the hint stayed past its time")


def test_resize(ctx):
    ctx.display.run("xdotool", "mousemove", "0", "0")
    p = ctx.launch()
    ctx.display.run("xdotool", "windowsize", "--sync", p.window, "600", "500")
    ctx.display.run("xdotool", "mousemove", "1023", "767")  # no hint in the margins
    time.sleep(0.5)
    shot = p.shot(os.path.join(ctx.args.out, "resized.png"))
    check((shot.w, shot.h) == (600, 500), "window is %dx%d" % (shot.w, shot.h))
    check(shot.count((0xF0, 0xF0, 0xF0), 401, 0, 600, 500) == 199 * 500, "the right margin is not button face")
    check(shot.count((0xF0, 0xF0, 0xF0), 0, 411, 401, 500) == 401 * 89, "the bottom margin is not button face")
    check(shot.count(BLUE, 0, 0, 401, 411) > 0.95 * 401 * 411, "the surface left the top-left corner")


def test_keys(ctx):
    p = ctx.launch()
    wait_status(ctx, p, 0, 0, 0, "keys-start")
    p.key("Up")
    wait_status(ctx, p, 1, 0, 0, "keys-up")
    p.key("Tab", "Down", "Down")
    wait_status(ctx, p, 4, 0, 0, "keys-down-down")
    p.key("ctrl+Up")
    wait_status(ctx, p, 0, 0, 0, "keys-ctrl-up")
    x, y, _, _ = p.geometry()
    ctx.display.run("xdotool", "mousemove", str(x + 200), str(y + 200), "click", "4")
    wait_status(ctx, p, 1, 0, 0, "keys-wheel-up")
    ctx.display.run("xdotool", "click", "5", "click", "5")
    wait_status(ctx, p, 4, 0, 0, "keys-wheel-down")
    p.key("shift+Up")
    wait_status(ctx, p, 4, 10, 0, "keys-shift-up", also=after_ticks(10))
    p.key("alt+Down", "alt+Down", "alt+Down")
    wait_status(ctx, p, 4, 7, 0, "keys-alt-down", also=after_ticks(7))
    ctx.display.run("xdotool", "keydown", "shift", "click", "5", "keyup", "shift")
    wait_status(ctx, p, 0, 0, 0, "keys-shift-wheel-down", also=[(m, 0, 0) for m in range(5)])


def test_first_run_and_restart(ctx):
    p = ctx.launch()
    wait_status(ctx, p, 0, 0, 0, "first-run")
    p.key("Up", "Up", "Up", "alt+Up")
    wait_status(ctx, p, 3, 1, 0, "before-close")
    subprocess.run([ctx.args.closer, p.window], env=ctx.display.env, check=True)
    check(p.proc.wait(timeout=10) == 0, "closing did not end the program cleanly")
    check(p.settings() == "[FORM1]\ntime_sec=1\nmode=3\n", "saved %r" % p.settings())
    again = ctx.launch(folder=p.folder)
    wait_status(ctx, again, 3, 1, 1, "restart")
    check(again.stop(signal.SIGTERM) == 0, "SIGTERM did not end the program cleanly")


def test_signals_save(ctx):
    for sig, key in ((signal.SIGTERM, "Up"), (signal.SIGINT, "Down")):
        p = ctx.launch(settings="; mine\r\n[Other]\r\nx=1\r\n[form1]\r\nMODE = 2\r\n")
        wait_status(ctx, p, 2, 0, 0, "signal-%d-start" % sig)
        p.key(key)
        want = 3 if key == "Up" else 1
        wait_status(ctx, p, want, 0, 0, "signal-%d" % sig)
        check(p.stop(sig) == 0, "signal %d did not end the program cleanly" % sig)
        check(p.settings() == "; mine\r\n[Other]\r\nx=1\r\n[form1]\r\nMODE =%d\r\ntime_sec=0\r\n" % want,
              "saved %r" % p.settings())


def test_save_failure(ctx):
    folder = tempfile.mkdtemp(prefix="veltany-ro-")
    os.chmod(folder, 0o755)  # owned by root: the user below cannot add a file to it
    p = ctx.launch(folder=folder, user="nobody")
    wait_status(ctx, p, 0, 0, 0, "ro-start")
    for attempt in range(2):
        subprocess.run([ctx.args.closer, p.window], env=ctx.display.env, check=True)
        box = p.find_window("^Veltany$", own=False)
        time.sleep(0.3)
        p.shot(os.path.join(ctx.args.out, "save-failure-%d.png" % attempt), window=box)
        check(p.proc.poll() is None, "the program ended after a failed save")
        ctx.display.run("xdotool", "windowfocus", "--sync", box)
        ctx.display.run("xdotool", "key", "--window", box, "Return")
        wait_until(lambda: not ctx.display.run("xdotool", "search", "--name", "^Veltany$", check_rc=False).strip(),
                   5, "the error box did not go away")
        check(p.proc.poll() is None, "OK closed the program")
    subprocess.run([ctx.args.closer, p.window], env=ctx.display.env, check=True)
    box = p.find_window("^Veltany$", own=False)
    time.sleep(0.3)
    bx, by, bw, bh = p.geometry(box)
    # The second button, "Close without saving", sits right of OK along the bottom row.
    shot = p.shot(window=box)
    xs = [x for x in range(bw) if shot.at(x, bh - 20) != shot.at(2, bh - 20)]
    check(xs, "no buttons found on the error box")
    ctx.display.run("xdotool", "mousemove", str(bx + xs[-1] - 15), str(by + bh - 20), "click", "1")
    check(p.proc.wait(timeout=10) == 0, "the second button did not close the program")
    check(not os.path.exists(os.path.join(folder, "option.ini")), "a file was written after all")
    err = p.proc.stderr.read().decode()
    check(err == "", "unexpected output: %s" % err)


def test_save_failure_message(ctx):
    """The box shows the message with the path as built, doubled separator included."""
    folder = tempfile.mkdtemp(prefix="veltany-ro-")
    os.chmod(folder, 0o755)
    p = ctx.launch(folder=folder, user="nobody")
    wait_status(ctx, p, 0, 0, 0, "ro-message-start")
    p.proc.send_signal(signal.SIGTERM)
    check(p.proc.wait(timeout=10) == 0, "a failed save on SIGTERM did not still exit cleanly")
    err = p.proc.stderr.read().decode()
    check(err == "Veltany: Unable to write to %s//option.ini.\n" % folder, "stderr was %r" % err)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("test")
    parser.add_argument("--app", required=True)
    parser.add_argument("--trace", required=True)
    parser.add_argument("--closer", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    ctx = Context(args)
    try:
        globals()["test_" + args.test](ctx)
        print("1 passed, 0 failed")
    except Failure as e:
        print("window test %s: %s (screenshots in %s)" % (args.test, e, args.out))
        print("0 passed, 1 failed")
        sys.exit(1)
    finally:
        ctx.close()


if __name__ == "__main__":
    main()
