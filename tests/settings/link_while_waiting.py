#!/usr/bin/env python3
"""Root saving in another user's folder while that user holds the file's lock: the user swaps
his file for his own link to a file of root's that has a second hard link (as a program in
/usr/bin may have), then lets go. Neither veltany-add-to-xscreensaver nor the driver's save (the
window's save code) may write through that link: each refuses, and root's file is as it was.
Nor may a link of the user's on the way to the file (his folder made a link to one of root's)
lead either there. Needs root (the other user is nobody); skipped otherwise.

usage: link_while_waiting.py VELTANY_ADD_TO_XSCREENSAVER VELTANY_TRACE
"""
import fcntl
import os
import shutil
import subprocess
import sys
import tempfile
import time

NOBODY = 65534
ROOTS = "root's own file\n"


def waits_on(pid, folder):
    """Whether the process has the folder open: it then waits for the lock we hold."""
    try:
        return any(os.readlink("/proc/%d/fd/%s" % (pid, fd)) == folder for fd in os.listdir("/proc/%d/fd" % pid))
    except OSError:
        return False


def attempt(name, command, file_name, stdin=None, hard_link=False):
    """hard_link: no swap; the user's file is a second name of root's file from the start (where
    the kernel lets a user make one: fs.protected_hardlinks=0)."""
    private = tempfile.mkdtemp(prefix="veltany-root-")  # root's, 0700
    target = os.path.join(private, "system-file")
    open(target, "w").write(ROOTS)
    os.chmod(target, 0o644)
    os.link(target, os.path.join(private, "second-name"))
    home = tempfile.mkdtemp(prefix="veltany-user-")
    os.chown(home, NOBODY, NOBODY)
    os.chmod(home, 0o755)
    rc = os.path.join(home, file_name)
    if hard_link:
        os.link(target, rc)
    else:
        open(rc, "w").write("[FORM1]\nmode=1\n" if file_name == "option.ini" else "programs:\n")
        os.chown(rc, NOBODY, NOBODY)
    # The file's lock, held as a save holds it: made by us alone, its flock ours.
    lock = rc + ".veltany-lock"
    held = os.open(lock, os.O_RDWR | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o600)
    os.fchown(held, NOBODY, NOBODY)
    fcntl.flock(held, fcntl.LOCK_EX)
    process = subprocess.Popen(command, env=dict(os.environ, HOME=home), stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if stdin is not None:
        process.stdin.write(stdin(rc).encode())
    process.stdin.close()
    while not waits_on(process.pid, home) and process.poll() is None:
        time.sleep(0.005)
    if not hard_link:  # the user's swap, while root waits: his own link in his own folder
        os.unlink(rc)
        os.symlink(target, rc)
        os.lchown(rc, NOBODY, NOBODY)
    os.unlink(lock)  # let go, as a save that ends removes its lock
    os.close(held)
    process.wait(timeout=60)
    out, err = process.stdout.read(), process.stderr.read()
    failures = []
    if open(target).read() != ROOTS:
        failures.append("%s: root's file was written: %r" % (name, open(target).read()))
    if process.returncode == 0:
        failures.append("%s: status 0, said %r" % (name, out.decode(errors="replace")))
    if b"link" not in err:  # the symbolic one, or the hard one
        failures.append("%s: the refusal does not say why: %r" % (name, err.decode(errors="replace")))
    leftover = sorted(set(os.listdir(home)) - {file_name})
    if leftover:
        failures.append("%s: left beside the file: %s" % (name, leftover))
    shutil.rmtree(private)
    shutil.rmtree(home)
    return failures


def through_a_folder_link(name, command, file_name, stdin=None):
    """The user's folder on the way to the file is his link to a folder of root's."""
    private = tempfile.mkdtemp(prefix="veltany-root-")
    target = os.path.join(private, file_name)
    open(target, "w").write(ROOTS)
    os.chmod(target, 0o644)
    home = tempfile.mkdtemp(prefix="veltany-user-")
    os.chown(home, NOBODY, NOBODY)
    os.chmod(home, 0o755)
    link = os.path.join(home, "cfg")
    os.symlink(private, link)
    os.lchown(link, NOBODY, NOBODY)
    rc = os.path.join(link, file_name)
    out = subprocess.run(command, env=dict(os.environ, HOME=link), input=(stdin(rc) if stdin else "").encode(),
                         capture_output=True, timeout=60)
    failures = []
    if open(target).read() != ROOTS or sorted(os.listdir(private)) != [file_name]:
        failures.append("%s: root's folder was written: %s" % (name, sorted(os.listdir(private))))
    if out.returncode == 0 or b"link of another user's" not in out.stderr:
        failures.append("%s: status %d, said %r" % (name, out.returncode, out.stderr.decode(errors="replace")))
    shutil.rmtree(private)
    shutil.rmtree(home)
    return failures


def main():
    if os.geteuid() != 0:
        print("skipped: needs root, to be root saving in another user's folder")
        sys.exit(77)
    add, trace = sys.argv[1], sys.argv[2]
    failures = attempt("veltany-add-to-xscreensaver", [add], ".xscreensaver")
    failures += attempt("the driver's save", [trace], "option.ini", lambda rc: "save %s\n" % rc)
    failures += attempt("a hard link, veltany-add-to-xscreensaver", [add], ".xscreensaver", hard_link=True)
    failures += attempt("a hard link, the driver's save", [trace], "option.ini", lambda rc: "save %s\n" % rc,
                        hard_link=True)
    failures += through_a_folder_link("a folder link, veltany-add-to-xscreensaver", [add], ".xscreensaver")
    failures += through_a_folder_link("a folder link, the driver's save", [trace], "option.ini",
                                      lambda rc: "save %s\n" % rc)
    for f in failures:
        print("FAIL: %s" % f)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    sys.exit(1 if failures else 0)


main()
