// The popup's layout: its size grows with the longest entry, a point finds its item (none on
// the frame or below the last), and only entries light up.
#include <gtest/gtest.h>

#include "platform/wayland/popup_layout.h"

namespace {

using platform::wayland::PopupItem;
using platform::wayland::PopupLayout;

std::vector<PopupItem> items(const char* longest) {
  PopupItem heading{"Control + Letter", false, true, true};
  PopupItem a{"A quinquennial"}, b{longest}, sep{"", true}, grey{"C grey", false, false};
  return {heading, a, b, sep, grey};
}

TEST(PopupLayout, SizeAndItemsAtPoints) {
  PopupLayout shortList, longList;
  shortList.setItems(items("B quintessential"));
  longList.setItems(items("B quintessentially quintessential"));
  EXPECT_GT(longList.width(), shortList.width());
  EXPECT_EQ(longList.height(), shortList.height());
  EXPECT_EQ(shortList.itemAt(0), -1);                    // the frame
  EXPECT_EQ(shortList.itemAt(1), 0);                     // the heading's first row
  EXPECT_EQ(shortList.itemAt(shortList.height() - 2), 4);
  EXPECT_EQ(shortList.itemAt(shortList.height()), -1);
  int previous = -1;
  for (int y = 1; y < shortList.height() - 1; ++y) {     // items follow each other downwards
    const int item = shortList.itemAt(y);
    EXPECT_TRUE(item == previous || item == previous + 1) << "at " << y;
    previous = item;
  }
  EXPECT_EQ(previous, 4);

  EXPECT_FALSE(shortList.setLit(0));   // the heading
  EXPECT_FALSE(shortList.setLit(3));   // the separator
  EXPECT_FALSE(shortList.setLit(4));   // grey
  EXPECT_TRUE(shortList.setLit(1));
  EXPECT_FALSE(shortList.setLit(1));
  EXPECT_TRUE(shortList.setLit(-1));
}

}  // namespace
