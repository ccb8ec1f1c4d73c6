#!/usr/bin/env python3
"""The Windows program, veltany.exe, under Wine on Xvfb, looked at as a user would: the same
checks as the Linux window's, against the Windows driver's own pictures (Wine draws its own
fonts, so the Linux driver's pictures are no measure here).

usage: window_tests.py TEST --app veltany.exe --saver veltany.scr --host preview_host.exe --lock-holder lock_holder.exe
    --trace veltany-trace.exe --wine-run SCRIPT --prefix DIR --out DIR
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from harness import BLUE, CAPTION_PATTERN, Display, Failure, Picture, check, eventually, wait_until  # noqa: E402
import window_tests as linux  # noqa: E402


NO_OVERRIDE = "-dac_override,-dac_read_search"


class WineProgram:
    """One copy of veltany.exe in a folder of its own, since its settings live beside it."""

    def __init__(self, ctx, folder=None, settings=None, args=(), read_only=False, saver=False, window=CAPTION_PATTERN,
                 size=(401, 411), read_only_folder=False, env=None, cwd=None):
        self.size = size  # of the client area
        self.ctx = ctx
        self.display = ctx.display
        self.folder = folder or tempfile.mkdtemp(prefix="veltany-wine-")
        self.binary = os.path.join(self.folder, "veltany.scr" if saver else "veltany.exe")
        if not os.path.exists(self.binary):
            shutil.copy(ctx.args.saver if saver else ctx.args.app, self.binary)
        if settings is not None:
            with open(os.path.join(self.folder, "option.ini"), "w", newline="") as f:
                f.write(settings)
        command = [ctx.args.wine_run, ctx.args.prefix, self.binary] + list(args)
        if read_only:
            os.chmod(os.path.join(self.folder, "option.ini"), 0o444)
        if read_only_folder:
            os.chmod(self.folder, 0o555)
        if (read_only or read_only_folder) and os.geteuid() == 0:
            # Root writes any file: the program, and the Wine server it starts, run without that right.
            command = ["setpriv", "--inh-caps", NO_OVERRIDE, "--bounding-set", NO_OVERRIDE] + command
        self.origin = None  # where the client area sits in the X window, inside Wine's own frame
        self.proc = subprocess.Popen(command, env=dict(self.display.env, **(env or {})), stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, cwd=cwd)
        self.window = self.find_window(window) if window else None

    def find_window(self, pattern, timeout=60):
        """Wine's windows carry no process id xdotool could match: the one named so, of this display."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            ids = self.display.run("xdotool", "search", "--onlyvisible", "--name", pattern, check_rc=False).split()
            if ids:
                return ids[0]
            if self.proc.poll() is not None:
                raise Failure("the program exited with status %d: %s" % (self.proc.returncode,
                                                                          self.proc.stderr.read().decode()))
            time.sleep(0.1)
        raise Failure("no window named %r; the display holds:\n%s" % (pattern, self.display.run("xwininfo", "-root", "-tree")))

    def frame(self, window=None):
        import re
        info = self.display.run("xwininfo", "-id", window or self.window)
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
        return get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height")

    def whole(self, path=None):
        """The X window's pixels, Wine's frame and caption included."""
        _, _, w, h = self.frame()
        raw = subprocess.run(["import", "-window", self.window, "-depth", "8", "rgb:-"], env=self.display.env,
                             capture_output=True, timeout=30).stdout
        check(len(raw) == w * h * 3, "screenshot of %d bytes for %dx%d" % (len(raw), w, h))
        if path:
            subprocess.run(["import", "-window", self.window, path], env=self.display.env, timeout=30)
        return Picture(w, h, raw)

    def client_origin(self):
        """The client area is where the blue surface is: its rows and columns of blue, once drawn."""
        if self.origin is None:
            def found():
                shot = self.whole()
                cols = [x for x in range(shot.w) if sum(1 for y in range(0, shot.h, 3) if shot.at(x, y) == BLUE) > 50]
                rows = [y for y in range(shot.h) if sum(1 for x in range(0, shot.w, 3) if shot.at(x, y) == BLUE) > 50]
                check(cols and rows, "no blue surface in the window yet")
                return (cols[0], rows[0]), (cols[-1] - cols[0] + 1, rows[-1] - rows[0] + 1)
            origin, size = eventually(found, 20)
            check(size == self.size, "client area %dx%d" % size)
            self.origin = origin
        return self.origin

    def geometry(self):
        x, y, _, _ = self.frame()
        ox, oy = self.client_origin()
        return (x + ox, y + oy) + self.size

    def shot(self, path=None):
        """The client area's pixels, as rows of (r, g, b); also saved as a PNG when a path is given."""
        ox, oy = self.client_origin()
        whole = self.whole()
        w, h = self.size
        raw = b"".join(whole.raw[((oy + y) * whole.w + ox) * 3:((oy + y) * whole.w + ox + w) * 3] for y in range(h))
        picture = Picture(w, h, raw)
        if path:
            subprocess.run(["convert", "-size", "%dx%d" % (w, h), "-depth", "8", "rgb:-", path], input=raw, timeout=30)
        return picture

    def key(self, *keys):
        """Keys as a keyboard types them, into the window holding the focus (Wine takes no sent events)."""
        self.display.run("xdotool", "windowfocus", "--sync", self.window)
        for k in keys:
            self.display.run("xdotool", "key", k)

    def settings(self):
        path = os.path.join(self.folder, "option.ini")
        return open(path, newline="").read() if os.path.exists(path) else None

    def close(self):
        """The system menu's Close, by its keys: the program must end cleanly."""
        self.key("alt+F4")
        rc = self.proc.wait(timeout=30)
        check(rc == 0, "closing ended with %d: %s" % (rc, self.proc.stderr.read().decode()))


