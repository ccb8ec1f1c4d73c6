#!/usr/bin/python3
"""The web page in real browsers, driven as a user drives it: Debian's chromium, headless, through
its chromedriver (Debian's selenium, hence Debian's python), and Debian's firefox-esr, headless,
through its own Marionette protocol (marionette.py: Debian has no geckodriver). Keys, the wheel,
clicks and touches go to the page as the browser's own input (WebDriver's actions); what the page
shows is read from the canvas's own pixels and from screenshots; what it runs, from its state
dump (Module.veltanyDump()), which must be the x86-64 driver's to the byte.

usage: page_tests.py TEST [--browser chromium|firefox] --page veltany.html --driver veltany-trace --out DIR"""
import argparse
import base64
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from harness import BLUE, WHITE, Failure, Picture, check  # noqa: E402  the window tests' own
from window_tests import blue_square  # noqa: E402
from marionette import ELEMENT, Firefox  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
BLACK = (0, 0, 0)
W, H = 401, 411

# WebDriver's key values.
UP, DOWN, SHIFT, ALT, ESCAPE, TAB, SPACE = "\ue013", "\ue015", "\ue008", "\ue00a", "\ue00c", "\ue004", " "


def wait_until(predicate, timeout, message):
    """What predicate returns once it is true; a failure when it never is in time."""
    deadline = time.time() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.time() > deadline:
            raise Failure(message() if callable(message) else message)
        time.sleep(0.05)


def eventually(attempt, timeout=10):
    """What attempt returns once its checks pass; its last failure when they never do in time."""
    deadline = time.time() + timeout
    while True:
        try:
            return attempt()
        except Failure:
            if time.time() > deadline:
                raise
            time.sleep(0.1)


def decoded(png):
    """An image file's pixels as 8-bit RGB, by ImageMagick."""
    out = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True, timeout=60).stdout
    size = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, text=True, check=True).stdout
    w, h = (int(v) for v in size.split())
    return Picture(w, h, out)


# The canvas's pixels and the state, read in one turn of the page's script: no frame between them.
READ = """
const canvas = document.getElementById("veltany");
const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
let text = "";
for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
return [btoa(text), canvas.width, canvas.height, Module.veltanyDump ? Module.veltanyDump() : ""];
"""

# The page out of sight (another tab, the window minimised) and back.
HIDE = """
Object.defineProperty(document, "visibilityState", {configurable: true, get: function () { return "hidden"; }});
Object.defineProperty(document, "hidden", {configurable: true, get: function () { return true; }});
document.dispatchEvent(new Event("visibilitychange"));
"""
SHOW = """
Object.defineProperty(document, "visibilityState", {configurable: true, get: function () { return "visible"; }});
Object.defineProperty(document, "hidden", {configurable: true, get: function () { return false; }});
document.dispatchEvent(new Event("visibilitychange"));
"""

# The geometry of the canvas as laid out: its CSS box, the page's, the pixel ratio.
GEOMETRY = """
const c = document.getElementById("veltany"), r = c.getBoundingClientRect(), page = document.documentElement;
return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
        canvasWidth: c.width, canvasHeight: c.height, pageWidth: page.clientWidth, pageHeight: page.clientHeight,
        scrollWidth: page.scrollWidth, ratio: window.devicePixelRatio, hidden: c.hidden};
"""


class Page:
    """The page in a browser of its own, with a profile of its own (its own local storage).
    size: the browser's viewport in CSS pixels; ratio: its device pixels per CSS pixel; phone:
    a touch screen of that size (chromium's mobile emulation); before: a script run before the
    page's own in every document (chromium); prefs: the profile's preferences (firefox)."""

    def __init__(self, ctx, fragment="", size=(800, 700), before=None, browser="chromium", ratio=1, phone=False,
                 prefs=None, reduced_motion=False, url=None, wait=True):
        self.ctx, self.browser, self.size, self.ratio = ctx, browser, size, ratio
        self.url = url or "file://" + ctx.args.page
        if browser == "chromium":
            self.profile = tempfile.mkdtemp(prefix="veltany-browser-")
            options = webdriver.ChromeOptions()
            options.binary_location = "/usr/bin/chromium"
            for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                        "--window-size=%d,%d" % (max(size[0], 500), max(size[1], 500)), "--user-data-dir=" + self.profile,
                        "--force-device-scale-factor=%s" % ratio):
                options.add_argument(arg)
            options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
            self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
            self.metrics(size, phone)
            if phone:
                self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            if reduced_motion:
                self.cdp("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
            if before:  # a script the page's own runs after, in every document this browser opens
                self.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": before})
        else:
            prefs = dict(prefs or {})
            if ratio != 1:
                prefs["layout.css.devPixelsPerPx"] = str(ratio)
            if reduced_motion:
                prefs["ui.prefersReducedMotion"] = 1
            check(not before and not phone, "firefox takes no script before the page's, no phone")
            self.driver = Firefox(size[0], size[1], prefs)
            self.fit_firefox_viewport(size)
        self.open(fragment, wait)

    # The browser's own commands.
    def cdp(self, command, params=None):
        return self.driver.execute_cdp_cmd(command, params or {})

    def metrics(self, size, phone=False, ratio=0):
        """Chromium's viewport exactly size CSS pixels (a phone's screen too), at the ratio the
        browser started with (a ratio given is emulated: laid out in CSS pixels then, which is
        not what the browser draws at a ratio of its own)."""
        self.size = size
        self.cdp("Emulation.setDeviceMetricsOverride", {"width": size[0], "height": size[1], "deviceScaleFactor": ratio,
                                                        "mobile": phone, "screenWidth": size[0], "screenHeight": size[1]})

    def fit_firefox_viewport(self, size):
        """Firefox's window made as large as it must be for a viewport of size CSS pixels."""
        for _ in range(3):
            inner = self.driver.execute("return [innerWidth, innerHeight]")
            if inner == list(size):
                return
            rect = self.driver.command("WebDriver:GetWindowRect")
            self.driver.set_window(rect["width"] + size[0] - inner[0], rect["height"] + size[1] - inner[1])

    def js(self, script, *args):
        if self.browser == "chromium":
            return self.driver.execute_script(script, *args)
        return self.driver.execute(script, *args)

    def element(self, css):
        if self.browser == "chromium":
            return self.driver.find_element("css selector", css)
        return self.driver.find(css)

    def perform(self, actions):
        if self.browser == "chromium":
            self.driver.execute("actions", {"actions": actions})
            self.driver.execute("clearActionState")
        else:
            self.driver.perform(actions)

    def open(self, fragment="", wait=True):
        if self.browser == "chromium":
            self.driver.get(self.url + fragment)
        else:
            self.driver.navigate(self.url + fragment)
        if wait:
            self.wait_running()

    def refresh(self):
        if self.browser == "chromium":
            self.driver.refresh()
        else:
            self.driver.refresh()
        self.wait_running()

    def wait_running(self):
        wait_until(lambda: self.js("return !!(window.Module && Module.calledRun)"), 30, "the page's program did not start")
        self.canvas = self.element("#veltany")

    # What the page shows and runs.
    def read(self):
        pixels, w, h, dump = self.js(READ)
        return Picture(w, h, base64.b64decode(pixels)), dump

    def state(self):
        line = self.read()[1].split("\n", 1)[0]
        m = re.match(r"state rm=(-?\d+) time=(-?\d+) timer=(-?\d+)", line)
        check(m, "no state dump: %r" % line)
        return tuple(int(v) for v in m.groups())

    def geometry(self):
        return self.js(GEOMETRY)

    def shot(self, name):
        path = os.path.join(self.ctx.args.out, "%s-%s.png" % (name, self.browser))
        if self.browser == "chromium":
            self.driver.save_screenshot(path)
        else:
            self.driver.screenshot(path)
        return decoded(path)

    # The user's input, as the browser's own.
    def keys(self, *keys, held=()):
        actions = [{"type": "keyDown", "value": k} for k in held]
        for k in keys:
            actions += [{"type": "keyDown", "value": k}, {"type": "keyUp", "value": k}]
        actions += [{"type": "keyUp", "value": k} for k in reversed(held)]
        self.perform([{"type": "key", "id": "keyboard", "actions": actions}])

    def origin(self, element):
        if self.browser == "chromium":
            return element
        return {ELEMENT: element[ELEMENT]} if isinstance(element, dict) else element

    def wheel(self, delta_y, held=(), times=1, element=None):
        """Wheel events of delta_y pixels (positive towards the user) over the canvas, held keys
        down around them."""
        keys = [{"type": "keyDown", "value": k} for k in held]
        scrolls = [{"type": "pause", "duration": 0} for _ in held]
        for _ in range(times):
            scrolls.append({"type": "scroll", "x": 0, "y": 0, "deltaX": 0, "deltaY": delta_y, "duration": 0,
                            "origin": self.origin(element or self.canvas)})
            keys.append({"type": "pause", "duration": 0})
        keys += [{"type": "keyUp", "value": k} for k in reversed(held)]
        self.perform([{"type": "key", "id": "keyboard", "actions": keys},
                      {"type": "wheel", "id": "wheel", "actions": scrolls}])

    def click(self, css, kind="mouse"):
        element = self.element(css)
        self.perform([{"type": "pointer", "id": kind, "parameters": {"pointerType": kind}, "actions": [
            {"type": "pointerMove", "x": 0, "y": 0, "origin": self.origin(element), "duration": 0},
            {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 50}, {"type": "pointerUp", "button": 0}]}])

    def swipe(self, dy, dx=0, steps=8):
        """A finger on the canvas's middle, moved dy CSS pixels down (negative: up) and lifted."""
        moves = [{"type": "pointerMove", "x": 0, "y": 0, "origin": self.origin(self.canvas), "duration": 0},
                 {"type": "pointerDown", "button": 0}]
        for i in range(1, steps + 1):
            moves.append({"type": "pointerMove", "x": int(dx * i / steps), "y": int(dy * i / steps),
                          "origin": self.origin(self.canvas), "duration": 20})
        moves.append({"type": "pointerUp", "button": 0})
        self.perform([{"type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"}, "actions": moves}])

    def console(self):
        if self.browser != "chromium":
            return []
        return self.driver.get_log("browser")

    def close(self):
        if self.browser == "chromium":
            try:
                self.driver.quit()
            finally:
                shutil.rmtree(self.profile, ignore_errors=True)
        else:
            self.driver.close()


