// qm_wine_bench: quillmate.exe's latencies under Wine (Xvfb, openbox, Wine's notepad), 100
// trials each, p50 and p95:
//   (a) from the key press that completes the popup threshold to the popup being mapped;
//   (b) from Control+letter to the 12th typed character being in notepad's text (read with
//       WM_GETTEXT when notepad says its text changed, so the figure includes one probe
//       round trip),
// against the same 12 characters typed by `xdotool type` into notepad (to their arrival, read
// the same way) in the same run, at its default delay and with none (notepad's own pace). Then the resident memory of quillmate.exe and of notepad, and
// the wakeups per second of each when idle (context switches of all their threads over 3 s).
// Keys of the trials come from XTest on a connection of ours, so their send time is known.
// Run: build/bench/qm_wine_bench   (needs Wine, Xvfb, openbox, xdotool and the Windows build)
#include "bench/latency_measures.h"
#include "tests/win32/wine_session.h"

#include <X11/keysym.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace qmbench;

int main() {
  constexpr int kTrials = 100;
  const std::string kSuffix = "intessential";  // the rest of "quintessential": 12 characters

  std::string why = qmtest::wineSkipReason();
  if (!why.empty()) {
    std::fprintf(stderr, "qm_wine_bench: %s\n", why.c_str());
    return 1;
  }
  qmtest::WineSession session;
  if (!session.start() || !session.prepareDictionary({"quintessential", "wonderfully"}) ||
      !session.startQuillmate() || !session.startNotepad() || !session.keys("ctrl+alt+F7")) {
    std::fprintf(stderr, "qm_wine_bench: Wine, quillmate.exe or notepad did not come up\n");
    return 1;
  }
  TestKeyboard keyboard(session.display());
  if (!keyboard.isOpen()) {
    std::fprintf(stderr, "qm_wine_bench: cannot open the display for the keys\n");
    return 1;
  }
  // What notepad holds, kept along, so every wait knows the whole text it waits for. Notepad
  // is emptied now and then (Control+A, Delete) to keep its text short.
  std::string text;
  auto clear = [&] {
    keyboard.stroke(XK_Escape);
    keyboard.tap(XK_Control_L, true);
    keyboard.stroke(XK_a);
    keyboard.tap(XK_Control_L, false);
    keyboard.stroke(XK_Delete);
    keyboard.flush();
    text.clear();
    return session.waitText("");
  };

  std::vector<double> popupMs;
  for (int i = 0; i < kTrials; ++i) {
    if (i % 20 == 0 && !clear()) return 1;
    keyboard.stroke(XK_q);
    text += "q";
    if (!session.waitText(text)) {
      std::fprintf(stderr, "qm_wine_bench: notepad did not get q in trial %d\n", i);
      return 1;
    }
    double start = nowMs();
    keyboard.tap(XK_u, true);
    keyboard.flush();
    if (!session.waitPopupShown()) {
      std::fprintf(stderr, "qm_wine_bench: no popup in trial %d\n", i);
      return 1;
    }
    popupMs.push_back(nowMs() - start);
    keyboard.tap(XK_u, false);
    keyboard.stroke(XK_Escape);
    session.waitPopupHidden();
    keyboard.stroke(XK_space);
    text += "u ";
    pauseMs(30);
  }

  std::vector<double> completionMs;
  for (int i = 0; i < kTrials; ++i) {
    if (i % 20 == 0 && !clear()) return 1;
    keyboard.stroke(XK_q);
    keyboard.stroke(XK_u);
    text += "qu";
    if (!session.waitPopupShown()) {
      std::fprintf(stderr, "qm_wine_bench: no popup in completion trial %d\n", i);
      return 1;
    }
    double start = nowMs();
    keyboard.tap(XK_Control_L, true);
    keyboard.tap(XK_a, true);
    keyboard.tap(XK_a, false);
    keyboard.tap(XK_Control_L, false);
    keyboard.flush();
    text += kSuffix;
    if (!session.waitText(text)) {
      std::fprintf(stderr, "qm_wine_bench: the completion did not arrive in trial %d: %s\n", i,
                   session.text().c_str());
      return 1;
    }
    completionMs.push_back(nowMs() - start);
    session.waitPopupHidden();
    keyboard.stroke(XK_space);
    text += " ";
    pauseMs(30);
  }

  // The baseline: xdotool typing the same 12 characters at its default delay into notepad
  // (no word of the list begins with them, so no popup opens on the way).
  // And with no delay between its keys: how fast notepad under Wine takes 12 keys at all.
  std::vector<double> xdotoolMs, xdotoolFastMs;
  for (int i = 0; i < 20; ++i) {
    if (!clear()) return 1;
    double start = nowMs();
    if (i % 2 == 0) {
      session.type(kSuffix);
    } else {
      qmtest::runProgram(session.display(), {"xdotool", "type", "--delay", "0", kSuffix});
    }
    text = kSuffix;
    if (!session.waitText(text)) {
      std::fprintf(stderr, "qm_wine_bench: xdotool's keys did not arrive\n");
      return 1;
    }
    (i % 2 == 0 ? xdotoolMs : xdotoolFastMs).push_back(nowMs() - start);
  }

  // Idle: no input for 3 seconds, after one to let the last keys settle.
  pauseMs(1000);
  ProcessStats programBefore = processStats(session.quillmatePid());
  ProcessStats notepadBefore = processStats(session.notepadPid());
  double idleStart = nowMs();
  pauseMs(3000);
  ProcessStats programAfter = processStats(session.quillmatePid());
  ProcessStats notepadAfter = processStats(session.notepadPid());
  double idleSeconds = (nowMs() - idleStart) / 1000.0;

  double completion50 = percentile(completionMs, 0.5);
  double xdotool50 = percentile(xdotoolMs, 0.5);
  std::printf("quillmate.exe under Wine with notepad, %d trials each\n", kTrials);
  std::printf("(a) key press to popup mapped:               p50 %6.2f ms   p95 %6.2f ms   max %6.2f ms   (goal p95 < 10 ms)\n",
              percentile(popupMs, 0.5), percentile(popupMs, 0.95), percentile(popupMs, 1.0));
  std::printf("(b) Control+letter to 12 characters in notepad: p50 %6.2f ms   p95 %6.2f ms   max %6.2f ms   (goal p95 < 20 ms)\n",
              completion50, percentile(completionMs, 0.95), percentile(completionMs, 1.0));
  std::printf("    xdotool type, same 12 characters:       p50 %6.2f ms   (with --delay 0: %.2f ms)\n",
              xdotool50, percentile(xdotoolFastMs, 0.5));
  std::printf("    ratio xdotool type / quillmate:         %.1f\n",
              completion50 > 0 ? xdotool50 / completion50 : 0.0);
  std::printf("resident memory:     quillmate.exe %ld KiB   notepad %ld KiB   ratio %.2f   (goal < 1.5)\n",
              programAfter.rssKb, notepadAfter.rssKb,
              notepadAfter.rssKb > 0 ? double(programAfter.rssKb) / double(notepadAfter.rssKb) : 0.0);
  std::printf("idle wakeups:        quillmate.exe %.2f per second   notepad %.2f per second   (over %.1f s)\n",
              double(programAfter.switches - programBefore.switches) / idleSeconds,
              double(notepadAfter.switches - notepadBefore.switches) / idleSeconds, idleSeconds);
  session.stop();
  return 0;
}
