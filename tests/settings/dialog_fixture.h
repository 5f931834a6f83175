// File: tests/settings/dialog_fixture.h
// The fixture of the settings tests that run dialogs: the simulated desktop, fresh for each
// test, with the program's resources installed; the current directory is the test's own
// temporary directory while it runs. Dialog actions are queued with act() before the call
// that opens the dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/sim/sim_desktop.h"
#include "tests/settings/settings_fixture.h"

namespace qm::test {

using platform::sim::DialogAction;
using Actions = std::vector<DialogAction>;

DialogAction setText(int id, const std::string& text);
DialogAction check(int id);
DialogAction uncheck(int id);
DialogAction click(int id);
DialogAction select(int id, const std::string& entry);
DialogAction doubleClick(int id, const std::string& entry);
DialogAction cancel();
DialogAction enter();

class SettingsDialogTest : public SettingsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::sim::Desktop& desktop() { return platform::sim::desktop(); }
  void act(const std::string& dialog, Actions actions) {
    desktop().actInDialog(dialog, std::move(actions));
  }
  // The most recent run of `dialog`; fails the test when there was none.
  const platform::sim::DialogRecord& lastRun(const std::string& dialog);
  // The text, checked state and enabled state of a control of the most recent run.
  std::string controlText(const std::string& dialog, int id);
  int controlChecked(const std::string& dialog, int id);
  bool controlEnabled(const std::string& dialog, int id);
  std::vector<std::string> controlItems(const std::string& dialog, int id);
  // The current directory, as the program sees it.
  static std::string currentDirectory();

 private:
  std::string savedDirectory_;
};

}  // namespace qm::test
