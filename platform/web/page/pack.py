#!/usr/bin/env python3
"""The page made smaller, still one file standing alone: emscripten's SINGLE_FILE puts the
WebAssembly inside the page's script as a base64 data URI; here that copy is taken out, gzipped
(no date in it, so the same page comes out every time) and put back as the string the page's own
Module.instantiateWasm unpacks with the browser's DecompressionStream. A page whose parts are not
where this expects them stops the build.
usage: pack.py veltany.html"""
import base64
import gzip
import re
import sys

MARKER = "VELTANY-PACKED-WASM"

path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    page = f.read()
found = list(re.finditer(r"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)", page))
if len(found) != 1 or page.count(MARKER) != 1:
    sys.exit("pack.py: %s has %d WebAssembly data URIs and %d markers, not one of each" %
             (path, len(found), page.count(MARKER)))
wasm = base64.b64decode(found[0].group(1))
if wasm[:4] != b"\0asm":
    sys.exit("pack.py: the data URI in %s holds no WebAssembly" % path)
packed = base64.b64encode(gzip.compress(wasm, 9, mtime=0)).decode()
page = page[:found[0].start(1)] + page[found[0].end(1):]  # emscripten's own copy, never read now
page = page.replace(MARKER, packed)
with open(path, "w", encoding="utf-8") as f:
    f.write(page)
print("pack.py: %s: the WebAssembly's %d bytes packed into %d, the page %d bytes" % (path, len(wasm), len(packed), len(page.encode())))
