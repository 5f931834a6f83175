// Every item of QMMAINMENU and every request posted to the main window has a command there;
// ids outside them have none.
#include <gtest/gtest.h>

#include "resources/main_menu.h"
#include "shell/main_commands.h"

namespace qm {
namespace {

TEST(MainCommands, EveryMenuItemHasACommand) {
  for (const platform::MenuTemplateItem& item : kMainMenuItems) {
    if (item.flags & (platform::MF_POPUP | platform::MF_SEPARATOR)) continue;
    EXPECT_TRUE(hasMainCommand(item.id)) << item.text;
  }
}

TEST(MainCommands, TheRequestsAndSubmenusHaveCommandsAndNothingElse) {
  using namespace command_ids;
  const unsigned handled[] = {kShowPopup,    kFirstCompletion,   kLastCompletion,
                              kLastUnsetup,  kFirstAddedRemoval, kLastAddedRemoval};
  for (unsigned id : handled) EXPECT_TRUE(hasMainCommand(id)) << id;
  const unsigned unhandled[] = {0, 12, kLastCompletion + 1, kLastUnsetup + 1,
                                kLastAddedRemoval + 1, 65535};
  for (unsigned id : unhandled) EXPECT_FALSE(hasMainCommand(id)) << id;
}

}  // namespace
}  // namespace qm
