// qmdict.exe takes file names that the ANSI code page cannot hold, as Windows keeps them.
// Windows build only.
#include <gtest/gtest.h>

#include "os/file_system.h"
#include "os/replacement_file.h"
#include "os/win32/wide_text.h"

#include <windows.h>

#include <string>

namespace {

// Runs `commandLine` to its end; its standard output.
std::string outputOf(std::wstring commandLine) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return "<no pipe>";
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write;
  startup.hStdError = write;
  PROCESS_INFORMATION process = {};
  const bool started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(write);
  std::string out;
  char buffer[512];
  DWORD n = 0;
  while (started && ReadFile(read, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
  CloseHandle(read);
  if (!started) return "<cannot start>";
  WaitForSingleObject(process.hProcess, 30000);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return out;
}

TEST(Win32Qmdict, TakesAFileNamedOutsideTheAnsiCodePage) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  std::string directory = os::win32::utf8Of(temp) + "qmargsXXXXXX";
  ASSERT_TRUE(os::makeFreshDirectory(&directory[0]));
  const std::string file = directory + "\\\xCE\xA9mega notes.txt";
  const char text[] = "housewarming and anniversary\r\n";
  ASSERT_TRUE(os::replaceFileContent(file.c_str(), text, sizeof text - 1, nullptr));
  const std::wstring line = L"\"" + os::win32::wideOf(QM_QMDICT_EXE) + L"\" harvest \"" +
                            os::win32::wideOf(file) + L"\"";
  EXPECT_EQ(outputOf(line), "anniversary\r\nhousewarming\r\n");
}

}  // namespace
