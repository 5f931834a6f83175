// wine_probe_hook.dll: loaded by wine_probe.exe into the editor's process as a hook on the
// procedure calls of its thread (WH_CALLWNDPROCRET). When notepad's edit control tells its
// window that the text changed (EN_CHANGE), or WordPad's rich edit that the caret moved
// (EN_SELCHANGE, which every typed character does), it signals the event the probe waits on,
// so the probe reads the text exactly when it has changed, with no polling.
#include <windows.h>
#include <richedit.h>

extern "C" __declspec(dllexport) LRESULT CALLBACK probeTextHook(int code, WPARAM wParam,
                                                                 LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    // Notepad's edit tells of each change; WordPad's rich edit of each move of the caret.
    const bool changed =
        (call->message == WM_COMMAND && HIWORD(call->wParam) == EN_CHANGE) ||
        (call->message == WM_NOTIFY && call->lParam != 0 &&
         reinterpret_cast<const NMHDR*>(call->lParam)->code == EN_SELCHANGE);
    if (changed) {
      HANDLE changed = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"QuillmateProbeTextChanged");
      if (changed) {
        SetEvent(changed);
        CloseHandle(changed);
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
