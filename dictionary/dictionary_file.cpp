#include "dictionary/dictionary_file.h"

#include <cerrno>
#include <cstring>

#include "dictionary/shown_path.h"
#include "engine/show_message.h"
#include "os/file_system.h"
#include "os/open_file.h"
#include "os/replacement_file.h"

namespace qm {

namespace {

constexpr int kTextOffsetAt = 0;
constexpr int kFormatCodeAt = 2;
constexpr int kExtraBlockCountAt = 4;
constexpr int kSignatureAt = 6;
constexpr int kLabelAt = 10;
constexpr int kTextBytesAt = 42;
constexpr int kReservedAt = 44;

uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void put16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8);
}

int32_t get32(const unsigned char* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}

void put32(unsigned char* p, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Reads the 68 header bytes at the stream's position as one item.
bool readHeader(FILE* stream, DictionaryFileHeader* header) {
  unsigned char bytes[kHeaderSize];
  if (std::fread(bytes, kHeaderSize, 1, stream) != 1) return false;
  decodeHeader(bytes, header);
  return true;
}

bool writeHeader(FILE* stream, const DictionaryFileHeader& header) {
  unsigned char bytes[kHeaderSize];
  encodeHeader(header, bytes);
  return std::fwrite(bytes, kHeaderSize, 1, stream) == 1;
}

// Where a text that goes on past the buffer is cut: after the last whole entry among the
// `count` bytes read, given the byte that follows them.
size_t wholeEntriesEnd(const char* text, size_t count, int next) {
  if (next == '\n' || next == EOF) return count;
  while (count > 0 && text[count - 1] != '\n') --count;
  return count > 0 ? count - 1 : 0;  // the newline that began the cut entry goes too
}

// Writes the complete file for `header` and `text` to a fresh stream. When `old` is given
// (positioned just after its header), the bytes between the header and textOffset are taken
// from it, zeros where it ends early, exactly as a save in place leaves them. The text never
// begins inside the header (saveDictionary sees to that).
bool writeWholeFile(FILE* out, const DictionaryFileHeader& header, FILE* old, const char* text,
                    size_t length) {
  unsigned char bytes[kHeaderSize];
  encodeHeader(header, bytes);
  size_t offset = header.textOffset;
  if (old == nullptr) {
    if (std::fwrite(bytes, kHeaderSize, 1, out) != 1) return false;
    if (std::fputc(kGapByte, out) == EOF) return false;
  } else {
    if (std::fwrite(bytes, kHeaderSize, 1, out) != 1) return false;
    unsigned char chunk[4096];
    for (size_t at = kHeaderSize; at < offset;) {
      size_t want = offset - at < sizeof chunk ? offset - at : sizeof chunk;
      size_t got = std::fread(chunk, 1, want, old);
      if (std::ferror(old)) return false;  // the blocks cannot be kept: keep the old file
      std::memset(chunk + got, 0, want - got);
      if (std::fwrite(chunk, 1, want, out) != want) return false;
      at += want;
    }
  }
  if (length > 0 && std::fwrite(text, length, 1, out) != 1) return false;
  return !std::ferror(out);
}

// The save in place, where no new file can be put beside the old one: over the open
// dictionary file `old` when given, else over the existing file at `path`, which is never
// created or cut first. The caller has made sure the new content needs no more room than
// the file has.
int16_t saveInPlace(const DictionaryBuffer* list, size_t length, const char* path, FILE* old,
                    const DictionaryFileHeader& header) {
  FILE* stream = old;
  bool failed = false;
  if (stream != nullptr) {
    failed = std::fseek(stream, 0, SEEK_SET) != 0 || !writeHeader(stream, header) ||
             std::fseek(stream, header.textOffset, SEEK_SET) != 0;
  } else {
    stream = os::openFile(path, os::OpenMode::kUpdate);
    if (stream == nullptr) {
      reportCannotOpen(path);
      return 1;
    }
    failed = !writeHeader(stream, header) || std::fputc(kGapByte, stream) == EOF;
  }
  if (!failed && length > 0) failed = std::fwrite(list->text, length, 1, stream) != 1;
  long position = std::ftell(stream);
  if (std::fflush(stream) != 0 || std::ferror(stream) != 0) failed = true;
  if (!failed && os::isRegularFile(path)) failed = !os::setFileSize(stream, position);
  if (std::fclose(stream) != 0) failed = true;
  if (failed) {
    reportCannotWrite(path);
    return 16;
  }
  return 0;
}

// Shows `lead` followed by `path` as messages show paths (at most 58 characters).
void reportWithPath(const char* lead, const char* path) {
  char shown[shownPathSize(kShownPathLimit)];
  formatShownPath(path, kShownPathLimit, shown, sizeof shown);
  char text[32 + sizeof shown];
  std::snprintf(text, sizeof text, "%s%s", lead, shown);
  showMessage(text, "");
}

// The link rule of beginReplacement for dictionaries: a link is written through only to a
// dictionary file.
bool isDictionaryTarget(const char* target) { return isDictionaryFile(target); }

// Opens the dictionary file at `path` to keep its header, gap and blocks, the header read
// into `header`. nullptr when there is none worth keeping: an offset that wrapped round to a
// place inside the header would put the text over the header's own fields and leave a file
// no longer recognised, so such a file is saved as a new one.
FILE* openOldDictionary(const char* path, DictionaryFileHeader* header) {
  if (!isDictionaryFile(path)) return nullptr;
  FILE* old = openOrComplain(path, "rb+");
  if (old != nullptr && (!readHeader(old, header) || header->textOffset < kHeaderSize)) {
    std::fclose(old);
    old = nullptr;
  }
  return old;
}

}  // namespace

