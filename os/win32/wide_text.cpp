#include "os/win32/wide_text.h"

#include <windows.h>

#include <cstring>

namespace os::win32 {

namespace {

// The code point of the valid UTF-8 sequence at `p` (of `left` bytes), and its length in
// `size`; -1 when the bytes there are no valid sequence (overlong, a surrogate, beyond
// U+10FFFF, cut short).
long decodeOne(const unsigned char* p, size_t left, int* size) {
  const unsigned char c = p[0];
  int n = 0;
  long code = 0, least = 0;
  if (c < 0x80) {
    *size = 1;
    return c;
  } else if (c >= 0xC2 && c <= 0xDF) {
    n = 2, code = c & 0x1F, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, code = c & 0x0F, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, code = c & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  if (left < static_cast<size_t>(n)) return -1;
  for (int i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return -1;
    code = (code << 6) | (p[i] & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  *size = n;
  return code;
}

wchar_t ansiCharacter(unsigned char byte) {
  char in = static_cast<char>(byte);
  wchar_t out = 0;
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) != 1) return 0xFFFD;
  return out;
}

bool isLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool startsWith(const std::wstring& text, const wchar_t* start) {
  return text.compare(0, std::wcslen(start), start) == 0;
}

// "C:\" of "C:\x\y", "\\server\share\" of "\\server\share\x".
std::wstring rootOf(const std::wstring& directory) {
  if (directory.size() >= 2 && directory[1] == L':') return directory.substr(0, 2) + L"\\";
  if (startsWith(directory, L"\\\\")) {
    size_t server = directory.find(L'\\', 2);
    size_t share = server == std::wstring::npos ? server : directory.find(L'\\', server + 1);
    if (share == std::wstring::npos) return directory + L"\\";
    return directory.substr(0, share + 1);
  }
  return directory;
}

std::wstring fullPathOf(const std::wstring& path) {
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return std::wstring();
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, &full[0], nullptr);
  if (n == 0 || n >= full.size()) return std::wstring();
  full.resize(n);
  return full;
}

std::wstring working;   // set by setWorkingDirectory

// Where the long form begins to be needed: CreateDirectory takes 12 characters less than
// the 260 of the other calls.
constexpr size_t kLongFormFrom = 248;

}  // namespace

std::wstring wideOf(const char* text, int length) {
  std::wstring out;
  if (text == nullptr) return out;
  const size_t size = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  out.reserve(size);
  for (size_t i = 0; i < size;) {
    int n = 1;
    long code = decodeOne(p + i, size - i, &n);
    if (code < 0) {
      out += ansiCharacter(p[i]);
      i += 1;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (code >> 10));
      out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<wchar_t>(code);
    }
    i += static_cast<size_t>(n);
  }
  return out;
}

std::wstring wideOf(const std::string& text) {
  return wideOf(text.data(), static_cast<int>(text.size()));
}

std::string utf8Of(const wchar_t* text, int length) {
  if (text == nullptr || length == 0) return std::string();
  if (length < 0) length = static_cast<int>(std::wcslen(text));
  int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], n, nullptr, nullptr);
  return out;
}

std::string utf8Of(const std::wstring& text) {
  return utf8Of(text.data(), static_cast<int>(text.size()));
}

size_t utf8Prefix(const char* text, size_t bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const size_t size = std::strlen(text);
  size_t end = 0;
  while (end < size) {
    int n = 1;
    if (decodeOne(p + end, size - end, &n) < 0) n = 1;
    if (end + static_cast<size_t>(n) > bytes) break;
    end += static_cast<size_t>(n);
  }
  return end;
}

int copyUtf8(const std::string& text, char* buffer, int size) {
  if (size < 1) return 0;
  const size_t n = utf8Prefix(text.c_str(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

std::wstring widePath(const char* path) {
  if (path == nullptr || path[0] == 0) return std::wstring();
  return widePath(wideOf(path));
}

std::wstring widePath(std::wstring p) {
  if (p.empty()) return p;
  for (wchar_t& c : p)
    if (c == L'/') c = L'\\';
  if (startsWith(p, L"\\\\?\\")) return p;   // the long form already: taken as it stands
  const bool unc = startsWith(p, L"\\\\");
  const bool drive = p.size() >= 2 && p[1] == L':' && isLetter(p[0]);
  const bool absolute = unc || (drive && p.size() >= 3 && p[2] == L'\\');
  // A relative name: in the working directory we keep, which Windows' own may not hold.
  if (!absolute && !drive && !working.empty()) {
    if (p[0] == L'\\') {
      p = rootOf(working) + p.substr(1);
    } else {
      p = working + (working.back() == L'\\' ? L"" : L"\\") + p;
    }
  }
  std::wstring full = fullPathOf(p);
  if (full.size() < kLongFormFrom) return full;
  if (startsWith(full, L"\\\\?\\")) return full;
  if (startsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

void setWorkingDirectory(const std::wstring& fullPath) { working = fullPath; }

std::wstring workingDirectory() {
  if (!working.empty()) return working;
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return std::wstring();
  std::wstring current(n, L'\0');
  n = GetCurrentDirectoryW(n, &current[0]);
  if (n == 0 || n >= current.size()) return std::wstring();
  current.resize(n);
  return current;
}

std::string systemMessage(unsigned long error) {
  // A failure whose call left no error: the system's text for 0 would read as success.
  if (error == 0) return "the system gave no reason";
  wchar_t text[512] = L"";
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           error, 0, text, sizeof text / sizeof text[0], nullptr);
  while (n > 0 && (text[n - 1] == L'\n' || text[n - 1] == L'\r' || text[n - 1] == L' '))
    text[--n] = 0;
  return n > 0 ? utf8Of(text, static_cast<int>(n)) : "error " + std::to_string(error);
}

}  // namespace os::win32
