// Checks of quillmate.exe that only a real Windows 10 or 11 can show, which Wine does not
// reproduce: an application running as administrator (UIPI), the keyboard read afresh when
// the input desktop comes back, a keyboard hook that Windows removed for answering late,
// and the windows laid out for their monitor's DPI. Each starts quillmate.exe (beside this
// program, or at the top of the build tree) with a data directory of its own, and a window
// of its own to type into (this program with --target). Under Wine, or where a check needs
// what the machine lacks, it is skipped and says why. Label windows-real:
//   ctest --test-dir build-win32 -L windows-real    (or run qm_windows_real_checks.exe)
#include <gtest/gtest.h>

#include "tests/win32/dictionary_file_bytes.h"

#include <windows.h>

#include <sddl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const wchar_t* const kTargetTitle = L"Quillmate check target";

bool underWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

#define SKIP_UNLESS_REAL_WINDOWS(what)                                                       \
  if (underWine()) GTEST_SKIP() << "Wine is not Windows: " << what << " needs a real Windows 10 or 11"

bool elevated() {
  HANDLE token = nullptr;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  const bool known = OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) &&
                     GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  if (token) CloseHandle(token);
  return known && elevation.TokenIsElevated;
}

std::wstring directoryOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

std::wstring ownPath() {
  wchar_t path[MAX_PATH * 4] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  return path;
}

// quillmate.exe beside this program, else at the top of the build tree (tests\win32\..\..).
std::wstring quillmateExe() {
  const std::wstring here = directoryOf(ownPath());
  for (const std::wstring& candidate : {here + L"quillmate.exe", here + L"..\\..\\quillmate.exe"})
    if (GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) return candidate;
  return L"";
}

void writeDictionary(const std::wstring& path, const std::vector<std::string>& sorted) {
  const std::string file = qmtest::dictionaryFileBytes(sorted);
  FILE* out = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
}

// The environment of this process with these variables added.
std::vector<wchar_t> environmentWith(const std::vector<std::wstring>& added) {
  std::vector<wchar_t> block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* p = strings; *p; p += wcslen(p) + 1) block.insert(block.end(), p, p + wcslen(p) + 1);
  FreeEnvironmentStringsW(strings);
  for (const std::wstring& variable : added) block.insert(block.end(), variable.c_str(), variable.c_str() + variable.size() + 1);
  block.push_back(L'\0');
  return block;
}

// A token of ours at medium integrity: an elevated check starts quillmate as an ordinary
// user's program would run.
HANDLE mediumToken() {
  HANDLE own = nullptr, medium = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ADJUST_DEFAULT |
                                                 TOKEN_ASSIGN_PRIMARY, &own)) {
    return nullptr;
  }
  DuplicateTokenEx(own, 0, nullptr, SecurityImpersonation, TokenPrimary, &medium);
  CloseHandle(own);
  PSID sid = nullptr;
  if (!medium || !ConvertStringSidToSidW(L"S-1-16-8192", &sid)) return medium;
  TOKEN_MANDATORY_LABEL label = {};
  label.Label.Attributes = SE_GROUP_INTEGRITY;
  label.Label.Sid = sid;
  SetTokenInformation(medium, TokenIntegrityLevel, &label, sizeof label + GetLengthSid(sid));
  LocalFree(sid);
  return medium;
}

// Waits (on a window's appearing, checked each 50 ms) up to `ms` for `ready`.
template <typename Ready>
bool waitFor(Ready ready, DWORD ms = 10000) {
  const DWORD start = GetTickCount();
  while (!ready()) {
    if (GetTickCount() - start > ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  return true;
}

std::wstring textOf(HWND window) {
  wchar_t text[2048] = L"";
  DWORD_PTR n = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &n);
  return text;
}

void press(std::vector<INPUT>& inputs, WORD key, bool release) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
  inputs.push_back(input);
}

// Types `text` (lower-case letters and blanks) as a keyboard would, key by key.
void typeText(const char* text) {
  for (const char* c = text; *c; ++c) {
    std::vector<INPUT> inputs;
    const WORD key = *c == ' ' ? VK_SPACE : static_cast<WORD>(*c - 'a' + 'A');
    press(inputs, key, false);
    press(inputs, key, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Sleep(30);
  }
}

void chord(std::vector<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) press(inputs, key, false);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) press(inputs, *key, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Sleep(50);
}

// quillmate.exe and the target window, started for one check and ended after it.
class RealWindows : public ::testing::Test {
 protected:
  void TearDown() override {
    for (PROCESS_INFORMATION& p : processes_) {
      TerminateProcess(p.hProcess, 0);
      CloseHandle(p.hProcess);
      CloseHandle(p.hThread);
    }
  }