class Context:
    def __init__(self, args):
        self.args = args
        self.pages = []
        os.makedirs(args.out, exist_ok=True)

    def page(self, *a, **kw):
        kw.setdefault("browser", self.args.browser)
        p = Page(self, *a, **kw)
        self.pages.append(p)
        return p

    def close(self):
        for p in self.pages:
            try:
                p.close()
            except Exception as e:  # noqa: BLE001  one browser's trouble must not hide the test's result
                print("closing a browser: %s" % e)


def wait_state(page, want, message):
    wait_until(lambda: page.state() == want, 10, lambda: "%s: the state is %s, not %s" % (message, page.state(), want))


def moving(page, timeout=5):
    first = wait_until(lambda: len(page.read()[0].white_points(50)) >= 30 and page.read()[0].white_points(50), timeout,
                       "no points")
    wait_until(lambda: page.read()[0].white_points(50) != first, timeout, "the points do not move")


def still(page, seconds=1.5):
    before = page.read()[1]
    time.sleep(seconds)
    check(page.read()[1] == before, "the swarm moved")


# The driver's frames: which of them the page's dump is, and its picture.
def driver_frame(ctx, seed, dump, frames=1500, script="", after=""):
    """The number of the driver's frame (seed given, the script's commands before the start and
    after it) whose dump the page's is, and the driver's picture of it."""
    out = tempfile.mkdtemp(prefix="veltany-driver-")
    try:
        head = "seed %d\n%sstart\n%s" % (seed, script, after)
        dumps = subprocess.run([ctx.args.driver], input=head + "frame\ndump\n" * frames, capture_output=True, text=True,
                               check=True, timeout=120).stdout.split("state ")[1:]
        dumps = ["state " + d for d in dumps]
        check(dump in dumps, "the page's state is none of the driver's first %d frames:\n%s" % (frames, dump[:300]))
        frame = dumps.index(dump) + 1
        png = os.path.join(out, "frame.png")
        subprocess.run([ctx.args.driver], input=head + "frame\n" * frame + "png %s\n" % png, text=True, check=True,
                       capture_output=True, timeout=120)
        return frame, decoded(png)
    finally:
        shutil.rmtree(out, ignore_errors=True)


def outside_the_texts(picture, expected):
    """Where the page's canvas (drawn without its texts, #text=0) differs from the driver's
    picture, which has them: the canvas pixels that cover none of the text lines' box."""
    sx, sy = W / picture.w, H / picture.h
    texts = lambda x, y: y * sy < 48 and x * sx < 260
    return [(x, y) for y in range(picture.h) for x in range(picture.w)
            if not texts(x, y) and picture.at(x, y) != expected.at(x, y)]


def shrink_brightest(picture, w, h):
    """platform/PictureFit's ShrinkBrightest, in Python: each output pixel the brightest, channel
    by channel, of the picture's pixels it covers."""
    out = bytearray(w * h * 3)
    for oy in range(h):
        y0, y1 = oy * picture.h // h, (oy + 1) * picture.h // h
        for ox in range(w):
            x0, x1 = ox * picture.w // w, (ox + 1) * picture.w // w
            r = g = b = 0
            for y in range(y0, y1):
                row = y * picture.w * 3
                for x in range(x0, x1):
                    i = row + x * 3
                    r, g, b = max(r, picture.raw[i]), max(g, picture.raw[i + 1]), max(b, picture.raw[i + 2])
            out[(oy * w + ox) * 3:(oy * w + ox) * 3 + 3] = bytes((r, g, b))
    return Picture(w, h, bytes(out))


def whole_pixels(shot, scale, what):
    """The picture in the screenshot (device pixels) at scale device pixels a picture pixel: its
    size, and every one of its pixels a scale × scale square of one colour, the swarm's white
    and the surface's blue alone below the text lines."""
    x0, y0, w, h = blue_square(shot)
    check((w, h) == (W * scale, H * scale), "%s: the picture is %d x %d device pixels, not %d times 401 x 411" %
          (what, w, h, scale))
    whites = 0
    for py in range(50, H):
        for px in range(W):
            colour = shot.at(x0 + px * scale, y0 + py * scale)
            check(colour in (BLUE, WHITE), "%s: the picture's pixel %d,%d is %s" % (what, px, py, colour))
            if colour == WHITE:
                whites += 1
                for dy in range(scale):
                    for dx in range(scale):
                        check(shot.at(x0 + px * scale + dx, y0 + py * scale + dy) == WHITE,
                              "%s: the point at %d,%d is not a whole %d-pixel square" % (what, px, py, scale))
            elif scale > 1:
                check(shot.at(x0 + px * scale + scale - 1, y0 + py * scale + scale - 1) == BLUE and
                      shot.at(x0 + px * scale + scale - 1, y0 + py * scale) == BLUE,
                      "%s: a point spills into the picture's pixel %d,%d" % (what, px, py))
    check(whites >= 30, "%s: only %d points" % (what, whites))
    return x0, y0


