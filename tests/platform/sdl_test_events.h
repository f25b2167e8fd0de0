// Key events pushed into SDL's queue as the window would get them, for the SDL host's tests.
#pragma once

#include <SDL.h>

namespace qm::test {

// A key pressed with modifiers (Alt+Enter: SDLK_RETURN, KMOD_LALT).
inline void PushKeyDown(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = key;
  down.key.keysym.mod = modifiers;
  SDL_PushEvent(&down);
}

}  // namespace qm::test