  bool launch(const std::wstring& program, const std::wstring& arguments, HANDLE token,
              const std::vector<std::wstring>& environment) {
    std::wstring line = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION p = {};
    std::vector<wchar_t> block = environmentWith(environment);
    const DWORD flags = CREATE_UNICODE_ENVIRONMENT;
    const bool started = token ? CreateProcessAsUserW(token, nullptr, &line[0], nullptr, nullptr, FALSE, flags,
                                                      block.data(), nullptr, &startup, &p)
                               : CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, flags,
                                                block.data(), nullptr, &startup, &p);
    if (started) processes_.push_back(p);
    return started;
  }

  // quillmate with a data directory of its own (a dictionary of a few words), then the
  // target window in front; the target selected with Control+Alt+F7 when `select`.
  void startBoth(bool quillmateAtMediumIntegrity, bool select) {
    const std::wstring exe = quillmateExe();
    if (exe.empty()) GTEST_SKIP() << "no quillmate.exe beside this program or in the build tree";
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    data_ = std::wstring(temp) + L"qm-windows-real-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(data_.c_str(), nullptr);
    writeDictionary(data_ + L"\\noname.qmd", {"quintessential", "wonderfully"});
    HANDLE token = quillmateAtMediumIntegrity ? mediumToken() : nullptr;
    ASSERT_TRUE(launch(exe, L"", token, {L"QM_WIN32_TEST_COMMANDS=1", L"QM_WIN32_DATA_DIRECTORY=" + data_}));
    if (token) CloseHandle(token);
    ASSERT_TRUE(waitFor([&] { return (main_ = FindWindowW(L"QuillmateMain", nullptr)) != nullptr; }));
    ASSERT_TRUE(launch(ownPath(), L"--target", nullptr, {}));
    ASSERT_TRUE(waitFor([&] { return (target_ = FindWindowW(nullptr, kTargetTitle)) != nullptr; }));
    edit_ = FindWindowExW(target_, nullptr, L"Edit", nullptr);
    SetForegroundWindow(target_);
    ASSERT_TRUE(waitFor([&] { return GetForegroundWindow() == target_; }));
    if (select) chord({VK_LCONTROL, VK_LMENU, VK_F7});
  }

  bool popupShown() {
    HWND popup = FindWindowW(L"QuillmatePopup", nullptr);
    return popup && IsWindowVisible(popup);
  }

  std::wstring notices() {
    HWND label = FindWindowExW(main_, nullptr, L"Static", nullptr);
    return label ? textOf(label) : L"";
  }

  std::vector<PROCESS_INFORMATION> processes_;
  std::wstring data_;
  HWND main_ = nullptr, target_ = nullptr, edit_ = nullptr;
};

TEST_F(RealWindows, AnApplicationRunningAsAdministratorIsLeftAloneAndTheUserTold) {
  SKIP_UNLESS_REAL_WINDOWS("UIPI (an elevated window shut off from an ordinary program)");
  if (!elevated()) GTEST_SKIP() << "run from a console started as administrator: the check starts its window elevated";
  startBoth(true, false);
  // quillmate runs at medium integrity, the target (started by this elevated check) above it.
  ASSERT_TRUE(waitFor([&] { return notices().find(L"running as administrator") != std::wstring::npos; }))
      << "no notice in quillmate's main window";
  typeText("qu");
  ASSERT_TRUE(waitFor([&] { return textOf(edit_) == L"qu"; }));
  Sleep(500);   // a popup would have come by now
  EXPECT_FALSE(popupShown()) << "a popup for a window quillmate cannot type into";
}

