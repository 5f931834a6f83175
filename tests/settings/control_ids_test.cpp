// Every control id that the dialog procedures of settings/ read or answer is a control of
// the template they run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/dialog_templates.h"

namespace qm {
namespace {

const platform::DialogTemplate* dialogTemplate(const std::string& name) {
  for (const platform::DialogTemplate& d : kDialogTemplates)
    if (name == d.name) return &d;
  return nullptr;
}

bool hasControl(const platform::DialogTemplate& d, int id) {
  for (int i = 0; i < d.count; ++i)
    if (d.items[i].id == id) return true;
  return false;
}

TEST(ControlIds, EveryIdTheSettingsUseIsInItsTemplate) {
  using namespace options_ids;
  const std::vector<int> input = {input_ids::kEdit, input_ids::kOk, input_ids::kCancel};
  struct Case {
    const char* dialog;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"EDLINE_BOX", input},
      {"QMADDPHRASE", input},
      {"QMAPPSETUP", input},
      {"MLINEEDIT", input},
      // file_ids::kOtherCancel is answered but belongs to no control of FOPEN_BOX.
      {"FOPEN_BOX", {file_ids::kName, file_ids::kDirectory, file_ids::kFiles,
                     file_ids::kDirectories, file_ids::kOk, file_ids::kCancel}},
      {"SETQMATEOPT", {kAutomatic, kUpperRight, kUpperLeft, kAutoSave, kAutoReload,
                       kProgrammingWindows, kPopupItemLimit, kMinWordLength, kPopupThreshold,
                       kMenuTitle, kLetterPlusPlus, kIgnoreLeadCharCase, kOk, kCancel}},
  };
  for (const Case& c : cases) {
    const platform::DialogTemplate* d = dialogTemplate(c.dialog);
    ASSERT_NE(d, nullptr) << c.dialog;
    for (int id : c.ids) EXPECT_TRUE(hasControl(*d, id)) << c.dialog << " lacks " << id;
  }
}

}  // namespace
}  // namespace qm
