// wine_probe.exe: the Windows side of the end-to-end tests under Wine. Runs beside the
// assisted application and answers one command per line on standard input, one line on
// standard output each, so the test (a Linux program) can read what only Windows knows:
//   text     the text of Notepad's edit control, in UTF-8, with \n and \\ escaped
//   waittext MS TEXT  waits up to MS milliseconds for the text to be TEXT (escaped as above),
//            woken by notepad's own change notices (wine_probe_hook.dll in notepad's
//            thread); answers the text it saw last
//   keys     the virtual keys Windows holds down now, in hex ("" when none)
//   caret    the caret of the foreground thread on the screen: "x y", or "none"
//   endsession  sends WM_QUERYENDSESSION and WM_ENDSESSION to quillmate's main window, as
//              Windows does at log-off, and answers when it has handled them
//   run LINE    runs the command line LINE as it stands (no quoting added) and answers its
//               exit status when it has ended
// and ends at end of input or "quit".
// `wine_probe.exe --password-window` instead shows a window titled "Probe password" with a
// password edit (ES_PASSWORD) that has the focus, until it is closed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HWND notepadEdit() {
  HWND notepad = FindWindowW(L"Notepad", nullptr);
  return notepad ? FindWindowExW(notepad, nullptr, L"Edit", nullptr) : nullptr;
}

std::string escaped(const std::wstring& wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), &utf8[0], n,
                      nullptr, nullptr);
  std::string out;
  for (char c : utf8) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string text() {
  HWND edit = notepadEdit();
  if (!edit) return "<no notepad>";
  wchar_t buffer[4096];
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(edit, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer),
                           SMTO_ABORTIFHUNG, 5000, &length)) {
    return "<no answer>";
  }
  return escaped(std::wstring(buffer, length));
}

// The hook in notepad's thread that signals each change of its text; set once.
HANDLE textChanged = nullptr;

bool watchNotepad() {
  if (textChanged) return true;
  HWND notepad = FindWindowW(L"Notepad", nullptr);
  if (!notepad) return false;
  textChanged = CreateEventW(nullptr, FALSE, FALSE, L"QuillmateProbeTextChanged");
  HMODULE dll = LoadLibraryW(L"wine_probe_hook.dll");
  auto proc = dll ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll, "probeTextHook")))
                  : nullptr;
  if (!textChanged || !proc ||
      !SetWindowsHookExW(WH_CALLWNDPROCRET, proc, dll, GetWindowThreadProcessId(notepad, nullptr))) {
    return false;
  }
  // The hook is loaded into notepad when its thread next calls a window procedure.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(notepad, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  return true;
}

std::string waitText(const char* arguments) {
  char* rest = nullptr;
  long timeout = std::strtol(arguments, &rest, 10);
  std::string expected = rest && *rest == ' ' ? rest + 1 : "";
  if (!watchNotepad()) return "<no hook in notepad>";
  DWORD end = GetTickCount() + static_cast<DWORD>(timeout);
  for (;;) {
    std::string now = text();
    if (now == expected) return now;
    long left = static_cast<long>(end - GetTickCount());
    if (left <= 0) return now;
    WaitForSingleObject(textChanged, static_cast<DWORD>(left));
  }
}

std::string keysDown() {
  std::string out;
  for (int vk = 1; vk < 256; ++vk) {
    if (!(GetAsyncKeyState(vk) & 0x8000)) continue;
    char item[8];
    std::snprintf(item, sizeof item, "%s%02X", out.empty() ? "" : " ", vk);
    out += item;
  }
  return out;
}

std::string caret() {
  HWND foreground = GetForegroundWindow();
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!foreground || !GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info) ||
      !info.hwndCaret) {
    return "none";
  }
  POINT p = {info.rcCaret.left, info.rcCaret.top};
  ClientToScreen(info.hwndCaret, &p);
  return std::to_string(p.x) + " " + std::to_string(p.y);
}

std::string endSession() {
  HWND main = FindWindowW(L"QuillmateMain", nullptr);
  if (!main) return "<no quillmate>";
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 20000,
                           &answer)) {
    return "<no answer>";
  }
  if (!answer) return "refused";
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 20000, &ignored);
  return "ended";
}

std::string run(const char* commandLine) {
  int n = MultiByteToWideChar(CP_UTF8, 0, commandLine, -1, nullptr, 0);
  std::wstring line(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, commandLine, -1, &line[0], n);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return "<cannot start: " + std::to_string(GetLastError()) + ">";
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return std::to_string(status);
}

LRESULT CALLBACK passwordWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  if (message == WM_SETFOCUS) SetFocus(GetDlgItem(window, 1));
  return DefWindowProcW(window, message, wParam, lParam);
}

int showPasswordWindow() {
  WNDCLASSW c = {};
  c.lpfnWndProc = passwordWindowProc;
  c.hInstance = GetModuleHandleW(nullptr);
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  c.lpszClassName = L"ProbePassword";
  RegisterClassW(&c);
  HWND window = CreateWindowW(L"ProbePassword", L"Probe password", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              100, 100, 400, 120, nullptr, nullptr, c.hInstance, nullptr);
  HWND edit = CreateWindowW(L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_PASSWORD, 10, 10,
                            360, 24, window, reinterpret_cast<HMENU>(1), c.hInstance, nullptr);
  SetFocus(edit);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--password-window") == 0) return showPasswordWindow();
  static char line[8192];
  while (std::fgets(line, sizeof line, stdin)) {
    line[std::strcspn(line, "\r\n")] = 0;
    std::string answer;
    if (std::strcmp(line, "text") == 0) answer = text();
    else if (std::strcmp(line, "keys") == 0) answer = keysDown();
    else if (std::strcmp(line, "caret") == 0) answer = caret();
    else if (std::strcmp(line, "endsession") == 0) answer = endSession();
    else if (std::strncmp(line, "run ", 4) == 0) answer = run(line + 4);
    else if (std::strncmp(line, "waittext ", 9) == 0) answer = waitText(line + 9);
    else if (std::strcmp(line, "quit") == 0) break;
    else answer = "<unknown command>";
    std::printf("%s\n", answer.c_str());
    std::fflush(stdout);
  }
  return 0;
}
