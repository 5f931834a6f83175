// qm_ibus_bench: the input method's latencies under a private IBus daemon on Xvfb, 200 trials
// each, p50 and p95, beside the same figures of a minimal engine built into this program (it
// shows a one-entry table on every key and commits on Control+A: the framework's own cost),
// measured in the same run with the same harness. The bench is the client (an input context
// of its own, keys sent as a toolkit sends them) and the panel (the test's stand-in):
//   (a) from the key that completes the popup threshold ("n" of "in") to the candidate table
//       shown at the panel;
//   (b) from Control+A to the commit arriving at the input context.
// The goal: quillmate's engine adds under 0.5 ms at p95 to the minimal one.
// Run: build/bench/qm_ibus_bench   (needs Xvfb and ibus)
#include "bench/latency_measures.h"
#include "tests/ibus/ibus_session.h"

#include <ibus.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using namespace qmbench;

namespace {

constexpr int kTrials = 200;
constexpr const char* kMinimalEngine = "minimal-bench";

// --- The minimal engine, run as a process of its own (--minimal-engine) ---

struct MinimalEngine {
  IBusEngine parent;
};
struct MinimalEngineClass {
  IBusEngineClass parent;
};
G_DEFINE_TYPE(MinimalEngine, minimal_engine, IBUS_TYPE_ENGINE)

gboolean minimalKey(IBusEngine* engine, guint keyval, guint, guint state) {
  if (state & IBUS_RELEASE_MASK) return FALSE;
  if ((state & IBUS_CONTROL_MASK) && keyval == IBUS_KEY_a) {
    ibus_engine_hide_lookup_table(engine);
    ibus_engine_commit_text(engine, ibus_text_new_from_string("x"));
    return TRUE;
  }
  IBusLookupTable* table = ibus_lookup_table_new(1, 0, FALSE, FALSE);
  ibus_lookup_table_append_candidate(table, ibus_text_new_from_string("minimal"));
  ibus_engine_update_lookup_table(engine, table, TRUE);
  return FALSE;
}

void minimal_engine_init(MinimalEngine*) {}
void minimal_engine_class_init(MinimalEngineClass* type) {
  IBUS_ENGINE_CLASS(type)->process_key_event = minimalKey;
}

int runMinimalEngine(int readyFd) {
  ibus_init();
  IBusBus* bus = ibus_bus_new();
  if (!ibus_bus_is_connected(bus)) return 1;
  IBusFactory* factory = ibus_factory_new(ibus_bus_get_connection(bus));
  ibus_factory_add_engine(factory, kMinimalEngine, minimal_engine_get_type());
  IBusComponent* component = ibus_component_new("org.freedesktop.IBus.MinimalBench", "bench",
                                                "0", "MIT", "bench", "", "", "");
  ibus_component_add_engine(component, ibus_engine_desc_new_varargs("name", kMinimalEngine,
                                                                    "longname", "Minimal",
                                                                    "layout", "default", nullptr));
  ibus_bus_register_component(bus, component);
  ibus_bus_request_name(bus, "org.freedesktop.IBus.MinimalBench", 0);
  const char ready = 1;
  if (write(readyFd, &ready, 1) != 1) return 1;
  close(readyFd);
  ibus_main();
  return 0;
}

// --- The client ---

// When the last commit came to the bench's input context (a filter on its connection sees
// the message as it arrives, on the connection's own thread).
std::mutex commitLock;
std::condition_variable commitCame;
double lastCommitAt = 0;

GDBusMessage* watchCommits(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) {
  if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_SIGNAL &&
      g_strcmp0(g_dbus_message_get_member(message), "CommitText") == 0) {
    std::lock_guard<std::mutex> guard(commitLock);
    lastCommitAt = nowMs();
    commitCame.notify_all();
  }
  return message;
}

struct Key {
  guint keyval, keycode, state;
};
constexpr guint kControlKeycode = 29, kShiftKeycode = 42;

void press(IBusInputContext* context, const Key& key) {
  ibus_input_context_process_key_event(context, key.keyval, key.keycode, key.state);
}
void release(IBusInputContext* context, const Key& key) {
  ibus_input_context_process_key_event(context, key.keyval, key.keycode, key.state | IBUS_RELEASE_MASK);
}
void stroke(IBusInputContext* context, const Key& key) {
  press(context, key);
  release(context, key);
}

struct Figures {
  std::vector<double> table, commit;
};

