// Directory lists of file dialogs over the real file system: DlgDirList fills a list box
// with the files matching a pattern or with the subdirectories, DlgDirSelect reads the
// chosen entry back. Patterns match without regard to case (os::matchesPattern). Where the
// system has drives, the directory list ends with them as [-c-].
#include <cstring>
#include <string>
#include <vector>

#include "os/file_system.h"
#include "platform/core_state.h"
#include "platform/dialog_api.h"
#include "platform/file_services.h"
#include "platform/window_api.h"

namespace platform {
namespace core {

static bool hasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// A name matches a pattern as on the file system this layer is shaped after: "*.*" takes
// every name, and "NAME.*" also takes NAME without an extension.
static bool patternMatches(const std::string& pattern, const char* name) {
  if (pattern == "*.*") return name[0] != '.';
  if (os::matchesPattern(pattern.c_str(), name)) return true;
  if (pattern.size() > 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
      std::strchr(name, '.') == nullptr) {
    return os::matchesPattern(pattern.substr(0, pattern.size() - 2).c_str(), name);
  }
  return false;
}

}  // namespace core

using namespace core;

int DlgDirList(HWND dialog, char* pathPattern, int listId, int staticId, UINT attributes) {
  WindowRecord* d = findWindow(dialog);
  if (!d || d->kind != WindowKind::Dialog || !pathPattern) return 0;
  std::string s = pathPattern;
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  if (s.empty()) s = "*.*";
  std::string directory;
  std::string pattern;
  bool namedDirectory = false;
  if (!hasWildcards(s) && isDirectory(s.c_str())) {
    directory = s;
    pattern = d->lastPattern.empty() ? "*.*" : d->lastPattern;
    namedDirectory = true;
  } else {
    size_t slash = s.rfind('/');
    // "c:*.qmd": a pattern in the current directory of drive c.
    if (slash == std::string::npos && s.size() > 2 && s[1] == ':' && !os::driveLetters().empty())
      slash = 1;
    std::string last = slash == std::string::npos ? s : s.substr(slash + 1);
    if (!hasWildcards(last)) return 0;
    directory = slash == std::string::npos ? "." : s.substr(0, slash + 1);
    if (hasWildcards(directory) || !isDirectory(directory.c_str())) return 0;
    pattern = last;
  }
  if (!os::setCurrentDirectory(directory.c_str())) return 0;
  std::string cwd = os::currentDirectory();

  bool wantDirectories = (attributes & DDL_DIRECTORY) != 0;
  bool wantFiles = (attributes & DDL_EXCLUSIVE) == 0;
  bool matched = false;
  HWND list = GetDlgItem(dialog, listId);
  if (list) SendMessage(list, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> names;
  if (os::listDirectory(".", &names)) {
    for (const std::string& entry : names) {
      const char* name = entry.c_str();
      if (std::strcmp(name, ".") == 0) continue;
      bool parent = std::strcmp(name, "..") == 0;
      bool directoryEntry = isDirectory(name);
      if (!parent && patternMatches(pattern, name)) matched = true;
      if (!list) continue;
      if (directoryEntry && wantDirectories) {
        if (parent && cwd == "/") continue;
        if (!parent && name[0] == '.') continue;
        std::string shown = std::string("[") + name + "]";
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
      } else if (!directoryEntry && wantFiles && patternMatches(pattern, name)) {
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      }
    }
  }
  if (list && wantDirectories && (attributes & DDL_DRIVES)) {
    for (char letter : os::driveLetters()) {
      const char shown[] = {'[', '-', letter, '-', ']', 0};
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown));
    }
  }
  if (staticId) SetDlgItemText(dialog, staticId, cwd.c_str());
  std::strncpy(pathPattern, pattern.c_str(), kMaxPath - 1);
  pathPattern[kMaxPath - 1] = 0;
  d = findWindow(dialog);
  if (d) d->lastPattern = pattern;
  return (namedDirectory || matched) ? 1 : 0;
}

BOOL DlgDirSelectEx(HWND dialog, char* buffer, int size, int listId) {
  if (!buffer || size < 1) return FALSE;
  buffer[0] = 0;
  HWND list = GetDlgItem(dialog, listId);
  if (!list) return FALSE;
  LRESULT selection = SendMessage(list, LB_GETCURSEL, 0, 0);
  const char* item = listItem(list, static_cast<int>(selection));
  if (selection == LB_ERR || !item) return FALSE;
  std::string text = item;
  bool directory = text.size() >= 2 && text.front() == '[' && text.back() == ']';
  bool drive = text.size() == 5 && text.compare(0, 2, "[-") == 0 && text.compare(3, 2, "-]") == 0;
  if (drive) {
    text = std::string(1, text[2]) + ":";   // "[-c-]": the drive c
  } else if (directory) {
    text = text.substr(1, text.size() - 2) + "/";
  }
  size_t n = text.size() < size_t(size - 1) ? text.size() : size_t(size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return directory ? TRUE : FALSE;
}

BOOL DlgDirSelect(HWND dialog, char* buffer, int listId) {
  return DlgDirSelectEx(dialog, buffer, kMaxPath, listId);
}

}  // namespace platform