def end_wine(prefix):
    """Wine's server and desktop keep to the display the prefix's first window opened on: each
    test starts and leaves the prefix with none of them running."""
    env = dict(os.environ, WINEPREFIX=prefix)
    subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60)
    subprocess.run(["wineserver", "-w"], env=env, capture_output=True, timeout=60)


class WineHelper:
    def __init__(self, proc):
        self.proc = proc


class Context(linux.Context):
    def __init__(self, args):
        super().__init__(args)
        end_wine(args.prefix)
        self.helpers = []
        self.windows_trace = args.trace
        fd, self.wrapper = tempfile.mkstemp(prefix="veltany-trace-", suffix=".sh")
        os.close(fd)
        self.write_wrapper()
        args.trace = self.wrapper

    def write_wrapper(self):
        """The Windows driver draws the expected pictures; it runs under Wine too, on this display."""
        with open(self.wrapper, "w") as f:
            f.write('#!/bin/sh\nDISPLAY=%s exec "%s" "%s" "%s" "$@"\n'
                    % (self.display.name, self.args.wine_run, self.args.prefix, self.windows_trace))
        os.chmod(self.wrapper, 0o755)

    def use_display(self, screen):
        end_wine(self.args.prefix)
        super().use_display(screen)
        self.write_wrapper()

    def launch(self, **kw):
        p = WineProgram(self, **kw)
        self.programs.append(p)
        return p

    def close(self):
        for p in self.programs + [WineHelper(h) for h in self.helpers]:
            if p.proc.poll() is None:
                p.proc.kill()
                p.proc.wait()
        end_wine(self.args.prefix)
        super().close()
        os.unlink(self.wrapper)


def test_basics(ctx):
    p = ctx.launch()
    _, _, w, h = p.geometry()
    check((w, h) == (401, 411), "client area %dx%d" % (w, h))
    first, points = linux.drawn_swarm(ctx, p, 20)
    expected = ctx.expected_text(0, 0, 0)
    check(linux.same_text(first, expected, linux.TITLE_BOX), "the title line differs from the driver's")
    check(linux.same_text(first, expected, linux.STATUS_BOX), "the status line does not read 0 0 0")
    wait_until(lambda: p.shot().white_points(50) != points, 10, "the points did not move")


def test_keys(ctx):
    p = ctx.launch()
    linux.wait_status(ctx, p, 0, 0, 0, "keys-start")
    p.key("Up")
    linux.wait_status(ctx, p, 1, 0, 0, "keys-up")
    p.key("Tab", "Down", "Down")
    linux.wait_status(ctx, p, 4, 0, 0, "keys-down-down")
    x, y, _, _ = p.geometry()
    ctx.display.run("xdotool", "mousemove", str(x + 200), str(y + 200), "click", "4")
    linux.wait_status(ctx, p, 0, 0, 0, "keys-wheel-up")
    ctx.display.run("xdotool", "click", "5", "click", "5")
    linux.wait_status(ctx, p, 3, 0, 0, "keys-wheel-down")
    p.key("shift+Up")
    linux.wait_status(ctx, p, 3, 10, 0, "keys-shift-up", also=linux.after_ticks(10))
    p.key("alt+Down", "alt+Down", "alt+Down")
    linux.wait_status(ctx, p, 3, 7, 0, "keys-alt-down", also=linux.after_ticks(7))
    # Alt with the wheel, then Alt let go: no menu opens, and the next Up is the program's (the
    # period set to 0 first, so that only Up can change the mode).
    p.key("shift+Down")
    linux.wait_status(ctx, p, 3, 0, 0, "keys-period-off", also=[(m, 0, 0) for m in range(5)])
    mode = next(m for m in range(5) if linux.same_text(p.shot(), ctx.expected_text(m, 0, 0), linux.STATUS_BOX))
    ctx.display.run("xdotool", "keydown", "alt", "click", "5")
    ctx.display.run("xdotool", "keyup", "alt")
    p.key("Up")
    linux.wait_status(ctx, p, (mode + 1) % 5, 0, 0, "keys-up-after-alt-wheel")


def test_close_and_restart(ctx):
    p = ctx.launch(settings="; mine\r\n[Other]\r\nx=1\r\n[form1]\r\nMODE = 2\r\n")
    linux.wait_status(ctx, p, 2, 0, 0, "restart-start")
    p.key("Up")
    linux.wait_status(ctx, p, 3, 0, 0, "restart-up")
    p.close()
    check(p.settings() == "; mine\r\n[Other]\r\nx=1\r\n[form1]\r\nMODE =3\r\ntime_sec=0\r\n", "saved %r" % p.settings())
    check(sorted(os.listdir(p.folder)) == ["option.ini", "veltany.exe"], "left beside it: %s" % os.listdir(p.folder))
    again = ctx.launch(folder=p.folder)
    linux.wait_status(ctx, again, 3, 0, 0, "restart-again")
    again.close()


