// File: platform/file_services.h
// The run-time file services the program needs beside C stdio and the os layer: path split
// and merge, and a directory search for one name. Paths use '/' as separator; '\' is
// accepted wherever a path is read. There are no drive letters here, but a leading "X:" is
// split off as a drive like elsewhere.
#pragma once

#include "platform/types.h"

namespace platform {

constexpr int kMaxPath = 81;   // every part and every path fits in 81 bytes with its NUL

// What splitPath found.
constexpr int kPathWildcards = 0x01;
constexpr int kPathExtension = 0x02;
constexpr int kPathFileName = 0x04;
constexpr int kPathDirectory = 0x08;
constexpr int kPathDrive = 0x10;

// Splits `path` into drive ("X:"), directory (up to and with the last separator), file name
// and extension (from the last '.' of the last part, with the dot). Each out buffer may be
// null or must hold kMaxPath bytes; parts longer than 80 characters are cut. Returns the
// kPath* bits of the parts present, kPathWildcards when the name or extension holds * or ?.
int splitPath(const char* path, char* drive, char* directory, char* name, char* extension);
// Builds drive + directory (+ '/' when it lacks a separator at its end) + name + extension
// (+ '.' before an extension without one) into `out` (kMaxPath bytes). Returns false, with
// `out` cut to 80 characters, when the result is longer.
bool mergePath(char* out, const char* drive, const char* directory, const char* name,
               const char* extension);

// Attributes of found entries.
constexpr int kAttrReadOnly = 0x01;
constexpr int kAttrHidden = 0x02;
constexpr int kAttrSystem = 0x04;
constexpr int kAttrDirectory = 0x10;
constexpr int kAttrArchive = 0x20;

struct FoundFile {
  char name[kMaxPath];
  int attributes;   // kAttrDirectory for a directory, kAttrArchive for a plain file (+read-only)
  long size;
};

// Searches for `path`: a name without wildcards is looked up as it stands (the file system
// is case-sensitive); a pattern in its last part matches without regard to case and finds
// the first match in name order. Directories are found only when `attributes` holds
// kAttrDirectory. Returns 0 and fills `found` when something was found, else -1.
int findFirst(const char* path, FoundFile* found, int attributes);

// Whether `path` names an existing directory.
bool isDirectory(const char* path);

}  // namespace platform
