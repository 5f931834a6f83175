#include "platform/freedesktop/accessibility_bus.h"

#include <dbus/dbus.h>

#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::freedesktop {

namespace {

constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kObjectEvents = "org.a11y.atspi.Event.Object";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr uint32_t kPasswordTextRole = 40;   // ATSPI_ROLE_PASSWORD_TEXT
// The parent of an object that has none, and the path of an application's own root object.
constexpr const char* kNullPath = "/org/a11y/atspi/null";
constexpr const char* kRootSuffix = "/accessible/root";
// How far up from the focused object its window is looked for.
constexpr int kClimbLimit = 24;
constexpr uint32_t kScreenCoordinates = 0;
// How long a freshly focused object whose role is not known yet keeps typing secret.
constexpr long kAnswerPatienceMs = 500;
// What open() waits for the bus itself at most, at start-up only.
constexpr int kStartupTimeoutMs = 2000;

long nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

bool copyName(const char* from, char* to, size_t size) {
  if (!from || std::strlen(from) >= size) return false;
  std::strcpy(to, from);
  return true;
}

// Registers with a bus, waiting at most kStartupTimeoutMs (dbus_bus_register would wait for
// the library's default of 25 seconds).
bool sayHello(DBusConnection* connection) {
  DBusMessage* hello = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                    DBUS_INTERFACE_DBUS, "Hello");
  if (!hello) return false;
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(connection, hello, kStartupTimeoutMs, &error);
  dbus_message_unref(hello);
  const char* name = nullptr;
  bool ok = reply && dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &name,
                                           DBUS_TYPE_INVALID) &&
            dbus_bus_set_unique_name(connection, name);
  if (reply) dbus_message_unref(reply);
  dbus_error_free(&error);
  return ok;
}

DBusConnection* connect(const char* address) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* connection = dbus_connection_open_private(address, &error);
  dbus_error_free(&error);
  if (!connection) return nullptr;
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  if (!sayHello(connection)) {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return nullptr;
  }
  return connection;
}

// Asks the session bus's org.a11y.Bus for the accessibility bus (which starts it when needed).
bool sessionBusAddress(char* out, size_t size) {
  const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!session || !*session) return false;   // never start a session bus of our own
  DBusConnection* connection = connect(session);
  if (!connection) return false;
  DBusMessage* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                   "org.a11y.Bus", "GetAddress");
  bool found = false;
  if (call) {
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(connection, call, kStartupTimeoutMs, &error);
    const char* address = nullptr;
    found = reply &&
            dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID) &&
            *address && copyName(address, out, size);
    if (reply) dbus_message_unref(reply);
    dbus_message_unref(call);
    dbus_error_free(&error);
  }
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
  return found;
}

// Four integers x, y, width, height: on their own (a character's extents) or in a structure
// (an object's).
bool readRectangle(DBusMessage* message, dbus_int32_t& x, dbus_int32_t& y, dbus_int32_t& width,
                   dbus_int32_t& height) {
  DBusMessageIter args, inner;
  if (!dbus_message_iter_init(message, &args)) return false;
  DBusMessageIter* at = &args;
  if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRUCT) {
    dbus_message_iter_recurse(&args, &inner);
    at = &inner;
  }
  dbus_int32_t* values[4] = {&x, &y, &width, &height};
  for (int i = 0; i < 4; ++i) {
    if (dbus_message_iter_get_arg_type(at) != DBUS_TYPE_INT32) return false;
    dbus_message_iter_get_basic(at, values[i]);
    if (i < 3 && !dbus_message_iter_next(at)) return false;
  }
  return true;
}

void registerEvent(DBusConnection* connection, const char* event) {
  DBusMessage* call = dbus_message_new_method_call(kRegistry, "/org/a11y/atspi/registry",
                                                   kRegistry, "RegisterEvent");
  if (!call) return;
  const char* app = "";
  DBusMessageIter args, properties;
  dbus_message_iter_init_append(call, &args);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &event);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &properties);
  dbus_message_iter_close_container(&args, &properties);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app);
  dbus_message_set_no_reply(call, TRUE);
  dbus_connection_send(connection, call, nullptr);
  dbus_message_unref(call);
}

}  // namespace

