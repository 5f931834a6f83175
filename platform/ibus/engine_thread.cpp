#include "platform/ibus/engine_thread.h"

#include "platform/ibus/key_translation.h"
#include "platform/virtual_keys.h"
// After the platform's headers: GLib's TRUE and FALSE are macros.
#include "platform/ibus/quillmate_engine.h"

#include <ibus.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::ibus {

// Everything the engine thread keeps. Only that thread touches it once start() has
// returned; the program thread reaches it through requests run on the thread's context.
struct EngineThreadState {
  EngineLink* link = nullptr;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  IBusBus* bus = nullptr;
  IBusFactory* factory = nullptr;
  std::vector<IBusEngine*> engines;   // alive, made by the factory
  IBusEngine* focused = nullptr;
  // The input contexts met so far, numbered from 1 (the numbers the program knows them by),
  // and the one focused now.
  std::vector<std::string> contexts;
  uint32_t focusedContext = 0;
  // The sequence number of the last event that closes the popup (any key pressed but
  // Control, a choice, a focus change): the published choices are stale until the program
  // has handled it.
  uint32_t invalidAfter = 0;
  IBusLookupTable* table = nullptr;   // the one shown, ours
  bool tableShown = false;
  bool takenDown[256] = {};   // by evdev keycode: its press was taken, so is its release
  uint32_t group = 0;         // the layout group of the last key

  // The start-up handshake with the program thread.
  std::mutex lock;
  std::condition_variable started;
  bool ready = false;
  bool ok = false;
  bool selected = false;
  char why[256] = "";
};

