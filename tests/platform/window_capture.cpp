/*
 * Copies an SDL window's pixels out of the X server into a Picture. The size is set only once the
 * image has been fetched, so each early return gives an empty Picture.
 */
#include "platform/window_capture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace qm {

Picture CaptureWindow(SDL_Window* window) {
  Picture p;
  SDL_SysWMinfo info;
  // SDL reads this version to know the layout of info, so it must be filled in before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return p;
  Display* x = info.info.x11.display;
  const ::Window xwindow = info.info.x11.window;
  // Waits until the server has handled the drawing requests already sent on this connection.
  XSync(x, False);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x, xwindow, &attributes)) return p;
  XImage* image = XGetImage(x, xwindow, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return p;
  p.w = attributes.width;
  p.h = attributes.height;
  p.rgb.resize(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h));
  for (int y = 0; y < p.h; ++y)
    for (int xx = 0; xx < p.w; ++xx)
      p.rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.w) +
            static_cast<std::size_t>(xx)] =
          static_cast<std::uint32_t>(XGetPixel(image, xx, y) & 0xFFFFFF);
  XDestroyImage(image);
  return p;
}

}  // namespace qm
