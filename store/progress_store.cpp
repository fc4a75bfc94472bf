/*
 * Serves progress values from an in-memory map and passes changes on to a writer that saves them.
 * Both setters go through one bitwise comparison, which lists an entry as dirty at its first real
 * change; ending the frame drains that list into the writer. Trouble met while saving comes back
 * as queued messages, which the sink receives on the caller's thread. A null writer marks a
 * memory-only store, so the saving steps return early without one.
 */
#include "store/progress_store.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include <fmt/core.h>

#include "store/recovery.h"
#include "store/writer.h"

namespace convoy {

// Clearing the list each frame keeps its capacity, so frames with up to 64 changed keys never
// allocate for it.
ProgressStore::ProgressStore() { dirty_.reserve(64); }

std::unique_ptr<ProgressStore> ProgressStore::open(const std::filesystem::path& file, StoreErrorSink sink,
                                                   StoreCommits commits) {
  auto store = std::make_unique<ProgressStore>();
  store->path_ = file;
  store->sink_ = std::move(sink);
  Connection connection = connect(file, true);
  // Ids count up from 0 in load order. If a key came twice, the later value would win but the
  // first id would stay. Loaded slots start with handed false, so a key's first change still sends
  // its text.
  for (const StoredValue& value : connection.values) {
    auto [it, added] = store->values_.try_emplace(value.key);
    it->second.bits = value.bits;
    it->second.is_float = value.is_float;
    if (added) it->second.id = store->next_id_++;
  }
  std::vector<std::string> messages = std::move(connection.notes);
  if (!connection.db && !connection.read) {
    messages.push_back(
        fmt::format("progress store: cannot read or save progress in {}: {} ({}); starting from empty "
                    "progress in memory, "
                    "and nothing the file holds will be written over",
                    file.string(), connection.unavailable, connection.unread));
  } else if (!connection.db && !connection.values.empty() && connection.unsaved.empty()) {
    messages.push_back(fmt::format(
        "progress store: cannot save progress to {}: {}; read its {} values, keeping changes in memory and "
        "retrying",
        file.string(), connection.unavailable, connection.values.size()));
  } else if (!connection.db) {
    messages.push_back(unsaved_message(file, connection.unavailable));
  }
  // The branches above test connection.db, so it can be moved out only after them.
  store->writer_ = std::make_unique<Writer>(file, std::move(connection.db), connection.unsaved,
                                            connection.read, commits == StoreCommits::kOnWriterThread);
  if (store->sink_) {
    for (const std::string& message : messages) store->sink_(message);
  }
  return store;
}

ProgressStore::~ProgressStore() {
  if (!writer_) return;
  // The order matters: queue the last changes, wait for them, stop the writer, then deliver what
  // is left. The sink can run here, so whatever it captures must outlive the store.
  end_frame();
  flush();
  writer_->stop();
  deliver_messages();
}

int32_t ProgressStore::get_int(std::string_view key) const {
  auto it = values_.find(key);
  // Without the type test, a stored 1.0f would read as 1065353216.
  if (it == values_.end() || it->second.is_float) return 0;
  return std::bit_cast<int32_t>(it->second.bits);
}

float ProgressStore::get_float(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->second.is_float) return 0.0f;
  return std::bit_cast<float>(it->second.bits);
}

void ProgressStore::set_int(std::string_view key, int32_t value) {
  set_bits(key, std::bit_cast<uint32_t>(value), false);
}

void ProgressStore::set_float(std::string_view key, float value) {
  set_bits(key, std::bit_cast<uint32_t>(value), true);
}

void ProgressStore::set_bits(std::string_view key, uint32_t bits, bool is_float) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    // A new key is always a change, even when it holds the value an unset key reads as.
    it = values_.emplace(std::string(key), Slot{bits, is_float, false, false, next_id_++, {}}).first;
  } else if (it->second.bits == bits && it->second.is_float == is_float) {
    // Comparing bits makes 0.0f and -0.0f different values, while rewriting an identical NaN is no
    // change.
    return;
  } else {
    it->second.bits = bits;
    it->second.is_float = is_float;
  }
  // A key set to 5, 6 and 5 again in one frame is listed once and still handed over. Memory-only
  // stores list nothing, since end_frame would never clear it.
  if (writer_ && !it->second.dirty) {
    it->second.dirty = true;
    dirty_.push_back(&*it);
  }
}

void ProgressStore::end_frame() {
  if (!writer_) return;
  if (!dirty_.empty()) {
    std::vector<std::string> unsavable;  // stays empty, and so unallocated, unless a value is NaN
    for (Map::value_type* entry : dirty_) {
      Slot& slot = entry->second;
      // Reset even for a NaN, so a later savable value is listed again; handed stays false, so
      // that value brings the key's text.
      slot.dirty = false;
      if (slot.is_float && std::isnan(std::bit_cast<float>(slot.bits))) {
        // SQLite stores NaN as NULL, which would fail the whole transaction; keep it in memory only.
        unsavable.push_back(entry->first);
        continue;
      }
      writer_->add(slot.id, slot.handed ? nullptr : &entry->first, slot.bits, slot.is_float, slot.queued);
      slot.handed = true;
    }
    writer_->hand_over();
    dirty_.clear();
    // Reported last, so a sink that writes values cannot disturb the lists above.
    for (const std::string& key : unsavable) {
      if (!sink_) break;
      sink_(fmt::format("progress store: '{}' is NaN, which cannot be saved; kept in memory only", key));
    }
  }
  // Outside the block above, so a frame without changes still reports earlier failures.
  if (writer_->has_messages()) deliver_messages();
}

void ProgressStore::flush() {
  if (!writer_) return;
  // Changes made since the last end_frame are not included.
  writer_->flush();
  deliver_messages();
}

void ProgressStore::deliver_messages() {
  // Taken even without a sink, so messages do not pile up.
  std::vector<std::string> messages = writer_->take_messages();
  if (!sink_) return;
  for (const std::string& message : messages) sink_(message);
}

std::vector<StoreEntry> ProgressStore::entries() const {
  std::vector<StoreEntry> result;
  result.reserve(values_.size());
  for (const auto& [key, slot] : values_) {
    StoreEntry entry{key, slot.is_float, 0, 0.0f};
    if (slot.is_float) {
      entry.float_value = std::bit_cast<float>(slot.bits);
    } else {
      entry.int_value = std::bit_cast<int32_t>(slot.bits);
    }
    result.push_back(std::move(entry));
  }
  // The map has no useful order; this one is bytewise, so "Z" comes before "a".
  std::sort(result.begin(), result.end(),
            [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
  return result;
}

bool ProgressStore::file_backed() const { return writer_ != nullptr; }

const std::filesystem::path& ProgressStore::path() const { return path_; }

uint64_t ProgressStore::commits() const { return writer_ ? writer_->commits() : 0; }

}  // namespace convoy
