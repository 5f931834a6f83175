// qm_x11_bench: quillmate's latencies on a real X server (Xvfb), 100 trials each, p50 and p95,
// each beside the same figure of a floor measured in the same run with the same harness:
// qm_x11_floor, the least a program can do (RECORD, one override-redirect window mapped on a
// recorded key press; bench/x11_floor_client.cpp). The ratios to the floor are the goals.
//   (a) from the key press that completes the popup threshold to the popup being mapped (each
//       word's first popup), with a pause of 200, 100, 50, 20 and 0 ms between trials, and
//       when that key is the last of a burst of 6 keys sent at once;
//       and, quillmate's own line, the repaint in place: from a further key of the word to
//       the popup drawn anew (DAMAGE), the popup staying mapped;
//   (b) from Control+letter to the last key of a 12-character suffix being delivered to the
//       xterm (the server's processing of it, seen with RECORD), and to its arrival in the
//       file that cat writes;
// and in the same run the time `xdotool type` takes for the same 12 characters at its default
// delay, as the ratio to (b). Then the CPU time per key while 100 keys are typed at 100 ms a
// key (quillmate alone and the floor alone, in three rounds one after the other, the medians
// compared; and the X server's own), the resident memory of the running program and its
// wakeups per second when idle (voluntary and involuntary context switches over 3 seconds).
// Run: build/bench/qm_x11_bench   (needs Xvfb, xterm, xdotool)
#include "bench/latency_measures.h"
#include "tests/x11/desktop_session.h"

#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace qmbench;

namespace {

constexpr int kTrials = 100;
const int kPauses[] = {200, 100, 50, 20, 0};
constexpr int kPauseCount = sizeof kPauses / sizeof kPauses[0];

// The figures of one program under the same harness.
struct PopupFigures {
  std::vector<double> byPause[kPauseCount];
  std::vector<double> burst;
  double cpuPerKey = 0, serverCpuPerKey = 0;
};

// Each trial starts a pause after the previous one ended, as the keys of a typist come;
// 0 ms is a typist who never stops. Right after a burst of keys the server may hold
// recorded events back until it next sends output to some client (up to one of its 16 ms
// rounds); that is the server's, not the program's.
void settle() { pauseMs(30); }

// (a) and the burst for the program whose popups `session` follows, typing into the xterm
// that writes `file`: "q" then "u" maps the popup (quillmate: "qu" completes the threshold;
// the floor: its trigger), Escape closes it.
bool measurePopups(qmtest::DesktopSession& session, TestKeyboard& keyboard,
                   const std::string& file, const char* who, PopupFigures& figures) {
  for (int p = 0; p < kPauseCount; ++p) {
    for (int i = 0; i < kTrials; ++i) {
      long before = fileSize(file);
      keyboard.stroke(XK_q);
      waitFile(file, [&](const std::string& c) { return long(c.size()) > before; });
      const int maps = session.popupMaps();
      double start = nowMs();
      keyboard.tap(XK_u, true);
      keyboard.flush();
      if (!session.waitPopupMaps(maps + 1)) {
        std::fprintf(stderr, "qm_x11_bench: no popup of %s in trial %d at a %d ms pause\n", who,
                     i, kPauses[p]);
        return false;
      }
      figures.byPause[p].push_back(nowMs() - start);
      keyboard.tap(XK_u, false);
      keyboard.stroke(XK_Escape);
      session.waitPopupHidden();
      keyboard.stroke(XK_space);
      if (kPauses[p]) pauseMs(kPauses[p]);
    }
  }
  // Bursts: a word that matches nothing, a space, and "qu", six keys at once: from their
  // sending to the popup that the sixth key itself asks for.
  const KeySym kBurst[] = {XK_z, XK_z, XK_z, XK_space, XK_q, XK_u};
  for (int i = 0; i < kTrials; ++i) {
    const int maps = session.popupMaps();
    for (KeySym key : kBurst) {
      keyboard.tap(key, true);
      keyboard.tap(key, false);
    }
    double start = nowMs();
    keyboard.flush();
    if (!session.waitPopupMaps(maps + 1)) {
      std::fprintf(stderr, "qm_x11_bench: no popup of %s after burst %d\n", who, i);
      return false;
    }
    figures.burst.push_back(nowMs() - start);
    keyboard.stroke(XK_Escape);
    session.waitPopupHidden();
    keyboard.stroke(XK_space);
    settle();
  }
  return true;
}

// CPU per key: 100 keys of words at 100 ms a key, a popup on nearly every word, after ten
// keys of warm-up that are not counted; the server's own CPU for the same keys beside it.
constexpr int kCpuRounds = 3;
const KeySym kCpuWords[] = {XK_q, XK_u, XK_i, XK_space, XK_w, XK_o, XK_n, XK_d, XK_e, XK_space};

void measureCpu(TestKeyboard& keyboard, pid_t program, pid_t server, double& perKey,
                double& serverPerKey) {
  for (KeySym key : kCpuWords) {
    keyboard.stroke(key);
    pauseMs(100);
  }
  constexpr int kCpuKeys = 100;
  double programBefore = cpuMs(program), serverBefore = cpuMs(server);
  for (int i = 0; i < kCpuKeys; ++i) {
    keyboard.stroke(kCpuWords[i % 10]);
    pauseMs(100);
  }
  perKey = (cpuMs(program) - programBefore) / kCpuKeys;
  serverPerKey = (cpuMs(server) - serverBefore) / kCpuKeys;
}

double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

}  // namespace

