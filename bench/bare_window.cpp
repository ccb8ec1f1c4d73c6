// The least a 401 × 411 SDL window can do: clear and present with vsync, from one loop.
// With --paced it also waits out the rest of a 60 Hz frame where the present did not.
#include <SDL.h>

#include <cstring>

int main(int argc, char** argv) {
    const bool paced = argc > 1 && std::strcmp(argv[1], "--paced") == 0;
    Uint64 last = 0;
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
            const Uint64 period = SDL_GetPerformanceFrequency() / 60, now = SDL_GetPerformanceCounter();
            if (last && now - last < period) SDL_Delay(static_cast<Uint32>((period - (now - last)) * 1000 / SDL_GetPerformanceFrequency()));
            last = SDL_GetPerformanceCounter();
        }
    }
    SDL_Quit();
    return 0;
}