// Each trial: "i", then "n" until the table is shown, then Control+A until the commit comes,
// then a blank that ends the word.
bool measure(IBusInputContext* context, qmtest::PanelStandIn& panel, Figures& figures) {
  const Key i = {IBUS_KEY_i, 23, 0}, n = {IBUS_KEY_n, 49, 0}, blank = {IBUS_KEY_space, 57, 0};
  const Key control = {IBUS_KEY_Control_L, kControlKeycode, 0};
  const Key a = {IBUS_KEY_a, 30, IBUS_CONTROL_MASK};
  for (int trial = 0; trial < kTrials; ++trial) {
    stroke(context, i);
    const int before = panel.table().updates;
    const double sent = nowMs();
    press(context, n);
    if (!panel.wait([&](const qmtest::PanelTable& t) { return t.shown && t.updates > before; })) {
      std::fprintf(stderr, "no table at trial %d\n", trial);
      return false;
    }
    figures.table.push_back(panel.table().lastShownAt - sent);
    release(context, n);
    press(context, control);
    double chosen;
    {
      std::lock_guard<std::mutex> guard(commitLock);
      chosen = nowMs();
    }
    press(context, a);
    {
      std::unique_lock<std::mutex> wait(commitLock);
      if (!commitCame.wait_for(wait, std::chrono::seconds(5), [&] { return lastCommitAt > chosen; })) {
        std::fprintf(stderr, "no commit at trial %d\n", trial);
        return false;
      }
      figures.commit.push_back(lastCommitAt - chosen);
    }
    release(context, a);
    release(context, {IBUS_KEY_Control_L, kControlKeycode, IBUS_CONTROL_MASK});
    stroke(context, blank);
    pauseMs(20);
  }
  return true;
}

void print(const char* what, const std::vector<double>& ours, const std::vector<double>& minimal) {
  printAgainstReference(what, 40, ours, "minimal engine", minimal);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--minimal-engine") == 0)
    return runMinimalEngine(std::atoi(argv[2]));

  qmtest::IbusSession session;
  if (!session.start()) {
    std::fprintf(stderr, "qm_ibus_bench: %s\n", session.why().c_str());
    return 1;
  }
  if (!session.desktop().prepareData({"international", "internationally"}) ||
      !session.startQuillmate()) {
    std::fprintf(stderr, "qm_ibus_bench: %s\n", session.why().c_str());
    return 1;
  }
  ibus_init();
  IBusBus* bus = ibus_bus_new();
  if (!ibus_bus_is_connected(bus)) return 1;
  g_dbus_connection_add_filter(ibus_bus_get_connection(bus), watchCommits, nullptr, nullptr);
  IBusInputContext* context = ibus_bus_create_input_context(bus, "bench");
  ibus_input_context_set_capabilities(context, IBUS_CAP_FOCUS);
  ibus_input_context_focus_in(context);
  qmtest::PanelStandIn& panel = session.panel();

  // quillmate assists the bench's field once it is selected.
  press(context, {IBUS_KEY_Control_L, kControlKeycode, 0});
  press(context, {IBUS_KEY_Shift_L, kShiftKeycode, IBUS_CONTROL_MASK});
  stroke(context, {IBUS_KEY_F7, 65, IBUS_CONTROL_MASK | IBUS_SHIFT_MASK});
  release(context, {IBUS_KEY_Shift_L, kShiftKeycode, IBUS_CONTROL_MASK | IBUS_SHIFT_MASK});
  release(context, {IBUS_KEY_Control_L, kControlKeycode, IBUS_CONTROL_MASK});
  Figures ours, minimal;
  std::fprintf(stderr, "measuring quillmate\n");
  if (!measure(context, panel, ours)) return 1;
  std::fprintf(stderr, "starting the minimal engine\n");

  int ready[2];
  if (pipe(ready) != 0) return 1;
  const pid_t engine = fork();
  if (engine == 0) {
    close(ready[0]);
    execl("/proc/self/exe", argv[0], "--minimal-engine", std::to_string(ready[1]).c_str(), nullptr);
    _exit(127);
  }
  close(ready[1]);
  char byte = 0;
  if (read(ready[0], &byte, 1) != 1 || !panel.setGlobalEngine(kMinimalEngine)) {
    std::fprintf(stderr, "qm_ibus_bench: the minimal engine did not come up\n");
    return 1;
  }
  ibus_input_context_focus_out(context);
  ibus_input_context_focus_in(context);
  std::fprintf(stderr, "measuring the minimal engine\n");
  const bool measured = measure(context, panel, minimal);
  kill(engine, SIGTERM);
  waitpid(engine, nullptr, 0);
  if (!measured) return 1;

  std::printf("%d trials each, on Xvfb under a private IBus daemon:\n", kTrials);
  print("key to candidate table shown", ours.table, minimal.table);
  print("Control+A to commit", ours.commit, minimal.commit);
  g_object_unref(context);
  g_object_unref(bus);
  return 0;
}
