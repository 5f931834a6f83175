// File: os/file_system.h
// The few services of the file system that C stdio lacks: what a path names, directory
// listings, name patterns, the current directory. Every system call of the program below
// the backends goes through os/; os/posix/ implements it on POSIX systems, os/win32/ on
// Windows.
#pragma once

#include <string>
#include <vector>

namespace os {

// The separator this system writes between the parts of a path (Windows accepts '/' too).
// kPathSeparators: every character that ends a directory's name in a path.
// kPathBytesAreUtf8: whether the bytes of a path above 127 are UTF-8, or characters of a
// legacy code page. On Windows they are UTF-8, made UTF-16 at the system's calls.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
constexpr const char* kPathSeparators = "\\/";
constexpr bool kPathBytesAreUtf8 = true;
#else
constexpr char kPathSeparator = '/';
constexpr const char* kPathSeparators = "/";
constexpr bool kPathBytesAreUtf8 = true;
#endif

struct PathInfo {
  bool directory;
  bool regularFile;
  bool writable;   // we may write it
  long long size;  // bytes of a regular file
};

// Fills `info` for what `path` names, symbolic links followed. false when it names nothing.
bool pathInfo(const char* path, PathInfo* info);
bool exists(const char* path);
// Whether `path` names anything at all, a link that leads nowhere included.
bool namesAnything(const char* path);
bool isDirectory(const char* path);
bool isRegularFile(const char* path);

// The names in `directory` ("." and ".." among them, except in a drive's root), in no
// particular order. false when the directory cannot be read.
bool listDirectory(const char* directory, std::vector<std::string>* names);

// Whether `name` matches the wildcard `pattern` (* and ?), without regard to case; a name
// that begins with '.' is matched only by a pattern that begins with '.' too.
bool matchesPattern(const char* pattern, const char* name);

// Makes a new directory named after `pattern`, whose last six characters are XXXXXX and are
// replaced by the name chosen. Returns false (pattern unspecified) when none could be made.
bool makeFreshDirectory(char* pattern);

// Gives `path` the permission bits `mode` (0644, 0444, ...). Where the system has no such bits,
// only the owner's write bit counts: without it the file is made read-only.
bool setPermissions(const char* path, unsigned mode);

// Gives the file at `from` the name `to` in the same file system; its bytes, mode and owner
// stay. false when that fails (the caller makes sure that `to` names nothing), and for a
// file directly in the private directory held once it is no longer intact
// (os/private_directory.h).
bool renameFile(const char* from, const char* to);

// The letters of the drives there are ("cz"), in order; "" on a system without drives.
std::string driveLetters();

// The current directory, "" when it cannot be read.
std::string currentDirectory();
// false when `path` cannot be made the current directory; `why`, when given, says why.
bool setCurrentDirectory(const char* path, std::string* why = nullptr);

}  // namespace os
