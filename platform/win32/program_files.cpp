#include "platform/win32/program_files.h"

#include "os/win32/wide_text.h"
#include "platform/win32/native.h"

namespace platform::win32 {

bool madeDirectory(const std::string& directory, std::string* error) {
  const std::wstring wide = os::win32::widePath(directory.c_str());
  const DWORD failure = wide.empty() ? ERROR_INVALID_NAME
                        : CreateDirectoryW(wide.c_str(), nullptr) ? ERROR_SUCCESS
                                                                  : GetLastError();
  if (failure == ERROR_SUCCESS || failure == ERROR_ALREADY_EXISTS) return true;
  std::string made = directory;
  if (!made.empty() && made.back() == '\\') made.pop_back();
  *error = "cannot make " + made + ": " + os::win32::systemMessage(failure);
  return false;
}

std::string programFile() {
  // A path of the long form can have up to 32767 characters.
  for (DWORD size = MAX_PATH + 1; size <= 32768; size *= 4) {
    std::wstring path(size, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, &path[0], size);
    if (n == 0) return "";
    if (n < size) {
      path.resize(n);
      if (path.compare(0, 4, L"\\\\?\\") == 0) path = path.substr(4);
      return os::win32::utf8Of(path);
    }
  }
  return "";
}

}  // namespace platform::win32
