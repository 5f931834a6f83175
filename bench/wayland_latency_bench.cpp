// qm_wayland_bench: the input method's latencies in a headless sway, 200 trials each, p50 and
// p95, beside the same figures of a minimal input method built into this program (run as a
// process of its own: it passes every key on through its virtual keyboard, shows a one-entry
// popup as a layer surface on every key press and commits on Control+A: the compositor's and
// the protocols' own cost), measured in the same run with the same harness. The bench is the
// application (a window with a text field, on a thread of its own) and the keyboard:
//   (a) from the key that completes the popup threshold ("n" of "in") to the popup drawn (the
//       layer surface configured and its picture attached, as the input method's trace says
//       with the time of the monotonic clock);
//   (b) from a letter typed at the open popup ("t" of "int", both entries still matching) to
//       the popup drawn anew with the entries of the longer prefix;
//   (c) from Control+A to the commit reaching the field.
// Run: build/bench/qm_wayland_bench   (needs sway, swaymsg, grim, foot and dbus-run-session,
// as the Wayland tests do)
#include "bench/latency_measures.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/input_method.h"
#include "platform/wayland/keymap.h"
#include "platform/wayland/layer_popup.h"
#include "platform/wayland/virtual_keyboard.h"
#include "tests/wayland/quillmate_session.h"
#include "tests/wayland/text_field_client.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace qmbench;

namespace {

constexpr int kTrials = 200;

// --- The minimal input method (--minimal-input-method) ---

class MinimalInputMethod : private platform::wayland::InputMethodEvents {
 public:
  int run() {
    char why[256] = "";
    if (!connection_.open(nullptr, why, sizeof why)) {
      std::fprintf(stderr, "minimal input method: %s\n", why);
      return 1;
    }
    auto* keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
        connection_.bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
    if (!keyboards || !method_.bind(connection_, this) || !popup_.init(connection_)) return 1;
    keyboard_.create(keyboards, connection_.seat());
    zwp_virtual_keyboard_manager_v1_destroy(keyboards);
    keymap_.loadNames("us");
    for (;;) {
      if (!connection_.dispatchPending()) return 0;
      traceDrawn();
      connection_.flush();
      const double next = method_.tick(platform::wayland::monotonicSeconds());
      int timeout = -1;
      if (next > 0) timeout = static_cast<int>((next - platform::wayland::monotonicSeconds()) * 1000) + 1;
      pollfd p = {connection_.fd(), POLLIN, 0};
      poll(&p, 1, timeout < 0 ? -1 : timeout);
    }
  }

 private:
  void grabKeymap(const std::string& text) override {
    keyboard_.setKeymap(text);
    keymap_.load(text);
  }
  void grabModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) override {
    keymap_.setModifiers(depressed, latched, locked, group);
    control_ = ((depressed | latched | locked) & keymap_.controlMask()) != 0;
    keyboard_.modifiers(depressed, latched, locked, group);
  }
  void grabKey(uint32_t time, uint32_t key, bool pressed) override {
    const bool choice = control_ && keymap_.baseKeysym(key) == XKB_KEY_a;
    if (choice) {
      if (pressed) {
        popup_.close();
        method_.commitString("x");
      }
    } else {
      keyboard_.key(time, key, pressed);
      if (pressed) {
        ++presses_;
        popup_.open({{"Control + Letter", false, true, true}, {"A minimal"}}, nullptr, false, 0, 10);
        pressesAtPopup_ = presses_;
        drawnTold_ = false;
      }
    }
    if (pressed && choice) ++presses_;
    connection_.flush();
  }
  void fieldChanged() override {
    if (method_.active() && !active_) std::fprintf(stderr, "quillmate-trace: field active\n");
    active_ = method_.active();
  }
  void inputMethodUnavailable() override {}

  // As quillmate's trace says it: the time the popup's picture went to the compositor.
  void traceDrawn() {
    if (drawnTold_ || !popup_.drawn()) return;
    drawnTold_ = true;
    std::fprintf(stderr, "quillmate-trace: popup drawn after key press %d at %.3f\n", pressesAtPopup_,
                 platform::wayland::monotonicSeconds() * 1000);
  }

  platform::wayland::Connection connection_;
  platform::wayland::InputMethod method_;
  platform::wayland::VirtualKeyboard keyboard_;
  platform::wayland::Keymap keymap_;
  platform::wayland::LayerPopup popup_;
  bool control_ = false, active_ = false, drawnTold_ = true;
  int presses_ = 0, pressesAtPopup_ = 0;
};

// --- The application and the keyboard ---

// The time in the last "popup drawn" line of the trace, once it names `presses` or more (the
// input method counts the presses since it started).
bool waitDrawn(qmtest::QuillmateSession& session, const qmtest::Launched& method, int presses,
               double* at) {
  const std::string drawn = "quillmate-trace: popup drawn after key press ";
  return session.sway().waitFiles([&] {
    const std::string text = session.sway().errors(method);
    const size_t line = text.rfind(drawn);
    if (line == std::string::npos) return false;
    char* end = nullptr;
    const long count = std::strtol(text.c_str() + line + drawn.size(), &end, 10);
    if (count < presses || std::strncmp(end, " at ", 4) != 0) return false;
    *at = std::strtod(end + 4, nullptr);
    return true;
  });
}

struct Figures {
  std::vector<double> popup, again, commit;
};

