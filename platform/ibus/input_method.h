// File: platform/ibus/input_method.h
// The IBus backend as the program thread holds it: the engine thread and its link, the input
// contexts IBus told of (each another application's text field, with its program's name,
// purpose and cursor), the keyboard as the keys tell it, the accessibility bus, and the
// completion typed as text. Owned by the factory; opened by the program host. The seam's
// objects (ibus_events.cpp, ibus_keyboard.cpp, ibus_app_windows.cpp, ibus_presentation.cpp)
// are thin views of it. Start reading at deliverEvents().
#pragma once

#include "platform/freedesktop/accessibility_bus.h"
#include "platform/ibus/engine_link.h"
#include "platform/ibus/engine_thread.h"
#include "platform/ibus/key_translation.h"
#include "platform/taken_keys.h"
#include "platform/types.h"

#include <string>
#include <vector>

namespace platform::ibus {

class InputMethod {
 public:
  InputMethod() = default;
  ~InputMethod() { close(); }
  InputMethod(const InputMethod&) = delete;
  InputMethod& operator=(const InputMethod&) = delete;

  // Starts the engine thread (the engine offered to IBus, started by `programFile` when the
  // desktop chooses it) and opens the accessibility bus where one runs. False with `why`
  // when no IBus daemon answers.
  bool open(const std::string& programFile, char* why, int whySize);
  void close();
  bool isOpen() const { return engine_.running(); }
  // Whether keys come: the engine is offered and the connection to IBus holds.
  bool connected() const { return engine_.running() && !s_.lost; }
  // What the user should know: how to select an application here (kSelectionNotice, always),
  // how to choose the engine while the desktop has not, that IBus went.
  std::vector<std::string> notices() const;
  static const char* const kSelectionNotice;

  // The program waits: every event the engine thread queued is handled in order, keys to
  // the hook chain, up to and with a choice (the program types its completion first).
  // Returns whether anything was handled. The descriptors to wait on are
  // the link's and the accessibility bus's (-1 when none).
  bool deliverEvents();
  int linkFd() const { return link_.fd(); }
  int accessibilityFd() const { return accessibilityFd_; }
  void readAccessibilityBus();

  // --- The keyboard, as the keys tell it ---
  const uint8_t* keys() const { return s_.keys; }
  void setKeys(const uint8_t* state256);
  // The key being delivered now (ToAscii translates its keyval); false outside a delivery.
  bool currentKey(KeyInput& key) const;

  // --- The applications' text fields ---
  // The handle of the focused context (0: none has the focus).
  HWND focus() const;
  bool isContext(HWND window) const;
  // The names the set-up of applications goes by: the window's title and the program's
  // (class) name, from the accessibility bus where it knows the focused object, else from
  // the client's name (its program). Copy at most size - 1 characters; return the count.
  int title(HWND context, char* buffer, int size);
  int className(HWND context, char* buffer, int size);
  // The focused field's cursor, in screen coordinates.
  bool caret(POINT* point) const;
  // Whether the focused field is a password or PIN field (its purpose, or the accessibility
  // bus's role of the focused object).
  bool typingIsPrivate();

  // --- What the program types ---
  // A key message the program posts to a context: a key-down names the character to commit
  // (key_translation.h). Characters a choice committed already on the engine thread are
  // recognised and not committed again; the rest goes out at flushTyping.
  void typed(HWND context, uint32_t keyData, bool down);
  void flushTyping();

  // --- What the program shows and takes ---
  // The table of keys taken, with each choice's text, published for the engine thread.
  void setTakenKeys(const TakenKeys& keys);
  // The popup's entries as the candidate table ("A word": label and word); `heading`: the
  // title item, shown as the table's auxiliary text.
  void showPopup(const std::vector<TableEntry>& entries, const std::string& heading);
  // Carried out when the program next waits or types (settlePopup): a popup shown again
  // before that (a letter typed at it, the longer prefix still matching) keeps the keys that
  // choose from both published throughout, so that the engine thread, which waits for the
  // table of the key before a choice, never finds one without them in between.
  void hidePopup();
  void settlePopup();

  // Called (inside the wait) when the connection to IBus goes: the program has no more use.
  void setLostHandler(void (*onLost)(const char* cause)) { onLost_ = onLost; }

  // The number of events the engine thread had to drop (the program did not read them).
  int droppedEvents() { return link_.dropped(); }

 private:
  struct Context {
    uint32_t number = 0;                 // the engine object's
    char client[kClientNameSize] = "";   // the program's name, as its toolkit gave it
    uint32_t purpose = 0;
    RECT cursor = {0, 0, 0, 0};
    bool cursorKnown = false;
  };
  Context* contextOf(uint32_t number, bool make);
  const Context* contextOf(HWND window) const;
  void handle(const EngineEvent& event);
  void deliverKey(const EngineEvent& event);
  void updateKeyboard(const KeyInput& key);
  void matchTyping(unsigned char c);
  // Whether what the accessibility bus says of its focus is about the focused field: the
  // same program (where the client names one), focused at about the same time.
  bool accessibilityKnowsField() const;

  EngineLink link_;
  EngineThread engine_;
  freedesktop::AccessibilityBus accessibility_;
  int accessibilityFd_ = -1;
  void (*onLost_)(const char* cause) = nullptr;

  // Everything else, as at the start of a run: close() puts it back with `s_ = {}`.
  static constexpr int kMaxContexts = 64;
  struct State {
    bool lost = false;       // the connection to IBus went away
    bool selected = false;   // the desktop has chosen this engine (a field had its focus)
    bool trace = false;      // QM_IBUS_TRACE: what comes and goes is printed to stderr
    Context contexts[kMaxContexts];
    int contextCount = 0;
    uint32_t focused = 0;      // the focused context's number, 0 for none
    long focusedSince = 0;     // when it got the focus (CLOCK_MONOTONIC, milliseconds)
    uint32_t handledUpTo = 0;  // the sequence number of the last event handled
    uint8_t keys[256] = {};
    bool delivering = false;
    KeyInput current = {};
    // Texts the engine thread committed for choices, not yet matched with the program's
    // own typing of the same completion; the characters of the first matched so far.
    std::vector<std::string> committed;
    size_t committedAt = 0;
    std::string pendingTyping;   // the program's own typing, committed at the next flush
    bool popupHeading = false;   // the shown popup's first item is its title
    bool popupClosing = false;   // hidden by the program, not yet on the desktop
    TakenKeys keysAfterClose = {};   // the table handed over since it closed
    TakenKeys takenNow = {};         // the table published last
  } s_;
};

// The backend's one input method.
InputMethod& inputMethod();

}  // namespace platform::ibus
