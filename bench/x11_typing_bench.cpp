// qm_x11_typing_bench: typing a real text through the popup on a real X server (Xvfb), into
// an xterm running cat with no window manager, 500 characters at 100 ms a key and 5,000 at
// 20 and at 5 ms a key (the same text as the long typing tests, with the word list built
// from it, so the popup opens on nearly every word). Each rate is typed twice in this run:
// first while quillmate is not running (the reference), then with quillmate assisting the
// xterm. For each it prints
//   - the damaged characters: the edit distance between what cat wrote and the text (goal 0);
//   - the focus changes the xterm saw: FocusIn and FocusOut on its window (goal 0, as no
//     entry is chosen here);
//   - the latency per key, from our XTEST press to its character in cat's file (inotify),
//     p50 and p95, for the keys sent while the popup was not shown and while it was shown,
//     and the added latency against the reference's p50 as a ratio.
// The keys are ours (XTEST from this process, a press and half a period later its release),
// so each one's send time is known exactly.
// Run: build/bench/qm_x11_typing_bench [MAX_CHARACTERS [MS_A_KEY]]   (needs Xvfb, xterm)
#include "bench/latency_measures.h"
#include "tests/x11/desktop_session.h"
#include "tests/x11/typing_plan.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace qmbench;

namespace {

struct RunResult {
  bool ok = false;
  size_t damaged = 0;
  size_t arrived = 0;  // characters in the file at the end
  int focusChanges = 0;
  std::vector<double> latencyHidden;  // keys sent while the popup was not shown
  std::vector<double> latencyShown;   // keys sent while it was shown
  int popupMaps = 0;
};

// Types `text` into the xterm `target` of `session` at `msPerKey`, watching the popup (a
// window of quillmate's client, when `quillmateWindow` is not 0), the xterm's focus events
// and cat's file, and measures as the header says.
RunResult typeAndMeasure(qmtest::DesktopSession& session, Window target, Window quillmateWindow,
                         const std::string& file, const std::string& text, int msPerKey) {
  RunResult result;
  Display* keyboard = XOpenDisplay(session.display().c_str());
  Display* observer = XOpenDisplay(session.display().c_str());
  if (!keyboard || !observer) return result;
  XSelectInput(observer, DefaultRootWindow(observer), SubstructureNotifyMask);
  XSelectInput(observer, target, FocusChangeMask);
  XSync(observer, False);
  const unsigned long clientBits = XRecordIdBaseMask(observer);
  Window popup = 0;
  bool popupShown = false;

  int watcher = inotify_init1(IN_NONBLOCK);
  inotify_add_watch(watcher, file.c_str(), IN_MODIFY);
  const long startSize = fileSize(file);

  struct Key {
    KeyCode code;
    bool shift;
  };
  std::vector<Key> keys;
  const KeyCode shiftCode = XKeysymToKeycode(keyboard, XK_Shift_L);
  for (char c : text) {
    KeySym sym = c == '\n' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(c));
    KeyCode code = XKeysymToKeycode(keyboard, sym);
    keys.push_back({code, code && XkbKeycodeToKeysym(keyboard, code, 0, 0) != sym});
  }
  std::vector<double> sent(keys.size(), 0), arrived(keys.size(), 0);
  std::vector<bool> shownAtSend(keys.size(), false);

  auto drainObserver = [&] {
    while (XPending(observer)) {
      XEvent event;
      XNextEvent(observer, &event);
      if (event.type == MapNotify && event.xmap.override_redirect && quillmateWindow &&
          (event.xmap.window & clientBits) == (quillmateWindow & clientBits)) {
        popup = event.xmap.window;
        popupShown = true;
        ++result.popupMaps;
      } else if (event.type == UnmapNotify && event.xunmap.window == popup) {
        popupShown = false;
      } else if ((event.type == FocusIn || event.type == FocusOut) &&
                 event.xfocus.window == target && event.xfocus.detail != NotifyPointer) {
        ++result.focusChanges;
      }
    }
  };
  auto drainFile = [&] {
    char buffer[4096];
    while (read(watcher, buffer, sizeof buffer) > 0) {
    }
    long size = fileSize(file) - startSize;
    double now = nowMs();
    for (long i = 0; i < size && i < long(keys.size()); ++i)
      if (arrived[i] == 0) arrived[i] = now;
  };
  auto wait = [&](double until) {
    for (;;) {
      drainObserver();
      drainFile();
      double left = until - nowMs();
      if (left <= 0) return;
      pollfd p[2] = {{ConnectionNumber(observer), POLLIN, 0}, {watcher, POLLIN, 0}};
      poll(p, 2, static_cast<int>(left) + 1);
    }
  };

