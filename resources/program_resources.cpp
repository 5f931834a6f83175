// The program's resource set, gathering the tables of this folder.
#include "resources/program_resources.h"

#include <iterator>

#include "resources/dialog_templates.h"
#include "resources/icon_qm.h"
#include "resources/main_menu.h"

namespace qm {

namespace {

constexpr platform::MenuTemplate kMenus[] = {kMainMenu};
constexpr platform::IconTemplate kIcons[] = {kIconQm};

constexpr platform::ResourceSet kResources = {
    kMenus, static_cast<int>(std::size(kMenus)),
    kDialogTemplates, static_cast<int>(std::size(kDialogTemplates)),
    kIcons, static_cast<int>(std::size(kIcons)),
};

}  // namespace

const platform::ResourceSet& programResources() { return kResources; }

}  // namespace qm
