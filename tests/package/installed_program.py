#!/usr/bin/env python3
"""The installed program as a user meets it, under Xvfb: /usr/bin/veltany started by an
unprivileged user with a home of their own shows its window; Up changes the status line; the
window is closed, and the settings are in that user's ~/.config/veltany/option.ini, with no error
box on the way. Then the hack, as XScreenSaver finds it, draws into a window of someone else's.

usage: installed_program.py CLOSER HOST_WINDOW
"""
import argparse
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from harness import BLUE, WHITE, Failure, Program, check, wait_until  # noqa: E402
from window_tests import Context, wait_status  # noqa: E402

USER = "nobody"


def the_window(ctx, home, closer):
    p = ctx.launch(folder="/usr/bin", user=USER)
    wait_status(ctx, p, 0, 0, 0, "installed-start")
    p.key("Up")
    wait_status(ctx, p, 1, 0, 0, "installed-up")
    subprocess.run([closer, p.window], env=ctx.display.env, check=True)
    rc = p.proc.wait(timeout=10)
    check(rc == 0, "closing ended with status %d: %s" % (rc, p.proc.stderr.read().decode()))
    check(not ctx.display.run("xdotool", "search", "--name", "^Veltany$", check_rc=False).strip(), "an error box came up")
    path = os.path.join(home, ".config", "veltany", "option.ini")
    check(os.path.exists(path), "no settings at %s" % path)
    content = open(path).read()
    check(content == "[FORM1]\ntime_sec=0\nmode=1\n", "the settings read %r" % content)
    check(os.stat(path).st_uid == pwd.getpwnam(USER).pw_uid, "the settings are not the user's")
    check(not os.path.exists("/usr/bin/option.ini"), "a file was written beside the installed program")


def the_hack(ctx, host_window):
    host = subprocess.Popen([host_window, "640", "480"], env=ctx.display.env, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True)
    host_id = host.stdout.readline().strip()
    try:
        hack = Program(ctx.display, "/usr/libexec/xscreensaver/veltany", folder="/usr/libexec/xscreensaver",
                       user=USER, args=["--window-id", host_id], window=False)
        ctx.programs.append(hack)
        shot = []

        def swarm_drawn():
            shot[:] = [hack.shot(window=host_id)]
            return shot[0].count(BLUE) > 640 * 480 // 2 and shot[0].count(WHITE) > 20
        wait_until(swarm_drawn, 20, "the hack drew no swarm into the host window")
        hack.shot(os.path.join(ctx.args.out, "installed-hack.png"), window=host_id)
        host.stdin.write("destroy\n")
        host.stdin.flush()
        rc = hack.proc.wait(timeout=10)
        check(rc == 0, "the end of the host window ended the hack with status %d" % rc)
    finally:
        host.stdin.close()
        host.wait(timeout=10)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("closer")
    ap.add_argument("host_window")
    ap.add_argument("--out", default=None, help="where the screenshots go")
    a = ap.parse_args()
    out = a.out or tempfile.mkdtemp(prefix="veltany-installed-")
    home = tempfile.mkdtemp(prefix="veltany-home-")
    shutil.chown(home, USER, "nogroup")
    ctx = Context(argparse.Namespace(app="/usr/bin/veltany", trace="/usr/bin/veltany-trace", out=out))
    ctx.display.env.update(HOME=home)
    ctx.display.env.pop("XDG_CONFIG_HOME", None)
    try:
        the_window(ctx, home, a.closer)
        the_hack(ctx, a.host_window)
        print("installed program: window, key, settings in ~/.config, hack in a host window")
    finally:
        ctx.close()
        shutil.rmtree(home, ignore_errors=True)


try:
    main()
except Failure as e:
    print("installed program: %s" % e)
    sys.exit(1)
