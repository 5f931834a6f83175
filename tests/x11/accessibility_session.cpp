#include "tests/x11/accessibility_session.h"

#include "tests/x11/xvfb_server.h"

#include <dbus/dbus.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qmtest {

namespace {

DBusConnection* connectTo(const std::string& address) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
  if (connection && !dbus_bus_register(connection, &error)) {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    connection = nullptr;
  }
  dbus_error_free(&error);
  if (connection) dbus_connection_set_exit_on_disconnect(connection, FALSE);
  return connection;
}

// Sends `call` and waits for its reply (nullptr on an error or after the timeout).
DBusMessage* callAndWait(DBusConnection* connection, DBusMessage* call, int timeoutMs = 5000) {
  if (!call) return nullptr;
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(connection, call, timeoutMs, &error);
  dbus_message_unref(call);
  dbus_error_free(&error);
  return reply;
}

void closeConnection(DBusConnection*& connection) {
  if (!connection) return;
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
  connection = nullptr;
}

}  // namespace

bool AccessibilitySession::start(const std::string& display) {
  runtimeDirectory_ = qmtest::makeTemporaryDirectory("qm-a11y-");
  if (runtimeDirectory_.empty()) return fail("cannot make a runtime directory");
  int address[2];
  if (pipe(address) != 0) return fail("no pipe");
  daemon_ = fork();
  if (daemon_ == 0) {
    // Its own process group: the launcher and the accessibility bus it activates end with it.
    // A test that is killed takes it along.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtimeDirectory_.c_str(), 1);
    close(address[0]);
    std::string fd = "--print-address=" + std::to_string(address[1]);
    execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", fd.c_str(), nullptr);
    _exit(127);
  }
  close(address[1]);
  if (daemon_ < 0) {
    daemon_ = 0;
    close(address[0]);
    return fail("cannot fork");
  }
  char line[512] = "";
  size_t used = 0;
  while (used < sizeof line - 1 && !std::memchr(line, '\n', used)) {
    pollfd ready = {address[0], POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) break;
    ssize_t got = read(address[0], line + used, sizeof line - 1 - used);
    if (got <= 0) break;
    used += static_cast<size_t>(got);
  }
  close(address[0]);
  line[used] = 0;
  if (char* end = std::strchr(line, '\n')) *end = 0;
  if (!line[0]) return fail("dbus-daemon did not start (is the dbus-daemon package installed?)");
  sessionAddress_ = line;

  // Asking for the accessibility bus starts at-spi2-core's launcher through the session bus.
  DBusConnection* session = connectTo(sessionAddress_);
  if (!session) return fail("cannot connect to the session bus");
  DBusMessage* reply = callAndWait(session,
                                   dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                                "org.a11y.Bus", "GetAddress"),
                                   15000);
  closeConnection(session);
  const char* a11yAddress = nullptr;
  std::string found;
  if (reply && dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &a11yAddress,
                                     DBUS_TYPE_INVALID))
    found = a11yAddress;
  if (reply) dbus_message_unref(reply);
  if (found.empty()) return fail("the accessibility bus did not start (is at-spi2-core installed?)");
  bus_ = connectTo(found);
  if (!bus_) return fail("cannot connect to the accessibility bus");
  dbus_bus_add_match(bus_,
                     "type='signal',interface='org.a11y.atspi.Event.Object',"
                     "member='StateChanged',arg0='focused'",
                     nullptr);
  const char* event = "object:state-changed:focused";
  const char* app = "";
  DBusMessage* call = dbus_message_new_method_call(
      "org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
      "RegisterEvent");
  DBusMessageIter args, properties;
  dbus_message_iter_init_append(call, &args);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &event);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &properties);
  dbus_message_iter_close_container(&args, &properties);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app);
  reply = callAndWait(bus_, call);
  if (!reply) return fail("the accessibility registry does not answer");
  dbus_message_unref(reply);
  return true;
}

void AccessibilitySession::stop() {
  closeConnection(bus_);
  if (daemon_ > 0) {
    kill(-daemon_, SIGTERM);
    waitProcess(daemon_, 5000);
  }
  daemon_ = 0;
  if (!runtimeDirectory_.empty()) {
    std::string command = "rm -rf '" + runtimeDirectory_ + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", command.c_str());
  }
  runtimeDirectory_.clear();
}

