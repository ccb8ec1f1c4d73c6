# Cross-builds the core and the driver for 32-bit x86 Linux (i386, whose long double is the x87's,
# without a 128-bit integer), run under qemu-i386.
set(CROSS_TRIPLE i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
