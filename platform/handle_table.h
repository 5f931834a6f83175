// File: platform/handle_table.h
// Inside the platform core: a fixed table of records named by generational handles, the tag
// bit of the kind of handle, a serial and the slot (tag | serial << 8 | slot). A handle of a
// freed record finds nothing, even once its slot holds a new record, since the serial has
// moved on; a handle that was never ours finds nothing either. Our windows and menus are
// kept in these (core_state.h). A Record has `bool used`, false in a free record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::core {

template <class Record, size_t N, uintptr_t Tag, uint32_t SerialMask>
class HandleTable {
  static_assert(N <= 256, "the slot is the handle's low byte");

 public:
  // The record that `id` names, or nullptr.
  Record* find(uintptr_t id) {
    if ((id & Tag) == 0) return nullptr;
    size_t slot = id & 0xFF;
    if (slot >= N) return nullptr;
    return records_[slot].used && ids_[slot] == id ? &records_[slot] : nullptr;
  }

  // A fresh record, marked used, in the first free slot, with its handle's value in `*id`
  // and the serial it got (which grows with every allocation) in `*serial`; nullptr when
  // every slot is taken.
  Record* allocate(uintptr_t* id, uint32_t* serial) {
    for (size_t slot = 0; slot < N; ++slot) {
      Record& r = records_[slot];
      if (r.used) continue;
      r = Record{};
      r.used = true;
      serial_ = (serial_ + 1) & SerialMask;
      if (serial_ == 0) serial_ = 1;
      ids_[slot] = Tag | (uintptr_t(serial_) << 8) | slot;
      *id = ids_[slot];
      *serial = serial_;
      return &r;
    }
    return nullptr;
  }

  // Every slot, used or free, in slot order.
  auto begin() { return records_.begin(); }
  auto end() { return records_.end(); }
  auto begin() const { return records_.begin(); }
  auto end() const { return records_.end(); }

 private:
  std::array<Record, N> records_{};
  std::array<uintptr_t, N> ids_{};
  uint32_t serial_ = 0;
};

}  // namespace platform::core
