#include "tests/ibus/panel_stand_in.h"

#include "tests/x11/xvfb_server.h"

#include <ibus.h>

#include <time.h>

#include <chrono>

namespace qmtest {

// The panel service's signals, on the stand-in's thread.
struct PanelSignals {
  static std::string textOf(IBusText* text) {
    const gchar* s = text ? ibus_text_get_text(text) : nullptr;
    return s ? s : "";
  }

  static void updateTable(IBusPanelService*, IBusLookupTable* table, gboolean visible,
                          PanelStandIn* self) {
    PanelTable shown;
    const guint count = ibus_lookup_table_get_number_of_candidates(table);
    for (guint i = 0; i < count; ++i) {
      shown.candidates.push_back(textOf(ibus_lookup_table_get_candidate(table, i)));
      shown.labels.push_back(textOf(ibus_lookup_table_get_label(table, i)));
    }
    self->changed([&](PanelTable& t) {
      t.shown = visible;
      t.candidates = shown.candidates;
      t.labels = shown.labels;
      if (visible) {
        ++t.updates;
        t.firstCandidates.push_back(shown.candidates.empty() ? "" : shown.candidates[0]);
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        t.lastShownAt = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
      }
    });
  }
  static void hideTable(IBusPanelService*, PanelStandIn* self) {
    self->changed([](PanelTable& t) {
      t.shown = false;
      t.candidates.clear();
      t.labels.clear();
    });
  }
  static void updateAuxiliary(IBusPanelService*, IBusText* text, gboolean visible,
                              PanelStandIn* self) {
    const std::string shown = visible ? textOf(text) : "";
    self->changed([&](PanelTable& t) { t.auxiliary = shown; });
  }
  static void hideAuxiliary(IBusPanelService*, PanelStandIn* self) {
    self->changed([](PanelTable& t) { t.auxiliary.clear(); });
  }
  static void cursor(IBusPanelService*, gint x, gint y, gint, gint h, PanelStandIn* self) {
    self->changed([&](PanelTable& t) {
      t.cursorX = x;
      t.cursorY = y;
      t.cursorHeight = h;
    });
  }
};

bool PanelStandIn::start(const std::string& address) {
  thread_ = std::thread(&PanelStandIn::run, this, address);
  std::unique_lock<std::mutex> wait(lock_);
  changes_.wait(wait, [this] { return ready_; });
  return connected_;
}

void PanelStandIn::run(std::string address) {
  context_ = g_main_context_new();
  g_main_context_push_thread_default(context_);
  ibus_init();
  // The daemon may have made its socket an instant before it listens on it.
  GDBusConnection* connection = nullptr;
  for (int attempt = 0; attempt < 50 && !connection; ++attempt) {
    connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!connection) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (connection) {
    g_object_unref(connection);
    setenv("IBUS_ADDRESS", address.c_str(), 1);
    bus_ = ibus_bus_new();
  }
  const bool connected = bus_ && ibus_bus_is_connected(bus_);
  if (connected) {
    panel_ = ibus_panel_service_new(ibus_bus_get_connection(bus_));
    g_signal_connect(panel_, "update-lookup-table", G_CALLBACK(PanelSignals::updateTable), this);
    g_signal_connect(panel_, "hide-lookup-table", G_CALLBACK(PanelSignals::hideTable), this);
    g_signal_connect(panel_, "update-auxiliary-text", G_CALLBACK(PanelSignals::updateAuxiliary), this);
    g_signal_connect(panel_, "hide-auxiliary-text", G_CALLBACK(PanelSignals::hideAuxiliary), this);
    g_signal_connect(panel_, "set-cursor-location", G_CALLBACK(PanelSignals::cursor), this);
    ibus_bus_request_name(bus_, IBUS_SERVICE_PANEL, 0);
    loop_ = g_main_loop_new(context_, FALSE);
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    ready_ = true;
    connected_ = connected;
  }
  changes_.notify_all();
  if (connected) g_main_loop_run(loop_);
  if (panel_) {
    ibus_object_destroy(IBUS_OBJECT(panel_));
    panel_ = nullptr;
  }
  if (bus_) g_object_unref(bus_);
  bus_ = nullptr;
  if (loop_) g_main_loop_unref(loop_);
  loop_ = nullptr;
  g_main_context_pop_thread_default(context_);
}

void PanelStandIn::stop() {
  if (!thread_.joinable()) return;
  if (loop_) {
    g_main_context_invoke(context_, [](gpointer loop) {
      g_main_loop_quit(static_cast<GMainLoop*>(loop));
      return G_SOURCE_REMOVE;
    }, loop_);
  }
  thread_.join();
  if (context_) g_main_context_unref(context_);
  context_ = nullptr;
}

void PanelStandIn::changed(const std::function<void(PanelTable&)>& change) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    change(table_);
  }
  changes_.notify_all();
}

bool PanelStandIn::wait(const std::function<bool(const PanelTable&)>& done, int timeoutMs) {
  std::unique_lock<std::mutex> wait(lock_);
  return changes_.wait_for(wait, std::chrono::milliseconds(timeoutMs), [&] { return done(table_); });
}

bool PanelStandIn::waitCandidates(const std::vector<std::string>& candidates, int timeoutMs) {
  return wait([&](const PanelTable& t) { return t.shown && t.candidates == candidates; }, timeoutMs);
}

bool PanelStandIn::waitHidden(int timeoutMs) {
  return wait([](const PanelTable& t) { return !t.shown; }, timeoutMs);
}

PanelTable PanelStandIn::table() {
  std::lock_guard<std::mutex> guard(lock_);
  return table_;
}

namespace {

struct Click {
  IBusPanelService* panel;
  int index;
};

// Made on the heap: a reply that comes after the wait gave up finds it still there.
struct EngineRequest {
  IBusBus* bus;
  std::string name;
  std::mutex lock;
  std::condition_variable done;
  bool answered = false;
  bool ok = false;
};

}  // namespace

void PanelStandIn::click(int index) {
  if (!panel_) return;
  g_main_context_invoke_full(context_, G_PRIORITY_DEFAULT, [](gpointer data) {
    auto* click = static_cast<Click*>(data);
    ibus_panel_service_candidate_clicked(click->panel, static_cast<guint>(click->index), 1, 0);
    return G_SOURCE_REMOVE;
  }, new Click{panel_, index}, [](gpointer data) { delete static_cast<Click*>(data); });
}

bool PanelStandIn::setGlobalEngine(const std::string& name) {
  if (!bus_) return false;
  auto* request = new EngineRequest{bus_, name, {}, {}};
  // Asynchronously, on the stand-in's thread, which goes on answering the daemon meanwhile.
  g_main_context_invoke(context_, [](gpointer data) {
    auto* r = static_cast<EngineRequest*>(data);
    ibus_bus_set_global_engine_async(r->bus, r->name.c_str(), -1, nullptr,
        [](GObject* bus, GAsyncResult* result, gpointer data) {
          auto* r = static_cast<EngineRequest*>(data);
          const bool ok = ibus_bus_set_global_engine_async_finish(IBUS_BUS(bus), result, nullptr);
          std::lock_guard<std::mutex> guard(r->lock);
          r->ok = ok;
          r->answered = true;
          r->done.notify_all();
        }, r);
    return G_SOURCE_REMOVE;
  }, request);
  std::unique_lock<std::mutex> wait(request->lock);
  request->done.wait_for(wait, std::chrono::seconds(10), [&] { return request->answered; });
  const bool answered = request->answered, ok = request->ok;
  wait.unlock();
  if (answered) delete request;
  return answered && ok;
}

}  // namespace qmtest
