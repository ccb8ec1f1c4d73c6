#!/usr/bin/env python3
"""The program as a user sees it: a real window under Xvfb, driven by xdotool, checked pixel by pixel.

usage: window_tests.py TEST --app PATH --trace PATH --closer PATH --out DIR
"""
import argparse
import fcntl
import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (BLUE, CAPTION, HINT_BACK, UNPRIVILEGED, AS_UNPRIVILEGED, WHITE, Display, Failure,  # noqa: E402
                     Program, bright, check, eventually, give, preloadable, wait_until)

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


def decoded(path):
    """A PNG's pixels through ImageMagick, fast enough for the many status pictures a test compares."""
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True, timeout=30).stdout
    from harness import Picture
    return Picture(401, 411, raw)


class Context:
    def __init__(self, args):
        self.args = args
        self.display = Display()
        self.display.screen = "1024x768x24"
        self.programs = []
        self.pictures = {}
        os.makedirs(args.out, exist_ok=True)

    def use_display(self, screen):
        """A display of another size for this test alone."""
        self.display.close()
        self.display = Display(screen)
        self.display.screen = screen

    def launch(self, **kw):
        p = Program(self.display, self.args.app, **kw)
        self.programs.append(p)
        return p

    def expected_text(self, rm, time_, timer):
        """The driver draws the same texts with the same code: the window must show them."""
        return self.expected_texts([(rm, time_, timer)])[0]

    def expected_texts(self, triples):
        """The status pictures of many (rm, time, timer) triples, from one run of the driver."""
        missing = [t for t in triples if t not in self.pictures]
        if missing:
            script = ""
            for (rm, time_, timer) in missing:
                png = os.path.join(self.args.out, "expected-%d-%d-%d.png" % (rm, time_, timer))
                script += "set rm %d\nset time %d\nset timer %d\nframe\npng %s\n" % (rm, time_, timer, png)
            subprocess.run([self.args.trace], input=script, text=True, check=True, capture_output=True)
            for (rm, time_, timer) in missing:
                self.pictures[(rm, time_, timer)] = decoded(
                    os.path.join(self.args.out, "expected-%d-%d-%d.png" % (rm, time_, timer)))
        return [self.pictures[t] for t in triples]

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


def status_mask(picture):
    if not hasattr(picture, "status"):
        picture.status = without_lone_pixels(picture.mask(*STATUS_BOX, bright))
    return picture.status


def same_text(shot, expected, box, slack=4):
    """The text's bright pixels match, but for a point or two of the swarm touching a glyph."""
    a = without_lone_pixels(shot.mask(*box, bright))
    b = without_lone_pixels(expected.mask(*box, bright))
    return len(a ^ b) <= slack and len(b) > 20


def wait_status(ctx, p, rm, time_, timer, name, also=()):
    """Waits until the status line reads rm time timer (or one of the other triples given)."""
    candidates = [(rm, time_, timer)] + list(also)
    expected = ctx.expected_texts(candidates)
    path = os.path.join(ctx.args.out, name + ".png")
    last = []

    def shows():
        last[:] = [p.shot()]
        return any(same_text(last[0], e, STATUS_BOX) for e in expected)
    try:
        wait_until(shows, 10, "the status line does not read %d %d %d" % (rm, time_, timer))
    finally:
        if last:
            p.shot(path)


def after_ticks(period):
    """Once a period is set, each tick may already have counted down or changed the mode."""
    return [(m, period, t) for m in range(5) for t in range(1, period + 1)]


def drawn_swarm(ctx, p, timeout):
    """The window's first picture of the blue surface, and the swarm's points below the text."""
    def drawn():
        shot = p.shot(os.path.join(ctx.args.out, "basics.png"))
        blue = shot.count(BLUE, 0, 0, 401, 411)
        check(blue > 0.95 * 401 * 411, "only %d blue pixels" % blue)
        return shot
    first = eventually(drawn, timeout)
    points = first.white_points(50)
    check(1 <= len(points) <= 100, "%d points below the text" % len(points))
    return first, points


