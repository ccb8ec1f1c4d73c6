#!/usr/bin/env python3
"""The driver's input and output as a hostile user meets them: what is at a png's path is left as
it was unless it may be replaced by the rules of a save; a script that cannot be read, output
that cannot be written and endless lines are errors with a message and a status.

usage: io_test.py VELTANY_TRACE
"""
import os
import stat
import subprocess
import sys
import tempfile

trace = sys.argv[1]
failures = []
root = os.geteuid() == 0
work = tempfile.mkdtemp(prefix="veltany-io-")
os.chmod(work, 0o1777)  # a shared folder, as /tmp is


def run(script, stdin=None, stdout=subprocess.PIPE):
    return subprocess.run([trace], input=None if stdin else script.encode(), stdin=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=60)


def expect(what, out, status, said):
    err = out.stderr.decode(errors="replace")
    if out.returncode != status or said not in err:
        failures.append("%s: status %d, %r (wanted %d and %r)" % (what, out.returncode, err, status, said))


# A png where a file may not go: each is left exactly as it was.
def device(path):
    os.mknod(path, 0o644 | stat.S_IFCHR, os.makedev(1, 7))  # /dev/full: every write fails


def read_only(path):
    open(path, "w").write("mine")
    os.chmod(path, 0o444)


def foreign_link(path):
    private = os.path.join(work, "private")
    os.mkdir(private, 0o700)
    open(os.path.join(private, "root.png"), "w").write("root's")
    os.symlink(os.path.join(private, "root.png"), path)
    os.lchown(path, 65534, 65534)


cases = [("a read-only file", read_only), ("a FIFO", lambda p: os.mkfifo(p)), ("a folder", os.mkdir)]
if root:  # making device nodes and other users' links needs root
    cases += [("a device that fails writes", device), ("another user's link to a file of root's", foreign_link)]
else:
    print("driver io: device and foreign-link cases skipped: they need root")
for what, make in cases:
    path = os.path.join(work, what.replace(" ", "-").replace("'", "") + ".png")
    make(path)
    before = os.lstat(path)
    out = run("frame\npng %s\n" % path)
    expect(what, out, 4, "cannot write %s (" % path)  # and why, in brackets
    after = os.lstat(path)
    if (after.st_mode, after.st_ino, after.st_size, after.st_rdev) != (before.st_mode, before.st_ino, before.st_size, before.st_rdev):
        failures.append("%s: changed by a failed png" % what)
    if os.path.islink(path) and open(os.path.realpath(path)).read() != "root's":
        failures.append("%s: written through" % what)
strays = [n for n in os.listdir(work) if "veltany-save" in n]
if strays:
    failures.append("temporaries left: %s" % strays)

# Standard output a file, named again as a path: nothing already written there is lost. A png
# goes after the dump before it; a save is refused, the file left to the dumps.
for name in ("/dev/stdout", "/proc/self/fd/1"):
    path = os.path.join(work, "out.txt")
    with open(path, "wb") as out_file:
        out = run("start\ndump\npng %s\ndump\n" % name, stdout=out_file)
    got = open(path, "rb").read()
    dump = run("start\ndump\n").stdout
    if out.returncode != 0 or not got.startswith(dump) or got[len(dump):len(dump) + 8] != b"\x89PNG\r\n\x1a\n" \
            or not got.endswith(dump[-200:]):
        failures.append("png %s into a file: status %d, %d bytes, begins %r" % (name, out.returncode, len(got), got[:40]))
    with open(path, "wb") as out_file:
        out = run("start\ndump\nsave %s\ndump\n" % name, stdout=out_file)
    got = open(path, "rb").read()
    if out.returncode != 4 or got != dump + dump or b"Unable to write to " + name.encode() not in out.stderr:
        failures.append("save %s into a file: status %d, %d bytes, %r" % (name, out.returncode, len(got), out.stderr))
# The file behind standard output named by its own path: refused too.
path = os.path.join(work, "same.txt")
with open(path, "wb") as out_file:
    out = run("start\ndump\npng %s\n" % path, stdout=out_file)
if out.returncode != 4 or open(path, "rb").read() != run("start\ndump\n").stdout:
    failures.append("png over the file behind standard output: status %d" % out.returncode)

# Where the script cannot be read or the output written.
with open("/dev/full", "w") as full:
    expect("output on /dev/full", run("frame\ndump\n", stdout=full), 5, "cannot write the output")
expect("output closed", subprocess.run(["sh", "-c", 'printf "frame\\ndump\\n" | "$0" >&-', trace],
                                        stderr=subprocess.PIPE, timeout=60), 5, "cannot write the output")
folder = os.open(work, os.O_RDONLY | os.O_DIRECTORY)
expect("a folder as the script", run("", stdin=folder), 5, "cannot read the script")
os.close(folder)
with open("/dev/zero", "rb") as zeros:  # one line that never ends
    expect("an endless line", run("", stdin=zeros), 2, "line 1: longer than 65536 bytes")
expect("a long line after a good one", run("frame\n" + "#" * 70000 + "\n"), 2, "line 2: longer than")

if failures:
    print("\n".join(failures))
    print("0 passed, 1 failed")
    sys.exit(1)
print("driver io: refused pngs leave their paths as they were; unreadable scripts, unwritable output and endless lines are errors")
print("1 passed, 0 failed")