// The input desktop leaves and comes back (as for a UAC prompt or Control+Alt+Delete) while
// Control is let go there: quillmate must not go on thinking it held.
TEST_F(RealWindows, TheKeyboardIsReadAfreshWhenTheInputDesktopComesBack) {
  SKIP_UNLESS_REAL_WINDOWS("switching the input desktop");
  startBoth(false, true);
  std::vector<INPUT> down;
  press(down, VK_LCONTROL, false);
  SendInput(1, down.data(), sizeof(INPUT));
  HDESK original = OpenInputDesktop(0, FALSE, DESKTOP_SWITCHDESKTOP);
  HDESK other = CreateDesktopW(L"QuillmateCheck", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  if (!original || !other) GTEST_SKIP() << "no second desktop to switch to here (error " << GetLastError() << ")";
  ASSERT_TRUE(SwitchDesktop(other));
  // Control's release, typed on the other desktop by a thread of that desktop.
  HANDLE releaser = CreateThread(nullptr, 0, [](void* desk) -> DWORD {
    SetThreadDesktop(static_cast<HDESK>(desk));
    std::vector<INPUT> up;
    press(up, VK_LCONTROL, true);
    return SendInput(1, up.data(), sizeof(INPUT));
  }, other, 0, nullptr);
  WaitForSingleObject(releaser, 5000);
  CloseHandle(releaser);
  ASSERT_TRUE(SwitchDesktop(original));
  CloseDesktop(other);
  Sleep(300);   // the switch's notice reaches quillmate's hook thread
  typeText("qu");
  ASSERT_TRUE(waitFor([&] { return popupShown(); })) << "no popup for qu";
  typeText("a");   // with Control up, a plain letter: it closes the popup and is typed
  EXPECT_TRUE(waitFor([&] { return textOf(edit_) == L"qua"; })) << "Control was still held for quillmate";
}

TEST_F(RealWindows, AKeyboardHookThatWindowsRemovedIsPutBack) {
  SKIP_UNLESS_REAL_WINDOWS("the removal of a low-level hook that answers late (LowLevelHooksTimeout)");
  startBoth(false, true);
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutW(main_, RegisterWindowMessageW(L"QuillmateTestStallHook"), 0, 0,
                                  SMTO_NORMAL, 5000, &answer) && answer == 1);
  typeText("x");   // answered 2 s late: Windows takes the hook out
  Sleep(2500);
  typeText("unseen");
  EXPECT_TRUE(waitFor([&] { return notices().find(L"installed again") != std::wstring::npos; }))
      << "the watchdog did not put the hook back";
  typeText(" qu");
  ASSERT_TRUE(waitFor([&] { return popupShown(); })) << "no popup after the hook came back";
  chord({VK_LCONTROL, 'A'});
  EXPECT_TRUE(waitFor([&] { return textOf(edit_) == L"xunseen quintessential"; })) << "text: " << textOf(edit_).size();
}

TEST_F(RealWindows, WindowsAreLaidOutForTheirMonitorsDpi) {
  SKIP_UNLESS_REAL_WINDOWS("scaling for each monitor's DPI");
  startBoth(false, true);
  auto contextOf = reinterpret_cast<DPI_AWARENESS_CONTEXT(WINAPI*)(HWND)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetWindowDpiAwarenessContext")));
  auto equal = reinterpret_cast<BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AreDpiAwarenessContextsEqual")));
  ASSERT_TRUE(contextOf && equal) << "Windows 10 1607 or later is needed";
  EXPECT_TRUE(equal(contextOf(main_), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) << "the manifest's PerMonitorV2";
  const UINT dpi = GetDpiForWindow(main_);
  if (dpi == 96) GTEST_SKIP() << "the monitor is at 100 %: set Settings, Display, Scale to 150 % and run again";
  typeText("qu");
  ASSERT_TRUE(waitFor([&] { return popupShown(); }));
  HWND popup = FindWindowW(L"QuillmatePopup", nullptr);
  RECT r;
  GetWindowRect(popup, &r);
  // Three rows (the heading, two entries), each at least as tall as 15 pixels are at 96 DPI.
  EXPECT_GE(r.bottom - r.top, 3 * MulDiv(15, static_cast<int>(dpi), 96)) << "the popup is not scaled";
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(target_, MONITOR_DEFAULTTONEAREST), &monitor);
  EXPECT_TRUE(r.right == monitor.rcWork.right || r.left == monitor.rcWork.left)
      << "the popup is not in an upper corner of the monitor, in physical pixels";
}

// --target: the window the checks type into, an edit with the focus, until it is closed.
LRESULT CALLBACK targetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  if (message == WM_SETFOCUS) SetFocus(GetDlgItem(window, 1));
  return DefWindowProcW(window, message, wParam, lParam);
}

int runTargetWindow() {
  WNDCLASSW c = {};
  c.lpfnWndProc = targetProc;
  c.hInstance = GetModuleHandleW(nullptr);
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  c.lpszClassName = L"QuillmateCheckTarget";
  RegisterClassW(&c);
  HWND window = CreateWindowW(L"QuillmateCheckTarget", kTargetTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 300,
                              500, 200, nullptr, nullptr, c.hInstance, nullptr);
  CreateWindowW(L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 460, 28, window,
                reinterpret_cast<HMENU>(1), c.hInstance, nullptr);
  SetFocus(GetDlgItem(window, 1));
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--target") return runTargetWindow();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
