// File: resources/program_resources.h
// All of the program's resources in one set: the menu QMMAINMENU, the dialog templates and
// the icon "qm". The program's main() hands programResources() to platform::runTask; tests
// install it with platform::setProgramResources. The tables themselves are in main_menu.h,
// dialog_templates.h and icon_qm.h.
#pragma once

#include "platform/resource_types.h"

namespace qm {

const platform::ResourceSet& programResources();

}  // namespace qm
