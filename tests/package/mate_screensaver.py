#!/usr/bin/env python3
"""The installed theme under Debian's mate-screensaver: chosen with gsettings, activated under a
session bus, the swarm drawn magnified on the blanked screen, and the hack gone once the
screensaver is deactivated.

usage: mate_screensaver.py
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from harness import BLUE, WHITE, Display, Failure, Picture, check, wait_until  # noqa: E402


def hacks():
    """Running copies of the installed hack."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmd = open("/proc/%s/cmdline" % pid, "rb").read().split(b"\0")
        except OSError:
            continue
        if cmd[0] == b"/usr/libexec/xscreensaver/veltany":
            found.append(int(pid))
    return found


def main():
    display = Display("1280x1024x24")
    home = tempfile.mkdtemp(prefix="veltany-mate-")
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    env = dict(display.env, HOME=home, DBUS_SESSION_BUS_ADDRESS=bus.stdout.readline().strip(),
               GSETTINGS_BACKEND="keyfile", XDG_CURRENT_DESKTOP="MATE")
    env.pop("XDG_CONFIG_HOME", None)
    run = lambda *a: subprocess.run(list(a), env=env, capture_output=True, text=True, timeout=20)
    saver = None
    try:
        for key, value in (("themes", "['screensavers-veltany']"), ("mode", "single")):
            check(run("gsettings", "set", "org.mate.screensaver", key, value).returncode == 0, "gsettings set %s" % key)
        saver = subprocess.Popen(["mate-screensaver", "--no-daemon"], env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        wait_until(lambda: run("mate-screensaver-command", "--query").returncode == 0, 10, "mate-screensaver did not start")
        check(run("mate-screensaver-command", "--activate").returncode == 0, "--activate failed")
        shot = []

        def swarm_shown():
            raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=env,
                                 capture_output=True, timeout=30).stdout
            shot[:] = [Picture(1280, 1024, raw)]
            pic = shot[0]
            blue = pic.count(BLUE, 239, 101, 1041, 923)  # 2x the surface, centred
            return blue > 0.95 * 802 * 822 and pic.count(WHITE, 239, 221, 1041, 923) >= 30 * 4
        wait_until(swarm_shown, 10, "the blanked screen does not show the swarm twice its size")
        subprocess.run(["import", "-window", "root", os.path.join(home, "mate.png")], env=env, timeout=30)
        check(hacks(), "no hack is running")
        check(run("mate-screensaver-command", "--deactivate").returncode == 0, "--deactivate failed")
        wait_until(lambda: not hacks(), 5, "the hack outlived the screensaver")
        print("mate-screensaver: the theme ran Veltany and ended it")
    finally:
        if saver:
            saver.terminate()
            saver.wait(timeout=10)
        bus.terminate()
        bus.wait(timeout=10)
        display.close()
        shutil.rmtree(home, ignore_errors=True)


try:
    main()
except Failure as e:
    print("mate-screensaver: %s" % e)
    sys.exit(1)
