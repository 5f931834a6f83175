// qmdict.exe as Windows runs it: it takes file names that the ANSI code page cannot hold, as
// Windows keeps them, and names the reason of every file it cannot read. Windows build only.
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

// A fresh directory below the temporary one.
std::string freshDirectory() {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  std::string directory = os::win32::utf8Of(temp) + "qmargsXXXXXX";
  return os::makeFreshDirectory(&directory[0]) ? directory : "";
}

std::wstring qmdictLine(const std::string& arguments) {
  return L"\"" + os::win32::wideOf(QM_QMDICT_EXE) + L"\" " + os::win32::wideOf(arguments);
}

TEST(Win32Qmdict, TakesAFileNamedOutsideTheAnsiCodePage) {
  const std::string directory = freshDirectory();
  ASSERT_FALSE(directory.empty());
  const std::string file = directory + "\\\xCE\xA9mega notes.txt";
  const char text[] = "housewarming and anniversary\r\n";
  ASSERT_TRUE(os::replaceFileContent(file.c_str(), text, sizeof text - 1, nullptr));
  EXPECT_EQ(outputOf(qmdictLine("harvest \"" + file + "\"")), "anniversary\r\nhousewarming\r\n");
}

// The reasons come from the system's calls, which leave errno alone: each is the system's
// text for the error, or a plain one, and never a success.
TEST(Win32Qmdict, NamesTheReasonOfAFileItCannotRead) {
  const std::string directory = freshDirectory();
  ASSERT_FALSE(directory.empty());
  const std::string dict = directory + "\\d.qmd", held = directory + "\\held.txt";
  const char text[] = "housewarming\r\n";
  ASSERT_TRUE(os::replaceFileContent(held.c_str(), text, sizeof text - 1, nullptr));
  // Held open by the test with no sharing: nobody else may read it meanwhile.
  HANDLE holder = CreateFileW(os::win32::widePath(held.c_str()).c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE) << GetLastError();
  const std::string missing = directory + "\\missing.txt";
  const std::string noFolder = directory + "\\nowhere\\missing.txt";
  struct Case {
    std::string arguments;
    std::string said;
  };
  const Case cases[] = {
      {"harvest \"" + missing + "\"",
       "cannot read " + missing + ": " + os::win32::systemMessage(ERROR_FILE_NOT_FOUND)},
      {"words \"" + noFolder + "\"",
       "cannot read " + noFolder + ": " + os::win32::systemMessage(ERROR_PATH_NOT_FOUND)},
      {"add \"" + dict + "\" \"" + held + "\"",
       "cannot read " + held + ": " + os::win32::systemMessage(ERROR_SHARING_VIOLATION)},
      {"harvest \"" + directory + "\"", "not a regular file: " + directory},
      {"harvest NUL", "cannot read NUL: not a regular file"},
  };
  for (const Case& c : cases) {
    const std::string out = outputOf(qmdictLine(c.arguments));
    EXPECT_EQ(out, "qmdict: " + c.said + "\r\n") << c.arguments;
    EXPECT_EQ(out.find("uccess"), std::string::npos) << out;
  }
  CloseHandle(holder);
  EXPECT_FALSE(os::exists(dict.c_str())) << "a failed add made DICT";
}

}  // namespace
