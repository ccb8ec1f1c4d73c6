"""A small client of Firefox's own remote protocol, Marionette, for Debian's firefox-esr, which
comes without geckodriver: the browser started headless with a fresh profile, its Marionette
server on a free TCP port (the profile's marionette.port), and WebDriver's commands sent as
Marionette's length-prefixed JSON ("LENGTH:[0, id, name, parameters]", answered by
"LENGTH:[1, id, error, result]")."""
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"  # WebDriver's key for an element's reference


class MarionetteError(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Firefox:
    """One headless firefox-esr with a profile of its own, and one WebDriver session in it."""

    def __init__(self, width=800, height=700, prefs=None, binary="/usr/bin/firefox-esr", timeout=60):
        self.profile = tempfile.mkdtemp(prefix="veltany-firefox-")
        self.port = free_port()
        settings = {
            "marionette.port": self.port,
            # A fresh profile asks nothing and fetches nothing at its start.
            "browser.shell.checkDefaultBrowser": False,
            "browser.startup.homepage_override.mstone": "ignore",
            "browser.aboutwelcome.enabled": False,
            "datareporting.policy.dataSubmissionEnabled": False,
            "toolkit.telemetry.reportingpolicy.firstRun": False,
            "app.update.disabledForTesting": True,
            "browser.safebrowsing.update.enabled": False,
            "network.captive-portal-service.enabled": False,
            "network.connectivity-service.enabled": False,
            "extensions.update.enabled": False,
            "browser.newtabpage.enabled": False,
            "browser.startup.page": 0,
            # The page's pixels as they are: no smooth scrolling, no font smoothing of our canvas.
            "general.smoothScroll": False,
        }
        settings.update(prefs or {})
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in settings.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        env = dict(os.environ, MOZ_HEADLESS="1", MOZ_HEADLESS_WIDTH=str(width), MOZ_HEADLESS_HEIGHT=str(height))
        self.log = open(os.path.join(self.profile, "firefox.log"), "w")
        self.process = subprocess.Popen([binary, "--marionette", "--headless", "--no-remote", "-remote-allow-system-access", "--profile", self.profile,
                                         "about:blank"], stdout=self.log, stderr=subprocess.STDOUT, env=env)
        deadline = time.time() + timeout
        while True:
            try:
                self.socket = socket.create_connection(("127.0.0.1", self.port), timeout=timeout)
                break
            except OSError:
                if time.time() > deadline or self.process.poll() is not None:
                    self.close()
                    raise MarionetteError("firefox-esr's Marionette did not answer on port %d" % self.port)
                time.sleep(0.1)
        self.stream = self.socket.makefile("rb")
        self.next_id = 0
        hello = self._receive()
        if hello.get("marionetteProtocol") != 3:
            raise MarionetteError("not Marionette's protocol 3: %r" % hello)
        self.command("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {"acceptInsecureCerts": True}}})
        self.command("WebDriver:SetWindowRect", {"width": width, "height": height})

    def _receive(self):
        size = b""
        while True:
            c = self.stream.read(1)
            if not c:
                raise MarionetteError("firefox-esr closed Marionette's connection")
            if c == b":":
                break
            size += c
        return json.loads(self.stream.read(int(size)))

    def command(self, name, parameters=None):
        self.next_id += 1
        data = json.dumps([0, self.next_id, name, parameters or {}]).encode()
        self.socket.sendall(str(len(data)).encode() + b":" + data)
        while True:
            kind, answer_id, error, result = self._receive()
            if kind == 1 and answer_id == self.next_id:
                break
        if error:
            raise MarionetteError("%s: %s: %s" % (name, error.get("error"), error.get("message")))
        return result.get("value") if isinstance(result, dict) and "value" in result else result

    # What the tests use, named as WebDriver names it.
    def navigate(self, url):
        self.command("WebDriver:Navigate", {"url": url})

    def refresh(self):
        self.command("WebDriver:Refresh")

    def execute(self, script, *args):
        return self.command("WebDriver:ExecuteScript", {"script": script, "args": list(args)})

    def find(self, css):
        return self.command("WebDriver:FindElement", {"using": "css selector", "value": css})

    def perform(self, actions):
        self.command("WebDriver:PerformActions", {"actions": actions})
        self.command("WebDriver:ReleaseActions")

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.command("WebDriver:TakeScreenshot", {"full": False, "hash": False})))

    def set_window(self, width, height):
        self.command("WebDriver:SetWindowRect", {"width": width, "height": height})

    def chrome(self, script, *args):
        """A script in the browser's own (chrome) context: its preferences, for one."""
        self.command("Marionette:SetContext", {"value": "chrome"})
        try:
            return self.execute(script, *args)
        finally:
            self.command("Marionette:SetContext", {"value": "content"})

    def close(self):
        try:
            if getattr(self, "socket", None):
                try:
                    self.command("Marionette:Quit", {"flags": ["eForceQuit"]})
                except (MarionetteError, OSError):
                    pass
                self.socket.close()
        finally:
            # The profile is thrown away: a browser slow to quit is ended.
            try:
                self.process.wait(timeout=3)
            except subprocess.TimeoutExpired:
                self.process.terminate()
                try:
                    self.process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
            self.log.close()
            shutil.rmtree(self.profile, ignore_errors=True)
