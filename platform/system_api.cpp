// The task (runTask, exit handlers, the module file), the screen size, class resources and
// string helpers.
#include <cstring>
#include <string>

#include "platform/core_state.h"
#include "platform/styles.h"
#include "platform/system_api.h"

namespace platform {

using namespace core;

static std::string& moduleFileName() {
  static std::string name;
  return name;
}

int runTask(WinMainProc winMain, const ResourceSet& resources, int showCommand) {
  CoreState& s = state();
  setProgramResources(&resources);
  // Any non-null value serves: the program only passes it back to us.
  static char instanceTag;
  s.instance = reinterpret_cast<HINSTANCE>(&instanceTag);
  int result = winMain(s.instance, 0, "", showCommand);
  while (s.exitHandlerCount > 0) {
    void (*handler)() = s.exitHandlers[--s.exitHandlerCount];
    if (handler) handler();
  }
  s.instance = 0;
  return result;
}

BOOL addExitHandler(void (*handler)()) {
  CoreState& s = state();
  if (!handler || s.exitHandlerCount == kMaxExitHandlers) return FALSE;
  s.exitHandlers[s.exitHandlerCount++] = handler;
  return TRUE;
}

HINSTANCE currentInstance() { return state().instance; }

int GetModuleFileName(HINSTANCE, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  const std::string& name = moduleFileName();
  int n = static_cast<int>(name.size());
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, name.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

void setModuleFileName(const char* path) { moduleFileName() = path ? path : ""; }

int GetSystemMetrics(int index) {
  SIZE screen = linkedBackend().presentation.screenSize();
  if (index == SM_CXSCREEN) return screen.cx;
  if (index == SM_CYSCREEN) return screen.cy;
  return 0;
}

BOOL GetMonitorRect(POINT point, RECT* rect) {
  if (!rect) return FALSE;
  *rect = linkedBackend().presentation.monitorAt(point);
  return TRUE;
}

HICON LoadIcon(HINSTANCE, const char* name) {
  const IconTemplate* icon = findIconTemplate(name);
  return icon ? reinterpret_cast<HICON>(const_cast<IconTemplate*>(icon)) : nullptr;
}

HCURSOR LoadCursor(HINSTANCE, const char*) {
  static char arrow;
  return reinterpret_cast<HCURSOR>(&arrow);
}

HGDIOBJ GetStockObject(int) {
  static char white;
  return reinterpret_cast<HGDIOBJ>(&white);
}

int lstrlen(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

static unsigned char foldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  return c;
}

int lstrcmpi(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  for (;; ++a, ++b) {
    unsigned char x = foldCase(static_cast<unsigned char>(*a));
    unsigned char y = foldCase(static_cast<unsigned char>(*b));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

// --- Resources ---

void setProgramResources(const ResourceSet* resources) { state().resources = resources; }

const DialogTemplate* findDialogTemplate(const char* name) {
  const ResourceSet* r = state().resources;
  if (!r || !name) return nullptr;
  for (int i = 0; i < r->dialogCount; ++i) {
    if (lstrcmpi(r->dialogs[i].name, name) == 0) return &r->dialogs[i];
  }
  return nullptr;
}

const MenuTemplate* findMenuTemplate(const char* name) {
  const ResourceSet* r = state().resources;
  if (!r || !name) return nullptr;
  for (int i = 0; i < r->menuCount; ++i) {
    if (lstrcmpi(r->menus[i].name, name) == 0) return &r->menus[i];
  }
  return nullptr;
}

const IconTemplate* findIconTemplate(const char* name) {
  const ResourceSet* r = state().resources;
  if (!r || !name) return nullptr;
  for (int i = 0; i < r->iconCount; ++i) {
    if (lstrcmpi(r->icons[i].name, name) == 0) return &r->icons[i];
  }
  return nullptr;
}

}  // namespace platform
