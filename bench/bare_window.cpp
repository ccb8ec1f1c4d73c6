// The least a 401 × 411 SDL window can do: clear and present with vsync, from one loop.
// With --paced it also waits out the rest of a 60 Hz frame where the present did not.
#include <SDL.h>

#include <cstring>

int main(int argc, char** argv) {
    const bool paced = argc > 1 && std::strcmp(argv[1], "--paced") == 0;
    Uint64 next = 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 401, 411, 0);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
    if (!w || !r) return 1;
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) running = running && e.type != SDL_QUIT;
        SDL_SetRenderDrawColor(r, 0, 0, 255, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        if (paced) {
            // Deadlines a period apart, like the window's own pacing, so both run at 60 frames a second.
            const Uint64 period = SDL_GetPerformanceFrequency() / 60, now = SDL_GetPerformanceCounter();
            next = next ? next + period : now + period;
            const Uint64 f = SDL_GetPerformanceFrequency();
            if (now < next) SDL_Delay(static_cast<Uint32>(((next - now) * 1000 + f - 1) / f));
            else next = now;  // fallen behind: a fresh deadline rather than a burst
        }
    }
    SDL_Quit();
    return 0;
}
