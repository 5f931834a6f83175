// The key path of the X11 backend against a real X server: RECORD sees every key of every
// client, our own injected keys are told apart by what we sent, key events become the right
// virtual keys and lParams, and translation follows the real layout, Caps Lock and Shift.
// GoogleTest before Xlib: Xlib defines macros (None, Bool, Status) that clash with it.
#include <gtest/gtest.h>

#include "assist/taken_keys.h"
#include "platform/x11/extension_probe.h"
#include "platform/x11/key_injector.h"
#include "platform/x11/key_recorder.h"
#include "platform/x11/key_grabs.h"
#include "platform/x11/keyboard_layout.h"
#include "platform/x11/keyboard_state.h"
#include "platform/x11/x_error_trap.h"
#include "tests/x11/xvfb_server.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>
#include <vector>

namespace {

using namespace platform::x11;

class KeyboardOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start()) << "Xvfb did not start";
    input = XOpenDisplay(server.name().c_str());
    user = XOpenDisplay(server.name().c_str());
    ASSERT_TRUE(input && user);
    static ErrorTraps traps;
    installErrorHandler(traps);
    char missing[200];
    support = probeExtensions(input, missing, sizeof missing);
    ASSERT_TRUE(support.record && support.xtest && support.xkb) << missing;
    ASSERT_TRUE(layout.load(input));
    char why[200] = "";
    ASSERT_TRUE(recorder.start(input, input, support.xtestOpcode, why, sizeof why)) << why;
    // An application window with the focus that takes key events, as on a real desktop: the
    // server sends the recorded events on when it sends output to some client.
    Window app = XCreateSimpleWindow(user, DefaultRootWindow(user), 0, 0, 200, 100, 0, 0, 0);
    XSelectInput(user, app, KeyPressMask | KeyReleaseMask);
    XMapWindow(user, app);
    XSync(user, False);
    XSetInputFocus(user, app, RevertToParent, CurrentTime);
    XSync(user, False);
    injector = std::make_unique<Injector>(input, layout);
    injector->setAvailable(true);
    state.synchronize(input);
  }
  void TearDown() override {
    injector.reset();
    recorder.stop();
    layout.release();
    if (user) XCloseDisplay(user);
    if (input) XCloseDisplay(input);
  }

  // What a user (another client) types: XTEST on a connection that is not ours.
  void userKey(KeySym keysym, bool press) {
    XTestFakeKeyEvent(user, XKeysymToKeycode(user, keysym), press, CurrentTime);
    XFlush(user);
  }

  // Collects recorded events until `count` have come (or the safety timeout passes).
  std::vector<DeviceEvent> collect(size_t count) {
    XFlush(input);  // the injector's keys go with the next flush
    std::vector<DeviceEvent> events;
    qmtest::waitOnFd(
        recorder.fd(),
        [&] {
          recorder.drain();
          DeviceEvent e;
          while (recorder.pop(e)) events.push_back(e);
        },
        [&] { return events.size() >= count; });
    return events;
  }

  unsigned keycode(KeySym keysym) { return XKeysymToKeycode(input, keysym); }

  qmtest::XvfbServer server;
  Display* input = nullptr;
  Display* user = nullptr;
  ExtensionSupport support;
  KeyboardLayout layout;
  KeyRecorder recorder;
  KeyboardState state{layout};
  std::unique_ptr<Injector> injector;
};

TEST_F(KeyboardOnXvfb, RecordsOtherClientsKeysAndMarksOnlyOursAsOurs) {
  // Interleaved: user a down, ours b down, user a up, ours b up.
  userKey(XK_a, true);
  collect(1);  // keep the order fixed across the two connections
  injector->key(keycode(XK_b), true);
  std::vector<DeviceEvent> first = collect(1);
  userKey(XK_a, false);
  collect(1);
  injector->key(keycode(XK_b), false);
  std::vector<DeviceEvent> last = collect(1);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_TRUE(first[0].ours);
  EXPECT_EQ(first[0].code, keycode(XK_b));
  EXPECT_TRUE(last[0].ours);
  EXPECT_EQ(last[0].kind, DeviceEvent::KeyUp);

  // The user's keys are never ours, also right after one of ours with the same key.
  injector->key(keycode(XK_c), true);
  injector->key(keycode(XK_c), false);
  std::vector<DeviceEvent> mixed = collect(2);
  userKey(XK_c, true);
  userKey(XK_c, false);
  for (const DeviceEvent& e : collect(2)) mixed.push_back(e);
  ASSERT_EQ(mixed.size(), 4u);
  EXPECT_TRUE(mixed[0].ours);
  EXPECT_TRUE(mixed[1].ours);
  EXPECT_FALSE(mixed[2].ours);
  EXPECT_FALSE(mixed[3].ours);
}

