// File: dictionary/dictionary_file.h
// Dictionary files (.qmd): a 68-byte little-endian header, a gap, then the text of a word
// list. Telling a dictionary file from any other file, loading one into a DictionaryBuffer,
// saving a DictionaryBuffer, and two small file helpers the other dictionary operations use.
// Streams returned here belong to the caller. Start with loadDictionary and saveDictionary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/dictionary_buffer.h"

namespace qm {

constexpr int kHeaderSize = 68;
constexpr int kBlockSize = 84;               // the optional blocks between header and text
constexpr uint16_t kNewTextOffset = 69;      // header + the one gap byte
constexpr uint16_t kNewFormatCode = 102;
constexpr int32_t kDictionarySignature = -388;  // bytes 7C FE FF FF
constexpr unsigned char kGapByte = 0xFF;
constexpr int kLabelSize = 32;

// The header as fields. It is read and written through decodeHeader and encodeHeader, byte
// by byte, never by copying the struct.
struct DictionaryFileHeader {
  uint16_t textOffset;       // offset 0: where the text begins
  uint16_t formatCode;       // offset 2: never examined
  uint16_t extraBlockCount;  // offset 4: 84-byte blocks before the text
  int32_t signature;         // offset 6
  char label[kLabelSize];    // offset 10: never examined, kept as it is
  uint16_t textBytes;        // offset 42: length of the text
  unsigned char reserved[24];  // offsets 44 to 67: kept as they are
};

void decodeHeader(const unsigned char bytes[kHeaderSize], DictionaryFileHeader* header);
void encodeHeader(const DictionaryFileHeader& header, unsigned char bytes[kHeaderSize]);

// The header a new save writes: offset 69, format 102, no blocks, the signature, an empty
// label, zero reserved bytes, and `textBytes`.
DictionaryFileHeader newDictionaryFileHeader(uint16_t textBytes);

// True when the signature is right and textOffset equals 69 + 84 * extraBlockCount taken
// modulo 65,536. Nothing else is examined.
bool isValidHeader(const DictionaryFileHeader& header);

// True when the file can be read, holds 68 header bytes and they pass isValidHeader.
// Shows no message.
bool isDictionaryFile(const char* path);

// What stands at a dictionary path, as start-up and Load need to know before a save could
// replace it.
enum class DictionaryFileState {
  kMissing,        // nothing (not even a link)
  kWhole,          // a dictionary file holding all the text its header announces
  kTruncated,      // a dictionary file shorter than its header says
  kNotDictionary,  // a regular file that is no dictionary file (empty ones included)
  kUnreadable,     // cannot be read: no permission, a link that leads nowhere or to a file
                   // that is not the user's
  kNotAFile,       // no regular file (itself or where its link leads): a directory, a
                   // device, a pipe, a socket
};
DictionaryFileState examineDictionaryFile(const char* path);

// Opens a dictionary file for reading its text: fills `header` and returns a binary stream
// positioned at textOffset, which the caller closes. Returns nullptr for a file that is not
// a dictionary file (no message) or that then cannot be opened ("Cannot open file ...").
FILE* openDictionaryFile(const char* path, DictionaryFileHeader* header);

// Replaces the list's text and textLength with the text of the dictionary file at `path`.
// A text of up to 59,999 bytes is kept whole; of a longer one only the whole entries that
// fit. A file shorter than its header says gives the bytes actually there. Bytes after the
// text are zero. Returns 0, 16 after a read error (the list holds what was read), or 1 when
// the file is no dictionary file or cannot be opened (the list is unchanged).
int16_t loadDictionary(DictionaryBuffer* list, const char* path);

// Reads the text of a dictionary file from `stream`, positioned at its text, into `text`
// (60,000 bytes) as loadDictionary takes it: `textBytes` bytes when they fit, else the whole
// entries of the first 59,999; zeros after them. Returns the bytes kept.
size_t readDictionaryText(FILE* stream, uint16_t textBytes, char* text);

// Saves the list's text to `path`. Over an existing dictionary file every header byte but
// textBytes, the gap and the blocks are kept and the text follows them; any other path, and
// a dictionary file whose textOffset lies inside its own header, gets a new 69-byte header
// and gap. The new file is written completely beside the old one and renamed over it, so a
// failed save leaves the old file as it was. Only where the directory admits no new file, and
// the old file is at least as long as the new one (so that no room is needed), is the file
// rewritten in place; a device is written in place. A symbolic link is written through only
// to a dictionary file of the user's own. An existing file keeps its mode, a new one is
// readable and writable by the user alone. Returns 0, 16 when a write failed, or 1 when no
// file could be opened, created or rewritten; every failure to write shows "Cannot write
// file ..." (or "Cannot open file ..." for a file that may not be written).
int16_t saveDictionary(const DictionaryBuffer* list, const char* path);

// Opens `path` with mode "rb", "rb+" or "wb" (binary). "wb" creates a missing file with
// mode 0600. When the open fails, shows "Cannot open file ..." and returns nullptr.
FILE* openOrComplain(const char* path, const char* mode);

// Shows "Cannot open file " followed by at most the first 58 characters of `path`, with
// the bytes a message cannot show escaped (dictionary/shown_path.h): for a file that could
// not be opened or created.
void reportCannotOpen(const char* path);

// Shows "Cannot write file " followed by `path` as reportCannotOpen shows it: for a file
// that was opened, or could have been, but whose new content could not be put in place (a
// write, sync or rename that failed, a file kept from being saved over).
void reportCannotWrite(const char* path);

// Sets the size of the file at `path` to `length`. Returns 0 on success, -1 when the file
// cannot be opened for writing or its size cannot be set.
int16_t truncateFile(const char* path, int32_t length);

}  // namespace qm
