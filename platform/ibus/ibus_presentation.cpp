#include "platform/ibus/ibus_backend.h"

#include "platform/backend_services.h"
#include "platform/ibus/input_method.h"
#include "platform/ibus/key_translation.h"
#include "platform/styles.h"
#include "platform/x11/x11_presentation.h"

#include <vector>

namespace platform::ibus {

namespace {

x11::X11Presentation& own() { return x11::presentation(); }

}  // namespace

SIZE IbusPresentation::screenSize() { return own().screenSize(); }
RECT IbusPresentation::monitorAt(POINT point) { return own().monitorAt(point); }
SIZE IbusPresentation::textExtent(const char* text, int length) {
  return own().textExtent(text, length);
}
void IbusPresentation::windowCreated(HWND window) { own().windowCreated(window); }
void IbusPresentation::windowChanged(HWND window) { own().windowChanged(window); }
void IbusPresentation::windowPainted(HWND window) { own().windowPainted(window); }
void IbusPresentation::windowDestroyed(HWND window) { own().windowDestroyed(window); }

// The popup's items become the table: a title item (MF_DEFAULT) its auxiliary text, every
// other item "L word" a candidate with the label L.
void IbusPresentation::popupOpened(HMENU menu, int, int, UINT, HWND) {
  std::vector<TableEntry> entries;
  std::string heading;
  MenuItemView item;
  for (int position = 0; menuItemView(menu, position, &item); ++position) {
    if (item.flags & MF_SEPARATOR) continue;
    const std::string text = item.text ? item.text : "";
    if (item.flags & MF_DEFAULT) {
      if (position == 0) heading = utf8OfLatin1(text.c_str());
      continue;
    }
    if (text.size() < 3 || text[1] != ' ') continue;
    entries.push_back({text.substr(0, 1), utf8OfLatin1(text.c_str() + 2)});
  }
  inputMethod().showPopup(entries, heading);
}

void IbusPresentation::popupClosed() { inputMethod().hidePopup(); }

void IbusPresentation::messageBoxOpened(int box, HWND owner, const char* text,
                                        const char* caption, UINT style) {
  own().messageBoxOpened(box, owner, text, caption, style);
}
void IbusPresentation::messageBoxClosed(int box) { own().messageBoxClosed(box); }
void IbusPresentation::dialogOpened(HWND dialog) { own().dialogOpened(dialog); }
void IbusPresentation::dialogChanged(HWND dialog, HWND control) {
  own().dialogChanged(dialog, control);
}
void IbusPresentation::dialogClosed(HWND dialog, int result) { own().dialogClosed(dialog, result); }
void IbusPresentation::beep(UINT type) { own().beep(type); }

}  // namespace platform::ibus