bool AccessibilityBus::open(const char* publishedAddress) {
  close();
  char address[512] = "";
  const char* fromEnvironment = std::getenv("AT_SPI_BUS_ADDRESS");
  if (!(fromEnvironment && copyName(fromEnvironment, address, sizeof address) && *address) &&
      !(publishedAddress && copyName(publishedAddress, address, sizeof address) && *address) &&
      !sessionBusAddress(address, sizeof address))
    return false;
  connection_ = connect(address);
  if (!connection_) return false;
  if (!dbus_connection_add_filter(connection_, reinterpret_cast<DBusHandleMessageFunction>(onMessage),
                                  this, nullptr)) {
    close();
    return false;
  }
  // Without an error to fill, these are sent without waiting for the bus.
  dbus_bus_add_match(connection_,
                     "type='signal',interface='org.a11y.atspi.Event.Object',"
                     "member='StateChanged',arg0='focused'",
                     nullptr);
  dbus_bus_add_match(connection_,
                     "type='signal',interface='org.a11y.atspi.Event.Object',"
                     "member='TextCaretMoved'",
                     nullptr);
  // An application that ends takes its focus along (it says nothing of it as it goes).
  dbus_bus_add_match(connection_,
                     "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                     "member='NameOwnerChanged'",
                     nullptr);
  // Applications send only the events that some client has asked the registry for.
  registerEvent(connection_, "object:state-changed:focused");
  registerEvent(connection_, "object:text-caret-moved");
  dispatch();
  return true;
}

void AccessibilityBus::close() {
  if (connection_) {
    dbus_connection_remove_filter(connection_,
                                  reinterpret_cast<DBusHandleMessageFunction>(onMessage), this);
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
  connection_ = nullptr;
  focus_ = Focus{};
}

int AccessibilityBus::fd() const {
  int fd = -1;
  if (connection_ && !dbus_connection_get_unix_fd(connection_, &fd)) fd = -1;
  return fd;
}

void AccessibilityBus::dispatch() {
  if (!connection_) return;
  if (!dbus_connection_read_write(connection_, 0)) {   // the bus went away
    close();
    return;
  }
  while (connection_ && dbus_connection_dispatch(connection_) == DBUS_DISPATCH_DATA_REMAINS) {
  }
  if (connection_) dbus_connection_read_write(connection_, 0);   // what the handlers asked
}

bool AccessibilityBus::hasQueued() const {
  return connection_ && dbus_connection_get_dispatch_status(connection_) == DBUS_DISPATCH_DATA_REMAINS;
}

int AccessibilityBus::onMessage(DBusConnection*, DBusMessage* message, void* self) {
  auto* bus = static_cast<AccessibilityBus*>(self);
  const int type = dbus_message_get_type(message);
  if (type == DBUS_MESSAGE_TYPE_SIGNAL && dbus_message_has_interface(message, kObjectEvents)) {
    bus->onSignal(message);
    return DBUS_HANDLER_RESULT_HANDLED;
  }
  if (type == DBUS_MESSAGE_TYPE_SIGNAL &&
      dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
    bus->onNameOwnerChanged(message);
    return DBUS_HANDLER_RESULT_HANDLED;
  }
  if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) {
    bus->onReply(message);
    return DBUS_HANDLER_RESULT_HANDLED;
  }
  return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

void AccessibilityBus::onSignal(DBusMessage* message) {
  const char* kind = nullptr;
  dbus_int32_t detail = 0;
  DBusError error;
  dbus_error_init(&error);
  const bool parsed = dbus_message_get_args(message, &error, DBUS_TYPE_STRING, &kind,
                                            DBUS_TYPE_INT32, &detail, DBUS_TYPE_INVALID);
  dbus_error_free(&error);
  const char* sender = dbus_message_get_sender(message);
  const char* path = dbus_message_get_path(message);
  if (!parsed || !sender || !path) return;
  const bool current = std::strcmp(sender, focus_.sender) == 0 && std::strcmp(path, focus_.path) == 0;
  if (dbus_message_has_member(message, "StateChanged") && std::strcmp(kind, "focused") == 0) {
    if (detail != 0) {
      focusMoved(sender, path);
    } else if (current) {
      focus_ = Focus{};   // it lost the focus, and nobody else said they have it
    }
  } else if (dbus_message_has_member(message, "TextCaretMoved") && current) {
    askCaret(detail);
  }
}

void AccessibilityBus::onNameOwnerChanged(DBusMessage* message) {
  const char* name = nullptr;
  const char* before = nullptr;
  const char* after = nullptr;
  if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &before,
                             DBUS_TYPE_STRING, &after, DBUS_TYPE_INVALID))
    return;
  if (after[0] || std::strcmp(name, focus_.sender) != 0) return;
  const unsigned generation = focus_.generation + 1;
  focus_ = Focus{};
  focus_.generation = generation;
  if (trace_) std::fprintf(stderr, "quillmate: accessible focus gone with %s\n", name);
}

