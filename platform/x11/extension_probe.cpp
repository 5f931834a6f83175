#include "platform/x11/extension_probe.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>

#include <cstdio>
#include <cstring>

namespace platform::x11 {

namespace {

void appendMissing(char* missing, int size, const char* what) {
  int used = static_cast<int>(std::strlen(missing));
  std::snprintf(missing + used, size - used, "%s%s", used ? ", " : "", what);
}

}  // namespace

ExtensionSupport probeExtensions(Display* display, char* missing, int missingSize) {
  ExtensionSupport found;
  if (missingSize > 0) missing[0] = 0;

  int major = 0, minor = 0, eventBase = 0, errorBase = 0, opcode = 0;
  if (XRecordQueryVersion(display, &major, &minor)) found.record = true;
  else appendMissing(missing, missingSize, "RECORD (keys of other applications cannot be seen)");

  if (XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) &&
      XQueryExtension(display, "XTEST", &opcode, &eventBase, &errorBase)) {
    found.xtest = true;
    found.xtestOpcode = opcode;
  } else {
    appendMissing(missing, missingSize, "XTEST (completions cannot be typed)");
  }

  major = XkbMajorVersion;
  minor = XkbMinorVersion;
  if (XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor)) {
    found.xkb = true;
    found.xkbEventBase = eventBase;
  } else {
    appendMissing(missing, missingSize, "XKEYBOARD (layout and Caps Lock cannot be read)");
  }
  return found;
}

}  // namespace platform::x11
