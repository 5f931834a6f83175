// %APPDATA%\Quillmate\: the user's roaming application data folder, its name in the ANSI code
// page that the program's paths use.
#include "os/data_directory.h"

#include <windows.h>
#include <shlobj.h>

namespace os {

std::string programDataDirectory(std::string* error) {
  wchar_t* roaming = nullptr;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming) != S_OK) {
    CoTaskMemFree(roaming);
    *error = "no application data folder";
    return "";
  }
  std::wstring wide = std::wstring(roaming) + L"\\Quillmate";
  CoTaskMemFree(roaming);
  int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string directory;
  if (n > 1) {
    directory.assign(static_cast<size_t>(n - 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &directory[0], n, nullptr, nullptr);
  }
  if (directory.empty()) {
    *error = "the application data folder's name does not fit the ANSI code page";
    return "";
  }
  return directory + "\\";
}

}  // namespace os