void AccessibilityBus::focusMoved(const char* sender, const char* path) {
  const unsigned generation = focus_.generation + 1;
  focus_ = Focus{};
  focus_.generation = generation;
  focus_.since = nowMs();
  if (!copyName(sender, focus_.sender, sizeof focus_.sender) ||
      !copyName(path, focus_.path, sizeof focus_.path)) {
    focus_ = Focus{};
    focus_.generation = generation;
    return;
  }
  ask(Ask::Role, dbus_message_new_method_call(sender, path, kAccessible, "GetRole"));
  for (const Known& k : known_) {
    if (std::strcmp(k.sender, sender) == 0) processKnown(k.pid);
  }
  if (!focus_.processKnown) {
    DBusMessage* call = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                     DBUS_INTERFACE_DBUS,
                                                     "GetConnectionUnixProcessID");
    if (call) dbus_message_append_args(call, DBUS_TYPE_STRING, &sender, DBUS_TYPE_INVALID);
    ask(Ask::Process, call);
  }
  askCaretOffset();
  askArea();
  ask(Ask::Application, dbus_message_new_method_call(sender, path, kAccessible, "GetApplication"));
  climbFrom(path, 0);
}

void AccessibilityBus::askProperty(Ask what, const char* path, const char* interface,
                                   const char* property, int offset) {
  DBusMessage* call = dbus_message_new_method_call(focus_.sender, path, kProperties, "Get");
  if (call)
    dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                             DBUS_TYPE_INVALID);
  ask(what, call, offset);
}

// The window of the focused object is its ancestor whose parent is the application itself
// (or nobody): each step asks one parent.
void AccessibilityBus::climbFrom(const char* path, int depth) {
  if (!copyName(path, focus_.climbing, sizeof focus_.climbing)) return;
  askProperty(Ask::Parent, path, kAccessible, "Parent", depth);
}

namespace {

// The object path inside a reply that holds a reference (so), on its own or in a variant.
const char* referencePath(DBusMessage* message) {
  DBusMessageIter args, inner, fields;
  if (!dbus_message_iter_init(message, &args)) return nullptr;
  DBusMessageIter* at = &args;
  if (dbus_message_iter_get_arg_type(at) == DBUS_TYPE_VARIANT) {
    dbus_message_iter_recurse(at, &inner);
    at = &inner;
  }
  if (dbus_message_iter_get_arg_type(at) != DBUS_TYPE_STRUCT) return nullptr;
  dbus_message_iter_recurse(at, &fields);
  if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_STRING ||
      !dbus_message_iter_next(&fields) ||
      dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_OBJECT_PATH)
    return nullptr;
  const char* path = nullptr;
  dbus_message_iter_get_basic(&fields, &path);
  return path;
}

// The string inside a Properties.Get reply.
const char* variantString(DBusMessage* message) {
  DBusMessageIter args, value;
  if (!dbus_message_iter_init(message, &args) ||
      dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT)
    return nullptr;
  dbus_message_iter_recurse(&args, &value);
  if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_STRING) return nullptr;
  const char* text = nullptr;
  dbus_message_iter_get_basic(&value, &text);
  return text;
}

bool endsWith(const char* text, const char* suffix) {
  const size_t length = std::strlen(text), tail = std::strlen(suffix);
  return length >= tail && std::strcmp(text + length - tail, suffix) == 0;
}

