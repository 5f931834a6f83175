// The Wayland parts against a real headless sway: the popup as a layer surface in the corner
// it is anchored to (looked at on a grim screenshot), the activated toplevel's app id and
// title, and a second input method of the seat told that it is unavailable.
#include <gtest/gtest.h>

#include "platform/wayland/input_method.h"
#include "platform/wayland/layer_popup.h"
#include "tests/wayland/screenshot.h"
#include "tests/wayland/sway_session.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using qmtest::SwaySession;

std::vector<platform::wayland::PopupItem> popupItems() {
  return {{"Control + Letter", false, true, true},
          {"A quinquennial"},
          {"B quintessential"},
          {"C quixotically"}};
}

std::string screenshotPath(const std::string& name) {
  mkdir(QM_SCREENSHOT_DIR, 0755);
  return std::string(QM_SCREENSHOT_DIR) + "/" + name + ".png";
}

TEST(WaylandParts, LayerPopupLiesInTheCornerItIsAnchoredTo) {
  SwaySession session;
  ASSERT_TRUE(session.start()) << session.why();
  platform::wayland::LayerPopup popup;
  ASSERT_TRUE(popup.init(session.connection()));
  struct Case {
    const char* name;
    bool upperRight;
    int side;
  };
  const Case cases[] = {{"upper_right", true, 0}, {"upper_left", false, 0}, {"left_moved", false, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    popup.open(popupItems(), nullptr, c.upperRight, c.side, 10);
    ASSERT_TRUE(session.waitCompositor([&] { return popup.drawn(); }));
    ASSERT_TRUE(session.connection().roundtrip());
    const std::string file = screenshotPath(std::string("layer_popup_") + c.name);
    ASSERT_TRUE(session.screenshot(file));
    qmtest::Picture picture;
    ASSERT_TRUE(qmtest::readPicture(file, &picture));
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 800);
    const qmtest::Box box = qmtest::popupBox(picture, {0, 0, 1280, 300});
    EXPECT_EQ(box.width, popup.layout().width());
    EXPECT_EQ(box.height, popup.layout().height());
    EXPECT_EQ(box.y, 10);
    EXPECT_EQ(box.x, c.upperRight ? 1280 - c.side - box.width : c.side);
    EXPECT_EQ(picture.at(box.x, box.y), 0x555555u);   // the frame's corner
    popup.close();
  }
}

TEST(WaylandParts, ActivatedToplevelGivesAppIdAndTitle) {
  SwaySession session;
  ASSERT_TRUE(session.start()) << session.why();
  qmtest::Launched foot;
  ASSERT_TRUE(session.launch({"foot", "--app-id=qm-notes", "--title=Notes", "cat"}, {}, &foot));
  ASSERT_TRUE(session.waitActivated("Notes")) << session.errors(foot);
  EXPECT_EQ(session.toplevels().activated()->appId, "qm-notes");
  const uint32_t changes = session.toplevels().changes();
  qmtest::Launched second;
  ASSERT_TRUE(session.launch({"foot", "--app-id=qm-other", "--title=Other", "cat"}, {}, &second));
  ASSERT_TRUE(session.waitActivated("Other"));
  EXPECT_EQ(session.toplevels().activated()->appId, "qm-other");
  EXPECT_GT(session.toplevels().changes(), changes);
}

// Records only whether it was told it is unavailable.
class QuietEvents : public platform::wayland::InputMethodEvents {
 public:
  void grabKeymap(const std::string&) override {}
  void grabKey(uint32_t, uint32_t, bool) override {}
  void grabModifiers(uint32_t, uint32_t, uint32_t, uint32_t) override {}
  void fieldChanged() override {}
  void inputMethodUnavailable() override { told = true; }
  bool told = false;
};

TEST(WaylandParts, SecondInputMethodOfTheSeatIsUnavailable) {
  SwaySession session;
  ASSERT_TRUE(session.start()) << session.why();
  platform::wayland::Connection other;
  QuietEvents firstEvents, secondEvents;
  platform::wayland::InputMethod first, second;
  ASSERT_TRUE(first.bind(session.connection(), &firstEvents));
  ASSERT_TRUE(session.connection().roundtrip());
  char why[256] = "";
  ASSERT_TRUE(other.open((session.runtimeDirectory() + "/" + session.waylandDisplay()).c_str(), why,
                         sizeof why))
      << why;
  ASSERT_TRUE(second.bind(other, &secondEvents));
  ASSERT_TRUE(other.roundtrip());
  EXPECT_TRUE(secondEvents.told);
  EXPECT_TRUE(second.unavailable());
  ASSERT_TRUE(session.connection().roundtrip());
  EXPECT_FALSE(firstEvents.told);
}

}  // namespace