int main() {
  const std::string kSuffix = "intessential";  // the rest of "quintessential": 12 characters

  qmtest::DesktopSession session;
  if (!session.start(false) ||
      !session.prepareData({"quack", "quintessential", "wonderfully"}, "Bench Target", 0)) {
    std::fprintf(stderr, "qm_x11_bench: the X server did not come up\n");
    return 1;
  }
  std::string file = session.tempPath("bench.txt");
  Window xterm = session.startXterm("Bench Target", file);
  if (!xterm || !session.focus(xterm)) {
    std::fprintf(stderr, "qm_x11_bench: the xterm did not come up\n");
    return 1;
  }
  // The keys of the trials come from a client of ours, so their send time is known exactly.
  TestKeyboard keyboard(session.display());
  if (!keyboard.isOpen()) {
    std::fprintf(stderr, "qm_x11_bench: cannot open the display for the keys\n");
    return 1;
  }

  // The floor first, alone on the server.
  PopupFigures floor, ours;
  Window floorPopup = session.startApplication({QM_FLOOR_PATH}, "qm floor popup");
  const pid_t floorPid = session.lastStarted();
  if (!floorPopup) {
    std::fprintf(stderr, "qm_x11_bench: the floor client did not come up\n");
    return 1;
  }
  session.followPopupsOf(floorPopup);
  if (!measurePopups(session, keyboard, file, "the floor", floor)) return 1;
  session.stopApplication(floorPid);
  session.followPopupsOf(0);

  if (!session.startQuillmate() || !session.focus(xterm)) {
    std::fprintf(stderr, "qm_x11_bench: quillmate did not come up\n");
    return 1;
  }
  if (!measurePopups(session, keyboard, file, "quillmate", ours)) return 1;

  // The repaint in place: "qu" maps the popup (quack, quintessential), then "i": the popup,
  // still mapped, is drawn anew for "qui" (quintessential alone). DAMAGE on the popup, on a connection of its own, tells when.
  std::vector<double> repaintMs;
  Display* painted = XOpenDisplay(session.display().c_str());
  int damageEvent = 0, damageError = 0, major = 1, minor = 1;
  if (!painted || !XDamageQueryExtension(painted, &damageEvent, &damageError) ||
      !XDamageQueryVersion(painted, &major, &minor)) {
    std::fprintf(stderr, "qm_x11_bench: the X server has no DAMAGE\n");
    return 1;
  }
  Damage damage = 0;
  auto drainDamage = [&] {
    bool any = false;
    while (XPending(painted)) {
      XEvent event;
      XNextEvent(painted, &event);
      any |= event.type == damageEvent + XDamageNotify;
    }
    return any;
  };
  auto waitDrawn = [&](double timeoutMs) {
    for (double end = nowMs() + timeoutMs; nowMs() < end;) {
      if (drainDamage()) return true;
      pollfd ready = {ConnectionNumber(painted), POLLIN, 0};
      poll(&ready, 1, static_cast<int>(end - nowMs()) + 1);
    }
    return false;
  };
  auto forgetDrawing = [&] {
    XSync(painted, False);
    drainDamage();
  };
  for (int i = -1; i < kTrials; ++i) {
    forgetDrawing();
    keyboard.stroke(XK_q);
    keyboard.stroke(XK_u);
    if (!session.waitPopupShown()) {
      std::fprintf(stderr, "qm_x11_bench: no popup in repaint trial %d\n", i);
      return 1;
    }
    // Every drawing is reported (the damage object is made in a warm-up trial, -1, whose
    // figure is not kept); the drawing that follows the map comes first, then the key.
    if (!damage) damage = XDamageCreate(painted, session.popupWindow(), XDamageReportRawRectangles);
    if (i >= 0 && !waitDrawn(1000)) {
      std::fprintf(stderr, "qm_x11_bench: the popup was not drawn when mapped in trial %d\n", i);
      return 1;
    }
    forgetDrawing();
    const int unmaps = session.popupUnmaps();
    double start = nowMs();
    keyboard.stroke(XK_i);
    const bool drawn = waitDrawn(5000);
    const double took = nowMs() - start;
    session.waitUntil([] { return true; });  // the watch connection's events: any unmap
    if (i >= 0 && (!drawn || session.popupUnmaps() != unmaps)) {
      std::fprintf(stderr, "qm_x11_bench: the popup was not drawn in place in trial %d\n", i);
      return 1;
    }
    if (i >= 0) repaintMs.push_back(took);
    keyboard.stroke(XK_Escape);
    session.waitPopupHidden();
    keyboard.stroke(XK_space);
    settle();
  }
  XCloseDisplay(painted);

  std::vector<double> completionMs, deliveredMs;
  for (int i = 0; i < kTrials; ++i) {
    keyboard.stroke(XK_q);
    keyboard.stroke(XK_u);
    if (!session.waitPopupShown()) {
      std::fprintf(stderr, "qm_x11_bench: no popup in trial %d\n", i);
      return 1;
    }
    long before = fileSize(file);
    session.startWatchingKeys();
    double start = nowMs();
    keyboard.tap(XK_Control_L, true);   // entry B: quintessential
    keyboard.tap(XK_b, true);
    keyboard.tap(XK_b, false);
    keyboard.tap(XK_Control_L, false);
    keyboard.flush();
    if (session.waitTyped(kSuffix)) deliveredMs.push_back(nowMs() - start);
    bool done = waitFile(file, [&](const std::string& c) {
      return long(c.size()) >= before + long(kSuffix.size()) &&
             c.compare(c.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
    });
    if (!done) {
      std::fprintf(stderr, "qm_x11_bench: the completion did not arrive in trial %d\n", i);
      return 1;
    }
    completionMs.push_back(nowMs() - start);
    session.waitPopupHidden();
    keyboard.stroke(XK_space);
    settle();
  }

  // The baseline: xdotool typing the same 12 characters at its default delay, to the end of
  // their arrival, into a second xterm that is not assisted (in the assisted one a popup
  // would open on the way, and keys typed while it is open are held back one at a time).
  std::string plain = session.tempPath("plain.txt");
  Window other = session.startXterm("Bench Baseline", plain);
  if (!other || !session.focus(other)) {
    std::fprintf(stderr, "qm_x11_bench: the second xterm did not come up\n");
    return 1;
  }
  std::vector<double> xdotoolMs, xdotoolFileMs;
  for (int i = 0; i < 10; ++i) {
    const std::string& file = plain;
    long before = fileSize(file);
    double start = nowMs();
    session.type(kSuffix);  // returns when xdotool has ended
    xdotoolMs.push_back(nowMs() - start);
    waitFile(file, [&](const std::string& c) { return long(c.size()) >= before + long(kSuffix.size()); });
    xdotoolFileMs.push_back(nowMs() - start);
    keyboard.stroke(XK_space);
  }

  // CPU per key into the assisted xterm, in rounds of quillmate alone and the floor alone, one
  // after the other, so that a change in the load of a shared machine meets both; the medians
  // are compared.
  // Its memory first, after all the trials, before it is started anew for the rounds.
  const long residentKb = processStats(session.quillmatePid()).rssKb;
  std::vector<double> ourCpu, floorCpu, serverCpu;
  for (int round = 0; round < kCpuRounds; ++round) {
    if (!session.focus(xterm)) {
      std::fprintf(stderr, "qm_x11_bench: the xterm lost the focus\n");
      return 1;
    }
    double perKey = 0, serverPerKey = 0;
    measureCpu(keyboard, session.quillmatePid(), session.serverPid(), perKey, serverPerKey);
    ourCpu.push_back(perKey);
    serverCpu.push_back(serverPerKey);
    session.stopQuillmate();
    if (!session.startApplication({QM_FLOOR_PATH}, "qm floor popup") || !session.focus(xterm)) {
      std::fprintf(stderr, "qm_x11_bench: the floor client did not come up again\n");
      return 1;
    }
    const pid_t floorAgain = session.lastStarted();
    measureCpu(keyboard, floorAgain, session.serverPid(), perKey, serverPerKey);
    floorCpu.push_back(perKey);
    session.stopApplication(floorAgain);
    if (!session.startQuillmate()) {
      std::fprintf(stderr, "qm_x11_bench: quillmate did not come up again\n");
      return 1;
    }
  }
  ours.cpuPerKey = percentile(ourCpu, 0.5);
  floor.cpuPerKey = percentile(floorCpu, 0.5);
  ours.serverCpuPerKey = percentile(serverCpu, 0.5);

  // Idle: no input for 3 seconds (after one to let the last keys settle); a program that does
  // not poll does not wake up.
  pid_t pid = session.quillmatePid();
  for (double settle = nowMs(); nowMs() - settle < 1000;) {
    timespec pause = {0, 100 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  ProcessStats before = processStats(pid);
  double idleStart = nowMs();
  while (nowMs() - idleStart < 3000) {
    timespec pause = {0, 100 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  ProcessStats after = processStats(pid);
  double idleSeconds = (nowMs() - idleStart) / 1000.0;

  double xdotool50 = percentile(xdotoolMs, 0.5);
  double delivered50 = percentile(deliveredMs, 0.5);
  std::printf("quillmate on Xvfb, %d trials each, beside the floor (qm_x11_floor) in the same run\n",
              kTrials);
  std::printf("(a) key press to the word's first popup mapped, by the pause between trials "
              "(goal: p95 within 1.5 times the floor's):\n");
  auto popupLine = [](const char* what, const std::vector<double>& q, const std::vector<double>& f) {
    const double q95 = percentile(q, 0.95), f95 = percentile(f, 0.95);
    std::printf("    %-34s quillmate p50 %5.2f ms p95 %5.2f ms   floor p50 %5.2f ms p95 %5.2f ms"
                "   ratio p95 %.2f\n",
                what, percentile(q, 0.5), q95, percentile(f, 0.5), f95, ratio(q95, f95));
  };
  for (int p = 0; p < kPauseCount; ++p) {
    char what[48];
    std::snprintf(what, sizeof what, "%d ms pause:", kPauses[p]);
    popupLine(what, ours.byPause[p], floor.byPause[p]);
  }
  popupLine("the 6th of 6 keys sent at once:", ours.burst, floor.burst);
  std::printf("    repaint in place (a further key of the word to its entries drawn, the popup staying "
              "mapped): p50 %5.2f ms p95 %5.2f ms\n",
              percentile(repaintMs, 0.5), percentile(repaintMs, 0.95));
  std::printf("(b) Control+letter to the last of 12 keys\n");
  std::printf("    delivered to the xterm:                 p50 %6.2f ms   p95 %6.2f ms   max %6.2f ms   (goal < 5 ms at p95)\n",
              delivered50, percentile(deliveredMs, 0.95), percentile(deliveredMs, 1.0));
  std::printf("    written by cat into its file:           p50 %6.2f ms   p95 %6.2f ms   max %6.2f ms\n",
              percentile(completionMs, 0.5), percentile(completionMs, 0.95), percentile(completionMs, 1.0));
  std::printf("    xdotool type, same 12 characters:       p50 %6.2f ms   (in the file after %.2f ms)\n",
              xdotool50, percentile(xdotoolFileMs, 0.5));
  std::printf("    ratio xdotool type / quillmate:         %.1f\n",
              delivered50 > 0 ? xdotool50 / delivered50 : 0.0);
  std::printf("CPU per key at 100 ms a key (medians of %d rounds): quillmate %.3f ms   floor %.3f ms   ratio %.2f   "
              "(goal within 2 times the floor's)   the X server %.3f ms\n",
              kCpuRounds, ours.cpuPerKey, floor.cpuPerKey, ratio(ours.cpuPerKey, floor.cpuPerKey),
              ours.serverCpuPerKey);
  std::printf("    the rounds: quillmate");
  for (double v : ourCpu) std::printf(" %.3f", v);
  std::printf(" ms   floor");
  for (double v : floorCpu) std::printf(" %.3f", v);
  std::printf(" ms\n");
  std::printf("resident memory of quillmate:           %ld KiB\n", residentKb);
  std::printf("idle wakeups of quillmate:              %.2f per second (%ld in %.1f s)\n",
              double(after.switches - before.switches) / idleSeconds, after.switches - before.switches,
              idleSeconds);
  return 0;
}