  const double start = nowMs() + 100;
  for (size_t k = 0; k < keys.size(); ++k) {
    double at = start + double(k) * msPerKey;
    wait(at);
    if (keys[k].shift) XTestFakeKeyEvent(keyboard, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(keyboard, keys[k].code, True, CurrentTime);
    XFlush(keyboard);
    sent[k] = nowMs();
    shownAtSend[k] = popupShown;
    wait(at + msPerKey / 2.0);
    XTestFakeKeyEvent(keyboard, keys[k].code, False, CurrentTime);
    if (keys[k].shift) XTestFakeKeyEvent(keyboard, shiftCode, False, CurrentTime);
    XFlush(keyboard);
  }
  // Whatever is still on its way arrives; 5 quiet seconds end the wait (a safety net).
  std::string expected = session.readFile(file).substr(0, size_t(startSize)) + text;
  session.waitFileSettles(file, expected, 5000);
  drainObserver();
  drainFile();

  std::string got = session.readFile(file).substr(size_t(startSize));
  result.damaged = qmtest::editDistance(got, text);
  result.arrived = got.size();
  for (size_t k = 0; k < keys.size(); ++k) {
    if (arrived[k] == 0) continue;
    (shownAtSend[k] ? result.latencyShown : result.latencyHidden).push_back(arrived[k] - sent[k]);
  }
  result.ok = true;
  close(watcher);
  XCloseDisplay(observer);
  XCloseDisplay(keyboard);
  return result;
}

// One session: Xvfb, quillmate when `assisted` (with the word list of `text`, the xterm
// set up by its title), the xterm; then the typing.
RunResult runOnce(const std::string& text, int msPerKey, bool assisted) {
  qmtest::DesktopSession session;
  RunResult failed;
  if (!session.start(false)) return failed;
  if (assisted && (!session.prepareData(qmtest::wordsOf(text), "Typing Target", 0) ||
                   !session.startQuillmate()))
    return failed;
  std::string file = session.tempPath("typed.txt");
  Window xterm = session.startXterm("Typing Target", file);
  if (!xterm || !session.focus(xterm)) return failed;
  return typeAndMeasure(session, xterm, assisted ? session.mainWindow() : 0, file, text, msPerKey);
}

void printRow(const char* name, const RunResult& r, double referenceP50) {
  double hidden50 = percentile(r.latencyHidden, 0.5), hidden95 = percentile(r.latencyHidden, 0.95);
  std::printf("  %-10s arrived %5zu   damaged %5zu   focus changes %4d   popups %4d   not shown: p50 %7.2f ms p95 %7.2f ms (%zu keys)",
              name, r.arrived, r.damaged, r.focusChanges, r.popupMaps, hidden50, hidden95, r.latencyHidden.size());
  if (!r.latencyShown.empty())
    std::printf("   shown: p50 %7.2f ms p95 %7.2f ms (%zu keys)", percentile(r.latencyShown, 0.5),
                percentile(r.latencyShown, 0.95), r.latencyShown.size());
  if (referenceP50 > 0) {
    double all50 = percentile([&] {
      std::vector<double> all = r.latencyHidden;
      all.insert(all.end(), r.latencyShown.begin(), r.latencyShown.end());
      return all;
    }(), 0.5);
    std::printf("\n  %-10s added p50 %+7.2f ms   ratio to the reference %.2f", "", all50 - referenceP50,
                all50 / referenceP50);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  size_t limit = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 5000;
  int onlyRate = argc > 2 ? std::atoi(argv[2]) : 0;  // ms a key: that rate alone
  struct Rate {
    size_t characters;
    int msPerKey;
  };
  const Rate rates[] = {{500, 100}, {5000, 20}, {5000, 5}};
  std::printf("typing into xterm (cat) on Xvfb, no window manager, no entry chosen\n");
  for (const Rate& rate : rates) {
    if (onlyRate && rate.msPerKey != onlyRate) continue;
    std::string text = qmtest::typingText(std::min(rate.characters, limit));
    if (text.empty()) {
      std::fprintf(stderr, "qm_x11_typing_bench: the text file is missing\n");
      return 1;
    }
    RunResult reference = runOnce(text, rate.msPerKey, false);
    RunResult assisted = runOnce(text, rate.msPerKey, true);
    if (!reference.ok || !assisted.ok) {
      std::fprintf(stderr, "qm_x11_typing_bench: the X server, xterm or quillmate did not come up\n");
      return 1;
    }
    std::printf("%zu characters at %d ms a key\n", text.size(), rate.msPerKey);
    printRow("reference", reference, 0);
    printRow("quillmate", assisted, percentile(reference.latencyHidden, 0.5));
    std::fflush(stdout);
  }
  return 0;
}
