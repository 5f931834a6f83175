// What an input method meets on sway, with quillmate as the seat's input method: the
// compositor telling the grab the keymap of each keyboard that types, an application that
// ends and begins its text input around every commit and at its first key (as GTK3 does),
// and another input method holding the seat already.
#include <gtest/gtest.h>

#include "tests/wayland/quillmate_session.h"
#include "tests/wayland/text_field_client.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using qmtest::QuillmateSession;

const std::vector<std::string> kWords = {"quintessential", "wonderfully", "workstation"};

// Every keyboard that types has its keymap told to the grab; quillmate hands the
// applications a keymap only when it differs from the one it handed last, so that an
// identical one (its own echoed back, or another keyboard's of the same layout) never makes
// every application reload it again and again.
TEST(OnSwayKeyboards, AKeymapGoesOutOnlyWhenTheLayoutChanges) {
  QuillmateSession session;
  ASSERT_TRUE(session.start(kWords, {"qm-target"})) << session.why();
  const std::string file = session.sway().path("typed.txt");
  ASSERT_TRUE(session.startFoot("Typing Target", "qm-target", file));
  qmtest::TestKeyboard sameLayout, french;
  ASSERT_TRUE(sameLayout.create(session.sway().connection()));
  ASSERT_TRUE(french.create(session.sway().connection(), "fr"));
  struct Turn {
    qmtest::TestKeyboard* keyboard;
    const char* text;
  };
  const Turn turns[] = {{&session.keyboard(), "ab"}, {&sameLayout, "cd"}, {&session.keyboard(), "ef"},
                        {&sameLayout, "gh"},         {&french, "qz"},     {&session.keyboard(), "ij"}};
  std::string typed;
  for (const Turn& turn : turns) {
    ASSERT_TRUE(turn.keyboard->type(turn.text));
    typed += turn.text;
    // Each keyboard's keys arrive before the next one types.
    ASSERT_TRUE(session.waitFileEquals(file, typed)) << session.readFile(file);
  }
  // us, then fr, then us again.
  EXPECT_EQ(session.traceCount("keymap sent"), 3);
  EXPECT_GE(session.traceCount("keymap received"), 3);
}

// The field ends its text input at its first key and after each commit and begins it again
// at once: the grab outlives each end, so keys typed in that moment still come to quillmate
// and keep their place, and the completion's text committed meanwhile waits for the field.
TEST(OnSwayTextInput, KeysRightAcrossACommitKeepTheirOrder) {
  QuillmateSession session;
  ASSERT_TRUE(session.start(kWords, {"qm-field"})) << session.why();
  const std::string file = session.sway().path("field.txt");
  qmtest::TextFieldClient field;
  ASSERT_TRUE(field.start(session.sway().runtimeDirectory() + "/" + session.sway().waylandDisplay(),
                          "Field Target", "qm-field", file))
      << field.why();
  ASSERT_TRUE(session.sway().waitActivated("Field Target"));
  ASSERT_TRUE(session.waitFieldActive(1));
  qmtest::TestKeyboard& keyboard = session.keyboard();
  // The first key ends and begins the text input; the second follows at once.
  ASSERT_TRUE(keyboard.type("wo"));
  ASSERT_TRUE(session.waitPopupAfterKey(keyboard.presses())) << session.traceTail(6);
  // The choice and the words after it in one burst: each piece of the completion the field
  // applies ends and begins its text input again while these keys arrive.
  ASSERT_TRUE(keyboard.keys("ctrl+b"));
  ASSERT_TRUE(keyboard.type(" done and more"));
  EXPECT_TRUE(session.waitFileEquals(file, "workstation done and more")) << session.readFile(file);
  EXPECT_EQ(session.traceCount("keyboard grabbed"), 1);
  EXPECT_EQ(session.traceCount("keyboard released"), 0);
  field.stop();
}

// Only one input method serves a seat: a second quillmate (another user's data directory)
// says on standard error that the seat's is taken, and by which program.
TEST(OnSwaySeat, AnotherInputMethodIsNamed) {
  QuillmateSession session;
  ASSERT_TRUE(session.start(kWords)) << session.why();
  qmtest::SwaySession& sway = session.sway();
  const uint32_t firstWindow = sway.toplevels().activated()->id;
  const std::string home = sway.path("home2");
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(home.c_str(), sway.uid(), sway.gid()), 0);
  }
  qmtest::Launched second;
  ASSERT_TRUE(sway.launch({QM_QUILLMATE_PATH},
                          {"HOME=" + home, "XDG_DATA_HOME=" + home + "/.local/share",
                           "XDG_CONFIG_HOME=" + home + "/.config"},
                          &second));
  const std::string notice = "another input method holds the keyboard of seat seat0: "
                             "quillmate-wayland (pid " +
                             std::to_string(session.quillmate().pid) + ")";
  EXPECT_TRUE(sway.waitFiles([&] { return sway.errors(second).find(notice) != std::string::npos; },
                             15000))
      << sway.errors(second);
  // Its main window on the screen: it has started and ends as from its system menu.
  EXPECT_TRUE(sway.waitCompositor([&] {
    const platform::wayland::Toplevel* t = sway.toplevels().activated();
    return t && t->id != firstWindow && t->title.rfind("Quillmate", 0) == 0;
  }, 15000));
  sway.terminate(second);
  EXPECT_EQ(sway.waitEnd(second, 15000), 0) << sway.errors(second);
}

}  // namespace
