// wine_probe.exe: the Windows side of the end-to-end tests under Wine. Runs beside the
// assisted application and answers one command per line on standard input, one line on
// standard output each, so the test (a Linux program) can read what only Windows knows:
//   text     the text of the editor's control (Notepad's edit, else WordPad's rich edit), in
//            UTF-8, with \r, \n and \\ escaped
//   clear    empties that text
//   sendinput KEYS  types KEYS (escaped as above; ^x is Control+x, ^^ a caret) with one
//            SendInput call, as a program that types for the user would; answers the number
//            of events Windows took
//   command ID  posts the menu command ID to quillmate's main window, as a click would
//   startbox the text of quillmate's box "Quillmate cannot start" ("<none>"), which it then
//            answers with OK
//   drophook, stallhook  quillmate loses its keyboard hook as Windows takes one out, or
//            answers the hook's next key 2 s late (its test commands)
//   notices  the notices quillmate shows at the top of its main window ("" for none)
//   box      where quillmate's message box is on the screen: "X Y WIDTH HEIGHT", or "<none>"
//   focus    the class and control id of the window with the keys ("none")
//   dialog   quillmate's open dialog as "CAPTION|TEXT OF ITS EDIT|FILES|DIRECTORIES", a list's
//            entries apart by commas; "<none>" when no dialog is open
//   block    has quillmate's program thread blocked for 1.5 s (its test command, which
//            QM_WIN32_TEST_COMMANDS enables) and answers once the block has begun
//   waittext MS TEXT  waits up to MS milliseconds for the text to be TEXT (escaped as above),
//            woken by notepad's own change notices (wine_probe_hook.dll in notepad's
//            thread); answers the text it saw last
//   waitlines MS TEXT  the same with every line end (CR LF, CR) read as \n on both sides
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
#include <vector>

namespace {

// The editor's main window: Notepad, else WordPad.
HWND editorWindow() {
  if (HWND notepad = FindWindowW(L"Notepad", nullptr)) return notepad;
  return FindWindowW(nullptr, L"Document - Wine Wordpad");
}

BOOL CALLBACK findRichEdit(HWND child, LPARAM found) {
  wchar_t name[64] = L"";
  GetClassNameW(child, name, 64);
  if (_wcsnicmp(name, L"RichEdit", 8) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}

HWND notepadEdit() {
  HWND editor = editorWindow();
  if (!editor) return nullptr;
  if (HWND edit = FindWindowExW(editor, nullptr, L"Edit", nullptr)) return edit;
  HWND rich = nullptr;
  EnumChildWindows(editor, findRichEdit, reinterpret_cast<LPARAM>(&rich));
  return rich;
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
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
    return "<no answer>";
  std::wstring buffer(length + 1, L'\0');
  if (!SendMessageTimeoutW(edit, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(&buffer[0]),
                           SMTO_ABORTIFHUNG, 5000, &length)) {
    return "<no answer>";
  }
  buffer.resize(length);
  return escaped(buffer);
}

// The hook in notepad's thread that signals each change of its text; set once.
HANDLE textChanged = nullptr;

HWND watched = nullptr;   // the editor window whose thread has the hook

bool watchNotepad() {
  HWND notepad = editorWindow();
  if (!notepad) return false;
  if (textChanged && notepad == watched) return true;
  watched = notepad;   // a new editor (the last one was closed): its thread gets the hook
  if (!textChanged) textChanged = CreateEventW(nullptr, FALSE, FALSE, L"QuillmateProbeTextChanged");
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

// The escaped text with every line end (CR LF, CR) as \n: notepad and the rich edit of
// WordPad end lines differently.
std::string lines(const std::string& escaped) {
  std::string out;
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped.compare(i, 4, "\\r\\n") == 0) {
      out += "\\n";
      i += 3;
    } else if (escaped.compare(i, 2, "\\r") == 0) {
      out += "\\n";
      i += 1;
    } else if (escaped[i] == '\\' && i + 1 < escaped.size()) {
      out += escaped.substr(i, 2);
      i += 1;
    } else {
      out += escaped[i];
    }
  }
  return out;
}

// `anyLineEnds`: the text is compared with its line ends as \n.
std::string waitText(const char* arguments, bool anyLineEnds) {
  char* rest = nullptr;
  long timeout = std::strtol(arguments, &rest, 10);
  std::string expected = rest && *rest == ' ' ? rest + 1 : "";
  if (anyLineEnds) expected = lines(expected);
  if (!watchNotepad()) return "<no hook in notepad>";
  DWORD end = GetTickCount() + static_cast<DWORD>(timeout);
  for (;;) {
    std::string now = anyLineEnds ? lines(text()) : text();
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

std::string clearText() {
  HWND edit = notepadEdit();
  if (!edit) return "<no editor>";
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""), SMTO_ABORTIFHUNG, 5000,
                      &ignored);
  return "cleared";
}

// The escaped form of text() read back: \\, \n and \r.
std::wstring unescaped(const char* text) {
  std::string bytes;
  for (const char* p = text; *p; ++p) {
    if (*p != '\\' || !p[1]) {
      bytes += *p;
      continue;
    }
    ++p;
    bytes += *p == 'n' ? '\n' : *p == 'r' ? '\r' : *p;
  }
  int n = MultiByteToWideChar(CP_UTF8, 0, bytes.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.c_str(), -1, &wide[0], n);
  wide.resize(wide.size() - 1);
  return wide;
}

void addKey(std::vector<INPUT>& inputs, WORD virtualKey, bool release) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
  inputs.push_back(input);
}