# ---------------------------------------------------------------------------------------------
# The page as it was: the canvas, keys, the wheel, the automatic change, the settings, full screen.

def test_basics(ctx):
    """The canvas is 401 x 411 and blue, the caption is the page's title, and 100 points move."""
    p = ctx.page()
    check(p.js("return [arguments[0].width, arguments[0].height]", p.canvas) == [W, H], "the canvas is not 401 x 411")
    title = p.js("return document.title")
    check(" 1.0 - " in title, "the page's title is %r" % title)
    picture, dump = p.read()
    check(picture.count(BLUE) > 0.9 * W * H, "the canvas is not blue")
    check(dump.count("\npoint ") == 100, "the dump does not hold 100 points")
    moving(p)
    shot = p.shot("basics")
    x0, y0, w, h = blue_square(shot)
    check((w, h) == (W, H), "the picture on the screen is %d x %d" % (w, h))


def test_keys_and_wheel(ctx):
    """Up and Down step the mode, Shift and Alt the period by 10 and 1, the wheel as the keys; the
    status line shows it; the page does not scroll for them."""
    p = ctx.page(size=(600, 560))
    p.js("document.body.style.minHeight = '3000px'")  # a page that could scroll
    p.click("#veltany")
    wait_state(p, (0, 0, 0), "at the start")
    status = lambda: p.read()[0].raw[(30 * W) * 3:(45 * W) * 3]
    before = status()
    p.keys(UP)
    wait_state(p, (1, 0, 0), "Up")
    check(status() != before, "the status line did not change")
    p.keys(DOWN, DOWN)
    wait_state(p, (4, 0, 0), "Down twice: 0, then round to 4")
    notch = ctx.notch()
    p.wheel(-notch)
    wait_state(p, (0, 0, 0), "the wheel away: up, round to 0")
    scrolled = p.js("return window.scrollY")
    p.wheel(notch)
    wait_state(p, (4, 0, 0), "the wheel back")
    p.keys(DOWN, UP)
    wait_state(p, (4, 0, 0), "Down and Up")
    check(p.js("return window.scrollY") == scrolled, "the page scrolled")
    # The period last: once it is set the automatic change draws the mode.
    p.keys(UP, held=(SHIFT,))
    wait_until(lambda: p.state()[1] == 10, 10, lambda: "Shift+Up did not set the period to 10: %s" % (p.state(),))
    p.keys(DOWN, held=(ALT,))
    wait_until(lambda: p.state()[1] == 9, 10, lambda: "Alt+Down did not take the period to 9: %s" % (p.state(),))
    p.wheel(-notch, held=(ALT,))
    wait_until(lambda: p.state()[1] == 10, 10, lambda: "Alt and the wheel did not take the period to 10: %s" % (p.state(),))
    p.wheel(-notch, held=(SHIFT,))
    wait_until(lambda: p.state()[1] == 20, 10, lambda: "Shift and the wheel did not take the period to 20: %s" % (p.state(),))
    check(p.js("return window.scrollY") == scrolled, "the page scrolled")


def test_hint_at_the_edges(ctx):
    """The hint's box goes below the pointer, its left edge at the pointer's, and stays on the page
    at all four edges: moved left from the right edge, above the pointer at the bottom one. The
    picture fills the page's height (#fullscreen), and the pointer rests on it near each of its
    edges."""
    p = ctx.page("#fullscreen", size=(500, 420))
    hint = "return (function (h) { var r = h.getBoundingClientRect(); " \
           "return [getComputedStyle(h).display !== 'none' && h.style.visibility !== 'hidden', " \
           "Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height), " \
           "document.documentElement.clientWidth, document.documentElement.clientHeight]; })(document.getElementById('hint'))"
    c = p.js("var r = arguments[0].getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]", p.canvas)
    vw, vh = p.js(hint)[5:7]
    left, top, right, bottom = int(c[0]) + 3, max(0, int(c[1])) + 3, min(vw, int(c[2])) - 3, min(vh, int(c[3])) - 3
    check(left > 12 and right + 3 >= vw - 60 and bottom + 40 > vh and p.geometry()["width"] == W,
          "the canvas %s does not lie as the test needs in %dx%d" % (c, vw, vh))
    mx, my = (left + right) // 2, (top + bottom) // 2

    def move(x, y):
        p.perform([{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "x": x, "y": y, "origin": "viewport", "duration": 0}]}])

    for where, (x, y) in (("left", (left, my)), ("top", (mx, top)), ("right", (right, my)), ("bottom", (mx, bottom)),
                          ("bottom right", (right, bottom))):
        move(left - 10, my)  # off the canvas, in the page's margin: the pointer leaves, and comes back
        time.sleep(0.1)
        move(x, y)
        shown, hl, ht, w, h, vw, vh = wait_until(lambda: (lambda v: v if v[0] else None)(p.js(hint)),
                                                 5, "no hint near the %s edge" % where)
        want = (max(0, min(x, vw - w)), y + 20 if y + 20 + h <= vh else y - 2 - h)
        check(0 <= hl and hl + w <= vw and 0 <= ht and ht + h <= vh,
              "near the %s edge the hint %s leaves the page of %dx%d" % (where, (hl, ht, w, h), vw, vh))
        check((hl, ht) == want, "near the %s edge, the pointer at %d,%d, the hint is at %d,%d, not %d,%d"
              % (where, x, y, hl, ht, *want))
        if where == "bottom right":
            p.shot("hint-at-the-edges")


def test_automatic_change(ctx):
    """#period=1: the mode changes by itself each second."""
    p = ctx.page("#period=1")
    seen = set()
    wait_until(lambda: seen.add(p.state()[0]) or len(seen) >= 3, 20, lambda: "the mode did not change by itself: %s" % seen)


def blank(ctx):
    path = os.path.join(ctx.args.out, "blank.html")
    with open(path, "w") as f:
        f.write("<!doctype html><title>blank</title>")
    return "file://" + path


def literal(text):
    """A text as a script's string literal: every UTF-16 unit of it, lone surrogates too, which
    WebDriver's JSON would not carry."""
    return json.dumps(text, ensure_ascii=True)


def put_stored(p, text):
    """A stored text put while no page of the program runs (its leaving saves what it shows), then
    the page opened on it."""
    p.driver.get(blank(p.ctx)) if p.browser == "chromium" else p.driver.navigate(blank(p.ctx))
    p.js("localStorage.setItem('veltany/option.ini', %s)" % literal(text))
    p.open()


def stored(p):
    return p.js("return localStorage.getItem('veltany/option.ini')")