// Copies as much of `from` as fits, never cutting a UTF-8 character.
void copyCut(const char* from, char* to, size_t size) {
  size_t length = std::strlen(from);
  if (length >= size) {
    length = size - 1;
    while (length > 0 && (static_cast<unsigned char>(from[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(to, from, length);
  to[length] = 0;
}

}  // namespace

void AccessibilityBus::onParent(DBusMessage* message, int depth) {
  const char* parent = referencePath(message);
  if (!parent) return;
  const bool top = std::strcmp(parent, kNullPath) == 0 || endsWith(parent, kRootSuffix) ||
                   std::strcmp(parent, focus_.applicationPath) == 0;
  if (top) {
    askProperty(Ask::WindowTitle, focus_.climbing, kAccessible, "Name");
  } else if (depth + 1 < kClimbLimit) {
    climbFrom(parent, depth + 1);
  }
}

void AccessibilityBus::askCaretOffset() {
  DBusMessage* caret = dbus_message_new_method_call(focus_.sender, focus_.path, kProperties, "Get");
  const char* interface = kText;
  const char* property = "CaretOffset";
  if (caret)
    dbus_message_append_args(caret, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                             DBUS_TYPE_INVALID);
  ask(Ask::CaretOffset, caret);
}

void AccessibilityBus::askArea() {
  DBusMessage* area = dbus_message_new_method_call(focus_.sender, focus_.path,
                                                   "org.a11y.atspi.Component", "GetExtents");
  const dbus_uint32_t coordinates = kScreenCoordinates;
  if (area) dbus_message_append_args(area, DBUS_TYPE_UINT32, &coordinates, DBUS_TYPE_INVALID);
  ask(Ask::Area, area);
}

bool AccessibilityBus::caretAnswersAwaited() const {
  for (const Pending& p : pending_) {
    const bool caret = p.what == Ask::CaretOffset || p.what == Ask::Extents ||
                       p.what == Ask::ExtentsBefore || p.what == Ask::Area;
    if (p.serial != 0 && p.generation == focus_.generation && caret) return true;
  }
  return false;
}

void AccessibilityBus::refreshCaret(pid_t pid, int timeoutMs) {
  if (!connection_ || !focus_.path[0] || focus_.slow || !focus_.processKnown || pid <= 0 ||
      focus_.pid != static_cast<uint32_t>(pid))
    return;
  askCaretOffset();
  askArea();
  dispatch();
  const long end = nowMs() + timeoutMs;
  const unsigned generation = focus_.generation;
  while (connection_ && focus_.generation == generation && caretAnswersAwaited()) {
    const long left = end - nowMs();
    if (left <= 0) {
      focus_.slow = true;
      return;
    }
    pollfd ready = {fd(), POLLIN, 0};
    poll(&ready, 1, static_cast<int>(left));
    dispatch();
  }
}

// Past the last character some toolkits have no extents: the caret then stands right of the
// character before it. Both are asked at once, so that the answer comes in one round trip.
void AccessibilityBus::askCaret(int offset) {
  if (offset < 0) return;
  focus_.caretOffset = offset;
  focus_.caretExact = false;
  askExtents(offset, Ask::Extents);
  if (offset > 0) askExtents(offset - 1, Ask::ExtentsBefore);
}

void AccessibilityBus::processKnown(uint32_t pid) {
  focus_.processKnown = true;
  focus_.pid = pid;
}

void AccessibilityBus::askExtents(int offset, Ask what) {
  if (offset < 0 || !focus_.path[0]) return;
  DBusMessage* call =
      dbus_message_new_method_call(focus_.sender, focus_.path, kText, "GetCharacterExtents");
  const dbus_int32_t at = offset;
  const dbus_uint32_t coordinates = kScreenCoordinates;
  if (call)
    dbus_message_append_args(call, DBUS_TYPE_INT32, &at, DBUS_TYPE_UINT32, &coordinates,
                             DBUS_TYPE_INVALID);
  ask(what, call, offset);
}

// Sends the call without waiting; its reply comes to onReply through the serial.
void AccessibilityBus::ask(Ask what, DBusMessage* call, int offset) {
  if (!call) return;
  dbus_uint32_t serial = 0;
  if (dbus_connection_send(connection_, call, &serial)) {
    pending_[nextPending_] = {serial, what, focus_.generation, offset};
    nextPending_ = (nextPending_ + 1) % kPendingSize;
  }
  dbus_message_unref(call);
}

void AccessibilityBus::onReply(DBusMessage* message) {
  const uint32_t serial = dbus_message_get_reply_serial(message);
  Pending* call = nullptr;
  for (Pending& p : pending_) {
    if (p.serial == serial && serial != 0) call = &p;
  }
  if (!call) return;
  const Pending asked = *call;
  *call = Pending{};
  if (asked.generation != focus_.generation || !focus_.path[0]) return;
  const bool failed = dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_ERROR;
  DBusError error;
  dbus_error_init(&error);
  switch (asked.what) {
    case Ask::Role: {
      dbus_uint32_t role = 0;
      focus_.roleKnown = true;   // an object that cannot tell is taken for plain text
      focus_.password = !failed && dbus_message_get_args(message, &error, DBUS_TYPE_UINT32,
                                                         &role, DBUS_TYPE_INVALID) &&
                        role == kPasswordTextRole;
      if (trace_)
        std::fprintf(stderr, "quillmate: accessible focus %s %s, role %u%s\n", focus_.sender,
                     focus_.path, role, focus_.password ? " (a password field)" : "");
      break;
    }
    case Ask::Process: {
      dbus_uint32_t pid = 0;
      if (failed ||
          !dbus_message_get_args(message, &error, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID))
        pid = 0;
      processKnown(pid);
      if (trace_) std::fprintf(stderr, "quillmate: accessible focus of process %u\n", pid);
      if (pid != 0) {
        Known& k = known_[nextKnown_];
        nextKnown_ = (nextKnown_ + 1) % kKnownSize;
        copyName(focus_.sender, k.sender, sizeof k.sender);
        k.pid = pid;
      }
      break;
    }
    case Ask::CaretOffset: {
      DBusMessageIter args, value;
      if (!failed && dbus_message_iter_init(message, &args) &&
          dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&args, &value);
        if (dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_INT32) {
          dbus_int32_t offset = 0;
          dbus_message_iter_get_basic(&value, &offset);
          askCaret(offset);
        }
      }
      break;
    }
    case Ask::Application: {
      const char* path = failed ? nullptr : referencePath(message);
      if (path && copyName(path, focus_.applicationPath, sizeof focus_.applicationPath))
        askProperty(Ask::ApplicationName, path, kAccessible, "Name");
      break;
    }
    case Ask::ApplicationName:
    case Ask::WindowTitle: {
      const char* text = failed ? nullptr : variantString(message);
      if (!text) break;
      if (asked.what == Ask::ApplicationName)
        copyCut(text, focus_.application, sizeof focus_.application);
      else
        copyCut(text, focus_.windowTitle, sizeof focus_.windowTitle);
      if (trace_)
        std::fprintf(stderr, "quillmate: accessible %s \"%s\"\n",
                     asked.what == Ask::ApplicationName ? "application" : "window", text);
      break;
    }
    case Ask::Parent:
      if (!failed) onParent(message, asked.offset);
      break;
    case Ask::Area:
    case Ask::Extents:
    case Ask::ExtentsBefore: {
      dbus_int32_t x = 0, y = 0, width = 0, height = 0;
      if (failed || !readRectangle(message, x, y, width, height)) break;
      if (trace_)
        std::fprintf(stderr, "quillmate: accessible %s %d: %d %d %d %d\n",
                     asked.what == Ask::Area ? "area" : "character at offset", asked.offset, x,
                     y, width, height);
      if (width <= 0 && height <= 0) break;   // no extents for this offset
      if (asked.what == Ask::Area) {
        focus_.areaKnown = true;
        focus_.areaX = x;
        focus_.areaY = y;
      } else if (asked.what == Ask::Extents && asked.offset == focus_.caretOffset) {
        focus_.caretKnown = focus_.caretExact = true;
        focus_.caretX = x;
        focus_.caretY = y;
      } else if (asked.what == Ask::ExtentsBefore && asked.offset + 1 == focus_.caretOffset &&
                 !focus_.caretExact) {
        focus_.caretKnown = true;
        focus_.caretX = x + width;
        focus_.caretY = y;
      }
      break;
    }
  }
  dbus_error_free(&error);
}

bool AccessibilityBus::passwordFocused(pid_t pid) {
  if (!focus_.path[0]) return false;
  if (!focus_.roleKnown || !focus_.processKnown) return nowMs() - focus_.since < kAnswerPatienceMs;
  return focus_.password && pid > 0 && focus_.pid == static_cast<uint32_t>(pid);
}

bool AccessibilityBus::caretOnScreen(pid_t pid, int& x, int& y) const {
  if (!focus_.processKnown || pid <= 0 || focus_.pid != static_cast<uint32_t>(pid)) return false;
  return caretOfFocus(x, y);
}

bool AccessibilityBus::caretOfFocus(int& x, int& y) const {
  // Until the caret's character is known (an empty text may have none), the text's own
  // corner stands in: the caret begins there.
  if (focus_.caretKnown) {
    x = focus_.caretX;
    y = focus_.caretY;
  } else if (focus_.areaKnown) {
    x = focus_.areaX;
    y = focus_.areaY;
  } else {
    return false;
  }
  return true;
}

}  // namespace platform::freedesktop
