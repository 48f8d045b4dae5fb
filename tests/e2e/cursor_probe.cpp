// cursor_probe: prints the cursor the X server shows now (size, hot spot and a checksum of its
// pixels), so that the window tests can tell the arrow from the hand and from the root's cursor.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdint>
#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cursor_probe: cannot open the display\n");
    return 1;
  }
  int event_base = 0, error_base = 0;
  if (!XFixesQueryExtension(display, &event_base, &error_base)) {
    std::fprintf(stderr, "cursor_probe: the display has no XFIXES\n");
    return 1;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (image == nullptr) {
    std::fprintf(stderr, "cursor_probe: no cursor image\n");
    return 1;
  }
  uint64_t sum = 1469598103934665603ull;  // FNV-1a over the pixels
  for (int i = 0; i < image->width * image->height; ++i) {
    sum = (sum ^ static_cast<uint32_t>(image->pixels[i])) * 1099511628211ull;
  }
  std::printf("%dx%d hot %d,%d pixels %016llx\n", image->width, image->height, image->xhot,
              image->yhot, static_cast<unsigned long long>(sum));
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
