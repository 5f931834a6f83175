// File: settings/apply_options.h
// Making an options record active: the validity rules of the numeric settings, the reset of
// both prefix matchers, and switching the Programming Windows dictionary (windowsh.qmd of
// the program directory) in or out of the word list. Start with applyOptions.
#pragma once

#include <cstdint>

namespace qm {

struct OptionsRecord;

constexpr const char* kProgrammingWindowsFile = "windowsh.qmd";

// Makes `record` active: applyActiveOptions, then applyProgrammingWindows. Returns 0.
int16_t applyOptions(OptionsRecord* record);

// Every setting but Programming Windows: a popup item limit or threshold above 0 and a
// minimum word length above 1 become active (other values are kept in the record only);
// the location, auto save and reload, menu title, Letter ++ and lead character case become
// active as they are; both program-wide prefix matchers are reset.
void applyActiveOptions(const OptionsRecord& record);

// Brings the merged state of windowsh.qmd in line with the record: adds it as an added
// dictionary when it is wanted and not merged (programmingWindowsMerged and the record's
// field become 1 when the add succeeds, else 0), removes it when it is merged and not
// wanted (a text file, whose name the add does not record, is subtracted), and else does
// nothing. Start-up calls this after the dictionary is loaded, so
// that the load does not drop the merged words.
void applyProgrammingWindows(OptionsRecord* record);

}  // namespace qm
