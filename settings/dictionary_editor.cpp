#include "settings/dictionary_editor.h"

#include <cstring>

#include "dictionary/word_list_merge.h"
#include "dictionary/work_buffer.h"
#include "engine/dictionary_buffer.h"
#include "engine/show_message.h"
#include "platform/window_api.h"
#include "settings/edit_text.h"
#include "settings/input_dialog.h"

namespace qm {

namespace {

// Releases what it holds when the edit ends, whichever way.
struct EditBuffers {
  char* edit = nullptr;
  char* hidden = nullptr;   // the entries not shown, as a word list
  ~EditBuffers() {
    if (edit != nullptr) releaseWorkBuffer(edit);
    if (hidden != nullptr) releaseWorkBuffer(hidden);
  }
};

}  // namespace

int16_t editDictionary(DictionaryBuffer* list) {
  // Rebuilding stops at kRebuildLimit bytes: a longer list would lose its last entries when
  // accepted unchanged, so it is not offered for editing.
  if (list->textLength > kRebuildLimit) {
    showMessage(kDictionaryTooLargeMessage, "");
    return 0;
  }
  EditBuffers buffers;
  buffers.edit = static_cast<char*>(obtainWorkBuffer(kEditBufferSize));
  if (buffers.edit == nullptr) {
    showMessage("Memory Allocation Error", "");
    return 0;
  }
  buffers.edit[0] = '\0';
  if (list->textLength != 0) {
    // The edit gives back at most limit - 1 characters, so the text shown is kept within
    // that: what the user accepts unchanged is exactly what was shown.
    const char* source = list->text + 1;
    uint32_t shown = toEditText(buffers.edit, source, kEditorInputLimit);
    uint32_t sourceLength = list->textLength - 1u;
    if (shown < sourceLength) {
      // The rest is copied now, as "\n" + entries: words learned while the dialog is open
      // change the list, and the rest must be the entries the user did not see.
      buffers.hidden = static_cast<char*>(obtainWorkBuffer(kWorkBufferSize));
      if (buffers.hidden == nullptr) {
        showMessage("Memory Allocation Error", "");
        return 0;
      }
      buffers.hidden[0] = '\n';
      std::memcpy(buffers.hidden + 1, source + shown, sourceLength - shown);
      buffers.hidden[1 + sourceLength - shown] = '\0';
    }
  }

  int16_t result = runInputDialog(buffers.edit, kEditorDialog, kEditorInputLimit,
                                  platform::GetFocus());
  if (result != 0) {
    fromEditText(list, buffers.edit);
    if (buffers.hidden != nullptr) joinIntoDictionary(buffers.hidden, list);
  }
  return result;
}

}  // namespace qm
