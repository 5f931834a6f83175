// The command line as Windows keeps it, split as the C library splits it, in UTF-8.
#include "programs/qmdict/utf8_arguments.h"

#include "os/win32/wide_text.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace qm {

char** utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide || count != argc) {
    if (wide) LocalFree(wide);
    return argv;
  }
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  for (int i = 0; i < count; ++i) texts.push_back(os::win32::utf8Of(wide[i]));
  LocalFree(wide);
  for (std::string& text : texts) pointers.push_back(&text[0]);
  pointers.push_back(nullptr);
  return pointers.data();
}

}  // namespace qm
