#include "dictionary/three_way_merge.h"

#include <algorithm>
#include <cstring>

#include "dictionary/word_list_merge.h"
#include "dictionary/work_buffer.h"
#include "engine/show_message.h"

namespace qm {

namespace {

// One entry of a word list: where it begins in its text and how long it is.
struct Span {
  uint16_t at;
  uint16_t length;
};

// Every entry of a word list holds at least one byte and its newline.
constexpr size_t kMostEntries = kTextCapacity / 2;

// The entries of one list, sorted, each once.
class SortedEntries {
 public:
  bool obtain() {
    spans_ = static_cast<Span*>(obtainWorkBuffer(kMostEntries * sizeof(Span)));
    return spans_ != nullptr;
  }
  ~SortedEntries() { releaseWorkBuffer(spans_); }

  // Reads the entries of `text` (at most 59,999 bytes before its zero are looked at; empty
  // entries are passed over), then sorts them and drops repeats.
  void read(const char* text) {
    text_ = reinterpret_cast<const unsigned char*>(text);
    size_t end = strnlen(text, kMaxTextLength);
    count_ = 0;
    size_t start = 0;
    for (size_t i = 0; i <= end; ++i) {
      if (i < end && text_[i] != '\n') continue;
      if (i > start && count_ < kMostEntries) {
        spans_[count_++] = Span{static_cast<uint16_t>(start), static_cast<uint16_t>(i - start)};
      }
      start = i + 1;
    }
    std::sort(spans_, spans_ + count_,
              [this](const Span& a, const Span& b) { return compare(*this, a, *this, b) < 0; });
    size_t kept = 0;
    for (size_t i = 0; i < count_; ++i) {
      if (kept == 0 || compare(*this, spans_[kept - 1], *this, spans_[i]) != 0) {
        spans_[kept++] = spans_[i];
      }
    }
    count_ = kept;
    next_ = 0;
  }

  bool more() const { return next_ < count_; }
  const Span& current() const { return spans_[next_]; }
  void advance() { ++next_; }
  const unsigned char* bytes(const Span& span) const { return text_ + span.at; }

  // Byte order, unsigned; a prefix sorts first.
  static int compare(const SortedEntries& x, const Span& a, const SortedEntries& y,
                     const Span& b) {
    size_t common = a.length < b.length ? a.length : b.length;
    int c = std::memcmp(x.bytes(a), y.bytes(b), common);
    if (c != 0) return c;
    return static_cast<int>(a.length) - static_cast<int>(b.length);
  }

 private:
  Span* spans_ = nullptr;
  const unsigned char* text_ = nullptr;
  size_t count_ = 0;
  size_t next_ = 0;
};

}  // namespace

int16_t mergeThreeWays(DictionaryBuffer* list, const char* base, const char* theirs) {
  if (list == nullptr || base == nullptr || theirs == nullptr) return 1;
  SortedEntries inBase, inOurs, inTheirs;
  char* output = static_cast<char*>(obtainWorkBuffer(kWorkBufferSize));
  if (output == nullptr || !inBase.obtain() || !inOurs.obtain() || !inTheirs.obtain()) {
    releaseWorkBuffer(output);
    showMessage("Memory Allocation Error", "");
    return 1;
  }
  inBase.read(base);
  inOurs.read(list->text);
  inTheirs.read(theirs);

  SortedEntries* sides[3] = {&inBase, &inOurs, &inTheirs};
  size_t n = 0;
  bool cut = false;
  for (;;) {
    // The smallest word still to come on any side, and which sides hold it.
    SortedEntries* least = nullptr;
    for (SortedEntries* side : sides) {
      if (!side->more()) continue;
      if (least == nullptr ||
          SortedEntries::compare(*side, side->current(), *least, least->current()) < 0) {
        least = side;
      }
    }
    if (least == nullptr) break;
    const Span word = least->current();
    const SortedEntries* owner = least;
    bool held[3];
    for (int s = 0; s < 3; ++s) {
      SortedEntries* side = sides[s];
      held[s] = side->more() &&
                SortedEntries::compare(*side, side->current(), *owner, word) == 0;
    }
    const bool keep = held[0] ? held[1] && held[2] : held[1] || held[2];
    if (keep) {
      // As the unions do: the word that passes the limit is the last one written.
      if (n > static_cast<size_t>(kMergeOutputLimit) ||
          n + 1 + word.length > static_cast<size_t>(kMaxTextLength)) {
        cut = true;
        break;
      }
      output[n] = '\n';
      std::memcpy(output + n + 1, owner->bytes(word), word.length);
      n += 1 + word.length;
    }
    for (int s = 0; s < 3; ++s)
      if (held[s]) sides[s]->advance();
  }
  output[n] = 0;
  // The list is whole again before any message is shown: a word learned while the box is up
  // goes into the merged list.
  setText(list, output, n);
  releaseWorkBuffer(output);
  if (cut) showMessage("Quillmate Buffer Full in addBufFromDisk", "");
  return 0;
}

}  // namespace qm
