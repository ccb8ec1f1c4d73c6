#!/usr/bin/env python3
"""A save's lock: option.ini.veltany-lock, made by the save alone and holding its new file,
flocked by its holder. A lock held by a live save is waited for, then reported, and the
holder's file is left to it; a lock that is let go while the driver waits is taken in turn; the
lock of a save that was killed is broken and the save goes on; a file of that name that is not
a lock of ours (a folder, a link, another user's file) is never removed, and the save says why at once.

usage: held_lock.py VELTANY_TRACE
"""
import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile

OLD = "; mine\n[FORM1]\ntime_sec=0\nmode=0\n"
HOLDERS = "; the holder's\n[FORM1]\ntime_sec=5\nmode=1\n[Other]\nkeep=yes\n"
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def take(lock):
    """The lock as a save takes it; the holder's new file written into it."""
    fd = os.open(lock, os.O_RDWR | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o600)
    fcntl.flock(fd, fcntl.LOCK_EX)
    os.write(fd, HOLDERS.encode())
    return fd


def save(trace, path):
    return subprocess.Popen([trace], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True)


def ask(proc, path):
    out, err = proc.communicate("set time 7\nset rm 2\nsave %s\n" % path, timeout=120)
    return proc.returncode, err


def waits(proc, folder):
    """Whether the driver has the folder open: it is then at the lock (or past it)."""
    try:
        return any(os.readlink("/proc/%d/fd/%s" % (proc.pid, fd)) == folder for fd in os.listdir("/proc/%d/fd" % proc.pid))
    except OSError:
        return False


def case(name, setup, trace):
    folder = tempfile.mkdtemp(prefix="veltany-lock-")
    path = os.path.join(folder, "option.ini")
    lock = path + ".veltany-lock"
    with open(path, "w") as f:
        f.write(OLD)
    try:
        setup(name, trace, path, lock, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def held_throughout(name, trace, path, lock, folder):
    fd = take(lock)
    rc, err = ask(save(trace, path), path)
    check(rc != 0 and "Unable to write to %s" % path in err and "another save holds its lock, %s" % lock in err,
          "%s: status %d, said %r" % (name, rc, err))
    check(open(path).read() == OLD, "%s: the file was written under another's lock: %r" % (name, open(path).read()))
    check(os.path.exists(lock) and open(lock).read() == HOLDERS, "%s: the holder's new file was touched" % name)
    os.rename(lock, path)  # the holder's save ends as it would have
    os.close(fd)
    check(open(path).read() == HOLDERS, "%s: the holder's save was lost" % name)
    check(sorted(os.listdir(folder)) == ["option.ini"], "%s: left behind: %s" % (name, sorted(os.listdir(folder))))


def let_go_meanwhile(name, trace, path, lock, folder):
    fd = take(lock)
    proc = save(trace, path)
    proc.stdin.write("set time 7\nset rm 2\nsave %s\n" % path)
    proc.stdin.flush()
    while not waits(proc, folder) and proc.poll() is None:
        pass
    os.rename(lock, path)
    os.close(fd)
    proc.stdin.close()
    rc = proc.wait(timeout=120)
    err = proc.stderr.read()
    want = "; the holder's\n[FORM1]\ntime_sec=7\nmode=2\n[Other]\nkeep=yes\n"
    check(rc == 0 and not err, "%s: status %d, said %r" % (name, rc, err))
    check(open(path).read() == want, "%s: the holder's lines were not kept: %r" % (name, open(path).read()))
    check(sorted(os.listdir(folder)) == ["option.ini"], "%s: left behind: %s" % (name, sorted(os.listdir(folder))))


def killed_holder(name, trace, path, lock, folder):
    holder = subprocess.Popen([sys.executable, "-c", "import fcntl, os, time\n"
                               "fd = os.open(%r, os.O_RDWR | os.O_CREAT | os.O_EXCL, 0o600)\n"
                               "fcntl.flock(fd, fcntl.LOCK_EX)\nos.write(fd, b'half a save')\nprint('held', flush=True)\n"
                               "time.sleep(600)\n" % lock], stdout=subprocess.PIPE, text=True)
    check(holder.stdout.readline() == "held\n", "%s: the holder did not take the lock" % name)
    holder.send_signal(signal.SIGKILL)
    holder.wait()
    rc, err = ask(save(trace, path), path)
    check(rc == 0 and not err, "%s: status %d, said %r" % (name, rc, err))
    check(open(path).read() == "; mine\n[FORM1]\ntime_sec=7\nmode=2\n", "%s: saved %r" % (name, open(path).read()))
    check(sorted(os.listdir(folder)) == ["option.ini"], "%s: left behind: %s" % (name, sorted(os.listdir(folder))))


# The system's numbers for the calls a wait sleeps in (nanosleep, clock_nanosleep).
SLEEPS = {"x86_64": {"35", "230"}, "aarch64": {"101", "115"}}.get(os.uname().machine, set())


def sleeps(proc):
    """Whether the process is asleep in a timed wait now (the call it is in, from /proc)."""
    try:
        with open("/proc/%d/syscall" % proc.pid) as f:
            return f.read().split(" ", 1)[0] in SLEEPS
    except OSError:
        return False


def in_the_way(make):
    def run(name, trace, path, lock, folder):
        make(lock)
        before = os.lstat(lock)
        proc = save(trace, path)
        proc.stdin.write("set time 7\nset rm 2\nsave %s\n" % path)
        proc.stdin.close()
        # Nothing of ours will take it away, so the save says so at once: it never waits.
        slept = False
        while proc.poll() is None:
            slept = slept or sleeps(proc)
        rc, err = proc.returncode, proc.stderr.read()
        check(rc != 0 and "%s is in the way of its lock, and not ours to remove" % lock in err,
              "%s: status %d, said %r" % (name, rc, err))
        check(not slept, "%s: the save waited for what no save will take away" % name)
        check(open(path).read() == OLD, "%s: the file was written" % name)
        after = os.lstat(lock) if os.path.lexists(lock) else None
        check(after is not None and (after.st_ino, after.st_mode) == (before.st_ino, before.st_mode),
              "%s: what stood in the way was removed" % name)
    return run


def others_file(lock):
    open(lock, "w").write("another user's\n")
    os.chown(lock, 65534, 65534)


def main():
    trace = sys.argv[1]
    case("a lock held throughout", held_throughout, trace)
    case("a lock let go while the driver waits", let_go_meanwhile, trace)
    case("the lock of a killed save", killed_holder, trace)
    case("a folder by the lock's name", in_the_way(os.mkdir), trace)
    case("a link by the lock's name", in_the_way(lambda lock: os.symlink("/nowhere", lock)), trace)
    case("a second name of a file by the lock's name",
         in_the_way(lambda lock: (open(lock + "-mine", "w").write("mine\n"), os.link(lock + "-mine", lock))), trace)
    if os.geteuid() == 0:
        case("another user's file by the lock's name", in_the_way(others_file), trace)
    else:
        print("skipped: another user's file by the lock's name (needs root, to make a file another user's)")
    for f in failures:
        print("FAIL: " + f)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    sys.exit(1 if failures else 0)


main()