void decodeHeader(const unsigned char bytes[kHeaderSize], DictionaryFileHeader* header) {
  header->textOffset = get16(bytes + kTextOffsetAt);
  header->formatCode = get16(bytes + kFormatCodeAt);
  header->extraBlockCount = get16(bytes + kExtraBlockCountAt);
  header->signature = get32(bytes + kSignatureAt);
  std::memcpy(header->label, bytes + kLabelAt, kLabelSize);
  header->textBytes = get16(bytes + kTextBytesAt);
  std::memcpy(header->reserved, bytes + kReservedAt, sizeof header->reserved);
}

void encodeHeader(const DictionaryFileHeader& header, unsigned char bytes[kHeaderSize]) {
  put16(bytes + kTextOffsetAt, header.textOffset);
  put16(bytes + kFormatCodeAt, header.formatCode);
  put16(bytes + kExtraBlockCountAt, header.extraBlockCount);
  put32(bytes + kSignatureAt, header.signature);
  std::memcpy(bytes + kLabelAt, header.label, kLabelSize);
  put16(bytes + kTextBytesAt, header.textBytes);
  std::memcpy(bytes + kReservedAt, header.reserved, sizeof header.reserved);
}

DictionaryFileHeader newDictionaryFileHeader(uint16_t textBytes) {
  DictionaryFileHeader header;
  std::memset(&header, 0, sizeof header);
  header.textOffset = kNewTextOffset;
  header.formatCode = kNewFormatCode;
  header.extraBlockCount = 0;
  header.signature = kDictionarySignature;
  header.textBytes = textBytes;
  return header;
}

bool isValidHeader(const DictionaryFileHeader& header) {
  uint16_t expected = static_cast<uint16_t>(kNewTextOffset + kBlockSize * header.extraBlockCount);
  return header.signature == kDictionarySignature && header.textOffset == expected;
}

bool isDictionaryFile(const char* path) {
  if (path == nullptr) return false;
  // A regular file only: reading a pipe or device would consume it or wait for ever.
  FILE* stream = os::openFile(path, os::OpenMode::kReadRegular);
  if (stream == nullptr) return false;
  DictionaryFileHeader header;
  bool valid = readHeader(stream, &header) && isValidHeader(header);
  std::fclose(stream);
  return valid;
}

DictionaryFileState examineDictionaryFile(const char* path) {
  if (!os::namesAnything(path)) return DictionaryFileState::kMissing;
  // What a link leads to counts: a device or pipe is no file to read, nor to set aside.
  os::PathInfo target;
  if (os::pathInfo(path, &target) && !target.regularFile) return DictionaryFileState::kNotAFile;
  if (!os::followsOnlyToOurs(path, nullptr)) return DictionaryFileState::kUnreadable;
  FILE* stream = os::openFile(path, os::OpenMode::kReadRegular);
  if (stream == nullptr) return DictionaryFileState::kUnreadable;
  DictionaryFileHeader header;
  bool valid = readHeader(stream, &header) && isValidHeader(header);
  std::fclose(stream);
  if (!valid) return DictionaryFileState::kNotDictionary;
  os::PathInfo info;
  if (!os::pathInfo(path, &info)) return DictionaryFileState::kUnreadable;
  long long whole = static_cast<long long>(header.textOffset) + header.textBytes;
  return info.size < whole ? DictionaryFileState::kTruncated : DictionaryFileState::kWhole;
}

