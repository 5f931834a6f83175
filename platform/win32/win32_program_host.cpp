// The Windows backend's program host: the hook and window classes, the data directory
// %APPDATA%\Quillmate\, the program's own file, and the requests to end (a console
// Control+C or close, the end of the session) handed to the program inside its wait.
#include "platform/program_host.h"

#include "os/data_directory.h"
#include "os/win32/wide_text.h"

#include "platform/win32/desktop.h"
#include "platform/win32/program_files.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_backend_state.h"
#include "platform/win32/native.h"

#include <commctrl.h>

#include <cstdio>
#include <string>

namespace platform {

namespace {

// On the console's own thread: the request is handed to the program in its wait.
::BOOL WINAPI onConsoleControl(::DWORD type) {
  win32::requestQuit(type == CTRL_BREAK_EVENT ? "Control+Break"
                     : type == CTRL_C_EVENT   ? "Control+C"
                                              : "the console's end");
  return TRUE;
}

// After the backend closed: the console's requests end nothing (they would, by default).
::BOOL WINAPI ignoreConsoleControl(::DWORD) { return TRUE; }

// A test run's own data directory (QM_WIN32_DATA_DIRECTORY, with QM_WIN32_TEST_COMMANDS
// set), so that a check on a real Windows machine leaves the user's files alone.
std::string testDataDirectory() {
  wchar_t value[1024];
  if (GetEnvironmentVariableW(L"QM_WIN32_TEST_COMMANDS", nullptr, 0) == 0) return "";
  const ::DWORD n = GetEnvironmentVariableW(L"QM_WIN32_DATA_DIRECTORY", value, 1024);
  if (n == 0 || n >= 1024) return "";
  std::string directory = os::win32::utf8Of(value, static_cast<int>(n));
  if (directory.back() != '\\') directory += '\\';
  return directory;
}

class Win32ProgramHost : public ProgramHost {
 public:
  bool open(char* why, int whySize) override {
    why[0] = 0;
    // A window program has no console; started from one, it writes its notices there and
    // hears its Control+C.
    if (!GetStdHandle(STD_ERROR_HANDLE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
      FILE* ignored = nullptr;
      ignored = std::freopen("CONOUT$", "w", stderr);
      (void)ignored;
    }
    // The controls of version 6, which the manifest asks for, drawn as the system's own.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    win32::desktop().open(why, whySize);
    if (why[0]) win32::win32Backend().startupNotice = why;
    return true;
  }

  void close() override { win32::closeWin32Backend(win32::win32Backend()); }

  std::vector<std::string> startupNotices() override {
    const std::string& notice = win32::win32Backend().startupNotice;
    if (notice.empty()) return {};
    return {notice};
  }

  std::string dataDirectory(std::string& error) override {
    std::string directory = testDataDirectory();
    if (directory.empty()) directory = os::programDataDirectory(&error);
    if (directory.empty()) return "";
    return win32::madeDirectory(directory, &error) ? directory : "";
  }

  std::string programFile() override { return win32::programFile(); }

  void watchQuitRequests(void (*onQuitRequest)(const char* cause)) override {
    win32::setQuitHandler(onQuitRequest);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
  }

  // The Windows desktop does not go away under a running program: the session's end comes
  // as WM_QUERYENDSESSION and WM_ENDSESSION, which reach the program's own handlers.
  void watchDesktopLoss(void (*)()) override {}

  bool activateRunningInstance(const std::string& dataDirectory) override {
    return win32::activateInstance(dataDirectory);
  }

  void announceInstance(const std::string& dataDirectory) override {
    win32::setInstanceDirectory(dataDirectory);
  }
};

}  // namespace

void win32::endQuitWatch(QuitWatch& watch) {
  if (SetConsoleCtrlHandler(onConsoleControl, FALSE)) SetConsoleCtrlHandler(ignoreConsoleControl, TRUE);
  if (watch.signal) CloseHandle(static_cast<HANDLE>(watch.signal));
  watch.signal = nullptr;
  watch.onQuitRequest = nullptr;
}

ProgramHost& programHost() {
  static Win32ProgramHost host;
  return host;
}

}  // namespace platform
