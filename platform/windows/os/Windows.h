#pragma once

// The Windows API without the macros that would rename the program's own members: the API's
// DrawText and TextOut are macros for their wide forms.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef DrawText
#undef TextOut
