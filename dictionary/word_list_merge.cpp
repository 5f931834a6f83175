#include "dictionary/word_list_merge.h"

#include <cstring>

#include "dictionary/work_buffer.h"
#include "engine/show_message.h"

namespace qm {

namespace {

struct Entry {
  unsigned char bytes[kEntryLimit + 1];
  int length;
};

// Entries of a zero-terminated word list in memory. The leading byte of a non-empty list is
// passed over unexamined (it is the first entry's newline).
class MemoryEntries {
 public:
  explicit MemoryEntries(const char* list)
      : at_(reinterpret_cast<const unsigned char*>(list)),
        end_(at_ + std::strlen(list)) {
    if (*at_ != 0) ++at_;
  }
  // Bytes of the list not yet read: what its remaining entries take in an output.
  size_t rest() const { return static_cast<size_t>(end_ - at_); }
  // The next non-empty entry, cut after 60 bytes; false at the end of the list.
  bool next(Entry* entry) {
    for (;;) {
      if (*at_ == 0) return false;
      int n = 0;
      for (;;) {
        unsigned char c = *at_;
        if (c == 0) break;
        ++at_;
        if (c == '\n') break;
        if (n == kEntryLimit) break;  // the 61st byte is dropped and ends the entry
        entry->bytes[n++] = c;
      }
      if (n > 0) {
        entry->length = n;
        return true;
      }
    }
  }

 private:
  const unsigned char* at_;
  const unsigned char* end_;
};

// Entries of a word-list stream, read to its end; a read error ends it too. Zero bytes
// cannot be part of a word and are skipped.
class StreamEntries {
 public:
  explicit StreamEntries(FILE* stream) : stream_(stream) {}
  bool next(Entry* entry) {
    for (;;) {
      if (ended_) return false;
      int n = 0;
      for (;;) {
        int c = getc_unlocked(stream_);
        if (c == EOF) {
          ended_ = true;
          break;
        }
        if (c == '\n') break;
        if (c == 0) continue;
        if (n == kEntryLimit) break;
        entry->bytes[n++] = static_cast<unsigned char>(c);
      }
      if (n > 0) {
        entry->length = n;
        return true;
      }
    }
  }

 private:
  FILE* stream_;
  bool ended_ = false;
};

// Byte order, unsigned; a prefix sorts first.
int compareEntries(const Entry& a, const Entry& b) {
  int common = a.length < b.length ? a.length : b.length;
  int c = std::memcmp(a.bytes, b.bytes, static_cast<size_t>(common));
  if (c != 0) return c;
  return a.length - b.length;
}

// Output of a merge: a 60,000-byte buffer and the length written so far.
class Output {
 public:
  explicit Output(char* buffer) : buffer_(buffer) {}
  // Appends newline + entry. Returns false, writing nothing, when the entry would not fit in
  // the buffer together with its newline and the terminating zero.
  bool append(const Entry& entry) {
    if (n_ + 1 + entry.length > kMaxTextLength) return false;
    buffer_[n_] = '\n';
    std::memcpy(buffer_ + n_ + 1, entry.bytes, static_cast<size_t>(entry.length));
    n_ += 1 + entry.length;
    return true;
  }
  bool passedLimit() const { return n_ > kMergeOutputLimit; }
  size_t length() const { return static_cast<size_t>(n_); }
  uint16_t finish() {
    buffer_[n_] = 0;
    return static_cast<uint16_t>(n_);
  }

