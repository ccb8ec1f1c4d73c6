#!/usr/bin/env python3
"""The headless picture: the blue fill, a white point at every dumped position, and the two texts."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from window_tests import read_png  # noqa: E402

trace = sys.argv[1]
png = os.path.join(tempfile.mkdtemp(), "frame.png")
# The second frame plots where the first left the points, which the dump shows.
out = subprocess.run([trace], input="seed 31337\nset rm 3\nstart\nframe 40\ndump\nframe\npng %s\n" % png,
                     text=True, capture_output=True, check=True).stdout
points = {(int(w[2]), int(w[3])) for w in (l.split() for l in out.splitlines()) if w[0] == "point"}
pic = read_png(png)
failures = []
if (pic.w, pic.h) != (401, 411):
    failures.append("picture is %dx%d" % (pic.w, pic.h))
for (x, y) in points:
    if x < 401 and y < 411 and pic.at(x, y) != (255, 255, 255):
        failures.append("no white point at %d,%d" % (x, y))
white_outside_text = {(x, y) for y in range(50, 411) for x in range(401) if pic.at(x, y) == (255, 255, 255)}
if white_outside_text - points:
    failures.append("white pixels where no point is: %s" % sorted(white_outside_text - points)[:5])
blue = sum(1 for y in range(411) for x in range(401) if pic.at(x, y) == (0, 0, 255))
if blue < 401 * 411 - 100 - 1500:
    failures.append("only %d blue pixels" % blue)
for name, (x0, y0, x1, y1) in (("title", (10, 10, 200, 30)), ("status", (10, 30, 60, 45))):
    bright = sum(1 for y in range(y0, y1) for x in range(x0, x1) if sum(pic.at(x, y)) > 384)
    if bright < 20:
        failures.append("no %s text" % name)
print("\n".join(failures) or "ok")
print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
sys.exit(1 if failures else 0)
