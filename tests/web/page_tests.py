#!/usr/bin/python3
"""The web page in a real browser (Debian's chromium, headless, through its chromedriver), driven
as a user drives it: keys and the wheel on the canvas, a reload, the page hidden, full screen.
What the page shows is read from the canvas's own pixels and from screenshots; what it runs,
from its state dump (Module.veltanyDump()), which must be the x86-64 driver's to the byte."""
import argparse
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from harness import BLUE, WHITE, Failure, Picture, check  # noqa: E402  the window tests' own
from window_tests import blue_square  # noqa: E402

BLACK = (0, 0, 0)
W, H = 401, 411


def wait_until(predicate, timeout, message):
    """What predicate returns once it is true; a failure when it never is in time."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise Failure(message)


def decoded(png):
    """An image file's pixels as 8-bit RGB, by ImageMagick."""
    out = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True, timeout=30).stdout
    size = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, text=True, check=True).stdout
    w, h = (int(v) for v in size.split())
    return Picture(w, h, out)


# The canvas's pixels and the state, read in one turn of the page's script: no frame between them.
READ = """
const canvas = document.getElementById("veltany");
const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
let text = "";
for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
return [btoa(text), Module.veltanyDump ? Module.veltanyDump() : ""];
"""


class Page:
    """The page in a browser of its own, with a profile of its own (its own local storage)."""

    def __init__(self, ctx, fragment="", size=(800, 700), before=None):
        self.ctx = ctx
        self.profile = tempfile.mkdtemp(prefix="veltany-browser-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                    "--window-size=%d,%d" % size, "--user-data-dir=" + self.profile, "--force-device-scale-factor=1"):
            options.add_argument(arg)
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        if before:  # a script the page's own runs after, in every document this browser opens
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": before})
        self.open(fragment)

    def open(self, fragment=""):
        self.driver.get("file://" + self.ctx.args.page + fragment)
        self.wait_running()

    def wait_running(self):
        wait_until(lambda: self.driver.execute_script("return !!(window.Module && Module.calledRun)"), 20,
                   "the page's program did not start")
        self.canvas = self.driver.find_element(By.ID, "veltany")

    def read(self):
        pixels, dump = self.driver.execute_script(READ)
        return Picture(W, H, base64.b64decode(pixels)), dump

    def state(self):
        line = self.read()[1].split("\n", 1)[0]
        m = re.match(r"state rm=(-?\d+) time=(-?\d+) timer=(-?\d+)", line)
        check(m, "no state dump: %r" % line)
        return tuple(int(v) for v in m.groups())

    def keys(self, *keys, held=()):
        chain = ActionChains(self.driver)
        for k in held:
            chain.key_down(k)
        for k in keys:
            chain.send_keys(k)
        for k in held:
            chain.key_up(k)
        chain.perform()

    def wheel(self, notches, held=()):
        chain = ActionChains(self.driver)
        for k in held:
            chain.key_down(k)
        chain.scroll_from_origin(ScrollOrigin.from_element(self.canvas), 0, -100 * notches)
        for k in held:
            chain.key_up(k)
        chain.perform()

    def shot(self, name):
        path = os.path.join(self.ctx.args.out, name + ".png")
        self.driver.save_screenshot(path)
        return decoded(path)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


class Context:
    def __init__(self, args):
        self.args = args
        self.pages = []
        os.makedirs(args.out, exist_ok=True)

    def page(self, *a, **kw):
        p = Page(self, *a, **kw)
        self.pages.append(p)
        return p

    def close(self):
        for p in self.pages:
            p.close()


def wait_state(page, want, message):
    wait_until(lambda: page.state() == want, 10, "%s: the state is %s, not %s" % (message, page.state(), want))


def test_basics(ctx):
    """The canvas is 401 x 411 and blue, the caption is the page's title, and 100 points move."""
    p = ctx.page()
    check(p.driver.execute_script("return [arguments[0].width, arguments[0].height]", p.canvas) == [W, H],
          "the canvas is not 401 x 411")
    check(" 1.0 - " in p.driver.title, "the page's title is %r" % p.driver.title)
    picture, dump = p.read()
    check(picture.count(BLUE) > 0.9 * W * H, "the canvas is not blue")
    check(dump.count("\npoint ") == 100, "the dump does not hold 100 points")
    first = wait_until(lambda: len(p.read()[0].white_points(50)) >= 30 and p.read()[0].white_points(50), 5, "no points")
    wait_until(lambda: p.read()[0].white_points(50) != first, 5, "the points do not move")
    p.shot("basics")


def test_keys_and_wheel(ctx):
    """Up and Down step the mode, Shift and Alt the period by 10 and 1, the wheel as the keys; the
    status line shows it; the page does not scroll for them."""
    p = ctx.page(size=(600, 400))  # smaller than the page: the arrows and the wheel could scroll it
    p.canvas.click()
    wait_state(p, (0, 0, 0), "at the start")
    status = lambda: p.read()[0].raw[(30 * W) * 3:(45 * W) * 3]
    before = status()
    p.keys(Keys.ARROW_UP)
    wait_state(p, (1, 0, 0), "Up")
    check(status() != before, "the status line did not change")
    p.keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
    wait_state(p, (4, 0, 0), "Down twice: 0, then round to 4")
    p.wheel(1)  # the driver first scrolls the canvas into view: from then on the page must stay
    wait_state(p, (0, 0, 0), "the wheel away: up, round to 0")
    scrolled = p.driver.execute_script("return window.scrollY")
    p.wheel(-1)
    wait_state(p, (4, 0, 0), "the wheel back")
    p.keys(Keys.ARROW_DOWN, Keys.ARROW_UP)
    wait_state(p, (4, 0, 0), "Down and Up")
    check(p.driver.execute_script("return window.scrollY") == scrolled, "the page scrolled")
    # The period last: once it is set the automatic change draws the mode.
    p.keys(Keys.ARROW_UP, held=(Keys.SHIFT,))
    wait_until(lambda: p.state()[1] == 10, 10, "Shift+Up did not set the period to 10: %s" % (p.state(),))
    p.keys(Keys.ARROW_DOWN, held=(Keys.ALT,))
    wait_until(lambda: p.state()[1] == 9, 10, "Alt+Down did not take the period to 9: %s" % (p.state(),))
    p.wheel(1, held=(Keys.ALT,))
    wait_until(lambda: p.state()[1] == 10, 10, "Alt and the wheel did not take the period to 10: %s" % (p.state(),))


def test_hint_at_the_edges(ctx):
    """The hint's box goes below the pointer, its left edge at the pointer's, and stays on the page
    at all four edges: moved left from the right edge, above the pointer at the bottom one. The
    page is lower than the canvas, and the pointer rests on the canvas near each of its edges."""
    p = ctx.page(size=(500, 300))
    hint = "return (function (h) { var r = h.getBoundingClientRect(); " \
           "return [getComputedStyle(h).display !== 'none' && h.style.visibility !== 'hidden', " \
           "Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height), " \
           "document.documentElement.clientWidth, document.documentElement.clientHeight]; })(document.getElementById('hint'))"
    c = p.driver.execute_script("var r = arguments[0].getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]",
                                p.canvas)
    vw, vh = p.driver.execute_script(hint)[5:7]
    left, top, right, bottom = int(c[0]) + 3, max(0, int(c[1])) + 3, min(vw, int(c[2])) - 3, min(vh, int(c[3])) - 3
    check(left > 12 and right + 3 >= vw - 60 and bottom + 3 == vh, "the canvas %s does not lie as the test needs in %dx%d"
          % (c, vw, vh))
    mx, my = (left + right) // 2, (top + bottom) // 2

    def move(x, y):
        action = ActionBuilder(p.driver)
        action.pointer_action.move_to_location(x, y)
        action.perform()

    for where, (x, y) in (("left", (left, my)), ("top", (mx, top)), ("right", (right, my)), ("bottom", (mx, bottom)),
                          ("bottom right", (right, bottom))):
        move(left - 10, my)  # off the canvas, in the page's margin: the pointer leaves, and comes back
        time.sleep(0.1)
        move(x, y)
        shown, hl, ht, w, h, vw, vh = wait_until(lambda: (lambda v: v if v[0] else None)(p.driver.execute_script(hint)),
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
    wait_until(lambda: seen.add(p.state()[0]) or len(seen) >= 3, 20, "the mode did not change by itself: %s" % seen)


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
    p.canvas.click()
    p.keys(Keys.ARROW_UP, Keys.ARROW_UP)
    wait_state(p, (2, 0, 0), "Up twice")
    p.driver.refresh()
    p.wait_running()
    wait_state(p, (2, 0, 0), "after the reload")
    text = p.driver.execute_script("return localStorage.getItem('veltany/option.ini')")
    check(text == "[FORM1]\ntime_sec=0\nmode=2\n", "the stored text is %r" % text)
    # The user's own lines stay, and the file's rules hold: a value kept where it was. The text
    # is put while no page of the program runs (its leaving saves what it shows).
    blank = os.path.join(ctx.args.out, "blank.html")
    open(blank, "w").write("<!doctype html><title>blank</title>")
    p.driver.get("file://" + blank)
    p.driver.execute_script("localStorage.setItem('veltany/option.ini', '; mine\\r\\n[form1]\\r\\nMODE = 3\\r\\n')")
    p.open()
    wait_state(p, (3, 0, 0), "after the user's own file")
    p.driver.refresh()
    p.wait_running()
    text = p.driver.execute_script("return localStorage.getItem('veltany/option.ini')")
    check(text == "; mine\r\n[form1]\r\nMODE =3\r\ntime_sec=0\r\n", "the stored text is %r" % text)


REFUSE = """
Storage.prototype.setItem = function () {
  throw new DOMException("Setting the value of 'option.ini' exceeded the quota.", "QuotaExceededError");
};
"""

HIDE = """
Object.defineProperty(document, "visibilityState", {configurable: true, get: function () { return "hidden"; }});
Object.defineProperty(document, "hidden", {configurable: true, get: function () { return true; }});
document.dispatchEvent(new Event("visibilitychange"));
"""


def test_storage_refused(ctx):
    """Local storage that refuses the save (full, or switched off): as the page goes out of sight,
    the program's own box says so, with both its choices, and the page runs on when it is answered."""
    p = ctx.page(before=REFUSE)
    p.canvas.click()
    p.keys(Keys.ARROW_UP)
    wait_state(p, (1, 0, 0), "Up")
    p.driver.execute_script(HIDE)
    box = p.driver.find_element(By.ID, "box")
    wait_until(lambda: box.is_displayed(), 10, "no box")
    message = p.driver.find_element(By.ID, "box-message").text
    check(message == "Unable to write to veltany/option.ini.", "the box says %r" % message)
    labels = [b.text for b in p.driver.find_elements(By.CSS_SELECTOR, "#box-buttons button")]
    check(labels == ["OK", "Close without saving"], "the box's buttons are %s" % labels)
    check(p.driver.execute_script("return document.activeElement.textContent") == "OK", "OK has not the focus")
    p.shot("storage-refused-box")
    ActionChains(p.driver).send_keys(Keys.ESCAPE).perform()
    wait_until(lambda: not box.is_displayed(), 5, "Escape did not answer the box")
    p.driver.execute_script("""
Object.defineProperty(document, "visibilityState", {configurable: true, get: function () { return "visible"; }});
Object.defineProperty(document, "hidden", {configurable: true, get: function () { return false; }});
document.dispatchEvent(new Event("visibilitychange"));""")
    first = p.read()[0].white_points(50)
    wait_until(lambda: p.read()[0].white_points(50) != first, 5, "the points do not move after the box")


def test_fullscreen(ctx):
    """#fullscreen fills the page: the picture magnified by the largest whole number that fits,
    centred on black, each point a crisp square; Escape gives the ordinary page back, and the
    button beside the canvas the full screen again."""
    p = ctx.page("#fullscreen&text=0", size=(1280, 1024))
    inner = p.driver.execute_script("return [innerWidth, innerHeight]")
    scale = min(inner[0] // W, inner[1] // H)
    check(scale == 2, "the page is %s: not the size this test expects" % inner)

    def magnified():
        shot = p.shot("fullscreen")
        x0, y0, w, h = blue_square(shot)
        check((w, h) == (W * scale, H * scale), "the picture is %dx%d, not %d times 401 x 411" % (w, h, scale))
        check(abs(x0 - (inner[0] - w) // 2) <= 1 and abs(y0 - (inner[1] - h) // 2) <= 1, "not centred: %d,%d" % (x0, y0))
        check(shot.at(x0 // 2, y0 + h // 2) == BLACK and shot.at(x0 + w // 2, (y0 + h + inner[1]) // 2) == BLACK,
              "not black around the picture")
        points = {((x - x0) // scale, (y - y0) // scale) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
                  if shot.at(x, y) == WHITE}
        check(len(points) >= 30, "only %d points" % len(points))
        for (px, py) in points:
            block = [shot.at(x0 + px * scale + dx, y0 + py * scale + dy) for dx in range(scale) for dy in range(scale)]
            check(all(c == WHITE for c in block), "the point at %d,%d is not a crisp %d-pixel square" % (px, py, scale))
        return True
    deadline = time.time() + 10
    while True:
        try:
            magnified()
            break
        except Failure:
            if time.time() > deadline:
                raise
            time.sleep(0.1)
    width = lambda: p.driver.execute_script("return arguments[0].getBoundingClientRect().width", p.canvas)
    p.canvas.send_keys(Keys.ESCAPE)
    wait_until(lambda: width() == W, 5, "Escape did not give the ordinary page back")
    # The button beside the canvas asks the browser for the screen (here its headless one), and the
    # picture fills that by the same rule.
    p.driver.find_element(By.ID, "full").click()

    def filled():
        shown, whole, iw, ih = p.driver.execute_script(
            "return [document.documentElement.classList.contains('fullscreen'), !!document.fullscreenElement,"
            " innerWidth, innerHeight]")
        return shown and whole and width() == W * min(iw // W, ih // H)
    wait_until(filled, 5, "the button did not fill the screen: the canvas is %s wide" % width())


def test_same_swarm_as_the_driver(ctx):
    """The page's swarm is the x86-64 driver's of the same seed to the byte: its dump is one of the
    driver's, frame for frame, and its canvas is the driver's picture of that frame (the text left out)."""
    seed = 20261225
    p = ctx.page("#seed=%d&text=0" % seed)
    wait_until(lambda: len(p.read()[0].white_points(50)) >= 30, 5, "no points")
    time.sleep(0.5)  # some frames in
    picture, dump = p.read()
    frames = 1500
    out = tempfile.mkdtemp(prefix="veltany-driver-")
    script = "seed %d\nstart\n" % seed + "frame\ndump\n" * frames
    dumps = subprocess.run([ctx.args.driver], input=script, capture_output=True, text=True, check=True,
                           timeout=120).stdout.split("state ")[1:]
    dumps = ["state " + d for d in dumps]
    check(dump in dumps, "the page's state is none of the driver's first %d frames:\n%s" % (frames, dump[:300]))
    frame = dumps.index(dump) + 1
    png = os.path.join(out, "frame.png")
    subprocess.run([ctx.args.driver], input="seed %d\nstart\n" % seed + "frame\n" * frame + "png %s\n" % png, text=True,
                   check=True, capture_output=True, timeout=120)
    expected = decoded(png)
    # The driver's picture has the two text lines, the page's none here: their boxes are left out.
    texts = lambda x, y: y < 48 and x < 260
    differ = [(x, y) for y in range(H) for x in range(W) if not texts(x, y) and picture.at(x, y) != expected.at(x, y)]
    check(not differ, "the canvas differs from the driver's frame %d at %d pixels, the first %s" % (frame, len(differ), differ[:5]))
    shutil.rmtree(out, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("test")
    parser.add_argument("--page", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    args.page = os.path.abspath(args.page)
    check(os.path.exists(args.driver), "no x86-64 driver at %s (scripts/build tests builds it)" % args.driver)
    ctx = Context(args)
    try:
        globals()["test_" + args.test](ctx)
        print("1 passed, 0 failed")
    except Failure as e:
        print("page test %s: %s (screenshots in %s)" % (args.test, e, args.out))
        print("0 passed, 1 failed")
        sys.exit(1)
    finally:
        ctx.close()


if __name__ == "__main__":
    main()