 private:
  char* buffer_;
  int n_ = 0;
};

// The union of two sorted inputs into `out`: on equal entries B's is written once and both
// are consumed. Returns false when the output limit ended the merge early.
template <typename SourceA, typename SourceB>
bool mergeUnion(SourceA& a, SourceB& b, Output& out) {
  Entry ea, eb;
  bool hasA = false, hasB = false;
  bool moreA = true, moreB = true;
  for (;;) {
    if (!hasA && moreA) moreA = hasA = a.next(&ea);
    if (!hasB && moreB) moreB = hasB = b.next(&eb);
    const Entry* pick;
    if (hasA && hasB) {
      int c = compareEntries(ea, eb);
      if (c < 0) {
        pick = &ea;
        hasA = false;
      } else {
        pick = &eb;
        hasB = false;
        if (c == 0) hasA = false;
      }
    } else if (hasA) {
      pick = &ea;
      hasA = false;
    } else if (hasB) {
      pick = &eb;
      hasB = false;
    } else {
      return true;
    }
    if (!out.append(*pick) || out.passedLimit()) return false;
  }
}

// The union of `a` into the word list `list`, whose own entries are never dropped: where
// both do not fit, A's entries are taken in order only while the output, with every entry of
// the list still to come, stays within the output limit, and from the first one refused on
// the rest of A is left out. On equal entries the list's is written once. Returns false when
// some of A was left out.
template <typename SourceA>
bool mergeKeepingList(SourceA& a, MemoryEntries& list, Output& out) {
  Entry ea, el;
  bool hasA = false, hasL = false;
  bool moreA = true, moreL = true;
  bool complete = true;
  for (;;) {
    if (!hasA && moreA) moreA = hasA = a.next(&ea);
    if (!hasL && moreL) moreL = hasL = list.next(&el);
    bool takeA;
    if (hasA && hasL) {
      int c = compareEntries(ea, el);
      if (c == 0) hasA = false;
      takeA = c < 0;
    } else if (hasA || hasL) {
      takeA = hasA;
    } else {
      return complete;
    }
    if (!takeA) {
      if (!out.append(el)) return false;  // only an entry longer than the list had room for
      hasL = false;
      continue;
    }
    hasA = false;
    const size_t listStill = list.rest() + (hasL ? 1 + static_cast<size_t>(el.length) : 0);
    if (out.length() + 1 + static_cast<size_t>(ea.length) + listStill >
        static_cast<size_t>(kMergeOutputLimit)) {
      complete = false;
      moreA = false;
      continue;
    }
    out.append(ea);
  }
}

}  // namespace

void joinBuf(const char* a, const char* b, char* destination, uint16_t* destinationLength) {
  char* scratch = static_cast<char*>(obtainWorkBuffer(kWorkBufferSize));
  if (scratch == nullptr) {
    showMessage("Memory Allocation Error", "");
    return;
  }
  // An input that is also the destination is read from a copy. Both inputs may be the
  // destination (a list merged with itself); then both read the copy.
  const char* readA = a;
  const char* readB = b;
  if (a == destination || b == destination) {
    size_t n = strnlen(destination, kTextCapacity);
    if (n > static_cast<size_t>(kMaxTextLength)) n = kMaxTextLength;
    std::memcpy(scratch, destination, n);
    scratch[n] = 0;
    if (a == destination) readA = scratch;
    if (b == destination) readB = scratch;
  }
  MemoryEntries entriesA(readA);
  MemoryEntries entriesB(readB);
  Output out(destination);
  bool complete = mergeUnion(entriesA, entriesB, out);
  // The length is stored before the message: while the box is up, the destination (the
  // word list, for some callers) is consistent.
  *destinationLength = out.finish();
  if (!complete) showMessage("Quillmate Buffer Full in joinBuf", "");
  releaseWorkBuffer(scratch);
}

int16_t addBufFromDisk(DictionaryBuffer* list, FILE* stream) {
  if (stream == nullptr) return 1;
  if (list == nullptr) {
    std::fclose(stream);
    return 1;
  }
  char* scratch = static_cast<char*>(obtainWorkBuffer(kWorkBufferSize));
  if (scratch == nullptr) {
    showMessage("Memory Allocation Error", "");
    std::fclose(stream);
    return 1;
  }
  getc_unlocked(stream);  // the newline before the first entry
  StreamEntries fromFile(stream);
  MemoryEntries fromList(list->text);
  Output out(scratch);
  bool complete = mergeKeepingList(fromFile, fromList, out);
  uint16_t length = out.finish();
  if (!complete) showMessage("Quillmate Buffer Full in addBufFromDisk", "");
  // Only now, after the message, is the word list rewritten: a word learned while the box
  // was up is overwritten by this copy.
  std::memcpy(list->text, scratch, static_cast<size_t>(length) + 1);
  list->textLength = length;
  textRewritten(list);
  int16_t result = std::ferror(stream) ? 16 : 0;
  releaseWorkBuffer(scratch);
  std::fclose(stream);
  return result;
}

int16_t subBufFromDisk(const char* wordList, FILE* stream, char* destination,
                       uint16_t* destinationLength) {
  if (stream == nullptr || wordList == nullptr) return 1;
  char* scratch = static_cast<char*>(obtainWorkBuffer(kWorkBufferSize));
  if (scratch == nullptr) {
    showMessage("Memory Allocation Error", "");
    return 1;
  }
  getc_unlocked(stream);
  StreamEntries fromFile(stream);
  MemoryEntries fromList(wordList);
  Output out(scratch);
  Entry ef, el;
  bool hasF = false, hasL = false;
  bool moreF = true, moreL = true;
  bool complete = true;
  for (;;) {
    if (!hasF && moreF) moreF = hasF = fromFile.next(&ef);
    if (!hasL && moreL) moreL = hasL = fromList.next(&el);
    if (!hasL) break;
    bool keep = true;
    if (hasF) {
      int c = compareEntries(ef, el);
      if (c < 0) {
        hasF = false;  // not in the list: nothing to remove
        continue;
      }
      if (c == 0) {
        hasF = false;
        keep = false;
      }
    }
    hasL = false;
    // The difference is never longer than the list, so the output limit of the unions does
    // not apply: only an entry that would not fit the buffer at all ends it.
    if (keep && !out.append(el)) {
      complete = false;
      break;
    }
  }
  uint16_t length = out.finish();
  if (!complete) showMessage("Quillmate Buffer Full in addBufFromDisk", "");
  std::memcpy(destination, scratch, static_cast<size_t>(length) + 1);
  *destinationLength = length;
  releaseWorkBuffer(scratch);
  return std::ferror(stream) ? 16 : 0;
}

void joinIntoDictionary(const char* wordList, DictionaryBuffer* list) {
  if (list == nullptr || wordList == nullptr) return;
  char* scratch = static_cast<char*>(obtainWorkBuffer(kWorkBufferSize));
  if (scratch == nullptr) {
    showMessage("Memory Allocation Error", "");
    return;
  }
  size_t n = strnlen(list->text, kTextCapacity);
  if (n > static_cast<size_t>(kMaxTextLength)) n = kMaxTextLength;
  std::memcpy(scratch, list->text, n);
  scratch[n] = 0;
  MemoryEntries fromWords(wordList);
  MemoryEntries fromList(scratch);
  Output out(list->text);
  bool complete = mergeKeepingList(fromWords, fromList, out);
  // Text and length agree before the message: a word may be learned while its box is up.
  list->textLength = out.finish();
  textRewritten(list);
  if (!complete) showMessage("Quillmate Buffer Full in joinBuf", "");
  releaseWorkBuffer(scratch);
}

}  // namespace qm
