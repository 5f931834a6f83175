// The driver of the simulated desktop: what tests and qmsim call to set up applications,
// queue the user's input and read what the program showed.
#include "platform/sim/sim_desktop.h"

#include "platform/backend_services.h"
#include "platform/styles.h"
#include "platform/platform_state.h"
#include "platform/sim/sim_state.h"
#include "platform/system_api.h"
#include "platform/virtual_keys.h"

namespace platform::sim {

SimState& sim() {
  static SimState s;
  return s;
}

void note(const std::string& text) { sim().notes.push_back(text); }

const ControlRecord* DialogRecord::control(int id) const {
  for (const ControlRecord& c : controls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

Desktop& desktop() {
  static Desktop d;
  return d;
}

void Desktop::reset() {
  std::string directory = sim().programDirectory;
  resetPlatformState();
  sim() = SimState{};
  setProgramDirectory(directory);
}

void Desktop::resetProgram() {
  SimState& s = sim();
  resetPlatformState();
  s.openDialogs.clear();
  s.openBoxes.clear();
  s.openPopup = -1;
  for (auto& p : s.popups) p.open = false;
  for (auto& d : s.dialogs) d.open = false;
  s.windDown = 0;
  s.sessionEnded = false;
  s.capture = 0;
  if (isOwnWindow(s.focus)) s.focus = 0;
}

void Desktop::setScreenSize(int width, int height) { sim().screen = SIZE{width, height}; }
SIZE Desktop::screenSize() const { return sim().screen; }
void Desktop::addMonitor(int x, int y, int width, int height) {
  sim().monitors.push_back(RECT{x, y, x + width, y + height});
}

void Desktop::setProgramDirectory(const std::string& directory) {
  sim().programDirectory = directory;
  if (directory.empty()) {
    setModuleFileName("");
  } else {
    std::string file = directory;
    if (file.back() != '/') file += '/';
    setModuleFileName((file + "quillmate").c_str());
  }
}

int Desktop::runProgram(WinMainProc winMain, const ResourceSet& resources, int showCommand) {
  SimState& s = sim();
  ++s.runningPrograms;
  int result = 0;
  try {
    result = runTask(winMain, resources, showCommand);
  } catch (const SessionEnded&) {
    result = 0;
  }
  --s.runningPrograms;
  return result;
}

bool Desktop::setLayout(const std::string& name) {
  const KeyboardLayout* layout = layoutNamed(name);
  if (layout == nullptr) return false;
  if (sim().layout != layout) keyboardLayoutChanged();
  sim().layout = layout;
  return true;
}

bool Desktop::canType(unsigned char c) const { return keyForCharacter(*sim().layout, c) != -1; }

HWND Desktop::createWindow(const std::string& title, HWND parent, int x, int y) {
  SimState& s = sim();
  HWND handle = windowFromId(s.nextApp++);
  s.apps.push_back(AppWindow{handle, title, findApp(parent) ? parent : 0, x, y, 0, 0, {}, false, {}});
  return handle;
}

void Desktop::destroyWindow(HWND window) {
  SimState& s = sim();
  for (size_t i = 0; i < s.apps.size(); ++i) {
    if (s.apps[i].handle != window) continue;
    s.apps.erase(s.apps.begin() + static_cast<long>(i));
    if (s.focus == window) s.focus = 0;
    if (s.caretOwner == window) s.caretOwner = 0;
    for (AppWindow& a : s.apps) {
      if (a.parent == window) a.parent = 0;
    }
    return;
  }
}

void Desktop::setTitle(HWND window, const std::string& title) {
  if (AppWindow* a = findApp(window)) a->title = title;
}

void Desktop::setClassName(HWND window, const std::string& className) {
  if (AppWindow* a = findApp(window)) a->className = className;
}

void Desktop::setCaret(HWND window, int x, int y) {
  if (AppWindow* a = findApp(window)) {
    a->caretX = x;
    a->caretY = y;
  }
}

void Desktop::setPasswordField(HWND window, bool on) {
  if (AppWindow* a = findApp(window)) a->passwordField = on;
}

void Desktop::setKeyboardGrabbed(bool on) { sim().keyboardGrabbed = on; }
void Desktop::setStickyKeys(bool on) { sim().stickyKeys = on; }

std::string Desktop::text(HWND window) const {
  AppWindow* a = findApp(window);
  return a ? a->text : std::string();
}

HWND Desktop::captureWindow() const { return sim().capture; }

static void queue(Input in) {
  sim().input.push_back(std::move(in));
  sim().windDown = 0;
}

void Desktop::focus(HWND window) { queue(Input{Input::Focus, 0, window, 0, {}}); }
void Desktop::typeTogether(bool on) {
  call([on] { sim().keysTogether = on; });
}

void Desktop::keyDown(UINT vk) { queue(Input{Input::KeyDown, vk, 0, 0, {}}); }
void Desktop::keyUp(UINT vk) { queue(Input{Input::KeyUp, vk, 0, 0, {}}); }

void Desktop::key(UINT vk, std::initializer_list<UINT> modifiers) {
  for (UINT m : modifiers) keyDown(m);
  keyDown(vk);
  keyUp(vk);
  for (auto m = modifiers.end(); m != modifiers.begin();) keyUp(*--m);
}

void Desktop::type(const std::string& text) {
  for (char c : text) queue(Input{Input::TypeChar, 0, 0, static_cast<unsigned char>(c), {}});
}

void Desktop::menuCommand(UINT id) { queue(Input{Input::MenuCommand, id, 0, 0, {}}); }
void Desktop::clickPopupItem(int position) {
  queue(Input{Input::PopupClick, static_cast<UINT>(position), 0, 0, {}});
}
void Desktop::dismissPopup() { queue(Input{Input::PopupDismiss, 0, 0, 0, {}}); }
void Desktop::closeMainWindow() { queue(Input{Input::CloseMain, 0, 0, 0, {}}); }
void Desktop::call(std::function<void()> function) {
  queue(Input{Input::Call, 0, 0, 0, std::move(function)});
}
void Desktop::command(UINT id) { queue(Input{Input::Command, id, 0, 0, {}}); }
void Desktop::endSession(bool ending) { queue(Input{Input::EndSession, ending ? 1u : 0u, 0, 0, {}}); }
bool Desktop::sessionEnded() const { return sim().sessionEnded; }

void Desktop::deliverQueuedInput() {
  while (!sim().input.empty()) deliverInput();
  runApplications();
}

bool Desktop::answerMessageBox(Answer answer) {
  SimState& s = sim();
  if (!s.openBoxes.empty() && s.openBoxes.back().held && answer != Answer::Later) {
    OpenBox& box = s.openBoxes.back();
    box.held = false;
    box.queued = true;
    box.answer = answer;
    return true;
  }
  s.answers.push_back(answer);
  return false;
}

bool Desktop::actInDialog(const std::string& name, std::vector<DialogAction> actions) {
  SimState& s = sim();
  if (!s.openDialogs.empty() && s.openDialogs.back().held &&
      lstrcmpi(s.dialogs[s.openDialogs.back().record].name.c_str(), name.c_str()) == 0) {
    OpenDialog& open = s.openDialogs.back();
    open.held = false;
    for (DialogAction& a : actions) open.actions.push_back(std::move(a));
    return true;
  }
  PendingDialog pending{name, {}};
  for (DialogAction& a : actions) pending.actions.push_back(std::move(a));
  s.pendingDialogs.push_back(std::move(pending));
  return false;
}

void Desktop::setIdleHandler(std::function<bool()> handler) { sim().idle = std::move(handler); }

std::string Desktop::statusText() const { return sim().status; }

const std::vector<PopupRecord>& Desktop::popups() const { return sim().popups; }
const TakenKeys& Desktop::takenKeys() const { return sim().takenKeys; }

const PopupRecord* Desktop::openPopup() const {
  SimState& s = sim();
  return s.openPopup >= 0 ? &s.popups[size_t(s.openPopup)] : nullptr;
}

const std::vector<MessageBoxRecord>& Desktop::messageBoxes() const { return sim().boxes; }

const std::vector<DialogRecord>& Desktop::dialogs() const {
  for (const OpenDialog& open : sim().openDialogs) refreshDialogRecord(open.record, open.dialog);
  return sim().dialogs;
}

const DialogRecord* Desktop::lastDialog(const std::string& name) const {
  const std::vector<DialogRecord>& all = dialogs();
  for (size_t i = all.size(); i-- > 0;) {
    if (lstrcmpi(all[i].name.c_str(), name.c_str()) == 0) return &all[i];
  }
  return nullptr;
}

int Desktop::beeps() const { return sim().beeps; }

namespace {

HMENU submenuNamed(HMENU menu, const std::string& text) {
  MenuItemView item;
  for (int i = 0; menuItemView(menu, i, &item); ++i) {
    if (!(item.flags & MF_POPUP) || !item.submenu) continue;
    if (item.text && text == item.text) return item.submenu;
    if (HMENU inner = submenuNamed(item.submenu, text)) return inner;
  }
  return 0;
}

}  // namespace

bool Desktop::menuItems(const std::string& popup, std::vector<MenuItemRecord>& items) const {
  items.clear();
  WindowView view;
  HWND main = mainWindow();
  if (!main || !windowView(main, &view) || !view.menu) return false;
  HMENU menu = popup.empty() ? view.menu : submenuNamed(view.menu, popup);
  if (!menu) return false;
  MenuItemView item;
  for (int i = 0; menuItemView(menu, i, &item); ++i) {
    items.push_back(MenuItemRecord{item.text ? item.text : "", item.id, item.flags});
  }
  return true;
}
const std::vector<std::string>& Desktop::notes() const { return sim().notes; }

void Desktop::clearRecords() {
  // Records of what is still open stay, so that answers and actions still find them.
  SimState& s = sim();
  std::vector<PopupRecord> popups;
  if (s.openPopup >= 0) {
    popups.push_back(s.popups[size_t(s.openPopup)]);
    s.openPopup = 0;
  }
  s.popups = std::move(popups);
  std::vector<MessageBoxRecord> boxes;
  for (OpenBox& b : s.openBoxes) {
    boxes.push_back(s.boxes[b.record]);
    b.record = boxes.size() - 1;
  }
  s.boxes = std::move(boxes);
  std::vector<DialogRecord> dialogs;
  for (OpenDialog& d : s.openDialogs) {
    dialogs.push_back(s.dialogs[d.record]);
    d.record = dialogs.size() - 1;
  }
  s.dialogs = std::move(dialogs);
  s.status.clear();
  s.beeps = 0;
  s.notes.clear();
}

}  // namespace platform::sim
