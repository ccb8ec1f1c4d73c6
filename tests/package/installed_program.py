#!/usr/bin/env python3
"""The installed program as a user meets it: /usr/bin/veltany started under Xvfb by an
unprivileged user with a home of their own; a key changes the mode, the window is closed, and
the settings are in that user's ~/.config/veltany/option.ini, with no error box on the way.

usage: installed_program.py CLOSER
"""
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from harness import Display, Failure, Program, check  # noqa: E402


def main():
    closer = sys.argv[1]
    home = tempfile.mkdtemp(prefix="veltany-home-")
    shutil.chown(home, "nobody", "nogroup")
    display = Display()
    display.env.update(HOME=home)
    display.env.pop("XDG_CONFIG_HOME", None)
    try:
        p = Program(display, "/usr/bin/veltany", folder="/usr/bin", user="nobody")
        p.key("Up")  # handled before the close that follows it
        subprocess.run([closer, p.window], env=display.env, check=True)
        rc = p.proc.wait(timeout=10)
        check(rc == 0, "closing ended with status %d: %s" % (rc, p.proc.stderr.read().decode()))
        check(not display.run("xdotool", "search", "--name", "^Veltany$", check_rc=False).strip(), "an error box came up")
        path = os.path.join(home, ".config", "veltany", "option.ini")
        check(os.path.exists(path), "no settings at %s" % path)
        content = open(path).read()
        check(content == "[FORM1]\ntime_sec=0\nmode=1\n", "the settings read %r" % content)
        check(os.stat(path).st_uid == pwd.getpwnam("nobody").pw_uid, "the settings are not the user's")
        check(not os.path.exists("/usr/bin/option.ini"), "a file was written beside the installed program")
        print("installed program: settings kept in %s" % path)
    finally:
        display.close()
        shutil.rmtree(home, ignore_errors=True)


try:
    main()
except Failure as e:
    print("installed program: %s" % e)
    sys.exit(1)
