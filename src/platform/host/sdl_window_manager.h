// Whether a window manager looks after the SDL host's window.
#pragma once

struct SDL_Window;

namespace qm {

// True when a window manager looks after the window (always, but on X11 without one). On a bare
// X server nobody acts on a request for full screen, so the host moves and sizes the window
// itself.
bool WindowManagerRuns(SDL_Window* window);

// The descriptor of the window's connection to its display server (X11), or -1 where there is
// none to hand on.
int WindowConnection(SDL_Window* window);

}  // namespace qm