TEST_F(KeyboardOnXvfb, KeyEventsBecomeVirtualKeysAndLParams) {
  struct Case {
    KeySym keysym;
    uint8_t virtualKey;
    uint32_t downLParam;
  };
  const Case cases[] = {
      {XK_a, 'A', 0x001E0001},          {XK_1, '1', 0x00020001},
      {XK_minus, 0xBD, 0x000C0001},     {XK_Return, 0x0D, 0x001C0001},
      {XK_F7, 0x76, 0x00410001},        {XK_Escape, 0x1B, 0x00010001},
      {XK_Shift_L, 0x10, 0x002A0001},   {XK_Control_R, 0x11, 0x011D0001},
      {XK_Left, 0x25, 0x014B0001},      {XK_Delete, 0x2E, 0x01530001},
      {XK_BackSpace, 0x08, 0x000E0001}, {XK_Caps_Lock, 0x14, 0x003A0001},
  };
  for (const Case& c : cases) {
    userKey(c.keysym, true);
    userKey(c.keysym, false);
    std::vector<DeviceEvent> events = collect(2);
    ASSERT_EQ(events.size(), 2u) << XKeysymToString(c.keysym);
    KeyMessage down = state.apply(events[0]);
    KeyMessage up = state.apply(events[1]);
    EXPECT_EQ(down.virtualKey, c.virtualKey) << XKeysymToString(c.keysym);
    EXPECT_EQ(down.lParam, c.downLParam) << XKeysymToString(c.keysym);
    EXPECT_EQ(up.virtualKey, c.virtualKey) << XKeysymToString(c.keysym);
    EXPECT_EQ(up.lParam, c.downLParam | 0xC0000000u) << XKeysymToString(c.keysym);
    EXPECT_FALSE(events[0].ours);
  }
}

TEST_F(KeyboardOnXvfb, StateFollowsModifiersAndCapsLockAndTranslatesWithThem) {
  struct Step {
    KeySym keysym;
    bool press;
  };
  struct Case {
    const char* what;
    std::vector<Step> before;   // keys pressed or released before the letter
    KeySym letter;
    int expected;               // ToAscii of the letter's key-down; -1 for no character
  };
  const Case cases[] = {
      {"plain", {}, XK_a, 'a'},
      {"shift", {{XK_Shift_L, true}}, XK_a, 'A'},
      {"shift released", {{XK_Shift_L, false}}, XK_a, 'a'},
      {"caps lock on", {{XK_Caps_Lock, true}, {XK_Caps_Lock, false}}, XK_a, 'A'},
      {"caps and shift", {{XK_Shift_R, true}}, XK_a, 'a'},
      {"caps, shift on a digit", {}, XK_2, '@'},
      {"caps, no shift on a digit", {{XK_Shift_R, false}}, XK_2, '2'},
      {"caps lock off", {{XK_Caps_Lock, true}, {XK_Caps_Lock, false}}, XK_a, 'a'},
      {"control letter", {{XK_Control_L, true}}, XK_c, 3},
      {"control digit", {}, XK_5, -1},
      {"control bracket", {}, XK_bracketleft, 27},
      {"control released", {{XK_Control_L, false}}, XK_Return, 13},
      {"f7", {}, XK_F7, -1},
      {"underscore", {{XK_Shift_L, true}}, XK_minus, '_'},
  };
  for (const Case& c : cases) {
    for (const Step& step : c.before) userKey(step.keysym, step.press);
    userKey(c.letter, true);
    userKey(c.letter, false);
    std::vector<DeviceEvent> events = collect(c.before.size() + 2);
    ASSERT_EQ(events.size(), c.before.size() + 2) << c.what;
    KeyMessage down;
    for (size_t i = 0; i + 1 < events.size(); ++i) down = state.apply(events[i]);
    uint8_t out[2] = {};
    int count = state.toAscii(down.virtualKey, static_cast<uint16_t>(down.lParam >> 16),
                              state.keys(), out);
    EXPECT_EQ(count == 1 ? out[0] : -1, c.expected) << c.what;
    state.apply(events.back());
  }
  userKey(XK_Shift_L, false);
  EXPECT_EQ(state.key(0x14) & 1, 0) << "Caps Lock was switched off again";
}