namespace {

// The one engine thread of the process, for the handlers of the engine objects.
EngineThreadState* engineState = nullptr;

constexpr int kMaxPageSize = 16;
// How long a choice typed right after another key waits for the program to have handled that
// key: it takes a millisecond or so; a program busy for longer has the key reach the
// application, as every key does while it is busy.
constexpr int kProgramAnswerMs = 200;
constexpr const char* kStandInClient = "fake";

// The library's warnings (a call answered with an error, such as "No global engine" at
// start-up) go to standard error only when tracing: the program says what matters itself.
void onLibraryMessage(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
  if (std::getenv("QM_IBUS_TRACE")) std::fprintf(stderr, "quillmate: ibus: %s\n", message);
}

void hideShownTable(EngineThreadState& s) {
  if (s.focused && s.tableShown) {
    ibus_engine_hide_lookup_table(s.focused);
    ibus_engine_hide_auxiliary_text(s.focused);
  }
  s.tableShown = false;
}

void commitText(IBusEngine* engine, const char* utf8) {
  if (engine && *utf8) ibus_engine_commit_text(engine, ibus_text_new_from_string(utf8));
}

EngineEvent eventOf(EngineEvent::Kind kind) {
  EngineEvent event;
  event.kind = kind;
  event.context = engineState->focusedContext;
  return event;
}

// The number of an input context by its name (its object path, or the engine object's own
// name without focus ids), numbered the first time it is met.
uint32_t contextNumber(EngineThreadState& s, const std::string& name) {
  for (size_t i = 0; i < s.contexts.size(); ++i)
    if (s.contexts[i] == name) return static_cast<uint32_t>(i + 1);
  s.contexts.push_back(name);
  return static_cast<uint32_t>(s.contexts.size());
}

// The row of the published table whose choice takes entry `index`, -1 for none.
int rowChoosing(const PublishedKeys& published, int index) {
  for (int i = 0; i < published.keys.count; ++i) {
    const TakenKey& row = published.keys.rows[i];
    if (row.use == KeyUse::ChooseEntry && row.place == index) return i;
  }
  return -1;
}

IBusEngine* onCreateEngine(IBusFactory*, gchar* name, gpointer) {
  EngineThreadState& s = *engineState;
  static unsigned made = 0;
  char path[96];
  std::snprintf(path, sizeof path, "/org/freedesktop/IBus/Engine/Quillmate/%u", ++made);
  // With focus ids, each focus names the client (its program), which the names of the
  // applications come from.
  GObject* engine = static_cast<GObject*>(
      g_object_new(quillmateEngineType(), "engine-name", name, "object-path", path, "connection",
                   ibus_bus_get_connection(s.bus), "has-focus-id", TRUE, nullptr));
  s.engines.push_back(IBUS_ENGINE(engine));
  return IBUS_ENGINE(engine);
}

void onDisconnected(IBusBus*, gpointer) {
  EngineThreadState& s = *engineState;
  s.focused = nullptr;
  s.tableShown = false;
  EngineEvent event;
  event.kind = EngineEvent::Kind::Lost;
  s.link->push(event);
}

IBusComponent* makeComponent(const std::string& programFile) {
  IBusComponent* component = ibus_component_new(
      kComponentName, "Word completion: lettered completions of the word being typed",
      "0.1", "MIT", "Quillmate", "", programFile.c_str(), "quillmate");
  IBusEngineDesc* engine = ibus_engine_desc_new_varargs(
      "name", kEngineName, "longname", "Quillmate", "description",
      "Completes the word being typed from your own word list", "language", "en", "license",
      "MIT", "author", "Quillmate", "layout", "default", "rank", 0, "icon", "quillmate",
      nullptr);
  ibus_component_add_engine(component, engine);
  return component;
}

// Requests of the program thread.
struct ShowRequest {
  TableRequest table;
};
gboolean runShow(gpointer data) {
  EngineThreadState& s = *engineState;
  const TableRequest& request = static_cast<ShowRequest*>(data)->table;
  if (!s.focused || request.handledUpTo < s.invalidAfter || request.entries.empty()) {
    if (std::getenv("QM_IBUS_TRACE"))
      std::fprintf(stderr, "quillmate: table of %zu entries not shown (%s)\n", request.entries.size(),
                   !s.focused ? "no field has the focus" : "a key came since");
    return G_SOURCE_REMOVE;
  }
  if (s.table) g_object_unref(s.table);
  const int count = static_cast<int>(request.entries.size());
  s.table = ibus_lookup_table_new(count < kMaxPageSize ? count : kMaxPageSize, 0, FALSE, FALSE);
  g_object_ref_sink(s.table);
  ibus_lookup_table_set_orientation(s.table, IBUS_ORIENTATION_VERTICAL);
  for (const TableEntry& entry : request.entries) {
    ibus_lookup_table_append_candidate(s.table, ibus_text_new_from_string(entry.text.c_str()));
    ibus_lookup_table_append_label(s.table, ibus_text_new_from_string(entry.label.c_str()));
  }
  ibus_engine_update_lookup_table(s.focused, s.table, TRUE);
  if (!request.title.empty())
    ibus_engine_update_auxiliary_text(s.focused, ibus_text_new_from_string(request.title.c_str()),
                                      TRUE);
  else
    ibus_engine_hide_auxiliary_text(s.focused);
  s.tableShown = true;
  return G_SOURCE_REMOVE;
}

gboolean runHide(gpointer) {
  hideShownTable(*engineState);
  return G_SOURCE_REMOVE;
}

gboolean runCommit(gpointer data) {
  commitText(engineState->focused, static_cast<std::string*>(data)->c_str());
  return G_SOURCE_REMOVE;
}

gboolean runQuit(gpointer) {
  EngineThreadState& s = *engineState;
  hideShownTable(s);
  g_main_loop_quit(s.loop);
  return G_SOURCE_REMOVE;
}

}  // namespace

