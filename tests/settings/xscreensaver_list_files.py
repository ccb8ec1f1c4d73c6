#!/usr/bin/env python3
"""veltany-add-to-xscreensaver holds the user's ~/.xscreensaver to the program's own saving
rules: what it may not read whole, or may not write, it leaves as it was and says so with a
non-zero status; what it changes keeps its owner, mode, hard links and attributes. Cases that
need another user run as root, and say so when skipped.

usage: xscreensaver_list_files.py VELTANY_ADD_TO_XSCREENSAVER CHANGE_MEANWHILE_PRELOAD
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from harness import preloadable  # noqa: E402  the window tests' own

MINE = "# mine\nprograms:\t\\\n  maze --root \\n\n"
ROOT = os.geteuid() == 0
NOBODY = 65534
failures, skipped = [], []


def home():
    folder = tempfile.mkdtemp(prefix="veltany-list-home-")
    os.chmod(folder, 0o755)
    return folder


def run(command, folder, as_nobody=False, args=(), **extra):
    prefix = ["setpriv", "--reuid", "nobody", "--regid", "nogroup", "--clear-groups"] if as_nobody else []
    return subprocess.run(prefix + [command] + list(args), env=dict(os.environ, HOME=folder, **extra), capture_output=True,
                          text=True, timeout=30)


def expect(condition, what):
    if not condition:
        failures.append(what)


def refused(command, name, prepare, as_nobody=False):
    """The command ends non-zero, says why, and the file (or what stands at its name) is as it was."""
    folder = home()
    rc = os.path.join(folder, ".xscreensaver")
    prepare(rc, folder)
    before = os.lstat(rc)
    readable = stat.S_ISREG(before.st_mode) and not as_nobody and os.access(rc, os.R_OK)
    content = open(rc, "rb").read() if readable else None
    out = run(command, folder, as_nobody)
    expect(out.returncode != 0, "%s: status %d, said %r" % (name, out.returncode, out.stdout))
    expect("nothing changed" in out.stderr, "%s: said %r" % (name, out.stderr))
    after = os.lstat(rc)
    expect((after.st_ino, after.st_mode, after.st_size, after.st_mtime_ns) ==
           (before.st_ino, before.st_mode, before.st_size, before.st_mtime_ns), "%s: what is at the name changed" % name)
    if content is not None:
        expect(open(rc, "rb").read() == content, "%s: the file's bytes changed" % name)
    expect(sorted(os.listdir(folder)) == [".xscreensaver"], "%s: left beside it: %s" % (name, os.listdir(folder)))
    shutil.rmtree(folder, ignore_errors=True)


def main():
    command = sys.argv[1]

    def write(mode):
        def prepare(rc, folder):
            open(rc, "w").write(MINE)
            os.chmod(rc, mode)
            if ROOT:
                os.chown(folder, NOBODY, -1)
                os.chown(rc, NOBODY, -1)
        return prepare
    # The user's own file that the user may not read: nothing replaced (it was emptied before).
    if ROOT:
        refused(command, "a file of mode 000", write(0o000), as_nobody=True)
        refused(command, "a file of mode 200", write(0o200), as_nobody=True)
    else:
        refused(command, "a file of mode 000", lambda rc, folder: (open(rc, "w").write(MINE), os.chmod(rc, 0o000)))
    refused(command, "a read-only file", lambda rc, folder: (open(rc, "w").write(MINE), os.chmod(rc, 0o444)))
    refused(command, "a folder", lambda rc, folder: os.mkdir(rc))
    refused(command, "a FIFO", lambda rc, folder: os.mkfifo(rc))
    refused(command, "a dangling link", lambda rc, folder: os.symlink(os.path.join(folder, "gone"), rc))
    if ROOT:
        # Another user's link to a file of root's: never followed.
        secret = tempfile.mkstemp(prefix="veltany-root-")[1]
        open(secret, "w").write("root's\n")
        os.chmod(secret, 0o600)

        def planted(rc, folder):
            os.symlink(secret, rc)
            os.lchown(rc, NOBODY, NOBODY)
        refused(command, "another user's link", planted)
        expect(open(secret).read() == "root's\n", "another user's link: root's file changed")
        os.unlink(secret)
    else:
        skipped.append("another user's link (needs root to plant it)")

    # What it changes keeps its owner, mode, hard links and attributes, and lists Veltany last.
    folder = home()
    rc = os.path.join(folder, ".xscreensaver")
    open(rc, "w").write(MINE)
    os.chmod(rc, 0o640)
    twin = os.path.join(folder, "twin")
    os.link(rc, twin)
    try:
        os.setxattr(rc, "user.note", b"mine")
        xattr = True
    except OSError:
        xattr = False  # a file system without user attributes (tmpfs)
        skipped.append("the attribute (the temporary folder keeps no user attributes)")
    if ROOT:
        os.chown(rc, NOBODY, NOBODY)
    before = os.stat(rc)
    out = run(command, folder)
    expect(out.returncode == 0 and "-select 2" in out.stdout, "a plain file: status %d, said %r %r"
           % (out.returncode, out.stdout, out.stderr))
    after = os.stat(rc)
    expect(open(rc).read() == MINE.replace(" \\n\n", " \\n\\\n") + '  "Veltany"  veltany --root  \\n\n',
           "a plain file became %r" % open(rc).read())
    expect((after.st_uid, after.st_gid, stat.S_IMODE(after.st_mode)) == (before.st_uid, before.st_gid, 0o640),
           "owner, group or mode changed: %o %d:%d" % (after.st_mode, after.st_uid, after.st_gid))
    expect(os.path.samefile(rc, twin), "the hard link was broken")
    if xattr:
        try:
            kept = os.getxattr(rc, "user.note") == b"mine"
        except OSError:
            kept = False
        expect(kept, "the attribute was dropped")
    again = run(command, folder)
    expect(again.returncode == 0 and "already" in again.stdout and os.stat(rc).st_mtime_ns == after.st_mtime_ns,
           "the second run: %r" % again.stdout)
    # --remove gives the file back as it was, byte for byte, by the same rules; again, it changes nothing.
    out = run(command, folder, args=["--remove"])
    removed = os.stat(rc)
    expect(out.returncode == 0 and "no longer" in out.stdout and open(rc).read() == MINE,
           "--remove: status %d, said %r %r, left %r" % (out.returncode, out.stdout, out.stderr, open(rc).read()))
    expect((removed.st_uid, removed.st_gid, stat.S_IMODE(removed.st_mode)) == (before.st_uid, before.st_gid, 0o640)
           and os.path.samefile(rc, twin), "--remove: owner, group, mode or hard link changed")
    out = run(command, folder, args=["--remove"])
    expect(out.returncode == 0 and "not in the list" in out.stdout and os.stat(rc).st_mtime_ns == removed.st_mtime_ns,
           "--remove again: status %d, said %r" % (out.returncode, out.stdout))
    shutil.rmtree(folder, ignore_errors=True)
    # Without a ~/.xscreensaver there is nothing to take out, and no file is made.
    folder = home()
    out = run(command, folder, args=["--remove"])
    expect(out.returncode == 0 and os.listdir(folder) == [], "--remove without a file: status %d, made %s"
           % (out.returncode, os.listdir(folder)))
    shutil.rmtree(folder, ignore_errors=True)
    # A read-only file that lists Veltany: refused, as it was.
    folder = home()
    rc = os.path.join(folder, ".xscreensaver")
    listed = MINE.replace(" \\n\n", " \\n\\\n") + '  "Veltany"  veltany --root  \\n\n'
    open(rc, "w").write(listed)
    os.chmod(rc, 0o444)
    out = run(command, folder, args=["--remove"])
    expect(out.returncode == 1 and "nothing changed" in out.stderr and open(rc).read() == listed,
           "--remove of a read-only file: status %d, said %r" % (out.returncode, out.stderr))
    shutil.rmtree(folder, ignore_errors=True)

    # Another program changes the file just before the new one goes in: its change stays, and
    # Veltany is added to it, read again.
    theirs = "# theirs\nprograms:\t\\\n  maze --root \\n\\\n  xmatrix --root \\n\n"
    for name, how in (("renamed in", "rename"), ("written in place", "append")):
        folder = home()
        rc = os.path.join(folder, ".xscreensaver")
        open(rc, "w").write(MINE)
        if how == "rename":
            other = os.path.join(folder, "theirs")
            open(other, "w").write(theirs)
            out = run(command, folder, LD_PRELOAD=preloadable(sys.argv[2]), INJECT_RENAME_IN=other)
            expected = theirs
        else:
            out = run(command, folder, LD_PRELOAD=preloadable(sys.argv[2]), INJECT_APPEND="# appended\n")
            expected = MINE + "# appended\n"
        now = open(rc).read()
        expect(out.returncode == 0 and "-select %d" % (3 if how == "rename" else 2) in out.stdout,
               "a change %s meanwhile: status %d, said %r %r" % (name, out.returncode, out.stdout, out.stderr))
        expect(now.startswith(expected.split("programs:")[0]) and ("xmatrix" in now) == (how == "rename") and
               ("# appended" in now) == (how == "append") and now.count("veltany --root") == 1,
               "a change %s meanwhile was lost: %r" % (name, now))
        expect(sorted(os.listdir(folder)) == [".xscreensaver"], "%s: left beside it: %s" % (name, os.listdir(folder)))
        shutil.rmtree(folder, ignore_errors=True)

    for reason in skipped:
        print("skipped: %s" % reason)
    for f in failures:
        print("FAIL: %s" % f)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    sys.exit(1 if failures else 0)


main()