TEST_F(KeyboardOnXvfb, TheLocksInForceAreKnownFromTheLastKeyUnlessItWasAModifier) {
  // The popup grabs its keys under the locks of the moment, told by the last recorded key;
  // after a modifier or lock key the server must be asked. The cases run in order.
  struct Case {
    const char* what;
    std::vector<std::pair<KeySym, bool>> keys;
    bool known;
    bool capsLock, numLock;
  };
  const Case cases[] = {
      {"a letter, no lock", {{XK_a, true}, {XK_a, false}}, true, false, false},
      {"caps lock pressed last", {{XK_Caps_Lock, true}}, false, false, false},
      {"caps lock released last", {{XK_Caps_Lock, false}}, false, false, false},
      {"a letter under caps lock", {{XK_b, true}}, true, true, false},
      {"shift last", {{XK_b, false}, {XK_Shift_L, true}}, false, false, false},
      {"num lock on too", {{XK_Shift_L, false}, {XK_Num_Lock, true}, {XK_Num_Lock, false}, {XK_c, true}},
       true, true, true},
      {"both off again",
       {{XK_c, false}, {XK_Caps_Lock, true}, {XK_Caps_Lock, false}, {XK_Num_Lock, true},
        {XK_Num_Lock, false}, {XK_d, true}, {XK_d, false}},
       true, false, false},
  };
  const unsigned numLock = layout.numLockMask();
  ASSERT_NE(numLock, 0u);
  for (const Case& c : cases) {
    for (const auto& key : c.keys) userKey(key.first, key.second);
    std::vector<DeviceEvent> events = collect(c.keys.size());
    ASSERT_EQ(events.size(), c.keys.size()) << c.what;
    for (const DeviceEvent& e : events) state.apply(e);
    unsigned locks = 0;
    ASSERT_EQ(state.modifiersNow(LockMask | numLock, locks), c.known) << c.what;
    if (!c.known) continue;
    EXPECT_EQ((locks & LockMask) != 0, c.capsLock) << c.what;
    EXPECT_EQ((locks & numLock) != 0, c.numLock) << c.what;
  }
}

