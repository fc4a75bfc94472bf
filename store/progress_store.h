#pragma once
// The progress store's public face: what the game reads and writes (32-bit ints and floats by key), served
// from memory, and the hand-over of each frame's changes to the writer thread that saves them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/string_hash.h"

namespace convoy {

// Receives the store's error messages; always called on the game thread (from open, end_frame, flush or the
// destructor), never from the writer thread.
using StoreErrorSink = std::function<void(const std::string&)>;

// Where a file-backed store's changes are committed: on a writer thread of its own, so the game thread
// never waits on the disk, or on the game thread at each end_frame, for a platform without threads (a
// build without threads, the browser's, always commits on the game thread).
enum class StoreCommits { kOnWriterThread, kOnGameThread };

// One value as listed by ProgressStore::entries(); only the field matching is_float is meaningful.
struct StoreEntry {
  std::string key;
  bool is_float = false;
  int32_t int_value = 0;
  float float_value = 0.0f;

  bool operator==(const StoreEntry&) const = default;
};

// The player's persistent progress: 32-bit ints and floats by case-sensitive key. Reads and writes hit memory
// only; end_frame() hands the frame's changes to a writer thread that commits them to SQLite, so the game
// thread never waits on the disk. Every member function must be called from one thread (the game thread).
class ProgressStore {
 public:
  // Memory-only: never touches the disk.
  ProgressStore();
  // File-backed. Creates parent directories. Loads every value. Never throws for disk problems: reports them
  // via sink and keeps serving from memory.
  static std::unique_ptr<ProgressStore> open(const std::filesystem::path& file, StoreErrorSink sink,
                                             StoreCommits commits = StoreCommits::kOnWriterThread);
  ~ProgressStore();

  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;

  // A key never written, or holding the other type, reads 0.
  int32_t get_int(std::string_view key) const;
  float get_float(std::string_view key) const;
  // Writing a key with the other type retypes it. Writing the value and type a key already has (same float
  // bits) is not a change, so games may set values every frame without causing a disk write.
  void set_int(std::string_view key, int32_t value);
  void set_float(std::string_view key, float value);

  // Hands this frame's changes (the latest value of each changed key) to the writer; never waits on the disk.
  void end_frame();
  // Waits until everything handed over so far is committed or has failed; retries a failed commit first.
  void flush();

  // Every key, sorted by key.
  std::vector<StoreEntry> entries() const;
  bool file_backed() const;
  // Empty for a memory-only store.
  const std::filesystem::path& path() const;

  // Transactions committed so far; lets tests and benchmarks observe the writer without sleeping.
  uint64_t commits() const;

 private:
  // Where a key sits in the batch last handed to the writer, so a frame that arrives before the writer has
  // taken that batch overwrites the key's record instead of adding another.
  struct QueueSpot {
    uint64_t batch = 0;
    uint32_t index = 0;
  };
  // A value in memory; the bits hold an int32_t or a float so a repeat write compares exactly.
  struct Slot {
    uint32_t bits = 0;
    bool is_float = false;
    bool dirty = false;   // already listed in dirty_ for this frame
    bool handed = false;  // the writer has had the key's text, and knows it by id from then on
    uint32_t id = 0;      // the key's, assigned when it is first stored
    QueueSpot queued;
  };
  using Map = StringMap<Slot>;
  class Writer;

  void set_bits(std::string_view key, uint32_t bits, bool is_float);
  void deliver_messages();

  Map values_;
  uint32_t next_id_ = 0;
  // Entries changed this frame; node pointers survive rehashing, so no key copies until end_frame.
  std::vector<Map::value_type*> dirty_;
  std::filesystem::path path_;
  StoreErrorSink sink_;
  std::unique_ptr<Writer> writer_;  // null for a memory-only store
};

}  // namespace convoy