def test_read_only_settings(ctx):
    """A settings file that may not be written: the close stops at the box, which names the file;
    OK keeps the window open, the second button closes it without saving, the file as it was."""
    before = "[FORM1]\r\nmode=1\r\n"
    p = ctx.launch(settings=before, read_only=True)
    linux.wait_status(ctx, p, 1, 0, 0, "read-only-start")
    p.key("Up")
    linux.wait_status(ctx, p, 2, 0, 0, "read-only-up")
    for answer in (["Return"], ["Escape"], ["Tab", "Return"]):
        p.key("alt+F4")
        box = p.find_window("^Veltany$")
        subprocess.run(["import", "-window", box, os.path.join(ctx.args.out, "box-%s.png" % "-".join(answer))],
                       env=ctx.display.env, timeout=30)
        ctx.display.run("xdotool", "windowfocus", "--sync", box)
        for k in answer:
            ctx.display.run("xdotool", "key", k)
        if len(answer) == 1:  # OK, or Escape, which answers as OK does
            wait_until(lambda: not ctx.display.run("xdotool", "search", "--onlyvisible", "--name", "^Veltany$",
                                                   check_rc=False).split(), 20, "the box stayed after %s" % answer[0])
            check(p.proc.poll() is None, "%s closed the window" % answer[0])
            linux.wait_status(ctx, p, 2, 0, 0, "read-only-stayed")
    rc = p.proc.wait(timeout=30)
    check(rc == 0, "closing without saving ended with %d" % rc)
    check(p.settings() == before, "the read-only file changed: %r" % p.settings())


def answer_box(ctx, p, keys, shot=None):
    """The box the close brings, answered with these keys; its frame as X has it."""
    box = p.find_window("^Veltany$")
    if shot:
        subprocess.run(["import", "-window", box, os.path.join(ctx.args.out, shot)], env=ctx.display.env, timeout=30)
    place = p.frame(box)
    ctx.display.run("xdotool", "windowfocus", "--sync", box)
    for k in keys:
        ctx.display.run("xdotool", "key", k)
    return place


def test_lock_not_ours(ctx):
    """A file named as the savers' lock that is not a lock of ours (the user's own) stays as it was,
    and the save is refused with the box; a lock left by a process that is gone is broken."""
    for name, lock, saved in (("users", "my own notes\r\n", False),
                              ("stale", "veltany lock of process 4000000", True)):
        p = ctx.launch(settings="[FORM1]\r\nmode=1\r\n")
        path = os.path.join(p.folder, "option.ini.veltany-lock")
        with open(path, "w", newline="") as f:
            f.write(lock)
        linux.wait_status(ctx, p, 1, 0, 0, "lock-%s-start" % name)
        p.key("Up")
        linux.wait_status(ctx, p, 2, 0, 0, "lock-%s-up" % name)
        if saved:
            p.close()
            check(not os.path.exists(path), "the stale lock stayed")
            check(p.settings() == "[FORM1]\r\nmode=2\r\ntime_sec=0\r\n", "saved %r" % p.settings())
            continue
        p.key("alt+F4")
        answer_box(ctx, p, ["Tab", "Return"], "lock-%s-box.png" % name)
        rc = p.proc.wait(timeout=30)
        check(rc == 0, "closing without saving ended with %d" % rc)
        check(os.path.exists(path) and open(path, newline="").read() == lock, "the user's %s went" % os.path.basename(path))
        check(p.settings() == "[FORM1]\r\nmode=1\r\n", "saved without the lock: %r" % p.settings())