// Each character as its key of the layout, with Shift where it needs it; ^x as Control+x.
std::string sendInput(const char* keys) {
  const std::wstring text = unescaped(keys);
  std::vector<INPUT> inputs;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool control = text[i] == L'^' && i + 1 < text.size() && text[i + 1] != L'^';
    if (text[i] == L'^') ++i;
    const wchar_t c = text[i] == L'\n' ? L'\r' : text[i];
    const SHORT key = VkKeyScanW(c);
    if (key == -1) return "<no key for a character>";
    const bool shift = (key & 0x100) && !control;
    if (control) addKey(inputs, VK_LCONTROL, false);
    if (shift) addKey(inputs, VK_LSHIFT, false);
    addKey(inputs, static_cast<WORD>(key & 0xFF), false);
    addKey(inputs, static_cast<WORD>(key & 0xFF), true);
    if (shift) addKey(inputs, VK_LSHIFT, true);
    if (control) addKey(inputs, VK_LCONTROL, true);
  }
  return std::to_string(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)));
}

std::string command(const char* id) {
  HWND main = FindWindowW(L"QuillmateMain", nullptr);
  if (!main) return "<no quillmate>";
  PostMessageW(main, WM_COMMAND, static_cast<WPARAM>(std::strtoul(id, nullptr, 10)), 0);
  return "posted";
}

// A control of another process tells its text only when asked with WM_GETTEXT.
std::string windowText(HWND window) {
  wchar_t text[1024] = L"";
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      5000, &ignored);
  return escaped(text);
}

BOOL CALLBACK describeControl(HWND control, LPARAM out) {
  auto* parts = reinterpret_cast<std::vector<std::string>*>(out);
  wchar_t name[32] = L"";
  GetClassNameW(control, name, 32);
  if (_wcsicmp(name, L"Edit") == 0 && (*parts)[1].empty()) (*parts)[1] = windowText(control);
  if (_wcsicmp(name, L"ListBox") != 0) return TRUE;
  std::string items;
  const LRESULT count = SendMessageW(control, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t item[512] = L"";
    if (SendMessageW(control, LB_GETTEXTLEN, i, 0) >= 512) continue;
    SendMessageW(control, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
    items += (i ? "," : "") + escaped(item);
  }
  parts->push_back(items);
  return TRUE;
}

std::string describeDialog() {
  HWND dialog = FindWindowW(L"QuillmateDialog", nullptr);
  if (!dialog || !IsWindowVisible(dialog)) return "<none>";
  std::vector<std::string> parts = {windowText(dialog), ""};
  EnumChildWindows(dialog, describeControl, reinterpret_cast<LPARAM>(&parts));
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "|" : "") + parts[i];
  return out;
}

BOOL CALLBACK boxText(HWND child, LPARAM out) {
  wchar_t name[32] = L"";
  GetClassNameW(child, name, 32);
  if (_wcsicmp(name, L"Static") == 0 && GetDlgCtrlID(child) == 0xFFFF) {
    *reinterpret_cast<std::string*>(out) = windowText(child);
    return FALSE;
  }
  return TRUE;
}

