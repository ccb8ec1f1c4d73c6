#!/usr/bin/env python3
"""Veltany under the screensaver hosts a Linux desktop has: XScreenSaver's command lines built
from veltany.xml as its settings program builds them (blanking and preview), the XScreenSaver
list, and xsecurelock. Real programs under Xvfb, checked pixel by pixel.

usage: screensaver_tests.py TEST --app PATH --trace PATH --closer PATH --host PATH --inject PATH
                            --out DIR --xml PATH --add PATH
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import AS_UNPRIVILEGED, BLUE, WHITE, Failure, bright, check, give, wait_until  # noqa: E402
from window_tests import (STATUS_BOX, TITLE_BOX, blue_square, root_shot, run, status_mask,  # noqa: E402
                          without_lone_pixels)

AS_NOBODY = AS_UNPRIVILEGED


def command_line(xml_path, **chosen):
    """The hack's arguments as XScreenSaver's settings program builds them from the description:
    the command's own, then each setting's where it differs from its default."""
    root = ET.parse(xml_path).getroot()
    args = root.find("command").get("arg").split()
    for select in root.iter("select"):
        wanted = chosen.get(select.get("id"))
        for option in select.iter("option"):
            if option.get("id") == wanted and option.get("arg-set"):
                args += option.get("arg-set").split()
    for boolean in root.iter("boolean"):
        if chosen.get(boolean.get("id")) is False and boolean.get("arg-unset"):
            args += boolean.get("arg-unset").split()
        if chosen.get(boolean.get("id")) is True and boolean.get("arg-set"):
            args += boolean.get("arg-set").split()
    return args


def magnified_status(ctx, shot, area, candidates):
    """Which (rm, time, timer) the status line of a picture magnified into area shows."""
    x0, y0, w, h = area
    scale = w // 401
    pictures = ctx.expected_texts(candidates)
    bx, by, bx1, by1 = STATUS_BOX
    seen = without_lone_pixels({(x - bx, y - by) for y in range(by, by1) for x in range(bx, bx1)
                                if bright(shot.at(x0 + x * scale, y0 + y * scale))})
    scored = sorted((len(seen ^ status_mask(p)), c) for c, p in zip(candidates, pictures))
    check(scored[0][0] <= 6, "the status line reads none of %d candidates (closest %s)" % (len(candidates), scored[:2]))
    return scored[0][1]


def eventually(look, timeout, what):
    """look() until it stops failing: a screenshot may catch a picture half drawn."""
    deadline = time.time() + timeout
    while True:
        try:
            return look()
        except Failure as e:
            if time.time() > deadline:
                raise Failure("%s: %s" % (what, e))
        time.sleep(0.05)


def shown_status(ctx, path, candidates):
    """The screen's magnified surface and what its status line reads, once both are whole."""
    def look():
        shot = root_shot(ctx, path)
        check(shot.count(BLUE) > 0.5 * 802 * 822, "no surface on the screen")
        area = blue_square(shot)
        return shot, area, magnified_status(ctx, shot, area, candidates)
    return eventually(look, 10, "the screen")


def swarm_points(shot, area):
    """The swarm's points below the text lines, in surface pixels, of a picture in area."""
    x0, y0, w, h = area
    scale = w / 401
    points = set()
    for y in range(y0 + int(60 * scale), y0 + h):
        for x in range(x0, x0 + w):
            if shot.at(x, y) == WHITE:
                points.add((int((x - x0) / scale), int((y - y0) / scale)))
    return points


