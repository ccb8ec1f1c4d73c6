"""Runs the real program in a real X server (Xvfb) and looks at it as a user would."""
import atexit
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

CAPTION = "Вельтаны 1.0 - сменить режим ↑↓ (мышь)±Sh,Alt"
CAPTION_PATTERN = " 1[.]0 - "
BLUE = (0, 0, 255)
WHITE = (255, 255, 255)
HINT_BACK = (0xFF, 0xFF, 0xE1)


def own_temporary_folder():
    """Every folder this test makes lies in one of its own, removed at its end with all in it
    (the program's copies too), wherever TMPDIR points; open to every user, as /tmp is, for the
    programs a test runs as another."""
    folder = tempfile.mkdtemp(prefix="veltany-test-")
    os.chmod(folder, 0o1777)
    atexit.register(shutil.rmtree, folder, True)
    tempfile.tempdir = folder


own_temporary_folder()


def own_home():
    """Gives this test, and every program it starts, a home of its own (removed at its end), so
    that nothing they keep (openbox's log, a browser's profile, Wine's menus) reaches the user's:
    HOME, and the XDG folders left to their places under it. A test that wants another home
    passes its own."""
    home = tempfile.mkdtemp(prefix="veltany-home-")
    atexit.register(shutil.rmtree, home, True)
    os.environ["HOME"] = home
    for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"):
        os.environ.pop(name, None)


own_home()


def preloadable(library):
    """The library as LD_PRELOAD can name it: the loader splits that list at spaces and colons, so
    one whose path holds either (a clone in "~/with space") is named by a link in a folder that
    holds neither, which every user may read."""
    if not re.search(r"[ :]", library):
        return library
    folder = tempfile.mkdtemp(prefix="veltany-preload-", dir="/tmp")
    atexit.register(shutil.rmtree, folder, True)
    os.chmod(folder, 0o755)
    link = os.path.join(folder, "preload.so")
    os.symlink(os.path.abspath(library), link)
    return link


# Who runs the program where a test needs someone unprivileged: as root, nobody; as an ordinary
# user, that user, whom permissions already bind.
UNPRIVILEGED = "nobody" if os.geteuid() == 0 else None
AS_UNPRIVILEGED = ["setpriv", "--reuid", "nobody", "--regid", "nogroup", "--clear-groups"] if UNPRIVILEGED else []


def give(*paths):
    """Makes what the test prepared the unprivileged user's."""
    if UNPRIVILEGED:
        for path in paths:
            shutil.chown(path, "nobody", "nogroup")


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Display:
    """A private Xvfb, so tests can run side by side."""

    def __init__(self, screen="1024x768x24"):
        r, w = os.pipe()
        # -noreset: an X server resets when its last client leaves and drops every connection
        # still being set up, so a short-lived client (xdotool, xscreensaver-command) that leaves
        # while a program is connecting would make that program's XOpenDisplay fail.
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", screen, "-nolisten", "tcp",
                                      "-noreset"],
                                     pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                raise Failure("Xvfb did not start")
            number += chunk
        os.close(r)
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)

    def run(self, *args, check_rc=True):
        out = subprocess.run(list(args), env=self.env, capture_output=True, text=True, timeout=30)
        if check_rc and out.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), out.stderr))
        return out.stdout

    def close(self):
        self.proc.terminate()
        self.proc.wait()