def stored_is(p, text):
    """Whether the stored text is that one, unit for unit, and else where it first differs."""
    return p.js("""const t = localStorage.getItem('veltany/option.ini'), want = %s;
if (t === want) return true;
if (t === null) return "nothing stored";
let i = 0;
while (i < t.length && t.charCodeAt(i) === want.charCodeAt(i)) ++i;
return "the stored text (" + t.length + " units) differs from the one wanted (" + want.length + ") at unit " + i +
    ": " + JSON.stringify(t.slice(Math.max(0, i - 10), i + 10)) + " for " + JSON.stringify(want.slice(Math.max(0, i - 10), i + 10));
""" % literal(text))


def test_address_options(ctx):
    """The address's options are read item by item: an escape that is no escape ("%" alone) in one
    item, or an item the page does not know, leaves the others in force."""
    for fragment, want in (("#mode=2&x=%", (2, 30)), ("#x=%E0%A4%A&mode=3", (3, 30)), ("#%&mode=%34", (4, 30)),
                           ("#mode=1&bogus", (1, 30))):
        p = ctx.page(fragment + "&period=30")
        got = p.state()[:2]
        check(got == want, "%s: the mode and the period are %s, not %s" % (fragment, got, want))
        ctx.pages.remove(p)
        p.close()


def test_reload_keeps_the_settings(ctx):
    """The mode and the period are kept in local storage as option.ini's text, and read again."""
    p = ctx.page()
    p.click("#veltany")
    p.keys(UP, UP)
    wait_state(p, (2, 0, 0), "Up twice")
    p.refresh()
    wait_state(p, (2, 0, 0), "after the reload")
    text = stored(p)
    check(text == "[FORM1]\ntime_sec=0\nmode=2\n", "the stored text is %r" % text)
    # The user's own lines stay, and the file's rules hold: a value kept where it was.
    put_stored(p, "; mine\r\n[form1]\r\nMODE = 3\r\n")
    wait_state(p, (3, 0, 0), "after the user's own file")
    p.refresh()
    text = stored(p)
    check(text == "; mine\r\n[form1]\r\nMODE =3\r\ntime_sec=0\r\n", "the stored text is %r" % text)


def test_stored_text_kept(ctx):
    """Issue 44, rows 12 and 13: every unit of the stored text beyond the two keys is kept as it
    was, U+0000, lone surrogates and a leading U+FEFF among them, the text read by its length."""
    p = ctx.page()
    text = ("\ufeff; mine \u0000 after the NUL\n[FORM1]\nmode=1\n; lone \ud800 high, lone \udc00 low, "
            "a pair \ud83d\ude00, \udbff at the end\n\u0000\n[other]\nx=\u00e9\u4e2d\n\ud800")
    put_stored(p, text)
    wait_state(p, (1, 0, 0), "the stored mode, read past a NUL")
    p.click("#veltany")
    p.keys(UP)
    wait_state(p, (2, 0, 0), "Up")
    p.js(HIDE)  # the page out of sight saves
    want = text.replace("mode=1\n", "mode=2\n").replace("\n[other]", "\ntime_sec=0\n[other]")  # at its section's end
    wait_until(lambda: stored_is(p, text) is not True, 10, "the page did not save")
    same = stored_is(p, want)
    check(same is True, same)


def test_large_stored_text(ctx):
    """Issue 44, row 14: a stored text of 2 MB (local storage holds 5) saves: the page's memory
    grows for it, and the program lives on."""
    p = ctx.page()
    filler = "".join("; line %07d of the user's own notes, kept as they are\n" % i for i in range(40000))
    text = "[FORM1]\nmode=3\n" + filler
    check(len(text) > 2000000, "the text is only %d characters" % len(text))
    put_stored(p, text)
    wait_state(p, (3, 0, 0), "the stored mode")
    p.click("#veltany")
    p.keys(UP)
    wait_state(p, (4, 0, 0), "Up")
    p.js(HIDE)
    want = "[FORM1]\nmode=4\n" + filler + "time_sec=0\n"
    wait_until(lambda: stored_is(p, want) is True, 10, lambda: "the 2 MB text was not saved whole with the new mode: %s" %
               stored_is(p, want))
    check(not p.js("return document.getElementById('box').hidden === false"), "a box came up")
    p.js(SHOW)
    moving(p)
    p.keys(UP)
    wait_state(p, (0, 0, 0), "Up after the save")


REFUSE = """
Storage.prototype.setItem = function () {
  throw new DOMException("Setting the value of 'option.ini' exceeded the quota.", "QuotaExceededError");
};
"""


def box_shown(p):
    return p.js("return !document.getElementById('box').hidden")


def answer_box(p):
    p.keys(ESCAPE)
    wait_until(lambda: not box_shown(p), 5, "Escape did not answer the box")


def test_storage_refused(ctx):
    """Local storage that refuses the save (full, or switched off): as the page goes out of sight,
    the program's own box says so, with both its choices, and the page runs on when it is answered.
    Issue 46, row 7: the box is asked once for each change of the settings, its answer holding
    until they change again (firefox: its storage switched off, dom.storage.enabled)."""
    if ctx.args.browser == "chromium":
        p = ctx.page(before=REFUSE)
    else:
        p = ctx.page(prefs={"dom.storage.enabled": False})
    p.click("#veltany")
    p.keys(UP)
    wait_state(p, (1, 0, 0), "Up")
    p.js(HIDE)
    wait_until(lambda: box_shown(p), 10, "no box")
    message = p.js("return document.getElementById('box-message').textContent")
    check(message == "Unable to write to veltany/option.ini.", "the box says %r" % message)
    labels = p.js("return [...document.querySelectorAll('#box-buttons button')].map(b => b.textContent)")
    check(labels == ["OK", "Close without saving"], "the box's buttons are %s" % labels)
    check(p.js("return document.activeElement.textContent") == "OK", "OK has not the focus")
    p.shot("storage-refused-box")
    answer_box(p)
    p.js(SHOW)
    check(p.js("return document.activeElement.id") == "veltany", "the picture has not the focus after the box")
    moving(p)
    # The same settings: no box again, however often the page is left, whichever the answer.
    for answer in range(3):
        p.js(HIDE)
        time.sleep(0.5)
        check(not box_shown(p), "the box came back for the same settings (%d)" % answer)
        p.js(SHOW)
    moving(p)
    # A change: asked again, once; "Close without saving" holds as OK did.
    p.keys(UP)
    wait_state(p, (2, 0, 0), "Up")
    p.js(HIDE)
    wait_until(lambda: box_shown(p), 10, "no box for the changed settings")
    p.click("#box-buttons button:nth-child(2)")
    wait_until(lambda: not box_shown(p), 5, "Close without saving did not answer the box")
    p.js(SHOW)
    p.js(HIDE)
    time.sleep(0.5)
    check(not box_shown(p), "the box came back after Close without saving")
    p.js(SHOW)
    moving(p)