def test_blanking_lines(ctx):
    """XScreenSaver's blanking line for each setting: the whole screen, magnified twice."""
    ctx.use_display("1280x1024x24")
    p = None
    for name, chosen, mode, period, text in (
            ("defaults", {}, 3, 0, True),
            ("mode", {"mode": "mode1"}, 1, 0, True),
            ("period", {"period": "p30"}, None, 30, True),
            ("off", {"period": "off", "mode": "mode4"}, 4, 0, True),
            ("no-text", {"text": False}, 3, 0, False)):
        args = command_line(ctx.args.xml, **chosen)
        p = ctx.launch(args=args, settings="[FORM1]\ntime_sec=0\nmode=3\n", window=False)
        modes = [mode] if mode is not None else range(5)
        timers = [0] if period == 0 else range(period + 1)
        candidates = [(m, period, t) for m in modes for t in timers] if text else [(0, 0, 0)]
        path = os.path.join(ctx.args.out, "blank-%s.png" % name)
        if text:
            shot, area, status = shown_status(ctx, path, candidates)
            check(status[1] == period, "%s: the status line reads %s" % (name, status))
        else:
            def blank_text():
                shot = root_shot(ctx, path)
                check(shot.count(BLUE) > 0.5 * 802 * 822, "no surface on the screen")
                area = blue_square(shot)
                x0, y0 = area[:2]
                lit = sum(1 for y in range(TITLE_BOX[1], STATUS_BOX[3]) for x in range(TITLE_BOX[0], TITLE_BOX[2])
                          if bright(shot.at(x0 + 2 * x, y0 + 2 * y)))
                check(lit < 20, "%d bright pixels where the text would be" % lit)
                return shot, area
            shot, area = eventually(blank_text, 10, name)
        check(area[2:] == (802, 822), "%s: the surface is %dx%d" % (name, area[2], area[3]))
        check(len(swarm_points(shot, area)) >= 30, "%s: no swarm" % name)
        check(p.stop() == 0, "%s: SIGTERM did not end the hack cleanly" % name)
        check(p.settings() == "[FORM1]\ntime_sec=0\nmode=3\n", "%s: the settings were written" % name)


def test_preview_line(ctx):
    """XScreenSaver's preview: --root and --window-id together, into a 320 x 200 pane: the whole
    surface shrunk to fit and centred, every point still there."""
    host = subprocess.Popen([ctx.args.host, "320", "200"], env=ctx.display.env, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True)
    host_id = host.stdout.readline().strip()
    try:
        for name, chosen in (("defaults", {}), ("no-text", {"text": False})):
            args = command_line(ctx.args.xml, **chosen) + ["--window-id", host_id]
            p = ctx.launch(args=args, window=False)

            def look():
                shot = p.shot(os.path.join(ctx.args.out, "preview-%s.png" % name), window=host_id)
                x0, y0, w, h = blue_square(shot)
                check((w, h) == (195, 200) and (x0, y0) == (62, 0), "the surface is %dx%d at %d,%d" % (w, h, x0, y0))
                # Halved, two points may share a pixel; none may vanish into the blue.
                seen = sum(1 for y in range(30, 200) for x in range(x0, x0 + w) if bright(shot.at(x, y)))
                check(seen >= 60, "only %d point pixels in the preview" % seen)
                text = sum(1 for y in range(2, 24) for x in range(x0 + 3, x0 + 100) if bright(shot.at(x, y)))
                if name == "defaults":
                    check(text > 150, "the title is not drawn in the preview (%d pixels)" % text)
                else:
                    check(text < 30, "text drawn with --no-text (%d pixels)" % text)
            eventually(look, 10, name)
            check(p.stop() == 0, "%s: SIGTERM did not end the hack cleanly" % name)
    finally:
        host.stdin.close()
        host.wait(timeout=5)


def programs(path):
    """The hacks of a programs: list, one a line, as XScreenSaver splits them (at \\n)."""
    text = open(path).read()
    block = re.search(r"^programs:(.*?)(?<!\\)\n", text, re.M | re.S)
    check(block, "no programs: list in %s" % path)
    value = block.group(1).replace("\\\n", "")
    return [" ".join(entry.split()) for entry in value.split("\\n") if entry.strip()]


