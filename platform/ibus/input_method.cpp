#include "platform/ibus/input_method.h"

#include "platform/backend_services.h"
#include "platform/freedesktop/input_source.h"
#include "platform/virtual_keys.h"
#include "platform/x11/virtual_keys.h"

#include <ibus.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform::ibus {

namespace {

// The program a client name names: "gtk3-im:zenity" -> "zenity".
std::string programOfClient(const char* client) {
  const char* colon = std::strrchr(client, ':');
  return colon ? colon + 1 : client;
}

// The class name of a program, as the X11 desktop has it for GTK programs: its name with a
// capital first letter ("zenity" -> "Zenity"), so that one set-up serves both desktops.
std::string classOfProgram(std::string program) {
  if (!program.empty()) program[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(program[0])));
  return program;
}

bool sameProgram(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int copyOut(const std::string& text, char* buffer, int size) {
  if (size < 1) return 0;
  const int count = static_cast<int>(text.size()) < size - 1 ? static_cast<int>(text.size()) : size - 1;
  std::memcpy(buffer, text.data(), static_cast<size_t>(count));
  buffer[count] = 0;
  return count;
}

// The program that stands between the applications and IBus on a Wayland desktop: its name
// says nothing of the application.
constexpr const char* kCompositorClient = "gnome-shell";

// Whether the client is one that speaks for every application (no name, or the compositor's).
bool speaksForAll(const std::string& program) {
  return program.empty() || program == kCompositorClient;
}

// The title of a field whose application nobody names (it tells the accessibility bus
// nothing): what Setup Application offers for it. Short enough for a set-up entry.
constexpr const char* kNamelessApplication = "(nameless application)";

// How long before a field's focus the accessibility bus may have told of it (the
// application tells the bus and its input method of one change, in either order). An older
// focus there is another field's, of an application that tells the bus nothing new.
constexpr long kFocusAgreementMs = 1000;

long nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

}  // namespace

const char* const InputMethod::kSelectionNotice =
    "Control+Shift+F7 selects the application you type in (Control+Alt+F7 switches virtual "
    "terminals on most Wayland sessions and never arrives)";

InputMethod& inputMethod() {
  static InputMethod method;
  return method;
}

bool InputMethod::open(const std::string& programFile, char* why, int whySize) {
  s_ = {};
  s_.trace = std::getenv("QM_IBUS_TRACE") != nullptr;
  if (!engine_.start(link_, programFile, why, whySize)) return false;
  s_.selected = engine_.selectedAtStart();
  accessibility_.setTrace(s_.trace);
  if (accessibility_.open(nullptr)) accessibilityFd_ = accessibility_.fd();
  return true;
}

void InputMethod::close() {
  engine_.stop();
  accessibility_.close();
  accessibilityFd_ = -1;
  s_ = {};
}

std::vector<std::string> InputMethod::notices() const {
  std::vector<std::string> lines;
  if (!engine_.running()) return lines;
  lines.push_back(kSelectionNotice);
  if (s_.lost)
    lines.push_back("the connection to IBus is gone: no keys come any more");
  else if (!s_.selected)
    lines.push_back(std::string("no keys come until Quillmate is the input source: ") +
                    freedesktop::kHowToChooseInputSource);
  return lines;
}

void InputMethod::readAccessibilityBus() {
  if (accessibilityFd_ < 0) return;
  accessibility_.dispatch();
  if (!accessibility_.isOpen()) accessibilityFd_ = -1;
}

bool InputMethod::deliverEvents() {
  link_.drain();
  if (accessibilityFd_ >= 0 && accessibility_.hasQueued()) readAccessibilityBus();
  bool any = false;
  EngineEvent event;
  while (link_.pop(event)) {
    any = true;
    s_.handledUpTo = event.sequence;
    handle(event);
    // After a choice the program types its completion before it waits again: the keys typed
    // after it (which the application had after the completion) come to the program then,
    // in the same order.
    const bool choice = event.kind == EngineEvent::Kind::CandidateClicked ||
                        (event.kind == EngineEvent::Kind::Key && event.taken && event.text[0]);
    if (choice) break;
  }
  flushTyping();
  return any;
}