def test_held_lock(ctx):
    """Another save holding the file's lock: the close waits, then reports it in the box, and
    neither the file nor the other save's lock is touched; once that lock is let go, the close
    saves."""
    # The other save first, so that the Wine server it starts keeps none of the program's streams.
    folder = tempfile.mkdtemp(prefix="veltany-wine-")
    lock = os.path.join(folder, "option.ini.veltany-lock")
    windows_lock = subprocess.run([ctx.args.wine_run, ctx.args.prefix, "winepath", "-w", lock], env=ctx.display.env,
                                  capture_output=True, text=True, timeout=120).stdout.strip()
    holder = subprocess.Popen([ctx.args.wine_run, ctx.args.prefix, ctx.args.lock_holder, windows_lock],
                              env=ctx.display.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    ctx.helpers.append(holder)
    said = holder.stdout.readline().strip()
    check(said == "held", "the other save could not take the lock: %r" % said)
    p = ctx.launch(folder=folder, settings="[FORM1]\r\nmode=1\r\n")
    linux.wait_status(ctx, p, 1, 0, 0, "held-start")
    p.key("Up")
    linux.wait_status(ctx, p, 2, 0, 0, "held-up")
    p.key("alt+F4")
    answer_box(ctx, p, ["Return"], "held-box.png")
    wait_until(lambda: not ctx.display.run("xdotool", "search", "--onlyvisible", "--name", "^Veltany$",
                                           check_rc=False).split(), 20, "the box stayed after OK")
    check(p.proc.poll() is None, "OK closed the window")
    check(p.settings() == "[FORM1]\r\nmode=1\r\n", "saved under another save's lock: %r" % p.settings())
    check(os.path.exists(lock), "the other save's lock was removed")
    holder.stdin.write("go\n")
    holder.stdin.flush()
    check(holder.stdout.readline().strip() == "released", "the other save did not let its lock go")
    holder.wait(timeout=60)
    p.close()
    check(p.settings() == "[FORM1]\r\nmode=2\r\ntime_sec=0\r\n", "saved %r" % p.settings())
    check(not os.path.exists(lock), "a lock was left behind")


def test_box_on_the_screen(ctx):
    """The box over a window in the screen's corner, at 96, 144 and 192 pixels an inch: inside the
    screen whole, its title bar and icon seen."""
    try:
        for dpi in (96, 144, 192):
            set_dpi(ctx, dpi)
            p = ctx.launch(settings="[FORM1]\r\nmode=1\r\n", read_only=True)
            linux.wait_status(ctx, p, 1, 0, 0, "box-%d-start" % dpi)
            x, y, _, _ = p.frame()
            check(x <= 0 and y <= 0, "at %d DPI the window is at %d,%d, not in the corner" % (dpi, x, y))
            p.key("Up")
            linux.wait_status(ctx, p, 2, 0, 0, "box-%d-up" % dpi)
            p.key("alt+F4")
            bx, by, bw, bh = answer_box(ctx, p, ["Tab", "Return"], "box-%d.png" % dpi)
            check(bx >= 0 and by >= 0 and bx + bw <= 1024 and by + bh <= 768,
                  "at %d DPI the box is at %d,%d %dx%d: off the 1024 x 768 screen" % (dpi, bx, by, bw, bh))
            rc = p.proc.wait(timeout=30)
            check(rc == 0, "closing without saving ended with %d" % rc)
    finally:
        set_dpi(ctx, 96)


def test_session_end(ctx):
    """The session ends (wineboot --end-session, as a sign-out does): a save that succeeds lets it
    end; one that fails holds it, and the window stays with the box naming the file, where the
    user may stay or close without saving; the change is never dropped without a word."""
    for name, read_only in (("saved", False), ("held", True)):
        before = "[FORM1]\r\nmode=1\r\n"
        p = ctx.launch(settings=before, read_only=read_only)
        linux.wait_status(ctx, p, 1, 0, 0, "session-%s-start" % name)
        p.key("Up")
        linux.wait_status(ctx, p, 2, 0, 0, "session-%s-up" % name)
        command = [ctx.args.wine_run, ctx.args.prefix, "wineboot", "--end-session"]
        if os.geteuid() == 0:
            command = ["setpriv", "--inh-caps", NO_OVERRIDE, "--bounding-set", NO_OVERRIDE] + command
        ended = subprocess.run(command, env=ctx.display.env, capture_output=True, timeout=120)
        if not read_only:
            check(ended.returncode == 0, "the session's end was held: %d" % ended.returncode)
            rc = p.proc.wait(timeout=60)
            check(rc == 0, "the session's end ended the program with %d" % rc)
            check(p.settings() == "[FORM1]\r\nmode=2\r\ntime_sec=0\r\n", "saved %r" % p.settings())
            continue
        check(ended.returncode != 0, "the session ended over a change that could not be saved")
        check(p.proc.poll() is None, "the program ended over a change that could not be saved")
        answer_box(ctx, p, ["Return"], "session-%s-box.png" % name)
        wait_until(lambda: not ctx.display.run("xdotool", "search", "--onlyvisible", "--name", "^Veltany$",
                                               check_rc=False).split(), 20, "the box stayed after OK")
        linux.wait_status(ctx, p, 2, 0, 0, "session-%s-stayed" % name)
        p.key("alt+F4")
        answer_box(ctx, p, ["Tab", "Return"])
        rc = p.proc.wait(timeout=30)
        check(rc == 0, "closing without saving ended with %d" % rc)
        check(p.settings() == before, "the read-only file changed: %r" % p.settings())


def saver_picture(ctx, p, name):
    """The screensaver's picture on the 1024 x 768 screen: at scale 1, centred, black around."""
    x0, y0 = (1024 - 401) // 2, (768 - 411) // 2

    def shown():
        whole = p.whole(os.path.join(ctx.args.out, name + ".png"))
        check((whole.w, whole.h) == (1024, 768), "the screensaver covers %dx%d" % (whole.w, whole.h))
        check(whole.at(5, 5) == (0, 0, 0) and whole.at(1018, 762) == (0, 0, 0), "no black around the picture")
        raw = b"".join(whole.raw[((y0 + y) * whole.w + x0) * 3:((y0 + y) * whole.w + x0 + 401) * 3] for y in range(411))
        picture = Picture(401, 411, raw)
        check(picture.count(BLUE) > 0.95 * 401 * 411, "the picture is not in the middle of the screen")
        return picture
    return eventually(shown, 20)


def test_hint(ctx):
    """The pointer resting over the surface brings the hint (the system's tooltip), which goes
    again after its time."""
    ctx.display.run("xdotool", "mousemove", "1000", "700")
    p = ctx.launch()
    x, y, _, _ = p.geometry()
    px, py = x + 150, y + 200
    ctx.display.run("xdotool", "mousemove", str(px), str(py))

    def hint():
        """A box of one light colour (the system's tooltip colour) below the pointer: rows of it
        100 pixels long, where the surface has only lone points."""
        shot = linux.root_shot(ctx, os.path.join(ctx.args.out, "hint.png"))
        rows = 0
        for row in range(py, min(shot.h, py + 60)):
            run, last = 0, None
            for col in range(px - 20, min(shot.w, px + 400)):
                c = shot.at(col, row)
                run = run + 1 if c == last else 1
                last = c
                if run >= 100 and c not in (BLUE, (0, 0, 0)) and min(c) > 200:
                    rows += 1
                    break
        return rows >= 5
    wait_until(hint, 20, "no hint after the pointer rested")
    wait_until(lambda: not hint(), 20, "the hint stayed past its time")


def hint_window(ctx, p):
    """Where the hint's own window is (left, top, width, height), as the X server has it: the
    program's other shown window larger than a point; None while there is none."""
    ids = ctx.display.run("xdotool", "search", "--onlyvisible", "--classname", "veltany.exe", check_rc=False).split()
    boxes = [p.frame(i) for i in ids if int(i) != int(p.window)]
    boxes = [b for b in boxes if b[2] > 20 and b[3] > 10]
    return boxes[0] if boxes else None


def test_hint_at_the_edges(ctx):
    """The hint's box goes below the pointer, its left edge at the pointer's, and stays on the
    screen at all four edges: moved left from the right edge, above the pointer at the bottom
    one. The window nearly fills a small screen; the pointer leaves it (to the screen beside it)
    before each rest."""
    ctx.use_display("440x470x24")
    ctx.display.run("xdotool", "mousemove", "435", "465")
    p = ctx.launch()
    cx, cy, w, h = p.geometry()
    sw, sh = 440, 470
    check(sw - 60 <= cx + w < sw - 10 and sh - 40 <= cy + h < sh - 10,
          "the window at %s does not reach near the screen's corner" % ((cx, cy),))
    for where, (x, y) in (("left", (cx + 1, cy + 200)), ("top", (cx + 150, cy + 1)), ("right", (cx + w - 2, cy + 200)),
                          ("bottom", (cx + 150, cy + h - 2)), ("bottom right", (cx + w - 2, cy + h - 2))):
        ctx.display.run("xdotool", "mousemove", str(sw - 3), str(sh - 3))  # beside the window
        wait_until(lambda: hint_window(ctx, p) is None, 10, "the hint did not go with the pointer")
        ctx.display.run("xdotool", "mousemove", str(x), str(y))

        def shown():
            box = hint_window(ctx, p)
            check(box, "no hint near the %s edge" % where)
            return box
        hl, ht, bw, bh = eventually(shown, 20)
        linux.root_shot(ctx, os.path.join(ctx.args.out, "hint-%s.png" % where.replace(" ", "-")))
        want = (min(x, sw - bw), y + 20 if y + 20 + bh <= sh else y - 2 - bh)
        check(0 <= hl and hl + bw <= sw and 0 <= ht and ht + bh <= sh,
              "near the %s edge the hint %s leaves the screen of %dx%d" % (where, (hl, ht, bw, bh), sw, sh))
        check((hl, ht) == want, "near the %s edge, the pointer at %d,%d, the hint is at %d,%d, not %d,%d"
              % (where, x, y, hl, ht, *want))


def test_scale(ctx):
    ctx.use_display("1280x1024x24")
    p = ctx.launch(args=["--scale", "2"], size=(802, 822))
    first = eventually(lambda: linux.check_magnified(ctx, p.shot(os.path.join(ctx.args.out, "scale-2.png")), 2, False,
                                                     (0, 0, 0), "--scale 2"), 20)
    eventually(lambda: check(linux.check_magnified(ctx, p.shot(), 2, False, None, "--scale 2") != first,
                             "the points did not move"), 10)


def test_fullscreen(ctx):
    ctx.use_display("1280x1024x24")
    p = ctx.launch(args=["--fullscreen"], settings="[FORM1]\r\nmode=2\r\n", size=(1280, 1024))
    eventually(lambda: linux.check_magnified(ctx, linux.root_shot(ctx, os.path.join(ctx.args.out, "fullscreen.png")),
                                             2, True, (2, 0, 0), "--fullscreen"), 20)
    p.key("Escape")
    wait_until(lambda: p.frame()[2:] != (1280, 1024), 20, "Escape did not leave full screen")
    p.size, p.origin = (401, 411), None
    linux.wait_status(ctx, p, 2, 0, 0, "fullscreen-left")


def forget_screensaver_settings(ctx):
    """The prefix's registry is every test's: a test of the screensaver starts without its settings."""
    subprocess.run([ctx.args.wine_run, ctx.args.prefix, "reg", "delete", "HKCU\\Software\\Veltany", "/f"],
                   env=ctx.display.env, capture_output=True, timeout=120)


def test_screensaver_full_screen(ctx):
    """/s covers the screen with the picture, reads option.ini and never writes it, ends on a key."""
    forget_screensaver_settings(ctx)
    settings = "[FORM1]\r\nmode=2\r\n"
    p = ctx.launch(saver=True, args=["/s"], settings=settings)
    first = saver_picture(ctx, p, "full-screen")
    check(linux.same_text(first, ctx.expected_text(2, 0, 0), linux.STATUS_BOX), "the status line does not read 2 0 0")
    wait_until(lambda: saver_picture(ctx, p, "full-screen-later").white_points(50) != first.white_points(50), 10,
               "the points did not move")
    ctx.display.run("xdotool", "key", "space")
    rc = p.proc.wait(timeout=30)
    check(rc == 0, "a key ended the screensaver with %d" % rc)
    check(p.settings() == settings, "the screensaver wrote option.ini: %r" % p.settings())
    # A real move of the mouse ends it too; the system's own report of where the pointer rests does not.
    ctx.display.run("xdotool", "mousemove", "50", "50")
    p = ctx.launch(saver=True, args=["/s"], folder=p.folder)
    saver_picture(ctx, p, "before-the-move")
    check(p.proc.poll() is None, "the screensaver ended before the mouse moved")
    ctx.display.run("xdotool", "mousemove", "400", "300")
    rc = p.proc.wait(timeout=30)
    check(rc == 0, "a move of the mouse ended the screensaver with %d" % rc)
    # And a turn of the wheel, the pointer still.
    p = ctx.launch(saver=True, args=["/s"], folder=p.folder)
    saver_picture(ctx, p, "before-the-wheel")
    ctx.display.run("xdotool", "click", "5")
    rc = p.proc.wait(timeout=30)
    check(rc == 0, "a turn of the wheel ended the screensaver with %d" % rc)


def test_screensaver_settings(ctx):
    """/c: the settings dialog stores a starting mode, and /s starts in it; option.ini untouched."""
    forget_screensaver_settings(ctx)
    dialog = ctx.launch(saver=True, args=["/c"], window=None)
    box = dialog.find_window("^Veltany screensaver$")
    subprocess.run(["import", "-window", box, os.path.join(ctx.args.out, "settings.png")], env=ctx.display.env, timeout=30)
    ctx.display.run("xdotool", "windowfocus", "--sync", box)
    # The period: no automatic change; the mode: 3; then OK.
    for k in ("Down", "Tab", "Down", "Down", "Down", "Down", "Return"):
        ctx.display.run("xdotool", "key", k)
    check(dialog.proc.wait(timeout=30) == 0, "the dialog did not end cleanly")
    p = ctx.launch(saver=True, args=["/s"], folder=dialog.folder, settings="[FORM1]\r\nmode=1\r\ntime_sec=30\r\n")
    shown = saver_picture(ctx, p, "after-settings")
    check(linux.same_text(shown, ctx.expected_text(3, 0, 0), linux.STATUS_BOX), "the status line does not read 3 0 0")
    ctx.display.run("xdotool", "key", "space")
    check(p.proc.wait(timeout=30) == 0, "the screensaver did not end on a key")
    check(p.settings() == "[FORM1]\r\nmode=1\r\ntime_sec=30\r\n", "option.ini changed: %r" % p.settings())
    forget_screensaver_settings(ctx)


def test_screensaver_preview(ctx):
    """/p HWND: a child of the preview's window, of its size, living as long as that window does.
    (Wine shows nothing of a window drawn into by another process: what the child draws is
    Windows' to show, and the picture is the full-screen one's, shrunk.)"""
    host = subprocess.Popen([ctx.args.wine_run, ctx.args.prefix, ctx.args.host], env=ctx.display.env,
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    ctx.helpers.append(host)
    hwnd = host.stdout.readline().strip()
    check(hwnd.isdigit(), "the preview host said %r" % hwnd)
    p = ctx.launch(saver=True, args=["/p", hwnd], window=None)

    def ask(what):
        host.stdin.write(what + "\n")
        host.stdin.flush()
        return host.stdout.readline().strip()
    wait_until(lambda: ask("child") == "TForm1 152 112", 20, "no 152 x 112 child in the preview: %s" % ask("child"))
    check(p.proc.poll() is None, "the preview ended by itself")
    check(ask("size 200 150") == "sized", "the host did not resize")
    wait_until(lambda: ask("child") == "TForm1 200 150", 20, "the child kept its size: %s" % ask("child"))
    check(ask("close") == "closed", "the host did not close its window")
    check(p.proc.wait(timeout=30) == 0, "the preview did not end cleanly with its window")


def roaming_settings(ctx):
    """Where the prefix's user keeps Veltany's settings (%APPDATA%\\Veltany\\option.ini), gone."""
    roaming = subprocess.run([ctx.args.wine_run, ctx.args.prefix, "cmd", "/c", "echo", "%APPDATA%"], env=ctx.display.env,
                             capture_output=True, text=True, timeout=120).stdout.strip()
    check(":" in roaming, "the prefix names no roaming folder: %r" % roaming)
    unix = subprocess.run([ctx.args.wine_run, ctx.args.prefix, "winepath", "-u", roaming], env=ctx.display.env,
                          capture_output=True, text=True, timeout=120).stdout.strip()
    saved = os.path.join(unix, "Veltany", "option.ini")
    if os.path.exists(saved):
        os.unlink(saved)
    return saved


def test_read_only_beside_the_program(ctx):
    """option.ini beside the program, it and its folder read-only: read while the user's roaming
    copy is not there, the save made there without a box; from then on the roaming copy wins."""
    saved = roaming_settings(ctx)
    settings = "; theirs\r\n[FORM1]\r\nmode=3\r\ntime_sec=0\r\n"
    p = ctx.launch(settings=settings, read_only=True, read_only_folder=True)
    try:
        linux.wait_status(ctx, p, 3, 0, 0, "beside-start")
        p.key("Up")
        linux.wait_status(ctx, p, 4, 0, 0, "beside-up")
        p.close()
        check(p.settings() == settings, "the read-only file changed: %r" % p.settings())
        check(os.path.exists(saved) and open(saved, newline="").read() == "[FORM1]\r\ntime_sec=0\r\nmode=4\r\n",
              "not saved in %s: %r" % (saved, os.path.exists(saved) and open(saved, newline="").read()))
        again = ctx.launch(folder=p.folder, read_only_folder=True)
        linux.wait_status(ctx, again, 4, 0, 0, "beside-again")
        again.close()
    finally:
        os.chmod(p.folder, 0o755)
        if os.path.exists(saved):
            os.unlink(saved)


def test_read_only_program_folder(ctx):
    """A program folder that takes no new file: a writable option.ini there is rewritten in place
    and no box comes; without one, the settings go to the roaming folder the system names for the
    user, whatever APPDATA says, never to the current folder."""
    p = ctx.launch(settings="; mine\r\n[FORM1]\r\nmode=1\r\n", read_only_folder=True)
    linux.wait_status(ctx, p, 1, 0, 0, "read-only-folder-start")
    p.key("Up")
    linux.wait_status(ctx, p, 2, 0, 0, "read-only-folder-up")
    p.close()
    check(p.settings() == "; mine\r\n[FORM1]\r\nmode=2\r\ntime_sec=0\r\n", "saved %r" % p.settings())
    saved = roaming_settings(ctx)
    here = tempfile.mkdtemp(prefix="veltany-cwd-")
    os.chmod(here, 0o777)
    folder = tempfile.mkdtemp(prefix="veltany-wine-")
    for appdata in ("", "C:\\" + "x" * 300):
        q = ctx.launch(folder=folder, read_only_folder=True, env={"APPDATA": appdata}, cwd=here)
        linux.wait_status(ctx, q, 0, 0, 0, "roaming-start")
        q.key("Up")
        linux.wait_status(ctx, q, 1, 0, 0, "roaming-up")
        q.close()
        # A new file, with Windows' own line ends.
        check(os.path.exists(saved) and open(saved, newline="").read() == "[FORM1]\r\ntime_sec=0\r\nmode=1\r\n",
              "APPDATA=%r: not saved as a new file in %s" % (appdata[:10], saved))
        os.unlink(saved)
    check(not os.listdir(here), "written into the current folder: %s" % os.listdir(here))
    for f in (folder, p.folder):
        os.chmod(f, 0o755)


def test_screensaver_arguments(ctx):
    """What Windows and users pass to veltany.scr: a preview without a window it can draw into and
    an argument it does not know are refused with a message and status 2, and nothing opens; /a has
    nothing to do. None of them writes option.ini. veltany.exe's -p is its own --period."""
    settings = "[FORM1]\r\nmode=2\r\ntime_sec=5\r\n"
    folder = tempfile.mkdtemp(prefix="veltany-wine-")
    for args in (["/p", "abc"], ["/p"], ["/p", "0"], ["/p:xyz"], ["-p:0"], ["/p", "123\r"], ["/p", "99999999"],
                 ["/x"], ["--mode", "3"], ["/s", "extra"]):
        p = ctx.launch(saver=True, args=args, settings=settings, folder=folder, window=None)
        rc = p.proc.wait(timeout=60)
        err = p.proc.stderr.read().decode(errors="replace")
        check(rc == 2 and err.startswith("veltany: ") and args[0] in err, "%r: status %d, said %r" % (args, rc, err))
        check(p.settings() == settings, "%r wrote option.ini: %r" % (args, p.settings()))
    for args in (["/a"], ["/A:123"]):
        p = ctx.launch(saver=True, args=args, settings=settings, folder=folder, window=None)
        check(p.proc.wait(timeout=60) == 0, "%r: status %d" % (args, p.proc.returncode))
    check(p.settings() == settings, "/a wrote option.ini: %r" % p.settings())
    # What Windows itself passes: /S from a double-click or the settings' Preview button, /c:HWND
    # from Configure (a parent that is gone leaves the dialog its own window).
    p = ctx.launch(saver=True, args=["/S"], settings=settings, folder=folder)
    saver_picture(ctx, p, "upper-case-s")
    ctx.display.run("xdotool", "key", "space")
    check(p.proc.wait(timeout=30) == 0, "/S did not end cleanly on a key")
    for args in (["/c:123456"], ["-C", "123456"]):
        dialog = ctx.launch(saver=True, args=args, settings=settings, folder=folder, window=None)
        box = dialog.find_window("^Veltany screensaver$")
        ctx.display.run("xdotool", "windowfocus", "--sync", box)
        ctx.display.run("xdotool", "key", "Escape")
        check(dialog.proc.wait(timeout=30) == 0, "%r: the dialog did not end cleanly" % args)
    check(p.settings() == settings, "the screensaver wrote option.ini: %r" % p.settings())
    p = ctx.launch(args=["-p", "30"], settings=settings)
    linux.wait_status(ctx, p, 2, 30, 30, "period-option", also=[(2, 30, t) for t in range(30)])
    p.close()
    check("time_sec=30" in p.settings(), "veltany.exe -p 30 saved %r" % p.settings())


def test_screensaver_from_a_long_path(ctx):
    """veltany.scr with no argument, from a folder whose path is longer than MAX_PATH: its settings
    dialog, as from a short path."""
    forget_screensaver_settings(ctx)
    folder = tempfile.mkdtemp(prefix="veltany-wine-")
    for n in range(6):
        folder = os.path.join(folder, "a-long-folder-name-" + "x" * 40)
    os.makedirs(folder)
    settings = "[FORM1]\r\nmode=2\r\n"
    dialog = ctx.launch(saver=True, folder=folder, settings=settings, window=None)
    box = dialog.find_window("^Veltany screensaver$")
    ctx.display.run("xdotool", "windowfocus", "--sync", box)
    ctx.display.run("xdotool", "key", "Escape")
    check(dialog.proc.wait(timeout=30) == 0, "the dialog did not end cleanly")
    check(dialog.settings() == settings, "option.ini changed: %r" % dialog.settings())


def test_screensaver_settings_unlisted(ctx):
    """A stored value the dialog does not list (a period of 45 s, a mode the screensaver does not
    take, a Text of 5) shows as itself, and OK, nothing changed, keeps every value as it was."""
    key = "HKCU\\Software\\Veltany\\Screensaver"
    for name, value in (("Period", "45"), ("Period", "2147483647"), ("Mode", "9"), ("Mode", "4294967295"),
                        ("Text", "5")):
        forget_screensaver_settings(ctx)
        subprocess.run([ctx.args.wine_run, ctx.args.prefix, "reg", "add", key, "/v", name, "/t", "REG_DWORD", "/d", value,
                        "/f"], env=ctx.display.env, capture_output=True, timeout=120, check=True)
        dialog = ctx.launch(saver=True, args=["/c"], window=None)
        box = dialog.find_window("^Veltany screensaver$")
        subprocess.run(["import", "-window", box, os.path.join(ctx.args.out, "unlisted-%s-%s.png" % (name, value))],
                       env=ctx.display.env, timeout=30)
        ctx.display.run("xdotool", "windowfocus", "--sync", box)
        ctx.display.run("xdotool", "key", "Return")
        check(dialog.proc.wait(timeout=30) == 0, "the dialog did not end cleanly")
        kept = subprocess.run([ctx.args.wine_run, ctx.args.prefix, "reg", "query", key], env=ctx.display.env,
                              capture_output=True, text=True, timeout=120).stdout
        values = [line.split() for line in kept.splitlines() if "REG_" in line]
        check(values == [[name, "REG_DWORD", "0x%x" % int(value)]], "OK did not keep %s %s alone: %r" % (name, value, kept))
    forget_screensaver_settings(ctx)


def set_dpi(ctx, dpi):
    """The prefix's pixels an inch, as Wine's settings set them; taken at the next start of Wine."""
    end_wine(ctx.args.prefix)
    subprocess.run([ctx.args.wine_run, ctx.args.prefix, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
                    "/t", "REG_DWORD", "/d", str(dpi), "/f"], env=ctx.display.env, capture_output=True, timeout=120,
                   check=True)
    end_wine(ctx.args.prefix)


def test_high_dpi(ctx):
    """At 96, 120, 144 and 192 pixels an inch the window shows the same 401 x 411 picture: its two
    lines where they are at 96 (the program is unaware of DPI; the system magnifies it whole)."""
    expected = ctx.expected_text(0, 0, 0)  # at the prefix's 96
    try:
        for dpi in (120, 144, 192):
            set_dpi(ctx, dpi)
            p = ctx.launch()
            _, _, w, h = p.geometry()
            check((w, h) == (401, 411), "at %d DPI the client area is %dx%d" % (dpi, w, h))
            shot = eventually(lambda: p.shot(os.path.join(ctx.args.out, "dpi-%d.png" % dpi)), 20)
            check(linux.same_text(shot, expected, linux.TITLE_BOX), "at %d DPI the title differs from 96's" % dpi)
            check(linux.same_text(shot, expected, linux.STATUS_BOX), "at %d DPI the status line differs from 96's" % dpi)
            p.close()
    finally:
        set_dpi(ctx, 96)


def test_help(ctx):
    """--help in Windows' words: no --root (there is no root window; asked for, it is an error), the
    settings beside veltany.exe or in %APPDATA%; /? says the same. Started with no console (Wine
    gives a program started from a shell one even with no streams, so cmd's start starts it), the
    help is a box on the screen."""
    p = ctx.launch(args=["--help"], window=None)
    out = p.proc.communicate(timeout=60)[0].decode(errors="replace")
    check(p.proc.returncode == 0 and out.startswith("Usage: veltany"), "--help: status %s, %r" % (p.proc.returncode, out))
    check("--root" not in out and "$XSCREENSAVER_WINDOW" not in out and "veltany(1)" not in out and "%APPDATA%" in out,
          "--help speaks of another system: %r" % out)
    check("  --window-id ID  draw into that window (its handle, decimal or 0x hex)\n" in out, "--help: %r" % out)
    p = ctx.launch(args=["--root"], window=None)
    err = p.proc.communicate(timeout=60)[1].decode(errors="replace")
    check(p.proc.returncode == 2 and "no root window" in err, "--root: status %s, %r" % (p.proc.returncode, err))
    # Windows' own word for help, alone, says the same.
    p = ctx.launch(args=["/?"], window=None)
    again = p.proc.communicate(timeout=60)[0].decode(errors="replace")
    check(p.proc.returncode == 0 and again == out, "/?: status %s, %r" % (p.proc.returncode, again))
    # Started as Explorer starts it, with no console to attach to: the help in a box, inside the screen.
    folder = tempfile.mkdtemp(prefix="veltany-wine-")
    shutil.copy(ctx.args.app, os.path.join(folder, "veltany.exe"))
    windows_path = subprocess.run([ctx.args.wine_run, ctx.args.prefix, "winepath", "-w", os.path.join(folder, "veltany.exe")],
                                  env=ctx.display.env, capture_output=True, text=True, timeout=120).stdout.strip()
    starter = subprocess.Popen([ctx.args.wine_run, ctx.args.prefix, "cmd", "/c", "start", "", windows_path, "/?"],
                               env=ctx.display.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    ctx.helpers.append(starter)
    box, deadline = None, time.time() + 60
    while not box and time.time() < deadline:
        box = (ctx.display.run("xdotool", "search", "--onlyvisible", "--name", "^Veltany$", check_rc=False).split() or [None])[0]
        time.sleep(0.1)
    check(box, "/? without a console showed no box")
    subprocess.run(["import", "-window", box, os.path.join(ctx.args.out, "help-box.png")], env=ctx.display.env, timeout=30)
    import re
    info = ctx.display.run("xwininfo", "-id", box)
    x, y, w, h = (int(re.search(key + r":\s+(-?\d+)", info).group(1))
                  for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
    check(x >= 0 and y >= 0 and x + w <= 1024 and y + h <= 768, "the help box is at %d,%d %dx%d" % (x, y, w, h))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("test")
    for name in ("app", "saver", "host", "lock-holder", "trace", "wine-run", "prefix", "out"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    ctx = Context(args)
    try:
        globals()["test_" + args.test](ctx)
        print("1 passed, 0 failed")
    except Failure as e:
        print("windows test %s: %s (screenshots in %s)" % (args.test, e, args.out))
        print("0 passed, 1 failed")
        sys.exit(1)
    finally:
        ctx.close()


if __name__ == "__main__":
    main()
