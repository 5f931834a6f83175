// qm_x11_floor: the least a program can do that shows a popup for keys typed in another
// application, the floor qm_x11_bench measures quillmate against. It records every key
// press and release of the server with RECORD, as quillmate does, and keeps one
// override-redirect window, named "qm floor popup": mapped when `u` is pressed, unmapped when
// Escape or the space bar is. Nothing else: no word, no list, no drawing, no focus.
// Run by qm_x11_bench: build/bench/qm_x11_floor (DISPLAY set); it ends with its connection.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>
#include <poll.h>

#include <cstdio>

namespace {

struct Floor {
  Display* display = nullptr;
  Window popup = 0;
  KeyCode show = 0, hideEscape = 0, hideSpace = 0;
  bool mapped = false;
  unsigned long handed = 0;   // recorded data handed to onRecorded
};

void onRecorded(XPointer closure, XRecordInterceptData* data) {
  Floor& floor = *reinterpret_cast<Floor*>(closure);
  ++floor.handed;
  if (data->category == XRecordFromServer && data->data_len * 4 >= 32 &&
      (data->data[0] & 0x7F) == KeyPress) {
    const KeyCode key = data->data[1];
    if (key == floor.show && !floor.mapped) {
      XMapRaised(floor.display, floor.popup);
      XFlush(floor.display);
      floor.mapped = true;
    } else if ((key == floor.hideEscape || key == floor.hideSpace) && floor.mapped) {
      XUnmapWindow(floor.display, floor.popup);
      XFlush(floor.display);
      floor.mapped = false;
    }
  }
  XRecordFreeData(data);
}

}  // namespace

int main() {
  Floor floor;
  floor.display = XOpenDisplay(nullptr);
  Display* data = XOpenDisplay(nullptr);
  if (!floor.display || !data) {
    std::fprintf(stderr, "qm_x11_floor: cannot open the display\n");
    return 1;
  }
  XSetWindowAttributes attributes = {};
  attributes.override_redirect = True;
  attributes.background_pixel = WhitePixel(floor.display, DefaultScreen(floor.display));
  floor.popup = XCreateWindow(floor.display, DefaultRootWindow(floor.display), 1100, 10, 160, 70,
                              1, CopyFromParent, InputOutput, CopyFromParent,
                              CWOverrideRedirect | CWBackPixel, &attributes);
  XStoreName(floor.display, floor.popup, "qm floor popup");
  floor.show = XKeysymToKeycode(floor.display, XK_u);
  floor.hideEscape = XKeysymToKeycode(floor.display, XK_Escape);
  floor.hideSpace = XKeysymToKeycode(floor.display, XK_space);

  XRecordRange* range = XRecordAllocRange();
  range->device_events.first = KeyPress;
  range->device_events.last = KeyRelease;
  XRecordClientSpec clients = XRecordAllClients;
  XRecordContext context =
      XRecordCreateContext(floor.display, XRecordFromServerTime, &clients, 1, &range, 1);
  XFree(range);
  XSync(floor.display, False);
  if (!context || !XRecordEnableContextAsync(data, context, onRecorded,
                                             reinterpret_cast<XPointer>(&floor))) {
    std::fprintf(stderr, "qm_x11_floor: RECORD refused\n");
    return 1;
  }
  XFlush(data);
  // Sleeps until recorded data or the connection's end; each wakeup hands on what came.
  for (;;) {
    pollfd ready[2] = {{ConnectionNumber(data), POLLIN, 0},
                       {ConnectionNumber(floor.display), POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) continue;
    if (ready[0].revents & (POLLHUP | POLLERR)) break;
    // One call may hand on only part of what one read brought: on until one brings nothing.
    for (unsigned long before = floor.handed + 1; before != floor.handed;) {
      before = floor.handed;
      XRecordProcessReplies(data);
    }
    while (XPending(floor.display)) {
      XEvent event;
      XNextEvent(floor.display, &event);
    }
  }
  return 0;
}