InputMethod::Context* InputMethod::contextOf(uint32_t number, bool make) {
  for (int i = 0; i < s_.contextCount; ++i)
    if (s_.contexts[i].number == number) return &s_.contexts[i];
  if (!make || number == 0) return nullptr;
  // A full table forgets its oldest context: IBus makes one per text field that ever had
  // the focus.
  if (s_.contextCount == kMaxContexts) {
    for (int i = 1; i < kMaxContexts; ++i) s_.contexts[i - 1] = s_.contexts[i];
    --s_.contextCount;
  }
  Context& context = s_.contexts[s_.contextCount++];
  context = Context{};
  context.number = number;
  return &context;
}

const InputMethod::Context* InputMethod::contextOf(HWND window) const {
  const uintptr_t number = windowId(window);
  for (int i = 0; i < s_.contextCount; ++i)
    if (s_.contexts[i].number == number) return &s_.contexts[i];
  return nullptr;
}

void InputMethod::handle(const EngineEvent& event) {
  using Kind = EngineEvent::Kind;
  if (s_.trace && event.kind != Kind::Key)
    std::fprintf(stderr, "quillmate: ibus event %d of context %u: %s\n", static_cast<int>(event.kind),
                 event.context, event.text);
  switch (event.kind) {
    case Kind::Key:
      deliverKey(event);
      break;
    case Kind::Focused: {
      Context* context = contextOf(event.context, true);
      if (event.text[0]) std::snprintf(context->client, sizeof context->client, "%s", event.text);
      s_.focused = event.context;
      s_.focusedSince = nowMs();
      s_.selected = true;
      break;
    }
    case Kind::Unfocused:
      if (s_.focused == event.context) s_.focused = 0;
      break;
    case Kind::Cursor:
      if (Context* context = contextOf(event.context, true)) {
        context->cursor = RECT{event.x, event.y, event.x + event.width, event.y + event.height};
        context->cursorKnown = true;
      }
      break;
    case Kind::ContentType:
      if (Context* context = contextOf(event.context, true)) context->purpose = event.purpose;
      break;
    case Kind::CandidateClicked:
      if (event.text[0]) s_.committed.push_back(event.text);
      choosePopupItem(event.candidate + (s_.popupHeading ? 1 : 0));
      break;
    case Kind::LayoutChanged:
      // A word typed partly under the old layout is no word; the entries' letters would type
      // something else now.
      keyboardLayoutChanged();
      if (openPopupMenu()) dismissPopup();
      break;
    case Kind::Lost:
      s_.lost = true;
      s_.focused = 0;
      if (onLost_) onLost_("the end of IBus");
      break;
  }
}

void InputMethod::deliverKey(const EngineEvent& event) {
  const KeyInput key = {event.keyval, event.keycode, event.state};
  const uint8_t virtualKey = virtualKeyOf(key);
  const bool wasDown = (s_.keys[virtualKey] & kKeyDown) != 0;
  updateKeyboard(key);
  if (event.taken && event.text[0]) s_.committed.push_back(event.text);
  if (s_.trace)
    std::fprintf(stderr, "quillmate: ibus key 0x%X code %u state 0x%X vk 0x%02X%s%s%s\n",
                 event.keyval, event.keycode, event.state, virtualKey,
                 event.taken ? " taken" : "", event.text[0] ? ", committed " : "", event.text);
  s_.current = key;
  s_.delivering = true;
  // A key not taken is the application's already: the hook is told so, and nothing replays.
  deliverKeyEvent(virtualKey, static_cast<LPARAM>(keyDataOf(key, wasDown)), !event.taken);
  s_.delivering = false;
}