def test_xscreensaver_list(ctx):
    """veltany-add-to-xscreensaver: without a ~/.xscreensaver the list is XScreenSaver's own
    with Veltany last; with one, every line of it stays; the second run changes nothing; and
    XScreenSaver, started as that user, runs Veltany by its number."""
    ctx.use_display("1280x1024x24")
    work = tempfile.mkdtemp(prefix="veltany-list-")
    os.chmod(work, 0o755)
    home, app = os.path.join(work, "home"), os.path.join(work, "app")
    os.makedirs(home)
    os.makedirs(app)
    shutil.copy(ctx.args.app, os.path.join(app, "veltany"))
    open(os.path.join(app, "option.ini"), "w").write("[FORM1]\ntime_sec=0\nmode=2\n")
    # The command too, beside the user's copy: the build tree may lie where only its owner can go.
    command_copy = os.path.join(app, "veltany-add-to-xscreensaver")
    shutil.copy(ctx.args.add, command_copy)
    give(home, app, os.path.join(app, "option.ini"), command_copy)  # the user's copy, with its settings beside it
    env = dict(ctx.display.env, HOME=home, PATH=app + ":" + os.environ["PATH"])
    add = lambda: subprocess.run(AS_NOBODY + [command_copy], env=env, capture_output=True, text=True, timeout=30)
    rc_path = os.path.join(home, ".xscreensaver")

    # A user's own file: every line of it stays, Veltany comes last.
    mine = "# mine\ntimeout:\t0:30:00\nprograms:\t\t\\\n\t\tmaze --root\t\\n\\\n- GL:\t\tsuperquadrics --root\t\\n\nlock:\tFalse\n"
    open(rc_path, "w").write(mine)
    give(rc_path)
    check(add().returncode == 0, "the command failed on the user's own file")
    after = open(rc_path).read()
    check(programs(rc_path) == ["maze --root", "- GL: superquadrics --root", '"Veltany" veltany --root'],
          "the list became %s" % programs(rc_path))
    lines = after.splitlines()
    kept = [line for line in mine.splitlines() if line not in lines]
    check(kept == ["- GL:\t\tsuperquadrics --root\t\\n"], "lines of the user's lost: %s" % kept)

    # No file: XScreenSaver's own list, then Veltany.
    os.unlink(rc_path)
    out = add()
    check(out.returncode == 0, "the command failed without a file: %s" % out.stderr)
    listed = programs(rc_path)
    stock = programs_of_app_defaults()
    check(listed[:-1] == stock and listed[-1] == '"Veltany" veltany --root',
          "the list is not XScreenSaver's own with Veltany last (%d of %d entries)" % (len(listed), len(stock)))
    before = open(rc_path).read()
    again = add()
    check(again.returncode == 0 and open(rc_path).read() == before, "the second run changed the file")
    # The number it tells the user to select is Veltany's place in the list.
    said = re.search(r"-select (\d+)", again.stdout)
    check(said and int(said.group(1)) == len(listed), "it names hack %s, not %d" % (said and said.group(1), len(listed)))

    log = open(os.path.join(ctx.args.out, "xscreensaver.log"), "w")
    saver = subprocess.Popen(without_installed_hack(AS_NOBODY + ["xscreensaver", "-no-splash", "-verbose"]),
                             env=env, stdout=log, stderr=log)
    try:
        command = lambda *a: subprocess.run(AS_NOBODY + ["xscreensaver-command"] + list(a), env=env,
                                            capture_output=True, timeout=20)
        try:
            wait_until(lambda: command("-version").returncode == 0, 30, "XScreenSaver did not start")
        except Failure as e:
            raise Failure("%s (status %s); its log: %s\nwhere it waits:\n%s" % (
                e, saver.poll(), open(os.path.join(ctx.args.out, "xscreensaver.log")).read()[-1500:],
                where_it_waits(saver.pid)))
        selected = command("-select", str(len(listed)))
        check(selected.returncode == 0, "xscreensaver-command -select failed: %s" % selected.stderr.decode(errors="replace"))
        _, _, status = shown_status(ctx, os.path.join(ctx.args.out, "selected.png"), [(m, 0, 0) for m in range(5)])
        check(status == (2, 0, 0), "hack %d is not Veltany with the user's mode: %s" % (len(listed), status))
        deactivated = command("-deactivate")
        check(deactivated.returncode == 0, "xscreensaver-command -deactivate failed: %s" % deactivated.stderr.decode(errors="replace"))
    finally:
        saver.terminate()
        saver.wait(timeout=10)


HACK_DIR = "/usr/libexec/xscreensaver"


def without_installed_hack(command):
    """command, run where an installed Veltany in XScreenSaver's hack folder is hidden: XScreenSaver
    puts that folder first on its hacks' PATH, and this test is of the build, not of the package.
    The folder gets a throw-away overlay in a mount namespace of the command's own (as an ordinary
    user, in a user namespace that maps the user back to itself)."""
    installed = os.path.join(HACK_DIR, "veltany")
    if not os.path.lexists(installed):
        return command
    work = tempfile.mkdtemp(prefix="veltany-hackdir-")
    os.makedirs(os.path.join(work, "upper"))
    os.makedirs(os.path.join(work, "work"))
    # The paths are the script's arguments, never its text: the test's folder may have a space in its name.
    hide = ('dir="$1" work="$2" installed="$3"; shift 3; '
            'mount -t overlay overlay -o "lowerdir=$dir,upperdir=$work/upper,workdir=$work/work" "$dir" '
            '&& rm -f "$installed" && exec "$@"')
    paths = [HACK_DIR, work, installed]
    if os.geteuid() == 0:
        return ["unshare", "--mount", "--propagation", "private", "sh", "-c", hide, "sh"] + paths + command
    back = ["unshare", "--user", "--map-user=%d" % os.getuid(), "--map-group=%d" % os.getgid()]
    return ["unshare", "--map-root-user", "--mount", "sh", "-c", hide, "sh"] + paths + back + command