FILE* openDictionaryFile(const char* path, DictionaryFileHeader* header) {
  if (!isDictionaryFile(path)) return nullptr;
  FILE* stream = openOrComplain(path, "rb");
  if (stream == nullptr) return nullptr;
  // The file may have changed since the test; a header that no longer reads is no file.
  if (!readHeader(stream, header) || std::fseek(stream, header->textOffset, SEEK_SET) != 0) {
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

size_t readDictionaryText(FILE* stream, uint16_t textBytes, char* text) {
  size_t wanted = textBytes;
  size_t got;
  if (wanted <= static_cast<size_t>(kMaxTextLength)) {
    got = std::fread(text, 1, wanted, stream);
  } else {
    got = std::fread(text, 1, kMaxTextLength, stream);
    if (got == static_cast<size_t>(kMaxTextLength)) {
      got = wholeEntriesEnd(text, got, std::fgetc(stream));
    }
  }
  std::memset(text + got, 0, kTextCapacity - got);
  return got;
}

int16_t loadDictionary(DictionaryBuffer* list, const char* path) {
  if (list == nullptr) return 1;
  DictionaryFileHeader header;
  FILE* stream = openDictionaryFile(path, &header);
  if (stream == nullptr) return 1;
  list->textLength = static_cast<uint16_t>(readDictionaryText(stream, header.textBytes, list->text));
  textRewritten(list);
  int16_t result = std::ferror(stream) ? 16 : 0;
  std::fclose(stream);
  return result;
}

int16_t saveDictionary(const DictionaryBuffer* list, const char* path) {
  if (list == nullptr || path == nullptr) return 1;
  size_t length = list->textLength;
  if (length > static_cast<size_t>(kMaxTextLength)) length = kMaxTextLength;

  // What is being replaced: an existing dictionary file keeps its header, gap and blocks.
  DictionaryFileHeader header;
  FILE* old = openOldDictionary(path, &header);
  const bool hadOld = old != nullptr;
  if (old == nullptr) {
    header = newDictionaryFileHeader(0);
    // The whole file is replaced; one we may not write stays as it is.
    os::PathInfo info;
    if (os::pathInfo(path, &info) && !info.writable) {
      reportCannotOpen(path);
      return 1;
    }
  }
  header.textBytes = static_cast<uint16_t>(length);

  // The whole new file: the old header's blocks and gap are kept, a new header has one gap byte.
  long long newSize = static_cast<long long>(old != nullptr ? header.textOffset : kNewTextOffset) +
                      static_cast<long long>(length);
  os::ReplacementFile replacement;
  switch (os::beginReplacement(path, &replacement, isDictionaryTarget)) {
    case os::BeginResult::kBegun: {
      bool written = writeWholeFile(replacement.stream, header, old, list->text, length);
      // Windows replaces no file that is open: the old one is let go first, and opened
      // again should it have to be rewritten in place.
      if (old != nullptr) std::fclose(old);
      old = nullptr;
      os::ReplaceResult replaced = os::finishReplacement(&replacement, written);
      if (replaced != os::ReplaceResult::kNotReplaced) {
        if (replaced == os::ReplaceResult::kReplaced) return 0;
        reportCannotWrite(path);
        return 16;
      }
      if (hadOld) old = openOldDictionary(path, &header);
      if (old == nullptr) header = newDictionaryFileHeader(0);
      header.textBytes = static_cast<uint16_t>(length);
      newSize = static_cast<long long>(old != nullptr ? header.textOffset : kNewTextOffset) +
                static_cast<long long>(length);
      break;  // the old file stays where it is: rewrite it in place if that needs no room
    }
    case os::BeginResult::kNoNewFile:
      break;
    case os::BeginResult::kNotAFile:  // a device: written in place, it has no size to outgrow
      replacement.targetExists = true;
      replacement.targetSize = newSize;
      break;
    case os::BeginResult::kRefused:  // a link to what is not ours, a directory, ...
      if (old != nullptr) std::fclose(old);
      reportCannotOpen(path);
      return 1;
  }
  // In place only over a file at least as long as the new one: a longer file would need
  // room the disk may not have, and a write that fails half-way would tear the old file.
  // Where there is no file and none could be made (no such directory, no permission), the
  // file could not be opened; an existing one could, but not be written safely.
  if (!replacement.targetExists || replacement.targetSize < newSize) {
    if (old != nullptr) std::fclose(old);
    if (replacement.targetExists) {
      reportCannotWrite(path);
    } else {
      reportCannotOpen(path);
    }
    return 1;
  }
  return saveInPlace(list, length, path, old, header);
}

FILE* openOrComplain(const char* path, const char* mode) {
  FILE* stream = nullptr;
  if (path != nullptr && mode != nullptr) {
    if (std::strcmp(mode, "wb") == 0) {
      // Dictionary files hold what the user typed: a new one is the user's alone.
      stream = os::openFile(path, os::OpenMode::kCreatePrivate);
    } else if (std::strcmp(mode, "rb") == 0) {
      stream = os::openFile(path, os::OpenMode::kRead);
    } else if (std::strcmp(mode, "rb+") == 0) {
      stream = os::openFile(path, os::OpenMode::kUpdate);
    }
  }
  if (stream == nullptr) reportCannotOpen(path == nullptr ? "" : path);
  return stream;
}

void reportCannotOpen(const char* path) { reportWithPath("Cannot open file ", path); }

void reportCannotWrite(const char* path) { reportWithPath("Cannot write file ", path); }

int16_t truncateFile(const char* path, int32_t length) {
  if (path == nullptr || length < 0) return -1;
  return os::setFileSize(path, length) ? 0 : -1;
}

}  // namespace qm
