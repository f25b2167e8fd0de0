/*
 * Asks SDL for the window's X11 handles to look for a window manager's mark on the root window and
 * to hand out the connection's descriptor; other systems get fixed answers.
 */
#include "platform/host/sdl_window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace qm {

bool WindowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to know the struct's layout, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  // A window manager of the freedesktop rules names itself on the root window.
  Display* display = info.info.x11.display;
  // True means the atom is only looked up, not created; None shows that no client has used the
  // name.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        AnyPropertyType, &type, &format, &items, &after, &data);
  if (data) XFree(data);
  // A missing property also gives Success, but with type None, so the status alone would not do.
  return status == Success && type != None && items > 0;
#else
  (void)window;
  return true;
#endif
}

int WindowConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
  return ConnectionNumber(info.info.x11.display);
#else
  (void)window;
  return -1;
#endif
}

}  // namespace qm