def where_it_waits(pid):
    """What a process that does not answer is doing: its system call, and its threads' stacks."""
    said = []
    for name in ("wchan", "syscall", "status"):
        try:
            said.append("%s: %s" % (name, open("/proc/%d/%s" % (pid, name)).read().strip()))
        except OSError as e:
            said.append("%s: %s" % (name, e))
    try:
        said.append(subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt"],
                                   capture_output=True, text=True, timeout=60).stdout[-3000:])
    except (OSError, subprocess.TimeoutExpired) as e:
        said.append("no stacks: %s" % e)
    return "\n".join(said)


def programs_of_app_defaults():
    path = [p for p in ("/etc/X11/app-defaults/XScreenSaver", "/usr/share/X11/app-defaults/XScreenSaver")
            if os.path.exists(p)][0]
    copy = tempfile.mktemp()
    text = open(path).read().replace("\n*programs:", "\nprograms:")
    open(copy, "w").write(text)
    return programs(copy)


def hack_of(parent, name):
    """The pid of a process called name below parent, or None."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            stat = open("/proc/%s/stat" % pid).read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        comm = stat[stat.index("(") + 1:stat.rindex(")")]
        if comm == name and int(fields[1]) in parent:
            return int(pid)
    return None


def descendants(root):
    found, grew = {root}, True
    while grew:
        grew = False
        for pid in os.listdir("/proc"):
            if not pid.isdigit() or int(pid) in found:
                continue
            try:
                stat = open("/proc/%s/stat" % pid).read()
            except OSError:
                continue
            if int(stat[stat.rindex(")") + 2:].split()[1]) in found:
                found.add(int(pid))
                grew = True
    return found


def test_xsecurelock(ctx):
    """xsecurelock with Veltany as its saver: drawn under the lock; SIGUSR1 (xsecurelock's reset)
    starts the swarm afresh and it runs on; SIGTERM to xsecurelock ends it, the settings untouched."""
    ctx.use_display("1280x1024x24")
    folder = tempfile.mkdtemp(prefix="veltany-lock-")
    os.chmod(folder, 0o755)
    shutil.copy(ctx.args.app, os.path.join(folder, "veltany"))
    settings = "[FORM1]\ntime_sec=0\nmode=1\n"
    open(os.path.join(folder, "option.ini"), "w").write(settings)
    env = dict(ctx.display.env, XSECURELOCK_SAVER=os.path.join(folder, "veltany"))
    lock = subprocess.Popen(["xsecurelock"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        hack = []
        wait_until(lambda: hack.append(hack_of(descendants(lock.pid), "veltany")) or hack[-1], 10,
                   "xsecurelock did not start Veltany")
        pid = hack[-1]
        shot, area, status = shown_status(ctx, os.path.join(ctx.args.out, "xsecurelock.png"), [(m, 0, 0) for m in range(5)])
        check(status == (1, 0, 0), "not the user's mode: %s" % (status,))
        before = swarm_points(shot, area)
        os.kill(pid, signal.SIGUSR1)
        wait_until(lambda: swarm_points(root_shot(ctx, os.path.join(ctx.args.out, "reset.png")), area) != before, 5,
                   "the swarm stopped after SIGUSR1")
        check(hack_of(descendants(lock.pid), "veltany") == pid, "SIGUSR1 ended the saver")
        lock.send_signal(signal.SIGTERM)
        lock.wait(timeout=10)
        wait_until(lambda: not os.path.exists("/proc/%d" % pid) or
                   open("/proc/%d/stat" % pid).read().split(") ")[1].startswith("Z"), 5,
                   "the saver outlived xsecurelock")
        check(open(os.path.join(folder, "option.ini")).read() == settings, "the settings were changed")
    finally:
        if lock.poll() is None:
            lock.kill()
            lock.wait()


if __name__ == "__main__":
    run(globals(), "screensaver", "xml", "add")
