// File: os/win32/wide_text.h
// The program's text is UTF-8; every Windows call takes UTF-16. These convert at the call,
// for os/win32 and the Windows backend. Text that is not valid UTF-8 (a path or title a
// former version stored in the ANSI code page) is read byte by byte in that code page, so
// nothing written before becomes unreadable. Paths for the file functions come out whole
// and, where they are long, in the \\?\ form that lifts the 260-character limit.
#pragma once

#include <string>

namespace os::win32 {

// UTF-16 of `length` bytes of `text` (-1: up to its NUL). Valid UTF-8 sequences are
// decoded; every other byte is taken as a character of the ANSI code page.
std::wstring wideOf(const char* text, int length = -1);
std::wstring wideOf(const std::string& text);

// UTF-8 of `length` UTF-16 units of `text` (-1: up to its NUL); a lone surrogate becomes
// U+FFFD.
std::string utf8Of(const wchar_t* text, int length = -1);
std::string utf8Of(const std::wstring& text);

// The longest start of `text` of at most `bytes` bytes that ends between two characters.
size_t utf8Prefix(const char* text, size_t bytes);
// Copies the longest such start of `text` that leaves room for a NUL in `size` bytes, and
// the NUL; returns the bytes copied (0 and nothing written when size < 1).
int copyUtf8(const std::string& text, char* buffer, int size);

// `path` for the wide file functions: relative names taken in the working directory
// (below), '/' as '\', "." and ".." resolved, and from 248 characters on the
// \\?\ (or \\?\UNC\) form. "" for an empty or unusable path.
std::wstring widePath(const char* path);
std::wstring widePath(std::wstring path);   // the same of a path in UTF-16

// The directory relative paths are taken in, as a full path without the \\?\ form:
// os::setCurrentDirectory sets it, as Windows' own current directory cannot be longer than
// 258 characters. Until it is set, Windows' own.
void setWorkingDirectory(const std::wstring& fullPath);
std::wstring workingDirectory();

// The system's message for `error` (GetLastError after a failed call), in UTF-8, without the
// line end; a plain reason for 0, which no failure should leave.
std::string systemMessage(unsigned long error);

}  // namespace os::win32