TEST_F(KeyboardOnXvfb, CharactersFindTheirKeysAndShiftLevel) {
  struct Case {
    unsigned char c;
    int16_t vkKeyScan;
    int32_t oemKeyScan;
  };
  const Case cases[] = {
      {'a', 0x041, 0x0001E}, {'A', 0x141, 0x1001E}, {'z', 0x05A, 0x0002C},
      {'2', 0x032, 0x00003}, {'_', 0x1BD, 0x1000C}, {'@', 0x132, 0x10003},
      {' ', 0x020, 0x00039}, {'\t', 0x009, 0x0000F}, {0x01, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(state.vkKeyScan(c.c), c.vkKeyScan) << c.c;
    EXPECT_EQ(state.oemKeyScan(c.c), c.oemKeyScan) << c.c;
  }
}

TEST_F(KeyboardOnXvfb, AnotherLayoutIsReadAfterTheMappingChanges) {
  // German: Y and Z change places; the key right of 0 types the sharp s.
  ASSERT_EQ(qmtest::runProgram(server.name(), {"setxkbmap", "-layout", "de"}), 0);
  XSync(input, False);
  ASSERT_TRUE(layout.load(input));
  EXPECT_EQ(state.oemKeyScan('z'), 0x15) << "z is where the US keyboard has Y";
  EXPECT_EQ(state.vkKeyScan('z'), 'Z');
  EXPECT_EQ(state.oemKeyScan('y'), 0x2C);
  EXPECT_EQ(state.vkKeyScan(0xDF) & 0xFF, 0xBD) << "the sharp s key sits where US has minus";
  EXPECT_EQ(state.oemKeyScan('_'), 0x10035) << "German underscore: Shift and the minus key";
}

TEST(KeysymClasses, WhatTypesACharacterOutsideAscii) {
  struct Case {
    KeySym keysym;
    bool nonAscii;
  };
  const Case cases[] = {
      {XK_a, false},           {XK_underscore, false}, {XK_space, false},
      {XK_F7, false},          {XK_Left, false},       {XK_Shift_L, false},
      {XK_KP_1, false},        {XK_ISO_Level3_Shift, false},
      {XK_ssharp, true},       {XK_adiaeresis, true},  {XK_nobreakspace, true},
      {XK_lstroke, true},      {XK_Cyrillic_a, true},  {XK_Greek_alpha, true},
      {XK_EuroSign, true},     {0x100263A, true},      // a Unicode keysym
      {XK_dead_acute, true},   {XK_dead_circumflex, true}, {XK_Multi_key, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(typesNonAsciiKeysym(c.keysym), c.nonAscii) << XKeysymToString(c.keysym);
}

TEST_F(KeyboardOnXvfb, ASecondLayoutGroupTypesNoAsciiLetters) {
  // US and Russian: in the second group the key of A types a Cyrillic letter, which has no
  // 8-bit code here.
  ASSERT_EQ(qmtest::runProgram(server.name(), {"setxkbmap", "-layout", "us,ru"}), 0);
  XSync(input, False);
  ASSERT_TRUE(layout.load(input));
  const uint16_t scanOfA = 0x1E;
  uint8_t keys[256] = {};
  uint8_t out[2] = {};
  state.setGroup(0);
  EXPECT_EQ(state.toAscii('A', scanOfA, keys, out), 1);
  EXPECT_EQ(out[0], 'a');
  EXPECT_FALSE(state.typesNonAscii('A', scanOfA, keys));
  state.setGroup(1);
  EXPECT_EQ(state.toAscii('A', scanOfA, keys, out), 0);
  EXPECT_TRUE(state.typesNonAscii('A', scanOfA, keys));
  keys[0x11] = 0x80;  // Control down: a command, no character
  EXPECT_FALSE(state.typesNonAscii('A', scanOfA, keys));
  state.setGroup(0);
}

TEST_F(KeyboardOnXvfb, InjectionPressesAHeldKeyAgainAndSetsRealModifiers) {
  // The user holds the letter a (as after choosing with Control+A); typing 'a' must still
  // reach the application as a press.
  userKey(XK_a, true);
  collect(1);
  injector->markStale();
  injector->key(keycode(XK_a), true);
  injector->key(keycode(XK_a), false);
  std::vector<DeviceEvent> events = collect(3);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, DeviceEvent::KeyUp);
  EXPECT_EQ(events[1].kind, DeviceEvent::KeyDown);
  EXPECT_EQ(events[2].kind, DeviceEvent::KeyUp);
  for (const DeviceEvent& e : events) EXPECT_TRUE(e.ours);

  // Shift: a real press and release; asking for the state it already has sends nothing.
  injector->setModifier(0x10, true);
  EXPECT_TRUE(injector->modifierHeld(0x10));
  injector->setModifier(0x10, true);
  injector->setModifier(0x10, false);
  events = collect(2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].code, keycode(XK_Shift_L));
  EXPECT_EQ(events[0].kind, DeviceEvent::KeyDown);
  EXPECT_EQ(events[1].kind, DeviceEvent::KeyUp);

  // The user's held Control is released for real when the program clears it.
  userKey(XK_Control_R, true);
  collect(1);
  injector->markStale();
  injector->setModifier(0x11, false);
  events = collect(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, keycode(XK_Control_R));
  EXPECT_EQ(events[0].kind, DeviceEvent::KeyUp);
  char keys[32];
  XQueryKeymap(input, keys);
  for (unsigned k : {keycode(XK_Shift_L), keycode(XK_Control_R), keycode(XK_a)})
    EXPECT_FALSE(keys[k / 8] & (1 << (k % 8))) << "key " << k << " left down";
}

// The key events the application window receives, until `count` have come.
std::vector<XKeyEvent> appKeys(Display* user, size_t count) {
  std::vector<XKeyEvent> keys;
  qmtest::waitOnFd(
      ConnectionNumber(user),
      [&] {
        while (XPending(user)) {
          XEvent e;
          XNextEvent(user, &e);
          if (e.type == KeyPress || e.type == KeyRelease) keys.push_back(e.xkey);
        }
      },
      [&] { return keys.size() >= count; });
  return keys;
}

// While the popup is open only Control+letter is taken; the keyboard stays free for others.
TEST_F(KeyboardOnXvfb, ChoiceGrabsTakeOnlyControlLettersAndFreezeUntilDecided) {
  KeyGrabs grabs(input, layout);
  // The program's keys at a popup where every letter chooses.
  grabs.take(qm::takenKeysFor(26, false), 0);
  XSync(input, False);
  // Another client can still take the keyboard (a menu, a new window of the application).
  ASSERT_EQ(XGrabKeyboard(user, DefaultRootWindow(user), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
  XUngrabKeyboard(user, CurrentTime);
  XSync(user, False);

  userKey(XK_x, true);
  userKey(XK_x, false);
  std::vector<XKeyEvent> got = appKeys(user, 2);
  ASSERT_EQ(got.size(), 2u) << "a plain letter goes straight to the application";
  EXPECT_EQ(got[0].keycode, keycode(XK_x));

  // Control+A: the press comes to us, and the keyboard waits for our decision.
  userKey(XK_Control_L, true);
  userKey(XK_a, true);
  userKey(XK_a, false);
  got = appKeys(user, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].keycode, keycode(XK_Control_L)) << "Control itself is not taken";
  XSync(input, False);
  bool grabbedPress = false;
  while (XPending(input)) {
    XEvent e;
    XNextEvent(input, &e);
    if (e.type == KeyPress && e.xkey.keycode == keycode(XK_a)) grabbedPress = true;
  }
  EXPECT_TRUE(grabbedPress);
  // Let go: the server gives the press to the application as if never grabbed, then the
  // release, in order.
  grabs.replayFrozen();
  got = appKeys(user, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].type, KeyPress);
  EXPECT_EQ(got[0].keycode, keycode(XK_a));
  EXPECT_EQ(got[1].type, KeyRelease);
  userKey(XK_Control_L, false);
  EXPECT_EQ(appKeys(user, 1).size(), 1u);

  // Closed popup: Control+A is the application's again.
  grabs.take(qm::takenKeysFor(0, false), 0);
  XSync(input, False);
  userKey(XK_Control_L, true);
  userKey(XK_a, true);
  userKey(XK_a, false);
  userKey(XK_Control_L, false);
  EXPECT_EQ(appKeys(user, 4).size(), 4u);
}

// The hotkey never reaches the application; held after a choice, the keyboard is ours
// until it is released, and another client is told so.
TEST_F(KeyboardOnXvfb, HotkeyAndHeldKeyboard) {
  // As the README asks: the server must not keep Control+Alt+F7 for a terminal switch.
  ASSERT_EQ(qmtest::runProgram(server.name(), {"setxkbmap", "-option", "srvrkeys:none"}), 0);
  XSync(user, False);
  ASSERT_TRUE(layout.load(input));
  KeyGrabs grabs(input, layout);
  grabs.take(qm::takenKeysFor(0, false), 0);
  ASSERT_TRUE(grabs.isSelectKey(keycode(XK_F7))) << grabs.why();
  XSync(input, False);
  userKey(XK_Control_L, true);
  userKey(XK_Alt_L, true);
  userKey(XK_F7, true);
  userKey(XK_F7, false);
  userKey(XK_Alt_L, false);
  userKey(XK_Control_L, false);
  std::vector<XKeyEvent> got = appKeys(user, 4);
  ASSERT_EQ(got.size(), 4u);
  for (const XKeyEvent& key : got) EXPECT_NE(key.keycode, keycode(XK_F7));
  EXPECT_EQ(collect(6).size(), 6u) << "the hook still sees every key";

  ASSERT_TRUE(grabs.holdKeyboard());
  EXPECT_EQ(XGrabKeyboard(user, DefaultRootWindow(user), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            AlreadyGrabbed);
  grabs.releaseKeyboard();
  XSync(input, False);
  EXPECT_EQ(XGrabKeyboard(user, DefaultRootWindow(user), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
  XSync(user, False);
  EXPECT_FALSE(grabs.holdKeyboard());
  EXPECT_STREQ(grabs.why(), "another client holds the keyboard");
  XUngrabKeyboard(user, CurrentTime);
  XSync(user, False);
}

}  // namespace
