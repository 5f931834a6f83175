// ForeignGrab follows other clients' keyboard grabs from the recorded requests and replies.
// Requests are built here as the server records them; no display is needed (the grab
// window's ancestors are then not read: the window alone counts).
#include <gtest/gtest.h>

#include "platform/x11/foreign_grab.h"

#include <X11/Xproto.h>

#include <cstring>
#include <vector>

namespace {

using platform::x11::ForeignGrab;

constexpr unsigned long kOurs = 0x200000, kTerminal = 0x400000, kOther = 0x600000;
constexpr uint32_t kGrabWindow = 0x400010;

std::vector<unsigned char> request(uint8_t opcode, uint32_t window, int bytes = 16) {
  std::vector<unsigned char> r(static_cast<size_t>(bytes), 0);
  r[0] = opcode;
  r[2] = static_cast<unsigned char>(bytes / 4);
  if (bytes >= 8) std::memcpy(r.data() + 4, &window, 4);
  return r;
}

std::vector<unsigned char> reply(uint8_t status) {
  std::vector<unsigned char> r(32, 0);
  r[0] = X_Reply;
  r[1] = status;
  return r;
}

struct Step {
  enum Kind { Request, Reply, Died } kind;
  unsigned long client;
  uint8_t opcodeOrStatus;
  uint32_t window;
};

void play(ForeignGrab& grab, const Step& step) {
  if (step.kind == Step::Died) {
    grab.onClientDied(step.client);
  } else if (step.kind == Step::Reply) {
    std::vector<unsigned char> r = reply(step.opcodeOrStatus);
    grab.onReply(step.client, r.data(), r.size());
  } else {
    std::vector<unsigned char> r = request(step.opcodeOrStatus, step.window);
    grab.onRequest(step.client, r.data(), r.size());
  }
}

TEST(ForeignGrab, FollowsGrabsOfOtherClientsOnly) {
  const Step grabbed[] = {{Step::Request, kTerminal, X_GrabKeyboard, kGrabWindow},
                          {Step::Reply, kTerminal, GrabSuccess, 0}};
  struct Case {
    const char* what;
    std::vector<Step> after;   // played after the terminal's successful grab
    bool active;
  };
  const Case cases[] = {
      {"held", {}, true},
      {"the holder lets go", {{Step::Request, kTerminal, X_UngrabKeyboard, 0}}, false},
      {"another client's ungrab", {{Step::Request, kOther, X_UngrabKeyboard, 0}}, true},
      {"the holder ends", {{Step::Died, kTerminal, 0, 0}}, false},
      {"another client ends", {{Step::Died, kOther, 0, 0}}, true},
      {"the grab window is unmapped", {{Step::Request, kOther, X_UnmapWindow, kGrabWindow}}, false},
      {"the grab window is destroyed",
       {{Step::Request, kTerminal, X_DestroyWindow, kGrabWindow}}, false},
      {"another window is unmapped", {{Step::Request, kOther, X_UnmapWindow, 0x600001}}, true},
      {"the grab window's own children go",
       {{Step::Request, kTerminal, X_DestroySubwindows, kGrabWindow}}, true},
      {"a failed grab of another client",
       {{Step::Request, kOther, X_GrabKeyboard, 0x600002},
        {Step::Reply, kOther, AlreadyGrabbed, 0}}, true},
  };
  for (const Case& c : cases) {
    ForeignGrab grab;
    grab.addOwnClient(kOurs);
    for (const Step& s : grabbed) play(grab, s);
    for (const Step& s : c.after) play(grab, s);
    EXPECT_EQ(grab.active(), c.active) << c.what;
  }
}

TEST(ForeignGrab, AGrabCountsOnlyWhenItsReplySaysSoAndItIsNotOurs) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool active;
  };
  const Case cases[] = {
      {"no reply yet", {{Step::Request, kTerminal, X_GrabKeyboard, kGrabWindow}}, false},
      {"refused",
       {{Step::Request, kTerminal, X_GrabKeyboard, kGrabWindow},
        {Step::Reply, kTerminal, AlreadyGrabbed, 0}}, false},
      {"our own",
       {{Step::Request, kOurs, X_GrabKeyboard, kGrabWindow}, {Step::Reply, kOurs, GrabSuccess, 0}},
       false},
      {"a reply without its request", {{Step::Reply, kTerminal, GrabSuccess, 0}}, false},
      {"two requests, the second succeeds",
       {{Step::Request, kTerminal, X_GrabKeyboard, kGrabWindow},
        {Step::Request, kOther, X_GrabKeyboard, 0x600002},
        {Step::Reply, kTerminal, AlreadyGrabbed, 0},
        {Step::Reply, kOther, GrabSuccess, 0}}, true},
  };
  for (const Case& c : cases) {
    ForeignGrab grab;
    grab.addOwnClient(kOurs);
    for (const Step& s : c.steps) play(grab, s);
    EXPECT_EQ(grab.active(), c.active) << c.what;
  }
}

TEST(ForeignGrab, ShortOrStrangeRecordsChangeNothing) {
  ForeignGrab grab;
  for (int bytes = 0; bytes < 16; bytes += 4) {
    std::vector<unsigned char> r = request(X_GrabKeyboard, kGrabWindow, bytes < 4 ? 4 : bytes);
    grab.onRequest(kTerminal, r.data(), static_cast<unsigned long>(bytes));
  }
  std::vector<unsigned char> r = reply(GrabSuccess);
  grab.onReply(kTerminal, r.data(), 4);
  EXPECT_FALSE(grab.active());
  r[0] = 2;  // an event, not a reply
  grab.onReply(kTerminal, r.data(), r.size());
  EXPECT_FALSE(grab.active());
}

}  // namespace
