#!/usr/bin/env python3
"""The closing summary of scripts/test: each pass with its passed, failed and skipped tests, and
each skipped test with the reason it gave. Exits 1 when any pass failed.

usage: summary.py RESULTS_FOLDER
"""
import os
import sys
import xml.etree.ElementTree as ET

PASSES = ("tests", "sanitizers", "windows", "soft", "arm64", "i386", "wasm", "web", "fuzz", "package", "home")


def skip_reason(output):
    """What a skipped test said of itself: our window tests print "… skipped: why", GoogleTest
    prints the reason on the line after "Skipped"."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if "skipped:" in line:
            return line.split("skipped:", 1)[1].strip()
        if line.rstrip().endswith(": Skipped") and i + 1 < len(lines):
            return lines[i + 1].strip()
    return "(no reason given)"


def ctest_counts(path):
    cases = ET.parse(path).getroot().iter("testcase")
    passed, failed, skipped = [], [], []
    for case in cases:
        name, status = case.get("name"), case.get("status")
        out = case.findtext("system-out") or ""
        if case.find("skipped") is not None or status in ("notrun", "disabled"):
            skipped.append((name, skip_reason(out)))
        elif case.find("failure") is not None or status == "fail":
            failed.append(name)
        else:
            passed.append(name)
    return passed, failed, skipped


def main():
    results = sys.argv[1]
    read = lambda name: open(os.path.join(results, name)).read().strip()
    ok = True
    print("\n=== summary")
    for name in PASSES:
        status_file = os.path.join(results, name + ".status")
        if os.path.exists(os.path.join(results, name + ".skipped")):
            print("%-11s skipped: %s" % (name, read(name + ".skipped").removeprefix("skipped: ")))
            continue
        if not os.path.exists(status_file):
            print("%-11s did not run" % name)
            ok = False
            continue
        rc = int(read(name + ".status"))
        ok = ok and rc == 0
        xml = os.path.join(results, name + ".xml")
        if os.path.exists(xml):
            passed, failed, skipped = ctest_counts(xml)
            print("%-11s %s: %d passed, %d failed, %d skipped" % (name, "ok" if rc == 0 else "FAILED",
                                                                 len(passed), len(failed), len(skipped)))
            for test in failed:
                print("    failed: %s" % test)
            for test, why in skipped:
                print("    skipped: %s: %s" % (test, why))
        elif name == "fuzz" and os.path.exists(os.path.join(results, "fuzz.result")):
            print("%-11s %s: %s" % (name, "ok" if rc == 0 else "FAILED", read("fuzz.result") or "no result line"))
        else:
            print("%-11s %s" % (name, "ok" if rc == 0 else "FAILED (status %d)" % rc))
    print("scripts/test: %s" % ("every pass passed" if ok else "a pass FAILED"))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