void InputMethod::updateKeyboard(const KeyInput& key) {
  const bool release = isRelease(key);
  const uint8_t virtualKey = virtualKeyOf(key);
  auto set = [this](uint8_t code, bool down) {
    s_.keys[code] = static_cast<uint8_t>((s_.keys[code] & ~kKeyDown) | (down ? kKeyDown : 0));
  };
  set(virtualKey, !release);
  if (const uint8_t sided = sidedVirtualKeyOf(key)) set(sided, !release);
  // A modifier held since before the field had the focus is known from the event's state.
  struct Modifier {
    uint8_t virtualKey;
    bool held;
  };
  const Modifier modifiers[] = {
      {static_cast<uint8_t>(VK_SHIFT), shiftHeld(key)},
      {static_cast<uint8_t>(VK_CONTROL), controlHeld(key)},
      {static_cast<uint8_t>(VK_MENU), altHeld(key)},
  };
  for (const Modifier& m : modifiers)
    if (m.virtualKey != virtualKey) set(m.virtualKey, m.held);
  // The state is the one before the key: a lock key's own press turns its lock over.
  const bool pressed = !release;
  const bool caps = capsLockOn(key) != (pressed && virtualKey == VK_CAPITAL);
  const bool num = numLockOn(key) != (pressed && virtualKey == VK_NUMLOCK);
  s_.keys[VK_CAPITAL] = static_cast<uint8_t>((s_.keys[VK_CAPITAL] & ~kKeyToggled) | (caps ? kKeyToggled : 0));
  s_.keys[VK_NUMLOCK] = static_cast<uint8_t>((s_.keys[VK_NUMLOCK] & ~kKeyToggled) | (num ? kKeyToggled : 0));
}

void InputMethod::setKeys(const uint8_t* state256) { std::memcpy(s_.keys, state256, 256); }

bool InputMethod::currentKey(KeyInput& key) const {
  if (!s_.delivering) return false;
  key = s_.current;
  return true;
}

HWND InputMethod::focus() const {
  return s_.focused ? windowFromId(s_.focused) : 0;
}

bool InputMethod::isContext(HWND window) const { return window && contextOf(window) != nullptr; }

int InputMethod::className(HWND window, char* buffer, int size) {
  const Context* context = contextOf(window);
  if (!context) return copyOut("", buffer, size);
  const std::string program = programOfClient(context->client);
  if (!speaksForAll(program)) return copyOut(classOfProgram(program), buffer, size);
  // Under a Wayland compositor every field is the compositor's: the accessibility bus tells
  // whose it is, or nobody does.
  const char* application = accessibility_.focusApplication();
  if (window == focus() && accessibilityKnowsField() && application[0])
    return copyOut(classOfProgram(latin1OfUtf8(application)), buffer, size);
  return copyOut("", buffer, size);
}

int InputMethod::title(HWND window, char* buffer, int size) {
  const Context* context = contextOf(window);
  if (!context) return copyOut("", buffer, size);
  const std::string program = programOfClient(context->client);
  const char* windowTitle = accessibility_.focusWindowTitle();
  if (window == focus() && accessibilityKnowsField() && windowTitle[0])
    return copyOut(latin1OfUtf8(windowTitle), buffer, size);
  // What Setup Application offers where nothing names the application.
  if (speaksForAll(program)) return copyOut(kNamelessApplication, buffer, size);
  return copyOut(classOfProgram(program), buffer, size);
}

bool InputMethod::caret(POINT* point) const {
  const Context* context = s_.focused ? contextOf(windowFromId(s_.focused)) : nullptr;
  if (!context || !context->cursorKnown) return false;
  point->x = context->cursor.left;
  point->y = context->cursor.top;
  return true;
}

