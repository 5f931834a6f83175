// quillmate.exe is a windowed program: standard error leads nowhere unless it was started
// from a console, so why it cannot start is shown in a message box too. The box does not
// push itself in front of an application the user types in meanwhile.
#include "programs/quillmate/startup_failure.h"

#include "os/win32/wide_text.h"

#include <windows.h>

#include <cstdio>

namespace qm {

void sayStartupFailure(const std::string& text) {
  std::fprintf(stderr, "quillmate: %s\n", text.c_str());
  MessageBoxW(nullptr, os::win32::wideOf(text).c_str(), L"Quillmate cannot start",
              MB_OK | MB_ICONERROR);
}

}  // namespace qm