class Program:
    """One copy of the program in a folder of its own, since its settings live beside it."""

    def __init__(self, display, binary, folder=None, user=None, settings=None, env=None, args=(), window=True,
                 prefix=()):
        """prefix: a command the program runs under (prlimit, to set a limit)."""
        self.display = display
        self.folder = folder or tempfile.mkdtemp(prefix="veltany-")
        self.binary = os.path.join(self.folder, "veltany")
        if not os.path.exists(self.binary):
            shutil.copy(binary, self.binary)
        if settings is not None:
            with open(os.path.join(self.folder, "option.ini"), "w", newline="") as f:
                f.write(settings)
        command = list(prefix) + [self.binary] + list(args)
        if user:
            command = ["setpriv", "--reuid", user, "--regid", "nogroup", "--clear-groups"] + command
        self.env = dict(display.env, **(env or {}))
        self.proc = subprocess.Popen(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if not window:  # drawing into a window of someone else's
            self.window = None
            return
        try:
            self.window = self.find_window(CAPTION_PATTERN)
        except Failure as missing:
            raise Failure("%s\nits threads:\n%s\nits standard error:\n%s" % (missing, self.backtrace(), self.stderr_so_far()))

    def backtrace(self):
        if self.proc.poll() is not None:
            return "(it has ended)"
        try:
            out = subprocess.run(["gdb", "-p", str(self.proc.pid), "-batch", "-ex", "thread apply all bt"],
                                 capture_output=True, text=True, timeout=60).stdout
        except OSError:  # an installed package's test machine need not have gdb
            return "(no gdb to show them)"
        return out[-4000:]

    def stderr_so_far(self):
        """What the program wrote on standard error; it is stopped first if still running."""
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        return self.proc.stderr.read().decode(errors="replace")

    def find_window(self, pattern, timeout=20, own=True):
        """The first window (of this program, when own) whose name matches the regular expression."""
        deadline = time.time() + timeout
        mine = ["--all", "--onlyvisible", "--pid", str(self.proc.pid)] if own else []
        while time.time() < deadline:
            if own:
                ids = self.display.run("xdotool", "search", *mine, "--name", pattern, check_rc=False).split()
            else:  # xdotool cannot read every kind of window name: list them all instead
                tree = self.display.run("xwininfo", "-root", "-tree")
                ids = [m.group(1) for m in re.finditer(r'^\s*(0x[0-9a-f]+) "([^"]*)"', tree, re.M)
                       if re.search(pattern, m.group(2))]
            if ids:
                return ids[0]
            if self.proc.poll() is not None:
                raise Failure("the program exited with status %d: %s" % (self.proc.returncode, self.proc.stderr.read().decode()))
            time.sleep(0.05)
        raise Failure("no window named %r; the display holds:\n%s" % (pattern, self.display.run("xwininfo", "-root", "-tree")))

    def errors(self):
        """What the program wrote on standard error."""
        return self.proc.stderr.read().decode(errors="replace")

    def settings(self):
        path = os.path.join(self.folder, "option.ini")
        return open(path, newline="").read() if os.path.exists(path) else None

    def geometry(self, window=None):
        info = self.display.run("xwininfo", "-id", window or self.window)
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
        return get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height")

    def shot(self, path=None, window=None):
        """The window's pixels as rows of (r, g, b); also saved as a PNG when a path is given."""
        window = window or self.window
        _, _, w, h = self.geometry(window)
        raw = subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"], env=self.display.env,
                             capture_output=True, timeout=30).stdout
        check(len(raw) == w * h * 3, "screenshot of %d bytes for %dx%d" % (len(raw), w, h))
        if path:
            subprocess.run(["import", "-window", window, path], env=self.display.env, timeout=30)
        return Picture(w, h, raw)

    def key(self, *keys):
        self.display.run("xdotool", "key", "--window", self.window, *keys)

    def stop(self, sig=signal.SIGTERM):
        if self.proc.poll() is None:
            self.proc.send_signal(sig)
        try:
            return self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure("the program did not stop on signal %d" % sig)


class Picture:
    def __init__(self, w, h, raw):
        self.w, self.h, self.raw = w, h, raw

    def at(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.raw[i:i + 3])

    def count(self, colour, x0=0, y0=0, x1=None, y1=None):
        x1 = self.w if x1 is None else x1
        y1 = self.h if y1 is None else y1
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if self.at(x, y) == colour)

    def mask(self, x0, y0, x1, y1, test):
        return {(x - x0, y - y0) for y in range(y0, y1) for x in range(x0, x1) if test(self.at(x, y))}

    def white_points(self, y0):
        """Lone white pixels below the text lines: the swarm."""
        points = set()
        for y in range(y0, min(self.h, 411)):
            for x in range(0, min(self.w, 401)):
                if self.at(x, y) == WHITE:
                    points.add((x, y))
        return points


def bright(rgb):
    return rgb[0] > 128 and rgb[1] > 128


def eventually(attempt, timeout):
    """What attempt returns once its checks pass; its last failure when they never do in time."""
    deadline = time.time() + timeout
    while True:
        try:
            return attempt()
        except Failure:
            if time.time() >= deadline:
                raise
        time.sleep(0.05)


def wait_until(predicate, timeout, message):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if predicate():
            return
        time.sleep(0.05)
    raise Failure(message)
