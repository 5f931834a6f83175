// %APPDATA%\Quillmate\: the user's roaming application data folder, in UTF-8 as every path
// of the program.
#include "os/data_directory.h"

#include "os/win32/wide_text.h"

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
  const std::wstring folder = roaming;
  CoTaskMemFree(roaming);
  return win32::utf8Of(folder) + "\\Quillmate\\";
}

}  // namespace os
