#include "tests/settings/dialog_fixture.h"

#include <unistd.h>

#include <climits>

#include "platform/platform_state.h"
#include "platform/resource_types.h"
#include "resources/program_resources.h"

namespace qm::test {

using platform::sim::DialogRecord;

DialogAction setText(int id, const std::string& text) {
  return {DialogAction::SetText, id, text, {}};
}
DialogAction check(int id) { return {DialogAction::Check, id, "", {}}; }
DialogAction uncheck(int id) { return {DialogAction::Uncheck, id, "", {}}; }
DialogAction click(int id) { return {DialogAction::Click, id, "", {}}; }
DialogAction select(int id, const std::string& entry) {
  return {DialogAction::Select, id, entry, {}};
}
DialogAction doubleClick(int id, const std::string& entry) {
  return {DialogAction::DoubleClick, id, entry, {}};
}
DialogAction cancel() { return {DialogAction::Cancel, 0, "", {}}; }
DialogAction enter() { return {DialogAction::Enter, 0, "", {}}; }

std::string SettingsDialogTest::currentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

void SettingsDialogTest::SetUp() {
  SettingsTest::SetUp();
  savedDirectory_ = currentDirectory();
  ASSERT_EQ(chdir(dir().c_str()), 0);
  desktop().reset();
  platform::setProgramResources(&programResources());
}

void SettingsDialogTest::TearDown() {
  desktop().reset();
  if (!savedDirectory_.empty()) {
    EXPECT_EQ(chdir(savedDirectory_.c_str()), 0);
  }
  SettingsTest::TearDown();
}

const DialogRecord& SettingsDialogTest::lastRun(const std::string& dialog) {
  static const DialogRecord none{};
  const DialogRecord* record = desktop().lastDialog(dialog);
  EXPECT_NE(record, nullptr) << dialog << " never ran";
  return record != nullptr ? *record : none;
}

std::string SettingsDialogTest::controlText(const std::string& dialog, int id) {
  const auto* c = lastRun(dialog).control(id);
  EXPECT_NE(c, nullptr) << "no control " << id;
  return c != nullptr ? c->text : "";
}

int SettingsDialogTest::controlChecked(const std::string& dialog, int id) {
  const auto* c = lastRun(dialog).control(id);
  EXPECT_NE(c, nullptr) << "no control " << id;
  return c != nullptr ? c->checked : -1;
}

bool SettingsDialogTest::controlEnabled(const std::string& dialog, int id) {
  const auto* c = lastRun(dialog).control(id);
  EXPECT_NE(c, nullptr) << "no control " << id;
  return c != nullptr && c->enabled;
}

std::vector<std::string> SettingsDialogTest::controlItems(const std::string& dialog, int id) {
  const auto* c = lastRun(dialog).control(id);
  EXPECT_NE(c, nullptr) << "no control " << id;
  return c != nullptr ? c->items : std::vector<std::string>{};
}

}  // namespace qm::test
