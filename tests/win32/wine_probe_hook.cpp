// wine_probe_hook.dll: loaded by wine_probe.exe into notepad's process as a hook on the
// procedure calls of notepad's thread (WH_CALLWNDPROCRET). When notepad's edit control tells
// its window that the text changed (EN_CHANGE), it signals the event the probe waits on, so
// the probe reads the text exactly when it has changed, with no polling.
#include <windows.h>

extern "C" __declspec(dllexport) LRESULT CALLBACK probeTextHook(int code, WPARAM wParam,
                                                                 LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (call->message == WM_COMMAND && HIWORD(call->wParam) == EN_CHANGE) {
      HANDLE changed = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"QuillmateProbeTextChanged");
      if (changed) {
        SetEvent(changed);
        CloseHandle(changed);
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