def test_basics(ctx):
    p = ctx.launch()
    check(p.display.run("xdotool", "getwindowname", p.window).strip() == CAPTION, "caption")
    _, _, w, h = p.geometry()
    check((w, h) == (401, 411), "client area %dx%d" % (w, h))
    # The window manager places the window; old tools read the caption from WM_NAME, and the
    # icon's from WM_ICON_NAME, in the locale's decoding of COMPOUND_TEXT.
    props = p.display.run("xprop", "-id", p.window, "WM_NORMAL_HINTS", "WM_NAME", "WM_ICON_NAME", "_NET_WM_NAME",
                          "_NET_WM_ICON_NAME")
    check("specified location" not in props, "the window's position is marked as chosen: %s" % props)
    for name, encoding in (("WM_NAME", "COMPOUND_TEXT"), ("WM_ICON_NAME", "COMPOUND_TEXT"), ("_NET_WM_NAME", "UTF8_STRING"),
                           ("_NET_WM_ICON_NAME", "UTF8_STRING")):
        check('%s(%s) = "%s"' % (name, encoding, CAPTION) in props, "%s is not the caption in %s: %s" % (name, encoding, props))
    first, points = drawn_swarm(ctx, p, 10)
    for (x, y) in points:
        neighbours = [first.at(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                      if (dx or dy) and 0 <= x + dx < 401 and 0 <= y + dy < 411]
        check(sum(1 for n in neighbours if n == WHITE) <= 2, "point at %d,%d is not a lone pixel" % (x, y))
    expected = ctx.expected_text(0, 0, 0)
    check(same_text(first, expected, TITLE_BOX), "the title line differs from the driver's")
    check(same_text(first, expected, STATUS_BOX), "the status line does not read 0 0 0")
    wait_until(lambda: p.shot().white_points(50) != points, 10, "the points did not move")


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


def test_hint_at_the_edges(ctx):
    """The hint is the window's own picture: its box goes below the pointer, its left edge at the
    pointer's, and stays in the window at all four edges, moved left from the right edge, above
    the pointer at the bottom one. The pointer leaves the window before each rest."""
    ctx.display.run("xdotool", "mousemove", "1000", "700")
    p = ctx.launch()
    x0, y0, w, h = p.geometry()
    for where, (x, y) in (("left", (1, 200)), ("top", (150, 1)), ("right", (w - 2, 200)), ("bottom", (150, h - 2)),
                          ("bottom right", (w - 2, h - 2))):
        ctx.display.run("xdotool", "mousemove", "1000", "700")
        wait_until(lambda: p.shot().count(HINT_BACK) == 0, 4, "the hint did not go with the pointer")
        ctx.display.run("xdotool", "mousemove", str(x0 + x), str(y0 + y))
        box = eventually(lambda: hint_box(p.shot(os.path.join(ctx.args.out, "hint-%s.png" % where.replace(" ", "-")))), 5)
        bw, bh = box[2] - box[0] + 1 + 2, box[3] - box[1] + 1 + 2  # the pale inside, and its border
        want = (min(x, w - bw), y + 20 if y + 20 + bh <= h else y - 2 - bh)
        check(box[0] - 1 >= 0 and box[2] + 1 < w and box[1] - 1 >= 0 and box[3] + 1 < h,
              "near the %s edge the hint %s leaves the window of %dx%d" % (where, box, w, h))
        check((box[0] - 1, box[1] - 1) == want, "near the %s edge, the pointer at %d,%d, the hint is at %d,%d, not %d,%d"
              % (where, x, y, box[0] - 1, box[1] - 1, *want))


def test_every_close_request(ctx):
    """No close request is ever lost, whenever it comes: as the window appears, while the swarm
    runs, right after a key or a wheel turn, over the hint. Each of sixteen windows must end on
    its first request."""
    moments = ("as it appears", "running", "after a key", "after a wheel turn", "over the hint")
    for round_ in range(16):
        moment = moments[round_ % len(moments)]
        ctx.display.run("xdotool", "mousemove", "0", "0")
        p = ctx.launch()
        if moment == "running":
            wait_status(ctx, p, 0, 0, 0, "close-running")
        elif moment == "after a key":
            p.key("Up")
        elif moment == "after a wheel turn":
            x, y, _, _ = p.geometry()
            ctx.display.run("xdotool", "mousemove", str(x + 150), str(y + 200), "click", "4")
        elif moment == "over the hint":
            x, y, _, _ = p.geometry()
            ctx.display.run("xdotool", "mousemove", str(x + 150), str(y + 200))
            wait_until(lambda: p.shot().count(HINT_BACK) > 200, 10, "no hint came")
        ctx.display.run(ctx.args.closer, p.window)
        try:
            rc = p.proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("close request %d (%s) was lost: the window is still there" % (round_ + 1, moment))
        check(rc == 0, "close request %d (%s) ended the program with status %d" % (round_ + 1, moment, rc))


def test_resize(ctx):
    ctx.display.run("xdotool", "mousemove", "0", "0")
    p = ctx.launch()
    ctx.display.run("xdotool", "windowsize", "--sync", p.window, "600", "500")
    ctx.display.run("xdotool", "mousemove", "1023", "767")  # no hint in the margins

    def resized():
        shot = p.shot(os.path.join(ctx.args.out, "resized.png"))
        check((shot.w, shot.h) == (600, 500), "window is %dx%d" % (shot.w, shot.h))
        check(shot.count((0xF0, 0xF0, 0xF0), 401, 0, 600, 500) == 199 * 500, "the right margin is not button face")
        check(shot.count((0xF0, 0xF0, 0xF0), 0, 411, 401, 500) == 401 * 89, "the bottom margin is not button face")
        check(shot.count(BLUE, 0, 0, 401, 411) > 0.95 * 401 * 411, "the surface left the top-left corner")
        return shot
    eventually(resized, 10)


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
    """The mode and the period survive a restart. With automatic change off nothing moves the
    mode by itself; with a period of 30 the mode, once read, holds for 29 more ticks."""
    p = ctx.launch()
    wait_status(ctx, p, 0, 0, 0, "first-run")
    p.key("Up", "Up", "Up")
    wait_status(ctx, p, 3, 0, 0, "before-close")
    close(ctx, p)
    check(p.settings() == "[FORM1]\ntime_sec=0\nmode=3\n", "saved %r" % p.settings())
    again = ctx.launch(folder=p.folder)
    wait_status(ctx, again, 3, 0, 0, "restart")
    # timer stays 0 as the period rises, so the first tick draws a mode and restarts the count.
    again.key("shift+Up", "shift+Up", "shift+Up")
    counting = [(m, 30, t) for m in range(5) for t in range(31)]
    wait_until(lambda: read_status(ctx, again, counting, "period-set")[2] > 0, 10, "the count did not start")
    mode = read_status(ctx, again, counting, "period-counting")[0]
    close(ctx, again)
    check(again.settings() == "[FORM1]\ntime_sec=30\nmode=%d\n" % mode, "saved %r" % again.settings())
    third = ctx.launch(folder=p.folder)
    wait_status(ctx, third, mode, 30, 30, "restart-counting", also=[(mode, 30, t) for t in range(1, 30)])
    check(third.stop(signal.SIGTERM) == 0, "SIGTERM did not end the program cleanly")


def close(ctx, p):
    """The window's close button, as a window manager sends it; the program must end cleanly."""
    subprocess.run([ctx.args.closer, p.window], env=ctx.display.env, check=True)
    rc = p.proc.wait(timeout=10)
    if rc != 0:  # its standard error only then: a test may still want to read it
        raise Failure("closing ended with %d: %s" % (rc, p.proc.stderr.read().decode()))


def test_signals_save(ctx):
    for sig, key in ((signal.SIGTERM, "Up"), (signal.SIGINT, "Down"), (signal.SIGHUP, "Up"), (signal.SIGQUIT, "Down"),
                     (signal.SIGUSR1, "Up"), (signal.SIGUSR2, "Down"), (signal.SIGALRM, "Up")):
        p = ctx.launch(settings="; mine\r\n[Other]\r\nx=1\r\n[form1]\r\nMODE = 2\r\n")
        wait_status(ctx, p, 2, 0, 0, "signal-%d-start" % sig)
        p.key(key)
        want = 3 if key == "Up" else 1
        wait_status(ctx, p, want, 0, 0, "signal-%d" % sig)
        check(p.stop(sig) == 0, "signal %d did not end the program cleanly" % sig)
        check(p.settings() == "; mine\r\n[Other]\r\nx=1\r\n[form1]\r\nMODE =%d\r\ntime_sec=0\r\n" % want,
              "saved %r" % p.settings())


def test_windows_that_cannot_be_drawn_into(ctx):
    """No such window, a bogus XSCREENSAVER_WINDOW, a window that takes input only: one line of
    our own naming the window, status 1, no X error text."""
    host = subprocess.Popen([ctx.args.host, "300", "300", "input-only"], env=ctx.display.env, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True)
    input_only = host.stdout.readline().strip()
    try:
        for args, env, said in ((["--window-id", "0x12345"], {}, "there is no window 0x12345"),
                                (["--root"], {"XSCREENSAVER_WINDOW": "0x12345"}, "there is no window 0x12345"),
                                (["--root"], {"XSCREENSAVER_WINDOW": "abc"}, "XSCREENSAVER_WINDOW is no window id: abc"),
                                (["--root"], {"XSCREENSAVER_WINDOW": "0"}, "XSCREENSAVER_WINDOW is no window id: 0"),
                                (["--root"], {"XSCREENSAVER_WINDOW": "-5"}, "XSCREENSAVER_WINDOW is no window id: -5"),
                                (["--window-id", input_only], {},
                                 "window %s takes input only and cannot be drawn into" % input_only)):
            p = ctx.launch(args=args, env=env, window=False)
            rc = p.proc.wait(timeout=10)
            err = p.errors()
            check(rc == 1 and err == "Veltany cannot start: %s\n" % said, "%s gave %d and %r" % (args, rc, err))
    finally:
        host.stdin.close()
        host.wait(timeout=5)


def test_sigterm_with_the_server_stopped(ctx):
    """The X server stops answering, then SIGTERM: the settings are saved and the program ends
    cleanly, without waiting for the server."""
    p = ctx.launch()
    wait_status(ctx, p, 0, 0, 0, "stopped-start")
    p.key("Up")
    wait_status(ctx, p, 1, 0, 0, "stopped-before")
    ctx.display.proc.send_signal(signal.SIGSTOP)

    def waiting_on_the_server():
        """Inside Xlib, waiting for a reply that cannot come: poll(2) without a timeout."""
        call = open("/proc/%d/syscall" % p.proc.pid).read().split()
        return call[0] == "7" and call[3] in ("0xffffffff", "0xffffffffffffffff")
    try:
        wait_until(waiting_on_the_server, 10, "the program never waited on the stopped server")
        p.proc.send_signal(signal.SIGTERM)
        rc = p.proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        raise Failure("SIGTERM did not end the program while the X server was stopped")
    finally:
        ctx.display.proc.send_signal(signal.SIGCONT)
    check(rc == 0, "it ended with %d" % rc)
    check(p.settings() == "[FORM1]\ntime_sec=0\nmode=1\n", "saved %r" % p.settings())


def test_long_path_box(ctx):
    """A save that fails under a 4,000-character path: the box fits the 1024 x 768 screen, and
    from the keyboard alone Tab moves to "Close without saving" and Return chooses it."""
    folder = tempfile.mkdtemp(prefix="veltany-long-")
    while len(folder) < 3990:
        folder = os.path.join(folder, "d" * min(200, 3990 - len(folder)))
        os.mkdir(folder)
    path = folder
    while path != "/tmp":  # every folder on the way open to the user who runs the program
        os.chmod(path, 0o755)
        path = os.path.dirname(path)
    os.chmod(folder, 0o777)
    p = ctx.launch(folder=folder, user=UNPRIVILEGED, settings="[FORM1]\nmode=1\n")
    os.chmod(os.path.join(folder, "option.ini"), 0o644 if UNPRIVILEGED else 0o444)
    wait_status(ctx, p, 1, 0, 0, "long-start")
    subprocess.run([ctx.args.closer, p.window], env=ctx.display.env, check=True)
    box = p.find_window("^Veltany$", own=False)
    x, y, w, h = p.geometry(box)
    p.shot(os.path.join(ctx.args.out, "long-path-box.png"), window=box)
    check(x >= 0 and y >= 0 and x + w <= 1024 and y + h <= 768, "the box is %dx%d at %d,%d" % (w, h, x, y))
    ctx.display.run("xdotool", "windowfocus", "--sync", box)
    ctx.display.run("xdotool", "key", "--window", box, "Tab", "Return", check_rc=False)
    rc = p.proc.wait(timeout=10)
    check(rc == 0, "choosing Close without saving ended with %d" % rc)
    check(open(os.path.join(folder, "option.ini")).read() == "[FORM1]\nmode=1\n", "the file changed")


def test_other_visuals(ctx):
    """An 8-bit screen of colour cells and a 30-bit one: the hack draws the swarm on both, and so
    does the window, in the colours asked for, in colour cells on the one and in 10-bit channels on
    the other. The window's colour map is one the screen shows: installed."""
    def bluish(c):
        return c[2] > 200 and c[0] < 60 and c[1] < 60
    for screen in ("1024x768x8", "1024x768x30"):
        ctx.use_display(screen)
        hack = ctx.launch(args=["--root"], window=False)

        def swarm_on_the_screen():
            shot = root_shot(ctx, os.path.join(ctx.args.out, "root-%s.png" % screen))
            blue = sum(1 for y in range(178, 589, 2) for x in range(311, 712, 2) if bluish(shot.at(x, y)))
            white = sum(1 for y in range(230, 589) for x in range(311, 712) if min(shot.at(x, y)) > 200)
            return blue > 0.9 * 201 * 206 and white >= 30
        wait_until(swarm_on_the_screen, 10, "no swarm from --root on %s" % screen)
        check(hack.stop() == 0, "SIGTERM did not end the hack cleanly on %s" % screen)
        p = ctx.launch()

        def surface_in_the_window():
            shot = p.shot()
            blue = sum(1 for y in range(0, 411, 3) for x in range(0, 401, 3) if bluish(shot.at(x, y)))
            white = sum(1 for y in range(50, 411) for x in range(401) if min(shot.at(x, y)) > 200)
            return blue > 0.9 * 134 * 137 and white >= 30
        wait_until(surface_in_the_window, 10, "the window shows no swarm on %s" % screen)
        p.shot(os.path.join(ctx.args.out, "window-%s.png" % screen))
        colour_map = [l for l in ctx.display.run("xwininfo", "-id", p.window).splitlines() if "Colormap" in l]
        check(colour_map and "(installed)" in colour_map[0], "the window's colour map is not installed on %s: %s"
              % (screen, colour_map))
        check(p.stop() == 0, "SIGTERM did not end the window cleanly on %s" % screen)


def test_sigpipe_ignored(ctx):
    """A broken pipe is no reason to end: the window runs on and still takes keys."""
    p = ctx.launch()
    wait_status(ctx, p, 0, 0, 0, "pipe-start")
    p.proc.send_signal(signal.SIGPIPE)
    p.key("Up")
    wait_status(ctx, p, 1, 0, 0, "pipe-after")
    check(p.stop() == 0, "SIGTERM did not end the program cleanly")


def read_status(ctx, p, candidates, name, timeout=10):
    """Which of the candidate (rm, time, timer) triples the status line shows now. A point of
    the swarm passing over the digits can spoil one look, so it looks until the line is clear."""
    pictures = ctx.expected_texts(candidates)
    deadline = time.time() + timeout
    while True:
        if p.proc.poll() is not None:
            raise Failure("the program ended with status %d: %s" % (p.proc.returncode, p.proc.stderr.read().decode()))
        shot = p.shot(os.path.join(ctx.args.out, name + ".png"))
        seen = without_lone_pixels(shot.mask(*STATUS_BOX, bright))
        # Digits such as 3 and 5 differ in few pixels: take the closest picture, not the first near one.
        scored = sorted((len(seen ^ status_mask(picture)), c) for c, picture in zip(candidates, pictures))
        if scored[0][0] <= 4:
            return scored[0][1]
        check(time.time() < deadline, "the status line reads none of %d candidates" % len(candidates))
        time.sleep(0.05)


def launch_read_only(ctx, settings, env=None):
    """The program in a folder of the user's own, whose option.ini the user may read, not write."""
    folder = tempfile.mkdtemp(prefix="veltany-ro-")
    os.chmod(folder, 0o777)
    p = ctx.launch(folder=folder, user=UNPRIVILEGED, settings=settings, env=env)
    # root's, or the user's own made read-only: either way not the user's to write
    os.chmod(os.path.join(folder, "option.ini"), 0o644 if UNPRIVILEGED else 0o444)
    return p


def save_failure_said(err, folder):
    """The failed save's line on standard error: the box's message, then its cause (the user's
    file made read-only, or root's file the user may not open)."""
    cause = r"(a read-only file|open %s/+option\.ini: Permission denied)" % re.escape(folder)
    return re.search(r"Veltany: Unable to write to %s/option\.ini\. \(%s(; no error box: [^\n]*)?\)\n$"
                     % (re.escape(folder), cause), err)


def open_error_box(ctx, p, name):
    subprocess.run([ctx.args.closer, p.window], env=ctx.display.env, check=True)
    box = p.find_window("^Veltany$", own=False)

    def drawn():
        shot = p.shot(os.path.join(ctx.args.out, name + ".png"), window=box)
        check(p.proc.poll() is None, "the program ended after a failed save")
        # An error sign (red), the message (dark text) and a band of buttons.
        check(shot.count((0xE8, 0x11, 0x23)) > 300, "no error sign on the box")
        check(sum(1 for y in range(shot.h) for x in range(shot.w) if sum(shot.at(x, y)) < 150) > 200,
              "no text on the box")
    eventually(drawn, 10)
    return box


def box_gone(ctx):
    return not ctx.display.run("xdotool", "search", "--name", "^Veltany$", check_rc=False).strip()


def test_save_failure(ctx):
    """No core fonts here: our own box shows; OK, Escape and its close button keep the window,
    the clock ticks on behind it, and "Close without saving" closes."""
    p = launch_read_only(ctx, "[FORM1]\ntime_sec=30\n")
    folder = p.folder
    counting = [(m, 30, t) for m in range(5) for t in range(31)]
    read_status(ctx, p, counting, "ro-counting")
    for attempt, answer in enumerate(("Return", "Escape", "close")):
        before = read_status(ctx, p, counting, "before-box-%d" % attempt)
        box = open_error_box(ctx, p, "save-failure-%d" % attempt)
        time.sleep(2.5)
        if answer == "close":
            subprocess.run([ctx.args.closer, box], env=ctx.display.env, check=True)
        else:
            ctx.display.run("xdotool", "windowfocus", "--sync", box)
            ctx.display.run("xdotool", "key", "--window", box, answer, check_rc=False)
        wait_until(lambda: box_gone(ctx), 5, "the error box did not go away on %s" % answer)
        check(p.proc.poll() is None, "%s closed the program" % answer)
        ctx.display.run("xdotool", "windowfocus", "--sync", p.window)
        after = read_status(ctx, p, counting, "after-box-%d" % attempt)
        # At least the 2.5 s the box stood; a loaded machine may take many more (the period is 30).
        elapsed = (before[2] - after[2]) % 30
        check(2 <= elapsed <= 25, "the clock stopped under the box: %s before, %s after" % (before, after))
    box = open_error_box(ctx, p, "save-failure-last")
    bx, by, bw, bh = p.geometry(box)
    # The second button, "Close without saving", sits right of OK along the bottom row.
    shot = p.shot(window=box)
    xs = [x for x in range(bw) if shot.at(x, bh - 20) != shot.at(2, bh - 20)]
    check(xs, "no buttons found on the error box")
    ctx.display.run("xdotool", "mousemove", str(bx + xs[-1] - 15), str(by + bh - 20), "click", "1")
    rc = p.proc.wait(timeout=10)
    err = p.errors()
    check(rc == 0, "the second button did not close the program cleanly: status %d, %s" % (rc, err))
    check(p.settings() == "[FORM1]\ntime_sec=30\n", "the file was written after all")
    # Each box showed the message alone; its cause is kept on standard error, a line a box.
    lines = err.splitlines(keepends=True)
    check(len(lines) == 4 and all(save_failure_said(line, p.folder) for line in lines), "unexpected output: %r" % err)


def test_signal_under_box(ctx):
    """SIGTERM with the box up: one more save attempt, its failure on standard error, status 0."""
    p = launch_read_only(ctx, "")
    folder = p.folder
    wait_status(ctx, p, 0, 0, 0, "box-signal-start")
    open_error_box(ctx, p, "box-signal")
    p.proc.send_signal(signal.SIGTERM)
    check(p.proc.wait(timeout=5) == 0, "SIGTERM under the box did not end the program cleanly")
    err = p.errors()
    check(save_failure_said(err, folder) and err.count("\n") == 2, "stderr was %r" % err)


def test_display_lost(ctx):
    """The X server goes away: the settings are saved, one line says why, status 1."""
    p = ctx.launch()
    wait_status(ctx, p, 0, 0, 0, "lost-start")
    p.key("Up", "Up")
    wait_status(ctx, p, 2, 0, 0, "lost-before")
    ctx.display.proc.kill()
    ctx.display.proc.wait()
    rc = p.proc.wait(timeout=10)
    err = p.errors()
    check(rc == 1, "exit status %d after the display went away" % rc)
    check("connection to the display was lost" in err, "stderr was %r" % err)
    check(p.settings() == "[FORM1]\ntime_sec=0\nmode=2\n", "saved %r" % p.settings())


def test_window_destroyed(ctx):
    """Another client destroys the window (xdotool windowclose), with the box up or not: the
    settings are saved as at a signal, a failure said on standard error, and the program ends."""
    p = ctx.launch()
    wait_status(ctx, p, 0, 0, 0, "destroyed-start")
    p.key("Up", "Up")
    wait_status(ctx, p, 2, 0, 0, "destroyed-before")
    ctx.display.run("xdotool", "windowclose", p.window)
    try:
        rc = p.proc.wait(timeout=15)
    except subprocess.TimeoutExpired:
        raise Failure("the program went on with its window destroyed")
    check(rc == 0, "exit status %d after the window was destroyed: %r" % (rc, p.errors()))
    check(p.settings() == "[FORM1]\ntime_sec=0\nmode=2\n", "saved %r" % p.settings())

    p = launch_read_only(ctx, "")
    folder = p.folder
    wait_status(ctx, p, 0, 0, 0, "destroyed-box-start")
    open_error_box(ctx, p, "destroyed-box")
    ctx.display.run("xdotool", "windowclose", p.window)
    try:
        rc = p.proc.wait(timeout=15)
    except subprocess.TimeoutExpired:
        raise Failure("the program went on with its window destroyed under the box")
    check(rc == 0, "exit status %d after the window was destroyed under the box" % rc)
    check(save_failure_said(p.errors(), folder), "stderr was %r" % p.errors())


def test_installed_settings(ctx):
    """A program in a folder the user may not write keeps its settings in the user's
    configuration folder, made at the first save, without an error box."""
    folder = tempfile.mkdtemp(prefix="veltany-installed-")
    shutil.copy(ctx.args.app, os.path.join(folder, "veltany"))
    os.chmod(folder, 0o755 if UNPRIVILEGED else 0o555)  # the user may run the program, not write beside it
    home = tempfile.mkdtemp(prefix="veltany-home-")
    give(home)
    for xdg, where in ((None, ".config"), ("relative/cfg", ".config"), (os.path.join(home, "cfg"), "cfg")):
        env = {"HOME": home}
        if xdg:
            env["XDG_CONFIG_HOME"] = xdg
        p = ctx.launch(folder=folder, user=UNPRIVILEGED, env=env)
        wait_status(ctx, p, 0, 0, 0, "installed-start")
        p.key("Up", "alt+Down")  # the period stays 0: no tick can move the mode
        wait_status(ctx, p, 1, 0, 0, "installed-keys")
        close(ctx, p)
        check(box_gone(ctx), "an error box came up")
        path = os.path.join(home, where, "veltany", "option.ini")
        check(os.path.exists(path), "no settings at %s (XDG_CONFIG_HOME=%s)" % (path, xdg))
        check(open(path).read() == "[FORM1]\ntime_sec=0\nmode=1\n", "saved %r" % open(path).read())
        check(not os.path.exists(os.path.join(folder, "option.ini")), "a file was written beside the program")
        # The next start reads them back from there.
        again = ctx.launch(folder=folder, user=UNPRIVILEGED, env=env)
        wait_status(ctx, again, 1, 0, 0, "installed-again")
        again.stop()
        shutil.rmtree(os.path.join(home, where), ignore_errors=True)
    # The folder was made read-only for its owner too: writable again, so that it can go.
    os.chmod(folder, 0o755)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.rmtree(home, ignore_errors=True)


class Skipped(Exception):
    pass


def test_root_through_a_users_link(ctx):
    """Root runs the window with a user's HOME (as sudo -E leaves it), the program's folder
    read-only, and the user's ~/.config his link to a folder of root's: root neither reads the
    settings through that link nor makes its folder there; the save is refused with the box, and
    standard error says why. Needs root (the user is nobody, the folder a read-only mount)."""
    if os.geteuid() != 0:
        raise Skipped("needs root: root saving in another user's home, through his link")
    folder = tempfile.mkdtemp(prefix="veltany-ro-")
    shutil.copy(ctx.args.app, os.path.join(folder, "veltany"))
    if subprocess.run(["mount", "--bind", folder, folder], capture_output=True).returncode != 0:
        raise Skipped("needs root that may mount: the program's folder is a read-only bind mount")
    try:
        subprocess.run(["mount", "-o", "remount,bind,ro", folder], check=True)
        home = tempfile.mkdtemp(prefix="veltany-home-")
        shutil.chown(home, "nobody", "nogroup")
        roots = tempfile.mkdtemp(prefix="veltany-roots-")  # root's, 0700
        config = os.path.join(home, ".config")
        os.symlink(roots, config)
        os.lchown(config, 65534, 65534)
        env = {"HOME": home, "XDG_CONFIG_HOME": ""}
        for settings in (None, "[FORM1]\nmode=3\n"):
            if settings:  # root's own settings behind the link: not the user's, so not read
                os.mkdir(os.path.join(roots, "veltany"), 0o700)
                with open(os.path.join(roots, "veltany", "option.ini"), "w") as f:
                    f.write(settings)
            before = sorted(os.walk(roots))
            p = ctx.launch(folder=folder, env=env)
            wait_status(ctx, p, 0, 0, 0, "through-a-link-start")
            p.key("Up")
            wait_status(ctx, p, 1, 0, 0, "through-a-link-keys")
            open_error_box(ctx, p, "through-a-link-box")
            check(sorted(os.walk(roots)) == before, "root's folder was written through the user's link: %s"
                  % sorted(os.walk(roots)))
            check(p.stop() == 0, "SIGTERM under the box did not end the program cleanly")
            err = p.errors()
            check("Unable to write to %s/veltany/option.ini" % config in err and "link of another user's" in err,
                  "standard error was %r" % err)
            check(sorted(os.walk(roots)) == before, "root's folder was written at the end")
            if settings:
                check(open(os.path.join(roots, "veltany", "option.ini")).read() == settings, "root's file changed")
    finally:
        subprocess.run(["umount", folder], check=False)


def blue_square(shot):
    """The magnified surface's place in a screenshot: its bounding box of blue."""
    xs, ys = [], []
    for y in range(0, shot.h, 3):
        for x in range(0, shot.w, 3):
            if shot.at(x, y) == BLUE:
                xs.append(x)
                ys.append(y)
    check(xs, "no blue surface on the screen")
    x0, y0 = min(xs), min(ys)
    while x0 > 0 and shot.at(x0 - 1, y0 + 60) == BLUE:
        x0 -= 1
    while y0 > 0 and shot.at(x0 + 60, y0 - 1) == BLUE:
        y0 -= 1
    x1, y1 = max(xs), max(ys)
    while x1 + 1 < shot.w and shot.at(x1 + 1, y0 + 60) == BLUE:
        x1 += 1
    while y1 + 1 < shot.h and shot.at(x0 + 60, y1 + 1) == BLUE:
        y1 += 1
    return x0, y0, x1 + 1 - x0, y1 + 1 - y0


def check_magnified(ctx, shot, scale, centred, status=None, name=""):
    """The picture at that scale (centred on black, or at the top left), its points crisp
    squares, and the status line reading as the driver draws it, magnified."""
    x0, y0, w, h = blue_square(shot)
    check((w, h) == (401 * scale, 411 * scale), "%s: the surface is %dx%d, not %d times 401 x 411" % (name, w, h, scale))
    if centred:
        check(abs(x0 - (shot.w - w) // 2) <= 1 and abs(y0 - (shot.h - h) // 2) <= 1, "%s: not centred" % name)
        check(shot.at(x0 // 2, y0 + h // 2) == (0, 0, 0) or x0 == 0, "%s: not black around the surface" % name)
    else:
        check((x0, y0) == (0, 0), "%s: the surface is not at the top left" % name)
    points = set()
    for y in range(y0 + 60 * scale, y0 + h):
        for x in range(x0, x0 + w):
            if shot.at(x, y) == WHITE:
                points.add(((x - x0) // scale, (y - y0) // scale))
    check(len(points) >= 30, "%s: only %d points" % (name, len(points)))
    for (px, py) in points:
        block = [shot.at(x0 + px * scale + dx, y0 + py * scale + dy) for dx in range(scale) for dy in range(scale)]
        check(all(c == WHITE for c in block), "%s: the point at %d,%d is not a crisp %d-pixel square" % (name, px, py, scale))
    if status:
        expected = ctx.expected_text(*status)
        bright_pixels = [(x, y) for y in range(STATUS_BOX[1], STATUS_BOX[3]) for x in range(STATUS_BOX[0], STATUS_BOX[2])
                         if bright(expected.at(x, y))]
        hits = sum(1 for (x, y) in bright_pixels if bright(shot.at(x0 + x * scale, y0 + y * scale)))
        check(hits >= 0.9 * len(bright_pixels), "%s: the status line does not read %s" % (name, status))
    return points


def hint_box(shot):
    """The bounds (left, top, right, bottom) of the hint's pale box in a shot; a failure without one."""
    raw, colour = shot.raw, bytes(HINT_BACK)
    at = [i // 3 for i in range(0, len(raw), 3) if raw[i:i + 3] == colour]
    check(len(at) > 200, "no hint shown")
    xs, ys = [i % shot.w for i in at], [i // shot.w for i in at]
    return min(xs), min(ys), max(xs), max(ys)


def wait_until_no_hint(p):
    """The pointer rests where the window opened (Xvfb here does not move it when asked): its
    hint is up from half a second after that for two and a half, and would cover points."""
    time.sleep(0.6)
    wait_until(lambda: p.shot().count(HINT_BACK) == 0, 4, "the hint did not go away")


def root_shot(ctx, path):
    subprocess.run(["import", "-window", "root", path], env=ctx.display.env, timeout=30)
    raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=ctx.display.env,
                         capture_output=True, timeout=30).stdout
    w, h = [int(v) for v in ctx.display.screen.split("x")[:2]]
    from harness import Picture
    return Picture(w, h, raw)


def test_scale(ctx):
    ctx.use_display("1280x1024x24")
    p = ctx.launch(args=["--scale", "2"])
    _, _, w, h = p.geometry()
    check((w, h) == (802, 822), "the client area is %dx%d" % (w, h))
    wait_until(lambda: p.shot().count(BLUE) > 0.9 * 802 * 822, 3, "no magnified surface")
    wait_until_no_hint(p)
    first = check_magnified(ctx, p.shot(os.path.join(ctx.args.out, "scale-2.png")), 2, False, (0, 0, 0), "--scale 2")
    eventually(lambda: check(check_magnified(ctx, p.shot(), 2, False, None, "--scale 2") != first,
                             "the points did not move"), 10)
    p.proc.terminate()
    p.proc.wait(timeout=10)
    said = p.errors()
    check(said == "", "--scale 2 said %r" % said)
    # Larger than the screen: the largest scale that fits, and one line saying so.
    q = ctx.launch(args=["--scale", "8"])
    _, _, w, h = q.geometry()
    check((w, h) == (802, 822), "--scale 8 on a 1280 x 1024 screen gave %dx%d" % (w, h))
    wait_until(lambda: q.shot().count(BLUE) > 0.9 * 802 * 822, 3, "no magnified surface with --scale 8")
    q.proc.terminate()
    q.proc.wait(timeout=10)
    said = q.errors()
    check(said == "veltany: --scale 8 does not fit the 1280 x 1024 screen: --scale 2 instead\n",
          "--scale 8 said %r" % said)


def test_fullscreen(ctx):
    ctx.use_display("1280x1024x24")
    p = ctx.launch(args=["--fullscreen"], settings="[FORM1]\nmode=2\n")
    wait_until(lambda: p.geometry()[2:] == (1280, 1024), 5, "the screen is not covered: %s" % (p.geometry(),))
    check(p.geometry()[:2] == (0, 0), "the window does not cover the screen from its corner")
    # The pointer rests where the small window opened, and the window grew under it: the hint
    # opens beside the pointer, not where the pointer was in the small window.
    where = dict(kv.split(":") for kv in ctx.display.run("xdotool", "getmouselocation").split()[:2])
    px, py = int(where["x"]), int(where["y"])
    hint = eventually(lambda: hint_box(root_shot(ctx, os.path.join(ctx.args.out, "fullscreen-hint.png"))), 10)
    check(hint[0] <= px + 5 and px - 5 <= hint[2] and py - 60 <= hint[1] <= py + 30,
          "the hint %s is not beside the pointer at %d,%d" % (hint, px, py))
    wait_until_no_hint(p)
    check_magnified(ctx, root_shot(ctx, os.path.join(ctx.args.out, "fullscreen.png")), 2, True, (2, 0, 0), "--fullscreen")
    p.key("Escape")
    wait_until(lambda: p.geometry()[2:] == (401, 411), 5, "Escape did not go back to 401 x 411")
    wait_status(ctx, p, 2, 0, 0, "fullscreen-left")


def test_window_manager(ctx):
    """Under a desktop's window manager (openbox, which keeps the desktop's conventions): the
    window is named in UTF-8 and by its class, shows its icon, is given the focus and runs; its
    error box is a dialog for it that takes the focus; full screen is the manager's state, and
    Escape gives the window back; its close button ends the program."""
    ctx.use_display("1280x1024x24")
    check(shutil.which("openbox"), "openbox is missing (scripts/install-deps installs it)")
    wm = subprocess.Popen(["openbox"], env=ctx.display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    xprop = lambda window, *names: ctx.display.run("xprop", "-id", window, *names, check_rc=False)
    focused = lambda w: re.search(r"# (0x[0-9a-f]+)", ctx.display.run("xprop", "-root", "_NET_ACTIVE_WINDOW")) and \
        int(re.search(r"# (0x[0-9a-f]+)", ctx.display.run("xprop", "-root", "_NET_ACTIVE_WINDOW")).group(1), 16) == int(w, 0)
    try:
        # Openbox names itself early; it manages windows once it has listed the clients there are.
        wait_until(lambda: "_NET_CLIENT_LIST(WINDOW)" in ctx.display.run("xprop", "-root", "_NET_CLIENT_LIST", check_rc=False),
                   30, "openbox did not start")
        p = launch_read_only(ctx, "[FORM1]\nmode=2\n")
        props = xprop(p.window, "_NET_WM_NAME", "WM_CLASS", "_NET_WM_ICON", "WM_PROTOCOLS")
        check('_NET_WM_NAME(UTF8_STRING) = "%s"' % CAPTION in props, "no UTF-8 caption: %s" % props[:300])
        check('WM_CLASS(STRING) = "veltany", "Veltany"' in props, "not of its class: %s" % props[:300])
        check("Icon (32 x 32)" in props and "WM_DELETE_WINDOW" in props, "no icon or close protocol: %s" % props[:300])
        wait_until(lambda: focused(p.window), 20, "the window manager did not give the window the focus")
        wait_status(ctx, p, 2, 0, 0, "wm-start")
        first = p.shot().white_points(50)
        wait_until(lambda: p.shot().white_points(50) != first, 5, "the points do not move under a window manager")
        # Its close button: the save fails, and the box is the window's dialog, in front, with the focus.
        box = open_error_box(ctx, p, "wm-box")
        box_props = xprop(box, "WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE")
        check(re.search(r"WM_TRANSIENT_FOR\(WINDOW\): window id # (0x[0-9a-f]+)", box_props) and
              int(re.search(r"# (0x[0-9a-f]+)", box_props).group(1), 16) == int(p.window, 0),
              "the box is not the window's: %s" % box_props)
        check("_NET_WM_WINDOW_TYPE_DIALOG" in box_props and "_NET_WM_STATE_MODAL" in box_props,
              "the box is no modal dialog: %s" % box_props)
        wait_until(lambda: focused(box), 20, "the box did not take the focus")
        ctx.display.run("xdotool", "key", "--window", box, "Tab", "Return")  # "Close without saving"
        check(p.proc.wait(timeout=10) == 0, "closing without saving did not end the program cleanly")
        # Full screen is the window manager's state.
        q = ctx.launch(args=["--fullscreen"])
        # A window manager under load takes its time: every wait here is for what the manager does.
        wait_until(lambda: "_NET_WM_STATE_FULLSCREEN" in xprop(q.window, "_NET_WM_STATE"), 20,
                   "no full-screen state: %s, at %s" % (xprop(q.window, "_NET_WM_STATE", "WM_STATE").strip(), q.geometry()))
        wait_until(lambda: q.geometry() == (0, 0, 1280, 1024), 20, "the screen is not covered: %s" % (q.geometry(),))
        wait_until_no_hint(q)
        eventually(lambda: check_magnified(ctx, root_shot(ctx, os.path.join(ctx.args.out, "wm-fullscreen.png")), 2,
                                           True, None, "full screen under openbox"), 10)
        q.key("Escape")
        wait_until(lambda: q.geometry()[2:] == (401, 411) and "FULLSCREEN" not in xprop(q.window, "_NET_WM_STATE"), 20,
                   "Escape did not give back the 401 x 411 window: %s" % (q.geometry(),))
        close(ctx, q)
    finally:
        wm.terminate()
        wm.wait(timeout=10)


def test_window_id(ctx):
    """Drawing into a window made by someone else; its end ends the program quietly."""
    ctx.use_display("1280x1024x24")
    host = subprocess.Popen([ctx.args.host, "900", "900"], env=ctx.display.env, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True)
    host_id = host.stdout.readline().strip()
    try:
        p = ctx.launch(args=["--window-id", host_id], settings="[FORM1]\ntime_sec=0\nmode=4\n", window=False)
        shoot = lambda path=None: p.shot(path, window=host_id)
        first = eventually(lambda: check_magnified(ctx, shoot(os.path.join(ctx.args.out, "window-id.png")), 2, True,
                                                   (4, 0, 0), "--window-id"), 10)
        eventually(lambda: check(check_magnified(ctx, shoot(), 2, True, None, "--window-id") != first,
                                 "the points did not move"), 10)
        ctx.display.run("xdotool", "key", "--window", host_id, "Up")  # the host's input is not ours to read
        time.sleep(0.3)
        check_magnified(ctx, shoot(), 2, True, (4, 0, 0), "--window-id, after a key")
        # Another window over part of the host's, then gone: the part it uncovers is drawn whole
        # again (no black left where the picture is), not only where points move.
        cover = subprocess.Popen([ctx.args.host, "300", "300"], env=ctx.display.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, text=True)
        cover.stdout.readline()
        cover.stdin.write("destroy\n")
        cover.stdin.flush()
        cover.stdin.close()
        cover.wait(timeout=5)
        black = lambda: shoot(os.path.join(ctx.args.out, "window-id-uncovered.png")).count((0, 0, 0), 60, 50, 290, 290)
        wait_until(lambda: black() == 0, 10, "the uncovered part of the picture stays black")
        host.stdin.write("destroy\n")
        host.stdin.flush()
        rc = p.proc.wait(timeout=3)
        err = p.errors()
        check(rc == 0 and err == "", "the end of the host's window ended it with %d and %r" % (rc, err))
        check(p.settings() == "[FORM1]\ntime_sec=0\nmode=4\n", "the settings were written: %r" % p.settings())
    finally:
        host.stdin.close()
        host.wait(timeout=5)


XSCREENSAVER_RC = """timeout:	0:30:00
lock:		False
fade:		False
unfade:		False
splash:		False
mode:		one
selected:	0
programs:	"Veltany" python3 %(wrap)s %(status)s %(app)s --root \\n
"""

# Records the hack's exit status and how long it took to end after XScreenSaver's signal, which
# it passes on (the time only for the failure message).
WRAP = """import signal, subprocess, sys, time
child = subprocess.Popen(sys.argv[2:])
asked = []
def forward(n, f):
    asked.append(time.monotonic())
    child.send_signal(n)
for s in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    signal.signal(s, forward)
rc = child.wait()
took = time.monotonic() - asked[0] if asked else -1
open(sys.argv[1], "w").write("%d %.3f" % (rc, took))
"""


def test_xscreensaver(ctx):
    """Debian's XScreenSaver runs Veltany as its hack: blanked, the swarm shows magnified with the
    user's mode; unblanked, the hack ends by itself on XScreenSaver's signal with status 0 (not
    killed), the settings untouched."""
    ctx.use_display("1280x1024x24")
    work = tempfile.mkdtemp(prefix="veltany-xss-")
    home, app = os.path.join(work, "home"), os.path.join(work, "app")
    os.makedirs(home)
    os.makedirs(app)
    shutil.copy(ctx.args.app, os.path.join(app, "veltany"))
    settings = "[FORM1]\ntime_sec=0\nmode=3\n"
    open(os.path.join(app, "option.ini"), "w").write(settings)
    status = os.path.join(work, "status")
    open(os.path.join(work, "wrap.py"), "w").write(WRAP)
    # XScreenSaver runs the line with the shell: the paths quoted, since a folder's name may hold spaces.
    open(os.path.join(home, ".xscreensaver"), "w").write(XSCREENSAVER_RC % {
        "wrap": shlex.quote(os.path.join(work, "wrap.py")), "status": shlex.quote(status),
        "app": shlex.quote(os.path.join(app, "veltany"))})
    for root, dirs, files in os.walk(work):
        give(*[os.path.join(root, d) for d in dirs + files])
    give(work)
    env = dict(ctx.display.env, HOME=home)
    as_user = AS_UNPRIVILEGED
    saver = subprocess.Popen(as_user + ["xscreensaver", "-no-splash"], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        command = lambda *a: subprocess.run(as_user + ["xscreensaver-command"] + list(a), env=env,
                                            capture_output=True, timeout=20)
        wait_until(lambda: command("-version").returncode == 0, 10, "XScreenSaver did not start")
        check(command("-activate").returncode == 0, "xscreensaver-command -activate failed")
        first = eventually(lambda: check_magnified(ctx, root_shot(ctx, os.path.join(ctx.args.out, "xscreensaver.png")),
                                                   2, True, (3, 0, 0), "the screensaver"), 15)
        eventually(lambda: check(check_magnified(ctx, root_shot(ctx, os.path.join(ctx.args.out, "xscreensaver-2.png")),
                                                 2, True, None, "the screensaver") != first,
                                 "the points did not move under the screensaver"), 10)
        check(command("-deactivate").returncode == 0, "xscreensaver-command -deactivate failed")
        wait_until(lambda: os.path.exists(status) and open(status).read(), 5, "the hack did not end")
        # How long it took is the benchmarks' business: under load, and under the sanitizers, an
        # ending of a second or more is still an ending of its own.
        rc, took = open(status).read().split()
        check(rc == "0", "the hack ended with status %s, %s s after XScreenSaver's signal" % (rc, took))
        check(float(took) >= 0, "the hack ended before XScreenSaver asked it to")
        check(open(os.path.join(app, "option.ini")).read() == settings, "the settings were changed")
        check(sorted(os.listdir(app)) == ["option.ini", "veltany"], "files were written: %s" % os.listdir(app))
    finally:
        saver.terminate()
        saver.wait(timeout=10)


def test_no_display(ctx):
    """Without a display the program says so instead of running unseen."""
    folder = tempfile.mkdtemp(prefix="veltany-nodisplay-")
    binary = os.path.join(folder, "veltany")
    shutil.copy(ctx.args.app, binary)
    # With XDG_RUNTIME_DIR as a desktop session has it, and unset as on a bare console: only
    # Veltany's own line, never another library's.
    for display in (None, ":97"):
        for runtime in (folder, None):
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR")}
            if runtime:
                env["XDG_RUNTIME_DIR"] = runtime
            if display:
                env["DISPLAY"] = display
            out = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=20)
            check(out.returncode == 1, "exit status %d with DISPLAY=%s" % (out.returncode, display))
            want = "Veltany cannot start: no display" + (" (DISPLAY=%s: Connection refused)" % display if display else "")
            check(out.stderr == want + "\n", "stderr was %r (XDG_RUNTIME_DIR %s)" % (out.stderr, runtime))
    check(not os.path.exists(os.path.join(folder, "option.ini")), "a settings file was written")


def as_someone_without_a_home():
    """Someone unprivileged with a home that cannot be written."""
    return UNPRIVILEGED, {"HOME": "/nonexistent"}


def test_no_session_bus(ctx):
    """No session bus and dbus-launch installed (as on most desktops): the window comes up, no
    bus is launched for it, and nothing of one is left on the display."""
    check(shutil.which("dbus-launch"), "dbus-launch is missing (scripts/install-deps installs dbus-x11)")
    user, env = as_someone_without_a_home()
    ctx.display.env = {k: v for k, v in ctx.display.env.items()
                       if k not in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")}
    folder = tempfile.mkdtemp(prefix="veltany-nobus-")
    os.chmod(folder, 0o777)
    for run in range(3):
        p = ctx.launch(folder=folder, user=user, env=env)
        wait_status(ctx, p, 0, 0, 0, "no-bus-%d" % run)
        check(p.stop() == 0, "SIGTERM did not end the program cleanly")
    atoms = ctx.display.run("xlsatoms")
    check("_DBUS_SESSION_BUS" not in atoms, "a session bus was launched on the display: %s" %
          [a for a in atoms.splitlines() if "DBUS" in a])


def test_no_screensaver_calls(ctx):
    """With a session bus, neither the window nor the hack asks the desktop's screensaver for
    anything (no inhibition, no simulated activity): neither even connects to the bus."""
    ctx.use_display("1280x1024x24")
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    monitor = subprocess.Popen(["dbus-monitor", "--address", address], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
    seen = []
    try:
        line = monitor.stdout.readline()
        while "NameLost" not in line:  # the monitor is in place once it has given its own name up
            check(line, "dbus-monitor did not start")
            line = monitor.stdout.readline()
        env = {"DBUS_SESSION_BUS_ADDRESS": address}
        window = ctx.launch(env=env)
        wait_status(ctx, window, 0, 0, 0, "bus-window")
        host = subprocess.Popen([ctx.args.host, "640", "480"], env=ctx.display.env, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, text=True)
        host_id = host.stdout.readline().strip()
        hack = ctx.launch(env=env, args=["--window-id", host_id], window=False)
        wait_until(lambda: hack.shot(window=host_id).count(BLUE) > 10000, 10, "the hack drew nothing")
        check(window.stop() == 0 and hack.stop() == 0, "SIGTERM did not end the programs cleanly")
        host.stdin.close()
        host.wait(timeout=5)
        # One client that does connect, so that the monitor is seen to count connections.
        subprocess.run(["dbus-send", "--bus=" + address, "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"], capture_output=True, check=True,
                       timeout=10)
    finally:
        bus.terminate()
        bus.wait(timeout=5)
        seen = monitor.stdout.read()
        monitor.wait(timeout=5)
    calls = [line for line in seen.splitlines() if "ScreenSaver" in line]
    check(not calls, "calls to the desktop's screensaver: %s" % calls[:4])
    hellos = seen.count("member=Hello")
    check(hellos == 1, "%d connections to the session bus, where only dbus-send's was to be" % hellos)


def injected(ctx, **files):
    """The environment that preloads the fault injector with its trigger files."""
    env = {"LD_PRELOAD": preloadable(ctx.args.inject)}
    env.update({"INJECT_" + k.upper(): v for k, v in files.items()})
    return env


def answer_box(ctx, p, box, key="Return"):
    ctx.display.run("xdotool", "windowfocus", "--sync", box)
    ctx.display.run("xdotool", "key", "--window", box, key, check_rc=False)
    wait_until(lambda: box_gone(ctx), 5, "the error box did not go away on %s" % key)
    check(p.proc.poll() is None, "answering the box ended the program")


def shows_the_swarm(p):
    shot = p.shot()
    return shot.count(BLUE, 0, 0, 401, 411) > 0.9 * 401 * 411


def test_surface_failure(ctx):
    """A surface that cannot be made: the box says so, the window stays up without a picture,
    the clock goes on, and the end of a resize tries again."""
    flag = os.path.join(tempfile.mkdtemp(prefix="veltany-inject-"), "no-surface")
    open(flag, "w").close()
    p = ctx.launch(env=injected(ctx, no_surface_while=flag), settings="[FORM1]\ntime_sec=30\n")
    box = p.find_window("^Veltany$", own=False)
    shot = p.shot(os.path.join(ctx.args.out, "surface-failure-box.png"), window=box)
    check(shot.count((0xE8, 0x11, 0x23)) > 300, "no error sign on the box")
    answer_box(ctx, p, box)
    check(p.shot(os.path.join(ctx.args.out, "no-surface.png")).count(BLUE) == 0, "something drew without a surface")
    os.unlink(flag)
    ctx.display.run("xdotool", "windowsize", "--sync", p.window, "420", "430")
    ctx.display.run("xdotool", "windowfocus", "--sync", p.window)
    wait_until(lambda: shows_the_swarm(p), 10, "the surface did not come back after a resize")
    # The one-second clock counted on while nothing drew: 30 and 29 are long gone.
    status = read_status(ctx, p, [(0, 30, t) for t in range(31)] + [(m, 30, t) for m in range(1, 5) for t in range(31)],
                         "surface-back")
    check(status[2] != 0, "the status line reads %s" % (status,))
    first = p.shot().white_points(50)
    wait_until(lambda: p.shot().white_points(50) != first, 5, "the points do not move after the surface came back")


def test_exception_in_handler(ctx):
    """An exception in a frame: the error box, then the animation carries on."""
    flag = os.path.join(tempfile.mkdtemp(prefix="veltany-inject-"), "throw")
    p = ctx.launch(env=injected(ctx, throw_once=flag))
    wait_status(ctx, p, 0, 0, 0, "throw-start")
    open(flag, "w").close()
    box = p.find_window("^Veltany$", own=False)
    shot = p.shot(os.path.join(ctx.args.out, "exception-box.png"), window=box)
    check(shot.count((0xE8, 0x11, 0x23)) > 300, "no error sign on the box")
    check(not os.path.exists(flag), "the fault was not the one injected")
    answer_box(ctx, p, box)
    ctx.display.run("xdotool", "windowfocus", "--sync", p.window)
    first = p.shot().white_points(50)
    wait_until(lambda: p.shot().white_points(50) != first, 5, "the animation did not carry on after the box")
    p.key("Up")
    wait_status(ctx, p, 1, 0, 0, "throw-after")


def test_x_error_said_once(ctx):
    """An X error that no vanished window explains (a request the server refuses as BadValue) is
    said on standard error, once for its kind and request, and the animation goes on."""
    flag = os.path.join(tempfile.mkdtemp(prefix="veltany-inject-"), "bad-request")
    p = ctx.launch(env=injected(ctx, bad_x_request=flag))
    wait_status(ctx, p, 0, 0, 0, "xerror-start")
    open(flag, "w").close()
    wait_until(lambda: not os.path.exists(flag), 10, "no frame took the injected requests")
    p.key("Up")
    wait_status(ctx, p, 1, 0, 0, "xerror-after")
    close(ctx, p)
    said = p.errors()
    check(said == "Veltany: X error: BadValue (integer parameter out of range for operation) "
                  "(request X_CreatePixmap, 53.0).\n", "stderr was %r" % said)


def test_no_font_for_the_box(ctx):
    """Not one font on the machine: the swarm runs without its text, and a failed save, which
    no box can show, goes to standard error and lets the window close."""
    folder = tempfile.mkdtemp(prefix="veltany-fonts-")
    os.chmod(folder, 0o755)  # fontconfig falls back on the machine's fonts where it cannot read ours
    conf = os.path.join(folder, "fonts.conf")
    open(conf, "w").write("<fontconfig></fontconfig>\n")
    p = launch_read_only(ctx, "[FORM1]\nmode=2\n", env={"FONTCONFIG_FILE": conf})
    wait_until(lambda: shows_the_swarm(p), 10, "no surface")
    shot = p.shot(os.path.join(ctx.args.out, "no-fonts.png"))
    # Glyphs are strokes of touching pixels; the swarm's points that pass through the boxes are lone.
    strokes = sum(len(without_lone_pixels(shot.mask(*box, bright))) for box in (TITLE_BOX, STATUS_BOX))
    check(strokes < 10, "text drawn without a font (%d pixels of strokes)" % strokes)
    subprocess.run([ctx.args.closer, p.window], env=ctx.display.env, check=True)
    rc = p.proc.wait(timeout=10)
    err = p.errors()
    check(rc == 0, "closing ended with %d" % rc)
    check(save_failure_said(err, p.folder) and "no error box: no font for the error box" in err, "stderr was %r" % err)


def test_file_size_limit(ctx):
    """Under ulimit -f 0 a save cannot write a byte: the close brings up the box (the kernel's
    SIGXFSZ must not end the program), standard error names the file and the cause, and the
    file and its folder are as they were."""
    folder = tempfile.mkdtemp(prefix="veltany-fsize-")
    give(folder)
    open(os.path.join(folder, "option.ini"), "w").write("[FORM1]\nmode=2\n")
    give(os.path.join(folder, "option.ini"))
    p = ctx.launch(folder=folder, user=UNPRIVILEGED, prefix=["prlimit", "--fsize=0", "--"])
    wait_status(ctx, p, 2, 0, 0, "fsize-start")
    p.key("Up")
    wait_status(ctx, p, 3, 0, 0, "fsize-keys")
    open_error_box(ctx, p, "fsize-box")
    check(p.stop() == 0, "SIGTERM under the box did not end the program cleanly")
    err = p.errors()
    check(re.fullmatch(r"(Veltany: Unable to write to %s/option\.ini\. \([^\n]*File too large[^\n]*\)\n)+"
                       % re.escape(folder), err), "stderr was %r" % err)
    check(p.settings() == "[FORM1]\nmode=2\n", "the file became %r" % p.settings())
    check(sorted(os.listdir(folder)) == ["option.ini", "veltany"], "left behind: %s" % sorted(os.listdir(folder)))


def test_no_process_to_spare(ctx):
    """The user's limit of processes reached (prlimit --nproc=1): the font, matched in a process
    of its own where one can be made, is matched in the program itself, and the texts are drawn
    as ever; the window runs, saves and ends cleanly."""
    folder = tempfile.mkdtemp(prefix="veltany-nproc-")
    give(folder)
    env = {}
    if b"__asan_init" in open(ctx.args.app, "rb").read():  # the leak check's tracer would be one more process
        env["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    p = ctx.launch(folder=folder, user=UNPRIVILEGED, env=env, prefix=["prlimit", "--nproc=1", "--"])
    drawn_swarm(ctx, p, 10)
    wait_status(ctx, p, 0, 0, 0, "nproc-start")
    shot = p.shot(os.path.join(ctx.args.out, "nproc.png"))
    check(same_text(shot, ctx.expected_text(0, 0, 0), TITLE_BOX), "the title line differs from the driver's")
    p.key("Up")
    wait_status(ctx, p, 1, 0, 0, "nproc-keys")
    close(ctx, p)
    check(not p.errors(), "stderr was %r" % p.errors())
    check(p.settings() == "[FORM1]\ntime_sec=0\nmode=1\n", "saved %r" % p.settings())


def test_font_file_a_fifo(ctx):
    """A font configuration whose match names a FIFO as the font file: the window is drawn all
    the same (no open may wait on the FIFO), its texts left out, and standard error says which
    font could not be used and why."""
    folder = tempfile.mkdtemp(prefix="veltany-fifo-font-")
    os.chmod(folder, 0o755)
    fifo = os.path.join(folder, "font.ttf")
    os.mkfifo(fifo, 0o644)
    conf = os.path.join(folder, "fonts.conf")
    open(conf, "w").write('<?xml version="1.0"?>\n<fontconfig>\n  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>\n'
                          '  <match target="font"><edit name="file" mode="assign"><string>%s</string></edit></match>\n'
                          '</fontconfig>\n' % fifo)
    home = tempfile.mkdtemp(prefix="veltany-")
    open(os.path.join(home, "option.ini"), "w").write("[FORM1]\nmode=2\n")
    give(home, os.path.join(home, "option.ini"))
    p = ctx.launch(folder=home, user=UNPRIVILEGED, env={"FONTCONFIG_FILE": conf})
    wait_until(lambda: shows_the_swarm(p), 10, "the window was never drawn")
    first = p.shot().raw
    wait_until(lambda: p.shot().raw != first, 10, "the swarm does not move")
    shot = p.shot(os.path.join(ctx.args.out, "fifo-font.png"))
    strokes = sum(len(without_lone_pixels(shot.mask(*box, bright))) for box in (TITLE_BOX, STATUS_BOX))
    check(strokes < 10, "text drawn from a FIFO (%d pixels of strokes)" % strokes)
    p.key("Up")
    close(ctx, p)
    err = p.errors()
    check(err and all(line == "Veltany: cannot use the font %s (not a regular file): its texts are left out" % fifo
                      for line in err.splitlines()), "stderr was %r" % err)
    check(p.settings() == "[FORM1]\nmode=3\ntime_sec=0\n", "saved %r" % p.settings())


def test_held_lock(ctx):
    """Another save holds the file's lock (its new file in it) all along: the close waits for it,
    then brings up the box, and standard error says why; the other save's file is left to it,
    and its rename then lands."""
    folder = tempfile.mkdtemp(prefix="veltany-held-")
    give(folder)
    path = os.path.join(folder, "option.ini")
    open(path, "w").write("[FORM1]\nmode=2\n")
    give(path)
    lock = path + ".veltany-lock"
    held = os.open(lock, os.O_RDWR | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o600)
    give(lock)  # the user's own other save
    fcntl.flock(held, fcntl.LOCK_EX)
    os.write(held, b"[FORM1]\nmode=4\n")
    p = ctx.launch(folder=folder, user=UNPRIVILEGED)
    wait_status(ctx, p, 2, 0, 0, "held-start")
    p.key("Up")
    wait_status(ctx, p, 3, 0, 0, "held-keys")
    open_error_box(ctx, p, "held-box")
    check(p.stop() == 0, "SIGTERM under the box did not end the program cleanly")
    err = p.errors()
    said = "Veltany: Unable to write to %s. (another save holds its lock, %s)\n" % (path, lock)
    check(err and err == said * (len(err) // len(said)), "stderr was %r" % err)
    check(open(path).read() == "[FORM1]\nmode=2\n", "the file was written under another's lock")
    os.rename(lock, path)
    os.close(held)
    check(open(path).read() == "[FORM1]\nmode=4\n" and sorted(os.listdir(folder)) == ["option.ini", "veltany"],
          "the other save did not land whole: %s" % sorted(os.listdir(folder)))


def font_config(folder, font):
    """A font configuration of the machine's whose every match names that file."""
    conf = os.path.join(folder, "fonts.conf")
    open(conf, "w").write('<?xml version="1.0"?>\n<fontconfig>\n  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>\n'
                          '  <match target="font"><edit name="file" mode="assign"><string>%s</string></edit></match>\n'
                          '</fontconfig>\n' % font)
    return conf


def patched_font(path, units_per_em=None, ascent=None, advance=None):
    """A copy of DejaVu Sans with its tables' metrics changed: units per em (head), the line's
    ascent and descent as +-ascent (hhea, OS/2, head's box), every glyph's advance (hmtx)."""
    source = subprocess.run(["fc-match", "-f", "%{file}", "DejaVu Sans"], capture_output=True, text=True).stdout
    data = bytearray(open(source, "rb").read())
    tables = {}
    for i in range(struct.unpack(">H", data[4:6])[0]):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = offset
    head, hhea, os2, hmtx = tables[b"head"], tables[b"hhea"], tables[b"OS/2"], tables[b"hmtx"]
    if units_per_em:
        struct.pack_into(">H", data, head + 18, units_per_em)
    if ascent:
        struct.pack_into(">hhhh", data, head + 36, -ascent, -ascent, ascent, ascent)
        struct.pack_into(">hh", data, hhea + 4, ascent, -ascent)
        struct.pack_into(">hh", data, os2 + 68, ascent, -ascent)
        struct.pack_into(">HH", data, os2 + 74, ascent, ascent)
    if advance:
        struct.pack_into(">H", data, hhea + 10, advance)
        for g in range(struct.unpack(">H", data[hhea + 34:hhea + 36])[0]):
            struct.pack_into(">H", data, hmtx + 4 * g, advance)
    open(path, "wb").write(bytes(data))
    return path


def test_absurd_font_metrics(ctx):
    """A font of absurd metrics (16 units per em, every advance 65535, ascent and descent
    +-32767) is refused with a message, the window drawn without its texts; one whose header is
    sane but whose every glyph advances 65535 of 2048 is used, its text images bounded by what
    can show. Either way the window is drawn, keeps running and saves. The program runs with its
    address space capped at 4 GB (but under AddressSanitizer, which needs more), so that a fault
    fails the test rather than the machine."""
    folder = tempfile.mkdtemp(prefix="veltany-absurd-font-")
    os.chmod(folder, 0o755)
    sanitized = b"__asan_init" in open(ctx.args.app, "rb").read()
    prefix = [] if sanitized else ["prlimit", "--as=%d" % (4 << 30), "--"]
    fonts = (("absurd.ttf", dict(units_per_em=16, ascent=32767, advance=65535), True),
             ("wide.ttf", dict(advance=65535), False))
    for name, metrics, refused in fonts:
        font = patched_font(os.path.join(folder, name), **metrics)
        home = tempfile.mkdtemp(prefix="veltany-")
        open(os.path.join(home, "option.ini"), "w").write("[FORM1]\nmode=2\n")
        give(home, os.path.join(home, "option.ini"))
        p = ctx.launch(folder=home, user=UNPRIVILEGED, env={"FONTCONFIG_FILE": font_config(folder, font)}, prefix=prefix)
        wait_until(lambda: shows_the_swarm(p), 20, "%s: the window was never drawn" % name)
        first = p.shot().raw
        wait_until(lambda: p.shot().raw != first, 10, "%s: the swarm does not move" % name)
        shot = p.shot(os.path.join(ctx.args.out, name + ".png"))
        if refused:
            strokes = sum(len(without_lone_pixels(shot.mask(*box, bright))) for box in (TITLE_BOX, STATUS_BOX))
            check(strokes < 10, "%s: text drawn (%d pixels of strokes)" % (name, strokes))
        p.key("Up")
        close(ctx, p)
        err = p.errors()
        said = "Veltany: cannot use the font %s (its metrics make no sense): its texts are left out" % font
        if refused:
            check(err and all(line == said for line in err.splitlines()), "%s: stderr was %r" % (name, err))
        else:
            check(not err, "%s: stderr was %r" % (name, err))
        check(p.settings() == "[FORM1]\nmode=3\ntime_sec=0\n", "%s: saved %r" % (name, p.settings()))


def test_save_failure_message(ctx):
    """The message names the path as built, doubled separator included."""
    p = launch_read_only(ctx, "")
    folder = p.folder
    wait_status(ctx, p, 0, 0, 0, "ro-message-start")
    p.proc.send_signal(signal.SIGTERM)
    check(p.proc.wait(timeout=10) == 0, "a failed save on SIGTERM did not still exit cleanly")
    err = p.errors()
    check(save_failure_said(err, folder) and err.count("\n") == 1, "stderr was %r" % err)


def run(tests, kind, *extra):
    """One test of a module, by name, in a Context of its own; the closing line ctest reads."""
    parser = argparse.ArgumentParser()
    parser.add_argument("test")
    for name in ("app", "trace", "closer", "host", "inject", "out") + extra:
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    ctx = Context(args)
    try:
        tests["test_" + args.test](ctx)
        print("1 passed, 0 failed")
    except Skipped as e:
        print("skipped: %s" % e)
        sys.exit(77)
    except Failure as e:
        print("%s test %s: %s (screenshots in %s)" % (kind, args.test, e, args.out))
        print("0 passed, 1 failed")
        sys.exit(1)
    finally:
        ctx.close()


if __name__ == "__main__":
    run(globals(), "window")
