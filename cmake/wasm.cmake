# The core and the driver as WebAssembly with Debian's emscripten, run under node: exceptions on
# (the driver reports malformed lines by them), the real file system and streams, the exit
# status kept. Emscripten 3.1.6's runtime needs node's own fetch turned off.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_FLAGS_INIT -fexceptions)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sEXIT_RUNTIME=1 -sNODERAWFS=1")
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch CACHE STRING "" FORCE)
