// X11 (and the Wayland probe SDL makes on Linux): the drivers tried, the named displays that did
// not open, and Xlib's I/O error handler, which would otherwise print its own line and exit.
//
// The dialog frame on X11: the Motif window manager hints, which the common window managers
// (openbox, xfwm, mutter, kwin) read for the decorations and the actions they offer. Some keep
// actions of their own all the same (openbox offers full screen to every ordinary window), so
// the window also leaves full screen and maximised states the moment the manager puts it there.
#include "screen/window_system.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace screen {
namespace {

bool named(const char* variable) {
  const char* v = SDL_getenv(variable);
  return v != nullptr && *v != '\0';
}

// Whether SDL tries its Wayland driver: always, unless SDL_VIDEODRIVER lists others only.
bool wayland_tried() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked == nullptr || *asked == '\0') {
    return true;
  }
  std::string_view list = asked;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view driver = list.substr(0, comma);
    if (driver.size() == 7 && SDL_strncasecmp(driver.data(), "wayland", 7) == 0) {
      return true;
    }
    if (comma == std::string_view::npos) {
      return false;
    }
    list.remove_prefix(comma + 1);
  }
}

// Whether the compositor WAYLAND_DISPLAY names answers, and if not, the words that say where it
// was looked for. Its socket is where libwayland looks: the name itself when absolute, else in
// XDG_RUNTIME_DIR. Taking the connection is answer enough; what is said on it is SDL's business.
std::optional<std::string> wayland_silence(const std::string& name) {
  std::string path = name;
  std::string where;
  if (name[0] != '/') {
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
      return " (XDG_RUNTIME_DIR, the folder of its socket, is not set)";
    }
    path = std::string(runtime) + "/" + name;
    where = " at " + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    return where + " (the path is too long for a socket)";
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  // Not blocking: a compositor too busy to take the connection at once is there all the same.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    return std::nullopt;  // nothing can be said of it, so nothing is
  }
  const bool answered =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
      errno == EAGAIN;
  ::close(fd);
  return answered ? std::nullopt : std::optional<std::string>(where);
}

// Runs when the X connection breaks. Xlib exits the process itself if this returns, after its
// own message; this says ours and exits first. Only write() and _exit(): the process may be in
// the middle of anything.
int display_went_away(Display* display) {
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  const char* parts[] = {"fruit-machine: the display ", name != nullptr ? name : "?",
                         " went away\n"};
  for (const char* part : parts) {
    (void)!::write(STDERR_FILENO, part, std::strlen(part));
  }
  ::_exit(1);
}

}  // namespace

void choose_video_drivers() {
  // A driver asked for by name is the user's choice, and a Wayland compositor names itself to
  // its clients in WAYLAND_DISPLAY; without it SDL's probe would only have libwayland complain.
  if (named("SDL_VIDEODRIVER") || named("WAYLAND_DISPLAY")) {
    return;
  }
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* d = SDL_GetVideoDriver(i);
    if (d != nullptr && std::strcmp(d, "wayland") != 0) {
      list += (list.empty() ? "" : ",") + std::string(d);
    }
  }
  if (!list.empty()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
  }
}

bool display_answers() {
  const char* name = SDL_getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    return false;
  }
  Display* d = XOpenDisplay(name);
  if (d == nullptr) {
    return false;
  }
  XCloseDisplay(d);
  return true;
}

std::string why_no_display() {
  // Each named display that did not answer is said, the compositor first.
  std::string wayland;
  if (named("WAYLAND_DISPLAY") && wayland_tried()) {
    const std::string compositor = SDL_getenv("WAYLAND_DISPLAY");
    if (const std::optional<std::string> where = wayland_silence(compositor)) {
      wayland = "the Wayland display " + compositor + " could not be reached" + *where;
    }
  }
  const char* name = SDL_getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    return named("WAYLAND_DISPLAY") ? wayland
                                    : "neither DISPLAY nor WAYLAND_DISPLAY names a screen";
  }
  if (display_answers()) {
    return "";
  }
  const std::string x11 = "the display " + std::string(name) + " could not be opened";
  return wayland.empty() ? x11 : wayland + " and " + x11;
}

void watch_display() {
  XSetIOErrorHandler(display_went_away);
}

namespace {

// The layout of the _MOTIF_WM_HINTS property: five longs.
struct MotifHints {
  unsigned long flags;
  unsigned long functions;
  unsigned long decorations;
  long input_mode;
  unsigned long status;
};

constexpr unsigned long kHintFunctions = 1;
constexpr unsigned long kHintDecorations = 2;
constexpr unsigned long kFunctionMove = 4;
constexpr unsigned long kFunctionClose = 32;
constexpr unsigned long kDecorBorder = 2;
constexpr unsigned long kDecorTitle = 8;
constexpr unsigned long kDecorMenu = 16;
constexpr long kStateRemove = 0;
constexpr long kSourceApplication = 1;

// The one game window and the atoms its state is read with; SDL's event filter has only a
// pointer to hand over, so it lives here.
struct FrameKeeper {
  Display* display = nullptr;
  ::Window window = 0;
  ::Window root = 0;
  Atom net_wm_state = 0;
  Atom refused[3] = {};  // full screen, maximised vertically, maximised horizontally

  // Asks the window manager to take back every refused state the window is in now.
  void take_back_refused_states() const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, net_wm_state, 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) != Success ||
        data == nullptr) {
      return;
    }
    const Atom* states = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      for (Atom refused_state : refused) {
        if (states[i] == refused_state) {
          XEvent e{};
          e.xclient.type = ClientMessage;
          e.xclient.window = window;
          e.xclient.message_type = net_wm_state;
          e.xclient.format = 32;
          e.xclient.data.l[0] = kStateRemove;
          e.xclient.data.l[1] = static_cast<long>(refused_state);
          e.xclient.data.l[3] = kSourceApplication;
          XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        }
      }
    }
    XFree(data);
    XFlush(display);
  }
};

FrameKeeper keeper;

// Sees the system's own events before they are queued: a change of the window's state is
// answered, and none of them is queued, since nothing else of ours reads them.
int watch_state(void* userdata, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) {
    return 1;
  }
  const auto* k = static_cast<const FrameKeeper*>(userdata);
  const SDL_SysWMmsg* msg = event->syswm.msg;
  if (msg != nullptr && msg->subsystem == SDL_SYSWM_X11) {
    const XEvent& x = msg->msg.x11.event;
    if (x.type == PropertyNotify && x.xproperty.window == k->window &&
        x.xproperty.atom == k->net_wm_state) {
      k->take_back_refused_states();
    }
  }
  return 0;
}

}  // namespace

void ask_for_dialog_frame(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return;  // another video driver: nothing to ask here
  }
  Display* display = info.info.x11.display;
  const Atom hints_atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  // A title bar with its close button and a border; the window can be moved and closed, and
  // nothing else: no resizing, minimising, maximising or full screen.
  MotifHints hints{kHintFunctions | kHintDecorations, kFunctionMove | kFunctionClose,
                   kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
  XChangeProperty(display, info.info.x11.window, hints_atom, hints_atom, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&hints), 5);
  XFlush(display);

  keeper.display = display;
  keeper.window = info.info.x11.window;
  keeper.root = DefaultRootWindow(display);
  keeper.net_wm_state = XInternAtom(display, "_NET_WM_STATE", False);
  keeper.refused[0] = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  keeper.refused[1] = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  keeper.refused[2] = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  SDL_SetEventFilter(watch_state, &keeper);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

}  // namespace screen
