// The dialog frame on X11: the Motif window manager hints, which the common window managers
// (openbox, xfwm, mutter, kwin) read for the decorations and the actions they offer. Some keep
// actions of their own all the same (openbox offers full screen to every ordinary window), so
// the window also leaves full screen and maximised states the moment the manager puts it there.
#include "board/window_frame.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace board {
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

}  // namespace board