std::vector<std::string> AccessibilitySession::environment() const {
  return {"DBUS_SESSION_BUS_ADDRESS=" + sessionAddress_, "XDG_RUNTIME_DIR=" + runtimeDirectory_};
}

bool AccessibilitySession::waitFocus(const std::vector<uint32_t>& roles, int timeoutMs) {
  if (!bus_) return false;
  long end = nowMs() + timeoutMs;
  for (;;) {
    while (DBusMessage* message = dbus_connection_pop_message(bus_)) {
      const char* kind = nullptr;
      dbus_int32_t gained = 0;
      bool focused = dbus_message_is_signal(message, "org.a11y.atspi.Event.Object", "StateChanged") &&
                     dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &kind,
                                           DBUS_TYPE_INT32, &gained, DBUS_TYPE_INVALID) &&
                     std::strcmp(kind, "focused") == 0 && gained == 1;
      std::string sender = focused ? dbus_message_get_sender(message) : "";
      std::string path = focused ? dbus_message_get_path(message) : "";
      dbus_message_unref(message);
      if (!focused) continue;
      DBusMessage* reply = callAndWait(
          bus_, dbus_message_new_method_call(sender.c_str(), path.c_str(),
                                             "org.a11y.atspi.Accessible", "GetRole"));
      dbus_uint32_t role = 0;
      bool known = reply && dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &role,
                                                  DBUS_TYPE_INVALID);
      if (reply) dbus_message_unref(reply);
      if (known && std::find(roles.begin(), roles.end(), role) != roles.end()) {
        focusSender_ = sender;
        focusPath_ = path;
        return true;
      }
    }
    long left = end - nowMs();
    if (left <= 0) return false;
    dbus_connection_read_write(bus_, static_cast<int>(left));
  }
}

bool AccessibilitySession::caretOnScreen(int& x, int& y) {
  if (!bus_ || focusPath_.empty()) return false;
  DBusMessage* call = dbus_message_new_method_call(focusSender_.c_str(), focusPath_.c_str(),
                                                   "org.freedesktop.DBus.Properties", "Get");
  const char* interface = "org.a11y.atspi.Text";
  const char* property = "CaretOffset";
  dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                           DBUS_TYPE_INVALID);
  DBusMessage* reply = callAndWait(bus_, call);
  if (!reply) return false;
  DBusMessageIter args, value;
  dbus_int32_t offset = -1;
  if (dbus_message_iter_init(reply, &args) &&
      dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_VARIANT) {
    dbus_message_iter_recurse(&args, &value);
    if (dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_INT32)
      dbus_message_iter_get_basic(&value, &offset);
  }
  dbus_message_unref(reply);
  if (offset < 0) return false;
  call = dbus_message_new_method_call(focusSender_.c_str(), focusPath_.c_str(),
                                      "org.a11y.atspi.Text", "GetCharacterExtents");
  dbus_uint32_t screen = 0;
  dbus_message_append_args(call, DBUS_TYPE_INT32, &offset, DBUS_TYPE_UINT32, &screen,
                           DBUS_TYPE_INVALID);
  reply = callAndWait(bus_, call);
  dbus_int32_t width = 0, height = 0;
  bool ok = reply && dbus_message_get_args(reply, nullptr, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32,
                                           &y, DBUS_TYPE_INT32, &width, DBUS_TYPE_INT32,
                                           &height, DBUS_TYPE_INVALID);
  if (reply) dbus_message_unref(reply);
  // Past the last character some toolkits tell nothing: right of the one before it.
  if (ok && width <= 0 && height <= 0 && offset > 0) {
    call = dbus_message_new_method_call(focusSender_.c_str(), focusPath_.c_str(),
                                        "org.a11y.atspi.Text", "GetCharacterExtents");
    --offset;
    dbus_message_append_args(call, DBUS_TYPE_INT32, &offset, DBUS_TYPE_UINT32, &screen,
                             DBUS_TYPE_INVALID);
    reply = callAndWait(bus_, call);
    ok = reply && dbus_message_get_args(reply, nullptr, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32,
                                        &y, DBUS_TYPE_INT32, &width, DBUS_TYPE_INT32, &height,
                                        DBUS_TYPE_INVALID);
    if (reply) dbus_message_unref(reply);
    x += width;
  }
  return ok && (width > 0 || height > 0);
}

}  // namespace qmtest