// A letter typed while the input method's popup is on the screen, until the popup of that
// key is drawn; its time in `figures`.
bool typeAndWaitDrawn(qmtest::QuillmateSession& session, const qmtest::Launched& method,
                      int pressesBefore, const std::string& letter, std::vector<double>& figures) {
  qmtest::TestKeyboard& keyboard = session.keyboard();
  double drawnAt = 0;
  const double sent = nowMs();
  if (!keyboard.type(letter) ||
      !waitDrawn(session, method, keyboard.presses() - pressesBefore, &drawnAt))
    return false;
  figures.push_back(drawnAt - sent);
  return true;
}

// Each trial: "i", then "n" until the popup is drawn, "t" until it is drawn again, then
// Control+A until the commit has reached the field, then a blank that ends the word and
// closes the popup.
bool measure(qmtest::QuillmateSession& session, const qmtest::Launched& method,
             qmtest::TextFieldClient& field, const std::string& file, Figures& figures) {
  qmtest::TestKeyboard& keyboard = session.keyboard();
  // The input method has seen no key before the first trial.
  const int pressesBefore = keyboard.presses();
  std::string typed = session.readFile(file);
  for (int trial = 0; trial < kTrials; ++trial) {
    if (!keyboard.type("i")) return false;
    typed += "i";
    if (!session.waitFileEquals(file, typed)) return false;
    if (!typeAndWaitDrawn(session, method, pressesBefore, "n", figures.popup)) {
      std::fprintf(stderr, "no popup at trial %d\n", trial);
      return false;
    }
    typed += "n";
    if (!session.waitFileEquals(file, typed)) return false;
    if (!typeAndWaitDrawn(session, method, pressesBefore, "t", figures.again)) {
      std::fprintf(stderr, "no popup after a key at the popup at trial %d\n", trial);
      return false;
    }
    typed += "t";
    if (!session.waitFileEquals(file, typed)) return false;
    const double before = field.lastCommitAt();
    if (!keyboard.press("Control_L", true)) return false;
    const double chosen = nowMs();
    if (!keyboard.press("a", true) ||
        !session.sway().waitFiles([&] { return field.lastCommitAt() > before; })) {
      std::fprintf(stderr, "no commit at trial %d\n", trial);
      return false;
    }
    figures.commit.push_back(field.lastCommitAt() - chosen);
    if (!keyboard.press("a", false) || !keyboard.press("Control_L", false) || !keyboard.type(" "))
      return false;
    typed = session.readFile(file);
    if (!session.sway().waitFiles([&] {
          typed = session.readFile(file);
          return !typed.empty() && typed.back() == ' ';
        }))
      return false;
    pauseMs(20);
  }
  return true;
}

void print(const char* what, const std::vector<double>& ours, const std::vector<double>& minimal) {
  printAgainstReference(what, 32, ours, "minimal input method", minimal);
}

std::string ownPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// A window with a text field, ready for keys once the input method has it.
bool openField(qmtest::QuillmateSession& session, const qmtest::Launched& method, const char* title,
               const std::string& file, qmtest::TextFieldClient& field) {
  qmtest::SwaySession& sway = session.sway();
  const std::string active = "quillmate-trace: field active";
  auto actives = [&] {
    const std::string text = sway.errors(method);
    int n = 0;
    for (size_t at = text.find(active); at != std::string::npos; at = text.find(active, at + 1)) ++n;
    return n;
  };
  const int before = actives();
  if (!field.start(sway.runtimeDirectory() + "/" + sway.waylandDisplay(), title, "qm-bench", file,
                   false)) {
    std::fprintf(stderr, "qm_wayland_bench: %s\n", field.why().c_str());
    return false;
  }
  return sway.waitActivated(title) && sway.waitFiles([&] { return actives() > before; }, 10000);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--minimal-input-method") == 0)
    return MinimalInputMethod().run();

  qmtest::QuillmateSession session;
  if (!session.start({"international", "internationally"}, {"qm-bench"})) {
    std::fprintf(stderr, "qm_wayland_bench: %s\n", session.why().c_str());
    return 1;
  }
  Figures ours, minimal;
  {
    const std::string file = session.sway().path("field.txt");
    qmtest::TextFieldClient field;
    if (!openField(session, session.quillmate(), "Bench Field", file, field)) return 1;
    std::fprintf(stderr, "measuring quillmate\n");
    if (!measure(session, session.quillmate(), field, file, ours)) return 1;
  }
  if (session.stopQuillmate() != 0) return 1;

  std::fprintf(stderr, "starting the minimal input method\n");
  qmtest::Launched method;
  if (!session.sway().launch({ownPath(), "--minimal-input-method"}, {}, &method)) return 1;
  const std::string file = session.sway().path("field2.txt");
  qmtest::TextFieldClient field;
  if (!openField(session, method, "Bench Field Two", file, field)) {
    std::fprintf(stderr, "qm_wayland_bench: the minimal input method did not come up: %s\n",
                 session.sway().errors(method).c_str());
    return 1;
  }
  std::fprintf(stderr, "measuring the minimal input method\n");
  const bool measured = measure(session, method, field, file, minimal);
  session.sway().terminate(method);
  if (!measured) return 1;

  std::printf("%d trials each, in a headless sway 1.7 (pixman):\n", kTrials);
  print("key to popup drawn", ours.popup, minimal.popup);
  print("key at the popup to drawn anew", ours.again, minimal.again);
  print("Control+A to commit", ours.commit, minimal.commit);
  return 0;
}