def test_fullscreen(ctx):
    """#fullscreen fills the page: the picture magnified by the largest whole number that fits,
    centred on black, each point a crisp square; Escape gives the ordinary page back, and the
    button under the canvas the full screen again."""
    p = ctx.page("#fullscreen&text=0", size=(1280, 900))
    scale = min(1280 // W, 900 // H)
    check(scale == 2, "not the size this test expects")

    def magnified():
        shot = p.shot("fullscreen")
        x0, y0 = whole_pixels(shot, scale, "full screen")
        check(abs(x0 - (1280 - W * scale) // 2) <= 1 and abs(y0 - (900 - H * scale) // 2) <= 1, "not centred: %d,%d" % (x0, y0))
        check(shot.at(x0 // 2, y0 + 100) == BLACK and shot.at(x0 + 100, (y0 + H * scale + 900) // 2) == BLACK,
              "not black around the picture")
        return True
    eventually(magnified)
    width = lambda: p.geometry()["width"]
    p.keys(ESCAPE)
    wait_until(lambda: width() == W, 5, "Escape did not give the ordinary page back")
    # The button under the canvas asks the browser for the screen (here its headless one), and the
    # picture fills that by the same rule.
    p.click("#full")

    def filled():
        shown, whole, iw, ih = p.js(
            "return [document.documentElement.classList.contains('fullscreen'), !!document.fullscreenElement,"
            " innerWidth, innerHeight]")
        return shown and whole and width() == W * min(iw // W, ih // H)
    wait_until(filled, 5, lambda: "the button did not fill the screen: the canvas is %s wide" % width())


def test_same_swarm_as_the_driver(ctx):
    """The page's swarm is the x86-64 driver's of the same seed to the byte: its dump is one of the
    driver's, frame for frame, and its canvas is the driver's picture of that frame (the text left
    out), with key presses between (the page's keys, the driver's key command)."""
    seed = 20261225
    p = ctx.page("#seed=%d&text=0" % seed)
    wait_until(lambda: len(p.read()[0].white_points(50)) >= 30, 5, "no points")
    time.sleep(0.5)  # some frames in
    picture, dump = p.read()
    frame, expected = driver_frame(ctx, seed, dump)
    differ = outside_the_texts(picture, expected)
    check(not differ, "the canvas differs from the driver's frame %d at %d pixels, the first %s" % (frame, len(differ), differ[:5]))


# ---------------------------------------------------------------------------------------------
# Issue 46: the page on every screen and every browser.

def test_fullscreen_button_keeps_the_focus(ctx):
    """Row 1: a click on «Во весь экран» hands the focus back to the picture, in full screen and
    out of it: its keys work and its frames run."""
    p = ctx.page()
    p.click("#veltany")
    p.click("#full")
    wait_until(lambda: p.js("return document.documentElement.classList.contains('fullscreen')"), 5, "no full screen")
    check(p.js("return document.activeElement.id") == "veltany",
          "the focus is on %r, not the picture" % p.js("return document.activeElement.id || document.activeElement.tagName"))
    moving(p)
    p.keys(UP)
    wait_state(p, (1, 0, 0), "Up in full screen")
    p.keys(ESCAPE)
    wait_until(lambda: not p.js("return document.documentElement.classList.contains('fullscreen')"), 5,
               "Escape did not leave full screen")
    check(p.js("return document.activeElement.id") == "veltany", "the picture lost the focus leaving full screen")
    moving(p)
    p.keys(UP)
    wait_state(p, (2, 0, 0), "Up after full screen")
    # A period's control takes the focus for its click only.
    p.click("#period-up-10")
    wait_until(lambda: p.state()[1] == 10, 5, "«+10 с» did not take the period to 10")
    check(p.js("return document.activeElement.id") == "veltany", "a period's control kept the focus")


LINE_NOTCH = """
arguments[0].dispatchEvent(new WheelEvent("wheel", {deltaY: arguments[1], deltaMode: WheelEvent.DOM_DELTA_LINE,
                                                    bubbles: true, cancelable: true, shiftKey: arguments[2]}));
"""


def test_wheel_notches(ctx):
    """Row 2: each notch of a real mouse wheel is one step: Chromium's 120 pixels, Firefox's 114,
    a line-mode event of Firefox's 3 lines (or of one); with Shift and Alt the period's 10 s and
    1 s a notch; a trackpad's small deltas add up to notches."""
    p = ctx.page()
    p.click("#veltany")
    notch = ctx.notch()
    for n in range(1, 9):  # the fifth and the eighth notch are where 100 pixels a notch went wrong
        p.wheel(-notch)
        wait_until(lambda: p.state()[0] == n % 5, 5, lambda: "notch %d of %d px: the mode is %d, not %d" %
                   (n, notch, p.state()[0], n % 5))
    mode = 3
    for lines in (-3, -3, 3, -1, -3):  # Firefox's line-mode notch is 3 lines; one line is a notch too
        p.js(LINE_NOTCH, p.canvas, lines, False)
        mode = (mode + (1 if lines < 0 else -1)) % 5
        wait_until(lambda: p.state()[0] == mode, 5, lambda: "a line-mode notch of %d lines: the mode is %d, not %d" %
                   (lines, p.state()[0], mode))
    for n in range(10):  # a trackpad: 10 × 12 px, a notch
        p.wheel(12)
    wait_until(lambda: p.state()[0] == (mode - 1) % 5, 5, lambda: "a trackpad's 120 px: the mode is %d, not %d" %
               (p.state()[0], (mode - 1) % 5))
    for n in range(1, 4):
        p.wheel(-notch, held=(SHIFT,))
        wait_until(lambda: p.state()[1] == 10 * n, 5, lambda: "Shift and notch %d: the period is %d" % (n, p.state()[1]))
    p.js(LINE_NOTCH, p.canvas, 3, True)
    wait_until(lambda: p.state()[1] == 20, 5, lambda: "Shift and a line-mode notch back: the period is %d" % p.state()[1])
    p.wheel(notch, held=(ALT,))
    wait_until(lambda: p.state()[1] == 19, 5, lambda: "Alt and a notch back: the period is %d, not 19" % p.state()[1])


# What the command line says, word for word, for each option as the address gives it.
BAD_OPTIONS = [
    ("mode=5", "--mode takes a whole number from 0 to 4"),
    ("mode=-1", "--mode takes a whole number from 0 to 4"),
    ("mode=abc", "--mode takes a whole number from 0 to 4"),
    ("mode", "option needs a value: --mode"),
    ("scale=0", "--scale takes a whole number from 1 to 8"),
    ("scale=1000", "--scale takes a whole number from 1 to 8"),
    ("period=2147483648", "--period takes a whole number of seconds from 0 to 2147483647"),
    ("period=-1", "--period takes a whole number of seconds from 0 to 2147483647"),
    ("text=no", "option takes 1 or 0, or no value: --text=no"),
    ("fullscreen=yes", "option takes 1 or 0, or no value: --fullscreen=yes"),
    ("root", "there is no root window to draw into here: --root"),
    ("fullscreen&scale=2", "--fullscreen and --scale go one at a time"),
]


def message_shown(p):
    return p.js("const m = document.getElementById('message'); return m && !m.hidden ? m.textContent : null")


def test_bad_options(ctx):
    """Row 3: an option out of range or wrong in the address is said on the page where the picture
    would be, in the command line's own words, each bad value by the one rule; nothing runs.
    Issue 44, row 15: an item that cannot be decoded is alone left out."""
    p = ctx.page("#mode=5")
    for item, words in BAD_OPTIONS:
        p.open("#" + item)
        said = wait_until(lambda: message_shown(p), 5, "#%s: no message on the page" % item)
        want = "veltany: %s\nPut #help at the end of the page's address for the options." % words
        check(said == want, "#%s: the page says %r, not %r" % (item, said, want))
        g = p.geometry()
        check(g["hidden"], "#%s: the canvas is still shown" % item)
        check(not p.js("return Module.veltanyDump ? Module.veltanyDump() : ''"), "#%s: the program runs" % item)
    shot = p.shot("bad-option")
    check(shot.count(BLUE) == 0, "the picture's blue is on the page under a bad option")
    # The help and the version, where the picture would be.
    p.open("#help")
    said = wait_until(lambda: message_shown(p), 5, "#help: no message")
    check(said.startswith("Usage: veltany [OPTION]...") and "#mode=2&period=30&text=0" in said, "#help says %r" % said[:200])
    # Good items in every spelling the rule gives them (the page's own script takes each new
    # address as a new start would: what it does not give, the page keeps).
    for item, want in [("mode=2&x=%", (2, 0)), ("x=%E0%A4%A&period=7", (2, 7)), ("mode=3&text=0&period=0", (3, 0)),
                       ("mode=4&text=1&fullscreen=0", (4, 0)), ("%6Dode=1", (1, 0)), ("colour=red&mode=2", (2, 0))]:
        p.open("#" + item)
        check(not message_shown(p), "#%s: a message: %r" % (item, message_shown(p)))
        wait_until(lambda: p.state()[:2] == want, 5, lambda: "#%s: the state is %s, not %s" % (item, p.state(), want))
    errors = [e for e in p.console() if e.get("level") == "SEVERE" and e.get("source") != "console-api"]
    check(not errors, "errors in the console: %s" % errors)


def test_address_edited(ctx):
    """Row 10: the address's #… edited on an open page takes the new options at once, as a new
    start with them would (no reload: the page's own script runs on), a bad one shows its message
    and a good one after it starts the picture again."""
    seed = 4242
    p = ctx.page("#mode=1")
    p.js("window.sameDocument = true")
    wait_state(p, (1, 0, 0), "#mode=1")
    p.js("location.hash = '#mode=3&period=60'")
    wait_until(lambda: p.state()[:2] == (3, 60), 5, lambda: "#mode=3&period=60: the state is %s" % (p.state(),))
    p.js("location.hash = '#text=0&seed=%d'" % seed)  # what is not given is what the page showed
    wait_until(lambda: p.state()[:2] == (3, 60), 5, "the mode and period did not stay")
    time.sleep(0.3)
    picture, dump = p.read()
    # The seconds left as the page's one-second clock has counted them since.
    left = int(re.search(r" timer=(-?\d+)", dump).group(1))
    frame, expected = driver_frame(ctx, seed, dump, script="set rm 3\nset time 60\n", after="set timer %d\n" % left)
    differ = outside_the_texts(picture, expected)
    check(not differ, "after #seed=%d the canvas is not the driver's frame %d: %d pixels differ" % (seed, frame, len(differ)))
    p.js("location.hash = '#mode=9'")
    said = wait_until(lambda: message_shown(p), 5, "#mode=9: no message")
    check(said.startswith("veltany: --mode takes a whole number from 0 to 4"), "#mode=9 says %r" % said)
    check(p.geometry()["hidden"], "the canvas is shown under the message")
    p.js("location.hash = '#mode=0&fullscreen'")
    wait_until(lambda: p.state()[:2] == (0, 60), 5, lambda: "#mode=0&fullscreen: the state is %s" % (p.state(),))
    check(not message_shown(p), "the message stayed")
    check(p.js("return document.documentElement.classList.contains('fullscreen')"), "not full screen")
    check(p.js("return window.sameDocument === true"), "the page was loaded again")
    moving(p)
    # A page whose program did not start takes a good address as a new start.
    p.driver.get(blank(ctx))  # leaving, the page saves what it shows
    p.open("#mode=7")
    wait_until(lambda: message_shown(p), 5, "#mode=7: no message")
    p.js("location.hash = '#mode=2'")
    time.sleep(0.5)
    p.wait_running()
    wait_until(lambda: p.state()[:2] == (2, 60), 5, lambda: "#mode=2 after #mode=7: the state is %s" % (p.state(),))


def test_fits_the_page(ctx):
    """Row 4: the picture fits whatever the page has: a window 300 pixels wide and #fullscreen in
    one 357 tall show it shrunk by the brightest-pixel rule (the driver's frame, shrunk, to the
    pixel), wholly on the page; a larger page magnifies it by whole device pixels."""
    seed = 777
    p = ctx.page("#seed=%d&text=0" % seed, size=(300, 600))
    for size, fragment in [((300, 600), ""), ((1000, 357), "&fullscreen")]:
        p.metrics(size)
        p.open("#seed=%d&text=0%s" % (seed, fragment))

        def fitted():
            g = p.geometry()
            check(g["left"] >= 0 and g["top"] >= 0 and g["right"] <= g["pageWidth"] and g["bottom"] <= g["pageHeight"],
                  "%s%s: the canvas %s is not on the page %s x %s" % (size, fragment, g, g["pageWidth"], g["pageHeight"]))
            check(g["scrollWidth"] <= g["pageWidth"], "%s: the page scrolls sideways" % (size,))
            check(g["canvasWidth"] < W and g["canvasHeight"] < H, "%s: not shrunk: %s" % (size, g))
            check(g["width"] == g["canvasWidth"] and g["height"] == g["canvasHeight"],
                  "%s: the shrunk canvas is not shown a pixel for a pixel: %s" % (size, g))
            return g
        g = eventually(fitted)
        if fragment:
            check(g["height"] >= 357 - 2, "full screen: the picture is %s tall in a page 357 tall" % g["height"])
        else:
            check(g["width"] >= 300 - 40, "the picture is %s wide in a page 300 wide" % g["width"])
        picture, dump = p.read()
        frame, expected = driver_frame(ctx, seed, dump)
        differ = outside_the_texts(picture, shrink_brightest(expected, picture.w, picture.h))
        check(not differ, "%s%s: the canvas is not the driver's frame %d shrunk by the brightest rule: %d pixels differ, "
              "the first %s" % (size, fragment, frame, len(differ), differ[:5]))
        p.shot("fits-%dx%d" % size)
    # Room for more: whole device pixels, the scale asked for where it fits.
    for size, fragment, scale in [((1000, 1000), "&scale=2", 2), ((700, 1000), "&scale=2", 1), ((900, 900), "&fullscreen", 2)]:
        p.metrics(size)
        p.open("#seed=%d&text=0%s" % (seed, fragment))
        eventually(lambda: whole_pixels(p.shot("fits-%dx%d" % size), scale, "%s%s" % (size, fragment)))


def test_pixel_ratio(ctx):
    """Row 6: at a pixel ratio of 1.25, 1.5 and 3 every picture pixel is a whole, equal number of
    device pixels (the nearest whole number to a CSS pixel's), and a change of the ratio on an open
    page (the page zoomed, the window on another screen) lays the canvas out again."""
    for ratio, scale in [(1.25, 1), (1.5, 2), (3, 3)]:
        p = ctx.page("#text=0", size=(1000, 800), ratio=ratio)
        eventually(lambda: whole_pixels(p.shot("ratio-%s" % ratio), scale, "ratio %s" % ratio))
        moving(p)
        if ratio != 3:
            p.close()
            ctx.pages.remove(p)
    # The ratio changed under the open page: firefox's own ratio set anew (Chromium's emulated one
    # neither resizes the page nor changes its media queries, as a zoom does).
    if ctx.args.browser != "firefox":
        return
    for ratio, scale in [(1.5, 2), (1.25, 1), (2, 2)]:
        p.driver.chrome("Services.prefs.setCharPref('layout.css.devPixelsPerPx', arguments[0])", str(ratio))
        wait_until(lambda: p.js("return devicePixelRatio") == ratio, 5, "the ratio did not change")
        eventually(lambda: whole_pixels(p.shot("ratio-changed-%s" % ratio), scale, "ratio %s, changed" % ratio))
        moving(p)


def test_phone(ctx):
    """Rows 4 and 5: a phone's screen, 390 x 844 CSS pixels at a ratio of 3, touch alone: the
    picture wholly on it (2 device pixels a picture pixel), the period's controls by a tap each,
    and full screen never smaller than the page."""
    p = ctx.page("#text=0", size=(390, 844), ratio=3, phone=True)
    g = eventually(lambda: whole_pixels(p.shot("phone"), 2, "the phone") and p.geometry())
    check(g["left"] >= 0 and g["right"] <= 390, "the canvas is off the phone's screen: %s" % g)
    check(p.js("return document.documentElement.classList.contains('touch')"), "the page does not know it is touched")
    for control, period in [("#period-up-10", 10), ("#period-up-1", 11), ("#period-down-10", 1), ("#period-down-1", 0),
                            ("#period-up-10", 10)]:
        p.click(control, kind="touch")
        wait_until(lambda: p.state()[1] == period, 5, lambda: "a tap on %s: the period is %d, not %d" %
                   (control, p.state()[1], period))
    # A vertical swipe on the picture is the wheel: up, the next mode; a swipe across, nothing.
    p.click("#period-down-10", kind="touch")
    wait_until(lambda: p.state()[1] == 0, 5, "the period is not 0")
    start = p.state()[0]
    # The wheel's rule adds a swipe's moves up at 120 px a notch, what is left of one carried on.
    for dy, want in [(-130, 1), (-130, 2), (270, 0), (0, 0), (-30, 0), (-110, 1)]:
        p.swipe(dy, dx=120 if dy == 0 else 0)
        wait_until(lambda: p.state()[0] == (start + want) % 5, 5, lambda: "a swipe of %d px: the mode is %d, not %d" %
                   (dy, p.state()[0], (start + want) % 5))
    check(p.js("return window.scrollY") == 0, "the page scrolled under the swipes")
    page_width = p.geometry()["width"]
    p.click("#full", kind="touch")
    wait_until(lambda: p.js("return document.documentElement.classList.contains('fullscreen')"), 5, "no full screen")
    g = eventually(lambda: whole_pixels(p.shot("phone-fullscreen"), 2, "the phone in full screen") and p.geometry())
    check(g["width"] >= page_width, "full screen (%s) is smaller than the page (%s)" % (g["width"], page_width))
    shown = p.js("return getComputedStyle(document.getElementById('controls')).display")
    check(shown != "none", "no period controls in full screen on a touch screen")
    p.click("#period-down-10", kind="touch")
    wait_until(lambda: p.state()[1] == 0, 5, "a tap in full screen did not change the period")


def test_accessible(ctx):
    """Row 8: a visible focus ring on the canvas; the canvas described for screen readers (what it
    shows, its keys) and the status line's numbers as live text."""
    p = ctx.page("#text=0")
    p.js("document.querySelector('#controls button').focus()")  # the focus away, and back by the keyboard
    p.keys(TAB, held=(SHIFT,))
    wait_until(lambda: p.js("return document.activeElement.id") == "veltany", 5, "Tab did not reach the canvas")
    style = p.js("const s = getComputedStyle(arguments[0]); return [s.outlineStyle, s.outlineWidth, s.outlineColor]", p.canvas)
    check(style[0] != "none" and style[1] != "0px", "no focus ring: %s" % style)
    shot = p.shot("focus-ring")
    x0, y0, w, h = blue_square(shot)
    ring = [shot.at(x, y0 - 3) for x in range(x0, x0 + w, 7)] + [shot.at(x0 - 3, y) for y in range(y0, y0 + h, 7)]
    check(all(c == (0, 0x78, 0xd7) for c in ring), "the ring is not drawn round the picture: %s" % ring[:5])
    role, label, about = p.js("const c = arguments[0]; return [c.getAttribute('role'), c.getAttribute('aria-label'),"
                              " c.getAttribute('aria-describedby').split(' ').map(id => document.getElementById(id)"
                              ".textContent).join(' ')]", p.canvas)
    check(role == "application" and label == "Вельтаны", "the canvas is %r named %r" % (role, label))
    for words in ("ста белых точек", "Стрелки вверх и вниз", "Shift", "Alt", "пробел"):
        check(words in about, "the description says nothing of %r: %r" % (words, about))
    live = lambda: p.js("return document.getElementById('status').textContent")
    wait_until(lambda: live() == "Режим 0, период автосмены 0 с (выключена).", 5, lambda: "the live text is %r" % live())
    check(p.js("return document.getElementById('status').getAttribute('role')") == "status", "the status is not live")
    p.keys(UP)
    wait_until(lambda: live() == "Режим 1, период автосмены 0 с (выключена).", 5, lambda: "after Up the live text is %r" % live())
    p.keys(UP, held=(SHIFT,))
    wait_until(lambda: live().startswith("Режим ") and "период автосмены 10 с." in live(), 5,
               lambda: "after Shift+Up the live text is %r" % live())
    left = p.js("return document.getElementById('left').textContent")
    check(re.match(r"До смены \d+ с\.$", left), "the seconds left read %r" % left)


def test_reduced_motion(ctx):
    """Row 8: with prefers-reduced-motion: reduce the page starts still, the picture shown; «Пуск»
    (or the space bar) sets it going and «Пауза» stills it again; a key while still shows what it
    changed."""
    p = ctx.page(reduced_motion=True)
    wait_until(lambda: len(p.read()[0].white_points(50)) >= 30, 5, "no still picture")
    still(p)
    check(p.js("return document.getElementById('go').textContent") == "Пуск", "no «Пуск» to set it going")
    p.keys(UP)
    wait_state(p, (1, 0, 0), "Up while still")
    live = lambda: p.js("return document.getElementById('status').textContent")
    wait_until(lambda: live().startswith("Режим 1,"), 5, lambda: "the still page does not show what Up changed: %r" % live())
    still(p)
    p.click("#go")
    moving(p)
    check(p.js("return document.getElementById('go').textContent") == "Пауза", "no «Пауза» once going")
    check(p.js("return document.activeElement.id") == "veltany", "«Пуск» kept the focus")
    p.keys(SPACE)
    still(p)
    p.keys(SPACE)
    moving(p)


# A picture (the canvas's RGB, base64) with text lines over it as a canvas draws them in the
# window's font, white: each line into a transparent canvas of its own, that canvas drawn over the
# picture at the line's place. What the page's canvas must show, pixel for pixel.
LINES_OVER = """
const [rgb, w, h, lines] = arguments, bytes = atob(rgb);
const canvas = document.createElement("canvas");
canvas.width = w;
canvas.height = h;
const context = canvas.getContext("2d", {alpha: false}), image = context.createImageData(w, h);
for (let i = 0, j = 0; i < bytes.length; i += 3, j += 4) {
  image.data[j] = bytes.charCodeAt(i);
  image.data[j + 1] = bytes.charCodeAt(i + 1);
  image.data[j + 2] = bytes.charCodeAt(i + 2);
  image.data[j + 3] = 255;
}
context.putImageData(image, 0, 0);
for (const [x, y, pixels, text] of lines) {
  const font = pixels + "px Tahoma, 'DejaVu Sans', Verdana, sans-serif", line = document.createElement("canvas");
  let c = line.getContext("2d");
  c.font = font;
  const width = Math.max(1, Math.ceil(c.measureText(text).width) + 2);
  line.width = width;
  line.height = Math.ceil(pixels * 1.5) + 2;
  c = line.getContext("2d");
  c.font = font;
  c.textBaseline = "top";
  c.fillStyle = "#ffffff";
  c.fillText(text, 0, 0);
  context.drawImage(line, x, y);
}
const data = context.getImageData(0, 0, w, h).data;
let out = "";
for (let i = 0; i < data.length; i += 4) out += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
return out === "" ? "" : btoa(out);
"""

# Each call of putImageData on the page's canvases counted, for a test that waits for a picture put.
COUNT_PUTS = """
const put = CanvasRenderingContext2D.prototype.putImageData;
window.testPuts = 0;
CanvasRenderingContext2D.prototype.putImageData = function () { window.testPuts += 1; return put.apply(this, arguments); };
"""


def test_text_lines(ctx):
    """The title and the status line on the canvas are what the browser's canvas draws over the
    picture (the same page's with #text=0): pixel for pixel, over the points under the text too,
    as the status changes; and a still picture shown again (the page resized) is the same picture."""
    seed = int(os.environ.get("SEED", 8))  # a swarm with points under the text at the start
    pages = [ctx.page("#seed=%d%s" % (seed, fragment), reduced_motion=True) for fragment in ("", "&text=0")]
    blue = base64.b64encode(bytes(BLUE) * (W * H)).decode()
    under = 0
    for keys in [(), (UP,), (UP,), (DOWN,)]:  # the mode on the status line; the period stays 0, its seconds unshown
        if keys:
            before = pages[0].read()[1]
            for p in pages:
                p.keys(*keys)
            wait_until(lambda: all(p.read()[1] != before for p in pages), 10, "no still frame after %r" % (keys,))
        (shown, dump), (plain, plain_dump) = pages[0].read(), pages[1].read()
        check(dump == plain_dump, "the two pages are not at the same frame")
        state = pages[0].state()
        lines = [[10, 10, 16, "Вельтаны - свет "], [10, 30, 11, "%d %d %d" % state]]
        over = lambda rgb: Picture(W, H, base64.b64decode(pages[0].js(LINES_OVER, rgb, W, H, lines)))
        want, text = over(base64.b64encode(plain.raw).decode()), over(blue)
        differ = [(x, y) for y in range(H) for x in range(W) if shown.at(x, y) != want.at(x, y)]
        check(not differ, "state %s: %d pixels are not as the canvas draws the text, the first at %s" %
              (state, len(differ), differ[:1]))
        under += sum(1 for y in range(60) for x in range(300) if plain.at(x, y) == WHITE and text.at(x, y) != BLUE)
    check(under > 0, "no point under the text: the seed shows none")
    # The same picture put again, as a resize of the page puts it: the text drawn over it once.
    p = pages[0]
    p.js(COUNT_PUTS)
    shown = p.read()[0]
    p.js("window.dispatchEvent(new Event('resize'))")
    wait_until(lambda: p.js("return window.testPuts") > 0, 10, "the resized page put no picture")
    again = p.read()[0]
    check(again.raw == shown.raw, "the picture put again is not the same: %d pixels differ" %
          sum(1 for a, b in zip(again.raw, shown.raw) if a != b))


class Server(http.server.SimpleHTTPRequestHandler):
    asked = []

    def log_message(self, *args):
        Server.asked.append(self.path)


DELAY_START = """
const instantiate = WebAssembly.instantiate;
WebAssembly.instantiate = function (...args) {
  return new Promise(resolve => setTimeout(resolve, 2500)).then(() => instantiate.apply(WebAssembly, args));
};
"""


def test_icon_and_loading(ctx):
    """Row 9: from a web server the page asks for nothing but itself (its icon, the program's own,
    inside it as a data URL), shows that it loads while it does, and is one file under 300 KB."""
    size = os.path.getsize(ctx.args.page)
    check(size < 300 * 1024, "the page is %d bytes" % size)
    folder = os.path.dirname(ctx.args.page)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Server, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        url = "http://127.0.0.1:%d/%s" % (server.server_address[1], os.path.basename(ctx.args.page))
        p = ctx.page(url=url, before=DELAY_START if ctx.args.browser == "chromium" else None, wait=False)
        if ctx.args.browser == "chromium":
            loading = wait_until(lambda: p.js("const l = document.getElementById('loading');"
                                              " return l && !l.hidden && l.getBoundingClientRect().height > 100 && l.textContent"),
                                 5, "nothing shown while the page loads")
            check("загружаются" in loading, "while it loads the page says %r" % loading)
            shot = p.shot("loading")
            check(shot.count(BLUE) > 100000, "the loading picture is not the picture's blue")
        p.wait_running()
        moving(p)
        check(p.js("return document.getElementById('loading').hidden"), "the loading text stayed")
        time.sleep(1)
        check(Server.asked == ["/" + os.path.basename(ctx.args.page)], "the page asked for %s" % Server.asked)
        icons = p.js("return [...document.querySelectorAll('link[rel~=icon]')].map(l => l.href)")
        with open(os.path.join(ROOT, "desktop", "icons", "org.veltany.Veltany-32.png"), "rb") as f:
            want = "data:image/png;base64," + base64.b64encode(f.read()).decode()
        check(want in icons, "the program's 32-pixel icon is not the page's: %s" % [i[:60] for i in icons])
        errors = [e for e in p.console() if e.get("level") == "SEVERE"]
        check(not errors, "errors in the console: %s" % errors)
    finally:
        server.shutdown()


def test_readme_screenshots(ctx):
    """Not a test: the README's two pictures of the page (make them with --out desktop/screenshots):
    on a desktop at a pixel ratio of 1, its hint beside the pointer, and on a phone's screen of
    390 x 844 CSS pixels at a ratio of 3, touched."""
    seed = 20260101
    p = ctx.page("#mode=2&seed=%d" % seed, size=(560, 560))
    p.perform([{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
        {"type": "pointerMove", "x": 60, "y": 120, "origin": p.origin(p.canvas), "duration": 0}]}])
    wait_until(lambda: p.js("return document.getElementById('hint').style.display === 'block'"), 5, "no hint")
    time.sleep(0.3)
    p.driver.save_screenshot(os.path.join(ctx.args.out, "web-page.png"))
    phone = ctx.page("#mode=2&period=30&seed=%d" % seed, size=(390, 844), ratio=3, phone=True)
    phone.click("#veltany", kind="touch")
    time.sleep(1.5)
    phone.driver.save_screenshot(os.path.join(ctx.args.out, "web-page-phone.png"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("test")
    parser.add_argument("--browser", default="chromium", choices=("chromium", "firefox"))
    parser.add_argument("--page", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    args.page = os.path.abspath(args.page)
    check(os.path.exists(args.driver), "no x86-64 driver at %s (scripts/build tests builds it)" % args.driver)
    ctx = Context(args)
    ctx.notch = lambda: 120 if args.browser == "chromium" else 114  # a real notch of each browser's wheel
    try:
        globals()["test_" + args.test](ctx)
        print("1 passed, 0 failed")
    except Failure as e:
        print("page test %s in %s: %s (screenshots in %s)" % (args.test, args.browser, e, args.out))
        print("0 passed, 1 failed")
        sys.exit(1)
    finally:
        ctx.close()


if __name__ == "__main__":
    main()