namespace handlers {

gboolean key(IBusEngine* engine, guint keyval, guint keycode, guint state) {
  EngineThreadState& s = *engineState;
  // An X11 client hands on the X server's state, whose bits 13 and 14 are the layout group
  // the key was typed under, whatever switched it. The program hears of a change before the
  // key, and no key chooses from the table shown before it (its letters were of the old
  // layout) until the program has closed it.
  const uint32_t group = (state >> 13) & 3;
  if (group != s.group) {
    s.group = group;
    s.invalidAfter = s.link->push(eventOf(EngineEvent::Kind::LayoutChanged));
    hideShownTable(s);
  }
  const KeyInput input = {keyval, keycode, state};
  const bool release = isRelease(input);
  const uint8_t virtualKey = virtualKeyOf(input);
  EngineEvent event = eventOf(EngineEvent::Kind::Key);
  event.keyval = keyval;
  event.keycode = keycode;
  event.state = state;
  bool choice = false;
  if (!release) {
    const uint8_t modifiers = takenModifiers(controlHeld(input), altHeld(input), shiftHeld(input));
    PublishedKeys published = s.link->published();
    const TakenKey* row = findTakenKey(published.keys, virtualKey, modifiers);
    // A key that chose from the table shown before the last key came: the program is about
    // to show the table of that key (a letter typed at the popup, the longer prefix still
    // matching) or none. The answer waits for it, a moment at most, so that Control+letter
    // typed right after a letter chooses from the new table instead of reaching the
    // application.
    if (row && row->use == KeyUse::ChooseEntry && engine == s.focused &&
        published.handledUpTo < s.invalidAfter) {
      if (std::getenv("QM_IBUS_TRACE"))
        std::fprintf(stderr, "quillmate: a choice waits for the table of the key before it\n");
      published = s.link->publishedAfter(s.invalidAfter, kProgramAnswerMs);
      row = findTakenKey(published.keys, virtualKey, modifiers);
    }
    if (row && row->use == KeyUse::SelectApplication) {
      event.taken = true;
    } else if (row && row->use == KeyUse::ChooseEntry && engine == s.focused &&
               published.handledUpTo >= s.invalidAfter) {
      event.taken = choice = true;
      std::memcpy(event.text, row->text, kChoiceTextSize);
      event.text[kChoiceTextSize - 1] = 0;
    }
    s.takenDown[keycode & 0xFF] = event.taken;
  } else if (s.takenDown[keycode & 0xFF]) {
    event.taken = true;
    s.takenDown[keycode & 0xFF] = false;
  }
  // The completion lands before the answer, so before any key typed after the choice.
  if (choice) commitText(engine, utf8OfLatin1(event.text).c_str());
  const uint32_t sequence = s.link->push(event);
  if (!release && virtualKey != VK_CONTROL) {
    s.invalidAfter = sequence;
    hideShownTable(s);
  }
  return event.taken;
}

void focusOut(IBusEngine* engine) {
  EngineThreadState& s = *engineState;
  if (s.focused != engine) return;
  hideShownTable(s);
  s.invalidAfter = s.link->push(eventOf(EngineEvent::Kind::Unfocused));
  s.focused = nullptr;
  s.focusedContext = 0;
}

void focusIn(IBusEngine* engine, const char* context, const char* client) {
  EngineThreadState& s = *engineState;
  // The daemon's own stand-in context, focused while no application's field is, is no field.
  if (std::strcmp(client, kStandInClient) == 0) {
    focusOut(engine);
    return;
  }
  hideShownTable(s);
  s.focused = engine;
  s.focusedContext =
      contextNumber(s, *context ? context : "engine " + std::to_string(engineNumber(engine)));
  EngineEvent event = eventOf(EngineEvent::Kind::Focused);
  std::snprintf(event.text, sizeof event.text, "%s", client);
  s.invalidAfter = s.link->push(event);
}


void cursor(IBusEngine* engine, int x, int y, int width, int height) {
  if (engine != engineState->focused) return;
  EngineEvent event = eventOf(EngineEvent::Kind::Cursor);
  event.x = x;
  event.y = y;
  event.width = width;
  event.height = height;
  engineState->link->push(event);
}

void contentType(IBusEngine* engine, guint purpose, guint hints) {
  if (engine != engineState->focused) return;
  EngineEvent event = eventOf(EngineEvent::Kind::ContentType);
  event.purpose = purpose;
  event.hints = hints;
  engineState->link->push(event);
}

void candidateClicked(IBusEngine* engine, guint index) {
  EngineThreadState& s = *engineState;
  if (engine != s.focused || !s.tableShown || !s.table) return;
  const guint pageSize = ibus_lookup_table_get_page_size(s.table);
  const guint first = pageSize ? ibus_lookup_table_get_cursor_pos(s.table) / pageSize * pageSize : 0;
  const int entry = static_cast<int>(first + index);
  const PublishedKeys published = s.link->published();
  const int row = rowChoosing(published, entry);
  if (row < 0 || published.handledUpTo < s.invalidAfter) return;
  EngineEvent event = eventOf(EngineEvent::Kind::CandidateClicked);
  event.candidate = entry;
  std::memcpy(event.text, published.keys.rows[row].text, kChoiceTextSize);
  event.text[kChoiceTextSize - 1] = 0;
  hideShownTable(s);
  commitText(engine, utf8OfLatin1(event.text).c_str());
  s.invalidAfter = s.link->push(event);
}

void page(IBusEngine* engine, bool down) {
  EngineThreadState& s = *engineState;
  if (engine != s.focused || !s.tableShown || !s.table) return;
  if (down)
    ibus_lookup_table_page_down(s.table);
  else
    ibus_lookup_table_page_up(s.table);
  ibus_engine_update_lookup_table(engine, s.table, TRUE);
}

void gone(IBusEngine* engine) {
  EngineThreadState& s = *engineState;
  if (s.focused == engine) {
    s.tableShown = false;
    s.invalidAfter = s.link->push(eventOf(EngineEvent::Kind::Unfocused));
    s.focused = nullptr;
    s.focusedContext = 0;
  }
  for (size_t i = 0; i < s.engines.size(); ++i) {
    if (s.engines[i] != engine) continue;
    s.engines.erase(s.engines.begin() + static_cast<long>(i));
    break;
  }
}

}  // namespace handlers