bool InputMethod::typingIsPrivate() {
  const Context* context = s_.focused ? contextOf(windowFromId(s_.focused)) : nullptr;
  if (context &&
      (context->purpose == IBUS_INPUT_PURPOSE_PASSWORD || context->purpose == IBUS_INPUT_PURPOSE_PIN))
    return true;
  return accessibilityKnowsField() && accessibility_.focusIsPassword();
}

bool InputMethod::accessibilityKnowsField() const {
  const Context* context = s_.focused ? contextOf(windowFromId(s_.focused)) : nullptr;
  if (!context || !accessibility_.knowsFocus()) return false;
  if (accessibility_.focusSince() + kFocusAgreementMs < s_.focusedSince) return false;
  // Where the client names its program, the bus's application must be that one.
  const std::string program = programOfClient(context->client);
  return speaksForAll(program) || sameProgram(program, accessibility_.focusApplication());
}

void InputMethod::typed(HWND, uint32_t keyData, bool down) {
  if (!down) return;
  const unsigned char c = typedCharacter(keyData);
  if (c) matchTyping(c);
}

void InputMethod::matchTyping(unsigned char c) {
  if (!s_.committed.empty()) {
    const std::string& text = s_.committed.front();
    if (s_.committedAt < text.size() && static_cast<unsigned char>(text[s_.committedAt]) == c) {
      if (++s_.committedAt == text.size()) {
        s_.committed.erase(s_.committed.begin());
        s_.committedAt = 0;
      }
      return;
    }
    // The program types something else than the choice committed: that text stays as it
    // is (it cannot be taken back), and what the program types goes out as well.
    if (s_.trace)
      std::fprintf(stderr, "quillmate: typing differs from the committed \"%s\"\n", text.c_str());
    s_.committed.erase(s_.committed.begin());
    s_.committedAt = 0;
  }
  s_.pendingTyping += static_cast<char>(c);
}

void InputMethod::flushTyping() {
  settlePopup();
  if (s_.pendingTyping.empty()) return;
  engine_.commit(utf8OfLatin1(s_.pendingTyping.c_str()));
  s_.pendingTyping.clear();
}

void InputMethod::setTakenKeys(const TakenKeys& keys) {
  bool choosing = false;
  for (int i = 0; i < keys.count; ++i) choosing |= keys.rows[i].use == KeyUse::ChooseEntry;
  // The popup has closed, perhaps to open again at once: the keys that chose stay until it
  // does or the program waits.
  if (s_.popupClosing && !choosing) {
    s_.keysAfterClose = keys;
    return;
  }
  s_.takenNow = keys;
  PublishedKeys published;
  published.keys = keys;
  published.handledUpTo = s_.handledUpTo;
  link_.publish(published);
}

void InputMethod::showPopup(const std::vector<TableEntry>& entries, const std::string& heading) {
  if (s_.trace)
    std::fprintf(stderr, "quillmate: table of %zu entries asked for, after event %u\n",
                 entries.size(), s_.handledUpTo);
  s_.popupHeading = !heading.empty();
  // The table handed over for it (just before) stands; the shown one is replaced.
  s_.popupClosing = false;
  TableRequest request;
  request.entries = entries;
  request.title = heading;
  request.handledUpTo = s_.handledUpTo;
  engine_.showTable(request);
}

void InputMethod::hidePopup() {
  settlePopup();
  s_.popupClosing = true;
  // Unless the program hands over another table meanwhile, the keys that select stay and
  // those that choose go.
  s_.keysAfterClose = {};
  for (int i = 0; i < s_.takenNow.count; ++i)
    if (s_.takenNow.rows[i].use != KeyUse::ChooseEntry)
      s_.keysAfterClose.rows[s_.keysAfterClose.count++] = s_.takenNow.rows[i];
}

void InputMethod::settlePopup() {
  if (!s_.popupClosing) return;
  s_.popupClosing = false;
  setTakenKeys(s_.keysAfterClose);
  engine_.hideTable();
}

}  // namespace platform::ibus
