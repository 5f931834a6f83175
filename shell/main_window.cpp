#include "shell/main_window.h"

#include <cstring>

#include "assist/app_list.h"
#include "assist/assist_state.h"
#include "assist/hook_state.h"
#include "assist/program_context.h"
#include "platform/platform.h"
#include "shell/main_commands.h"
#include "shell/shell_state.h"
#include "shell/status_text.h"
#include "shell/win_main.h"

namespace qm {

using namespace platform;

MainWindow::MainWindow(const char* caption) {
  HMENU menu = LoadMenu(shellState.programInstance, "QMMAINMENU");
  HWND created =
      CreateWindow("Quillmate", caption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                   assistState.context.screenWidth / 2, assistState.context.screenHeight / 3,
                   nullptr, menu, shellState.programInstance, this);
  handle = created;
  if (created == nullptr) return;
  ShowWindow(created, shellState.showCommand);
  UpdateWindow(created);
}

LRESULT MainWindow::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return 0;
    case WM_PAINT:
      paintStatus();
      return 0;
    case WM_COMMAND:
      runMainCommand(commandId(wParam));
      return 0;
    case WM_CLOSE:
      shutdownSave();
      return DefWindowProc(handle, message, wParam, lParam);
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_ENDSESSION:
      if (wParam != 0) {
        beginUnattendedEnd();  // the session ends: nobody answers a box now
        shutdownSave();
      }
      return 1;
    default:
      return DefWindowProc(handle, message, wParam, lParam);
  }
}

void MainWindow::paintStatus() {
  char selectedTitle[99] = "";
  if (assistState.hook.selectedWindow != nullptr)
    GetWindowText(assistState.hook.selectedWindow, selectedTitle, 99);
  // The status text lives in shellState, fixed storage: it can be long and painting happens
  // often.
  buildStatusText(shellState.statusText, sizeof shellState.statusText,
                  shellState.currentDictionaryPath, selectedTitle, &assistState.appList);

  // A posted WM_PAINT may find nothing invalid; the whole text is drawn every time.
  InvalidateRect(handle, nullptr, TRUE);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(handle, &paint);
  DWORD extent = GetTextExtent(dc, "X", 1);
  int charWidth = LOWORD(extent);
  int charHeight = HIWORD(extent);
  RECT rect;
  GetClientRect(handle, &rect);
  rect.top += charHeight;
  rect.bottom -= charHeight;
  rect.left += 2 * charWidth;
  rect.right -= 2 * charWidth;
  DrawText(dc, shellState.statusText, lstrlen(shellState.statusText), &rect, DT_WORDBREAK);
  EndPaint(handle, &paint);
}

}  // namespace qm
