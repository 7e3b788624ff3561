// The peer of the game's start: a minimal SDL2 program that opens a 640 x 480 window,
// fills it and waits to be ended. Its window picture stays in the process (no graphics
// processor here), as the game's does.
#include <SDL.h>

int main(int, char**)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface)
        return 1;
    SDL_Event event;
    bool running = true;
    while (running) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 20, 40, 120));
        SDL_UpdateWindowSurface(window);
        if (SDL_WaitEventTimeout(&event, 100) && event.type == SDL_QUIT)
            running = false;
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