std::string startupBox() {
  HWND box = FindWindowW(L"#32770", L"Quillmate cannot start");
  if (!box) return "<none>";
  std::string text;
  EnumChildWindows(box, boxText, reinterpret_cast<LPARAM>(&text));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  return text;
}

std::string boxPlace() {
  HWND box = FindWindowW(L"QuillmateBox", nullptr);
  RECT r;
  if (!box || !IsWindowVisible(box) || !GetWindowRect(box, &r)) return "<none>";
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
         " " + std::to_string(r.bottom - r.top);
}

// The foreground thread's focus: its class and control id.
std::string focusedControl() {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  HWND foreground = GetForegroundWindow();
  if (!foreground || !GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info) ||
      !info.hwndFocus) {
    return "none";
  }
  wchar_t name[64] = L"";
  GetClassNameW(info.hwndFocus, name, 64);
  return escaped(name) + " " + std::to_string(GetDlgCtrlID(info.hwndFocus));
}

std::string testCommand(const wchar_t* name) {
  HWND main = FindWindowW(L"QuillmateMain", nullptr);
  if (!main) return "<no quillmate>";
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(main, RegisterWindowMessageW(name), 0, 0, SMTO_NORMAL, 5000, &answer) ||
      answer != 1) {
    return "<not done: QM_WIN32_TEST_COMMANDS not set?>";
  }
  return "done";
}

std::string notices() {
  HWND main = FindWindowW(L"QuillmateMain", nullptr);
  if (!main) return "<no quillmate>";
  HWND label = FindWindowExW(main, nullptr, L"Static", nullptr);
  return label ? windowText(label) : "";
}

std::string blockQuillmate() {
  HWND main = FindWindowW(L"QuillmateMain", nullptr);
  if (!main) return "<no quillmate>";
  DWORD_PTR answer = 0;
  const UINT block = RegisterWindowMessageW(L"QuillmateTestBlockProgram");
  if (!SendMessageTimeoutW(main, block, 0, 0, SMTO_NORMAL, 5000, &answer) || answer != 1)
    return "<no block: QM_WIN32_TEST_COMMANDS not set?>";
  return "blocked";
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
  static char line[65536];
  while (std::fgets(line, sizeof line, stdin)) {
    line[std::strcspn(line, "\r\n")] = 0;
    std::string answer;
    if (std::strcmp(line, "text") == 0) answer = text();
    else if (std::strcmp(line, "keys") == 0) answer = keysDown();
    else if (std::strcmp(line, "caret") == 0) answer = caret();
    else if (std::strcmp(line, "endsession") == 0) answer = endSession();
    else if (std::strncmp(line, "run ", 4) == 0) answer = run(line + 4);
    else if (std::strncmp(line, "waittext ", 9) == 0) answer = waitText(line + 9, false);
    else if (std::strncmp(line, "waitlines ", 10) == 0) answer = waitText(line + 10, true);
    else if (std::strcmp(line, "clear") == 0) answer = clearText();
    else if (std::strncmp(line, "sendinput ", 10) == 0) answer = sendInput(line + 10);
    else if (std::strcmp(line, "block") == 0) answer = blockQuillmate();
    else if (std::strncmp(line, "command ", 8) == 0) answer = command(line + 8);
    else if (std::strcmp(line, "dialog") == 0) answer = describeDialog();
    else if (std::strcmp(line, "focus") == 0) answer = focusedControl();
    else if (std::strcmp(line, "startbox") == 0) answer = startupBox();
    else if (std::strcmp(line, "box") == 0) answer = boxPlace();
    else if (std::strcmp(line, "drophook") == 0) answer = testCommand(L"QuillmateTestDropHook");
    else if (std::strcmp(line, "stallhook") == 0) answer = testCommand(L"QuillmateTestStallHook");
    else if (std::strcmp(line, "notices") == 0) answer = notices();
    else if (std::strcmp(line, "quit") == 0) break;
    else answer = "<unknown command>";
    std::printf("%s\n", answer.c_str());
    std::fflush(stdout);
  }
  return 0;
}
