// Preloaded into a program to count its presented frames; writes the count to $PRESENT_COUNT_FILE.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

typedef struct SDL_Renderer SDL_Renderer;
static unsigned long presented;

static void Report(void) {
    const char* path = getenv("PRESENT_COUNT_FILE");
    FILE* f = path ? fopen(path, "w") : NULL;
    if (f) {
        fprintf(f, "%lu\n", presented);
        fclose(f);
    }
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*);
    if (!real) {
        real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
        atexit(Report);
    }
    ++presented;
    if (presented % 30 == 0) Report();
    real(renderer);
}
