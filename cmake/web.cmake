# The web page with Debian's emscripten: exceptions on (the settings report failures by them).
# Its optimiser runs on Debian's node-acorn: scripts/build points NODE_PATH at it.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_FLAGS_INIT -fexceptions)
set(CMAKE_EXE_LINKER_FLAGS_INIT -fexceptions)