bool EngineThread::start(EngineLink& link, const std::string& programFile, char* why,
                         int whySize) {
  if (running()) return true;
  state_ = new EngineThreadState;
  state_->link = &link;
  engineState = state_;
  thread_ = std::thread(&EngineThread::run, this, programFile);
  std::unique_lock<std::mutex> wait(state_->lock);
  state_->started.wait(wait, [this] { return state_->ready; });
  const bool ok = state_->ok;
  selectedAtStart_ = state_->selected;
  if (!ok) std::snprintf(why, static_cast<size_t>(whySize), "%s", state_->why);
  wait.unlock();
  if (!ok) {
    thread_.join();
    delete state_;
    state_ = nullptr;
    engineState = nullptr;
  }
  return ok;
}

void EngineThread::run(std::string programFile) {
  EngineThreadState& s = *state_;
  g_log_set_handler("IBUS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
                    onLibraryMessage, nullptr);
  ibus_init();
  s.context = g_main_context_new();
  // Owned by this thread from the start, so that a request of the program thread is always
  // queued here, never run on the program thread.
  g_main_context_acquire(s.context);
  g_main_context_push_thread_default(s.context);
  s.bus = ibus_bus_new();
  bool ok = s.bus && ibus_bus_is_connected(s.bus);
  if (!ok) {
    std::snprintf(s.why, sizeof s.why,
                  "no IBus daemon answers (start one with: ibus-daemon --xim --daemonize)");
  } else {
    g_signal_connect(s.bus, "disconnected", G_CALLBACK(onDisconnected), nullptr);
    s.factory = ibus_factory_new(ibus_bus_get_connection(s.bus));
    g_object_ref_sink(s.factory);
    g_signal_connect(s.factory, "create-engine", G_CALLBACK(onCreateEngine), nullptr);
    IBusComponent* component = makeComponent(programFile);
    ok = ibus_bus_register_component(s.bus, component) &&
         ibus_bus_request_name(s.bus, kComponentName, 0) != 0;
    g_object_unref(component);
    if (!ok) std::snprintf(s.why, sizeof s.why, "the IBus daemon did not take the engine");
  }
  if (ok) {
    if (IBusEngineDesc* global = ibus_bus_get_global_engine(s.bus)) {
      s.selected = std::strcmp(ibus_engine_desc_get_name(global), kEngineName) == 0;
      g_object_unref(global);
    }
    s.loop = g_main_loop_new(s.context, FALSE);
  }
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.ready = true;
    s.ok = ok;
  }
  s.started.notify_all();
  if (ok) g_main_loop_run(s.loop);
  // Ends on this thread: the objects belong to its context.
  if (s.table) g_object_unref(s.table);
  s.table = nullptr;
  if (s.factory) {
    ibus_object_destroy(IBUS_OBJECT(s.factory));
    g_object_unref(s.factory);
  }
  if (s.bus) g_object_unref(s.bus);
  if (s.loop) g_main_loop_unref(s.loop);
  while (g_main_context_iteration(s.context, FALSE)) {
  }
  g_main_context_pop_thread_default(s.context);
  g_main_context_release(s.context);
  g_main_context_unref(s.context);
}

void EngineThread::stop() {
  if (!running() || !state_) return;
  g_main_context_invoke(state_->context, runQuit, nullptr);
  thread_.join();
  delete state_;
  state_ = nullptr;
  engineState = nullptr;
}

void EngineThread::showTable(const TableRequest& request) {
  if (!state_) return;
  auto* data = new ShowRequest{request};
  g_main_context_invoke_full(state_->context, G_PRIORITY_DEFAULT, runShow, data,
                             [](gpointer p) { delete static_cast<ShowRequest*>(p); });
}

void EngineThread::hideTable() {
  if (state_) g_main_context_invoke(state_->context, runHide, nullptr);
}

void EngineThread::commit(const std::string& utf8) {
  if (!state_ || utf8.empty()) return;
  g_main_context_invoke_full(state_->context, G_PRIORITY_DEFAULT, runCommit, new std::string(utf8),
                             [](gpointer p) { delete static_cast<std::string*>(p); });
}

}  // namespace platform::ibus
