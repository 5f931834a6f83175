// qm_x11_bench: quillmate's latencies on a real X server (Xvfb), 100 trials each, p50 and p95:
//   (a) from the key press that completes the popup threshold to the popup being mapped, with
//       a pause of 200, 100, 50, 20 and 0 ms between trials, and after a burst of 6 keys sent
//       at once (from its last key);
//   (b) from Control+letter to the last key of a 12-character suffix being delivered to the
//       xterm (the server's processing of it, seen with RECORD), and to its arrival in the
//       file that cat writes;
// and in the same run the time `xdotool type` takes for the same 12 characters at its default
// delay, as the ratio to (b). Then the resident memory of the running program and its wakeups
// per second when idle (voluntary and involuntary context switches over 3 seconds), and its
// CPU time per key while 100 keys are typed at 100 ms a key, against the X server's own CPU
// time for the same keys.
// Run: build/bench/qm_x11_bench   (needs Xvfb, xterm, xdotool)
#include "bench/latency_measures.h"
#include "tests/x11/desktop_session.h"

#include <X11/keysym.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace qmbench;

int main() {
  constexpr int kTrials = 100;
  const std::string kSuffix = "intessential";  // the rest of "quintessential": 12 characters

  qmtest::DesktopSession session;
  if (!session.start(false) || !session.prepareData({"quintessential", "wonderfully"}) ||
      !session.startQuillmate()) {
    std::fprintf(stderr, "qm_x11_bench: the X server or quillmate did not come up\n");
    return 1;
  }
  std::string file = session.tempPath("bench.txt");
  Window xterm = session.startXterm("Bench Target", file);
  // The hotkey never reaches the terminal: the full stop after it marks its passing.
  if (!xterm || !session.focus(xterm) || !session.keys("ctrl+alt+F7") || !session.type(".") ||
      !waitFile(file, [](const std::string& c) { return !c.empty(); })) {
    std::fprintf(stderr, "qm_x11_bench: the xterm did not come up\n");
    return 1;
  }

  // The keys of the trials come from a client of ours, so their send time is known exactly.
  TestKeyboard keyboard(session.display());
  if (!keyboard.isOpen()) {
    std::fprintf(stderr, "qm_x11_bench: cannot open the display for the keys\n");
    return 1;
  }

  // Each trial starts a pause after the previous one ended, as the keys of a typist come;
  // 0 ms is a typist who never stops. Right after a burst of keys the server may hold
  // recorded events back until it next sends output to some client (up to one of its 16 ms
  // rounds); that is the server's, not ours.
  auto settle = [] { pauseMs(30); };
  const int kPauses[] = {200, 100, 50, 20, 0};
  std::vector<std::vector<double>> popupByPause;
  for (int pause : kPauses) {
    std::vector<double> popupMs;
    for (int i = 0; i < kTrials; ++i) {
      long before = fileSize(file);
      keyboard.stroke(XK_q);
      waitFile(file, [&](const std::string& c) { return long(c.size()) > before; });
      const int maps = session.popupMaps();
      double start = nowMs();
      keyboard.tap(XK_u, true);
      keyboard.flush();
      if (!session.waitPopupShown()) {
        // Told apart: a popup that never came, and one that came and went before it was seen.
        std::fprintf(stderr, "qm_x11_bench: %s in trial %d at a %d ms pause\n",
                     session.popupMaps() > maps ? "the popup closed at once" : "no popup", i,
                     pause);
        return 1;
      }
      popupMs.push_back(nowMs() - start);
      keyboard.tap(XK_u, false);
      keyboard.stroke(XK_Escape);
      session.waitPopupHidden();
      keyboard.stroke(XK_space);
      if (pause) pauseMs(pause);
    }
    popupByPause.push_back(popupMs);
  }
  // Bursts: "qu" and four more letters of quintessential sent at once; from the last of the
  // six to the popup that follows it.
  std::vector<double> burstMs;
  const KeySym kBurst[] = {XK_q, XK_u, XK_i, XK_n, XK_t, XK_e};
  for (int i = 0; i < kTrials; ++i) {
    for (int k = 0; k < 5; ++k) {
      keyboard.tap(kBurst[k], true);
      keyboard.tap(kBurst[k], false);
    }
    keyboard.flush();
    session.waitPopupShown();
    int maps = session.popupMaps();
    double start = nowMs();
    keyboard.tap(kBurst[5], true);
    keyboard.tap(kBurst[5], false);
    keyboard.flush();
    if (!session.waitPopupMaps(maps + 1)) {
      std::fprintf(stderr, "qm_x11_bench: no popup after burst %d\n", i);
      return 1;
    }
    burstMs.push_back(nowMs() - start);
    keyboard.stroke(XK_Escape);
    session.waitPopupHidden();
    keyboard.stroke(XK_space);
    settle();
  }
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
    keyboard.tap(XK_Control_L, true);
    keyboard.tap(XK_a, true);
    keyboard.tap(XK_a, false);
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

  // CPU per key: 100 keys of words at 100 ms a key into the assisted xterm, a popup on
  // nearly every word; the server's own CPU for the same keys is the reference.
  if (!session.focus(xterm)) {
    std::fprintf(stderr, "qm_x11_bench: the xterm lost the focus\n");
    return 1;
  }
  pid_t programPid = session.quillmatePid();
  pid_t serverPid = session.serverPid();
  double programBefore = cpuMs(programPid), serverBefore = cpuMs(serverPid);
  const KeySym kWords[] = {XK_q, XK_u, XK_i, XK_space, XK_w, XK_o, XK_n, XK_d, XK_e, XK_space};
  constexpr int kCpuKeys = 100;
  for (int i = 0; i < kCpuKeys; ++i) {
    keyboard.stroke(kWords[i % 10]);
    pauseMs(100);
  }
  double programCpu = cpuMs(programPid) - programBefore;
  double serverCpu = cpuMs(serverPid) - serverBefore;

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
  std::printf("quillmate on Xvfb, %d trials each\n", kTrials);
  std::printf("(a) key press to popup mapped, by the pause between trials (goal p95 < 1.5 ms):\n");
  for (size_t p = 0; p < popupByPause.size(); ++p)
    std::printf("    %3d ms pause:                           p50 %6.2f ms   p95 %6.2f ms   max %6.2f ms\n",
                kPauses[p], percentile(popupByPause[p], 0.5), percentile(popupByPause[p], 0.95),
                percentile(popupByPause[p], 1.0));
  std::printf("    after a burst of 6 keys at once:        p50 %6.2f ms   p95 %6.2f ms   max %6.2f ms\n",
              percentile(burstMs, 0.5), percentile(burstMs, 0.95), percentile(burstMs, 1.0));
  std::printf("(b) Control+letter to the last of 12 keys\n");
  std::printf("    delivered to the xterm:                 p50 %6.2f ms   p95 %6.2f ms   max %6.2f ms   (goal < 5 ms at p95)\n",
              delivered50, percentile(deliveredMs, 0.95), percentile(deliveredMs, 1.0));
  std::printf("    written by cat into its file:           p50 %6.2f ms   p95 %6.2f ms   max %6.2f ms\n",
              percentile(completionMs, 0.5), percentile(completionMs, 0.95), percentile(completionMs, 1.0));
  std::printf("    xdotool type, same 12 characters:       p50 %6.2f ms   (in the file after %.2f ms)\n",
              xdotool50, percentile(xdotoolFileMs, 0.5));
  std::printf("    ratio xdotool type / quillmate:         %.1f\n",
              delivered50 > 0 ? xdotool50 / delivered50 : 0.0);
  std::printf("CPU per key at 100 ms a key:            quillmate %.3f ms   the X server %.3f ms   ratio %.2f   (goal quillmate < 0.5 ms)\n",
              programCpu / kCpuKeys, serverCpu / kCpuKeys,
              serverCpu > 0 ? programCpu / serverCpu : 0.0);
  std::printf("resident memory of quillmate:           %ld KiB\n", after.rssKb);
  std::printf("idle wakeups of quillmate:              %.2f per second (%ld in %.1f s)\n",
              double(after.switches - before.switches) / idleSeconds, after.switches - before.switches,
              idleSeconds);
  return 0;
}
