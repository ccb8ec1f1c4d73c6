// The least a 401 × 411 SDL window showing a swarm can do: fill its window surface blue, plot
// 100 white points that wander a pixel at a time, and present it, paced to 60 frames a second
// from one loop.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 401, 411, 0);
    if (!w) return 1;
    int x[100], y[100];
    for (int i = 0; i < 100; ++i) x[i] = std::rand() % 401, y[i] = std::rand() % 411;
    Uint64 next = 0;
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) running = running && e.type != SDL_QUIT;
        SDL_Surface* s = SDL_GetWindowSurface(w);
        if (!s) return 1;
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 255));
        const Uint32 white = SDL_MapRGB(s->format, 255, 255, 255);
        for (int i = 0; i < 100; ++i) {
            x[i] = (x[i] + std::rand() % 3 + 400) % 401;
            y[i] = (y[i] + std::rand() % 3 + 410) % 411;
            static_cast<Uint32*>(s->pixels)[y[i] * s->pitch / 4 + x[i]] = white;
        }
        SDL_UpdateWindowSurface(w);
        // Deadlines a period apart, like the window's own pacing.
        const Uint64 f = SDL_GetPerformanceFrequency(), period = f / 60, now = SDL_GetPerformanceCounter();
        next = next ? next + period : now + period;
        if (now < next) SDL_Delay(static_cast<Uint32>(((next - now) * 1000 + f - 1) / f));
        else next = now;  // fallen behind: a fresh deadline rather than a burst
    }
    SDL_Quit();
    return 0;
}
