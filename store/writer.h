#pragma once
// The progress store's writer thread: what the game thread hands over at the end of a frame, how the two
// threads meet, and the commits, retries and checkpoints the writer runs on its own.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "store/database.h"
#include "store/progress_store.h"

namespace convoy {

// One changed value on its way to the disk. Keys travel as ids; a key's text goes with its first record only,
// and the writer keeps it from then on.
struct Record {
  uint32_t key = 0;
  uint32_t bits = 0;
  bool is_float = false;
  bool is_new = false;  // the writer has not seen this key yet: text holds it
  std::string text;
};

// A list of records that keeps its strings when cleared, so refilling it after warm-up does not allocate.
class Batch {
 public:
  // new_key is the key's text for a key the writer has not seen yet, else null.
  void add(uint32_t key, const std::string* new_key, uint32_t bits, bool is_float) {
    if (size_ == records_.size()) records_.emplace_back();
    Record& record = records_[size_++];
    record.key = key;
    record.bits = bits;
    record.is_float = is_float;
    record.is_new = new_key != nullptr;
    if (new_key) record.text.assign(*new_key);
  }
  void set(size_t index, uint32_t bits, bool is_float) {
    records_[index].bits = bits;
    records_[index].is_float = is_float;
  }
  void clear() { size_ = 0; }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  std::span<const Record> view() const { return {records_.data(), size_}; }

 private:
  std::vector<Record> records_;
  size_t size_ = 0;
};

// The message for values that could not be saved.
std::string unsaved_message(const std::filesystem::path& file, const std::string& why);

// The public member functions belong to the game thread; the writer thread only posts messages, which wait
// until the game thread takes them for the error sink. Built without threads, there is no writer thread and
// every hand-over commits on the game thread (see writer.cpp).
class ProgressStore::Writer {
 public:
  // Starts the thread. A null db means the file could not be used at open (already reported): the writer
  // connects again at its first commit and stays quiet until one succeeds. unsaved are values that still
  // have to reach the file.
  // file_read is false when the file may hold values open() could not read: once it can be reached, the
  // writer leaves the keys it holds as they are.
  // Without own_thread there is no thread: each hand-over is committed on the game thread as flush()
  // commits when the writer is idle, and a failed commit is retried at the next hand-over or flush.
  Writer(std::filesystem::path file, std::unique_ptr<Database> db, const std::vector<StoredValue>& unsaved,
         bool file_read, bool own_thread);
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Adds one changed value to this frame's hand-over. key is the key's id; new_key its text the first time
  // the key is added, null after. spot is the key's own, kept across frames.
  void add(uint32_t key, const std::string* new_key, uint32_t bits, bool is_float, QueueSpot& spot);
  // Hands this frame's values to the writer thread, if there are any; never waits on the disk.
  void hand_over();
  // Waits until everything handed over so far is committed or has failed; retries a failed commit first.
  void flush();
  // Waits for the thread to end once everything handed over is done.
  void stop();

  bool has_messages() const { return has_messages_.load(std::memory_order_acquire); }
  std::vector<std::string> take_messages();
  uint64_t commits() const { return commits_.load(std::memory_order_acquire); }

 private:
  void run();
  // Takes what was handed over and commits it; called with busy_ set and the lock released.
  void commit();
  // Learns the keys work_ names for the first time; before anything else reads the batch.
  void intern();
  void merge(const Batch& batch);
  bool reconnect(std::string& error);
  void post(std::string message);

  const std::filesystem::path file_;

  // Shared; guarded by mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;          // the game thread has handed something over, or wants it to stop
  std::condition_variable done_changed_;  // the writer has finished a request
  Batch queue_;                           // handed over, not yet taken by the writer
  uint64_t handed_ = 0;                   // requests handed over (frames with changes, and flushes)
  uint64_t taken_ = 0;                    // requests the writer has taken
  uint64_t done_ = 0;                     // requests the writer has finished
  bool stop_ = false;
  bool asleep_ = true;              // the writer waits to be woken: a hand-over must wake it
  bool checkpoint_wanted_ = false;  // flush() has committed enough frames for a checkpoint
  bool flushed_ = false;            // flush() has committed frames since the writer last looked
  // A thread is committing or checkpointing: the writer, or the game thread in flush() while the writer
  // was idle. Whoever sets it owns the fields below "Writer side" until it clears it.
  bool busy_ = false;
  bool flush_waits_ = false;  // flush() waits for the writer to commit what it handed over
  std::vector<std::string> messages_;
  std::atomic<bool> has_messages_{false};  // lets end_frame skip the lock when there is nothing to report
  std::atomic<uint64_t> commits_{0};

  // Game thread only.
  Batch frame_;
  std::vector<QueueSpot*> spots_;  // the spot of each record in frame_
  uint64_t queued_batch_ = 0;      // counts batches swapped into the queue; names the one in it, if any

  // Writer side: the writer thread, or flush() while it holds busy_ (set up before the thread starts).
  Batch work_;
  // Every key handed over so far, by id, with its part of the row checksum.
  struct Key {
    std::string text;
    uint64_t sum = 0;
  };
  std::vector<Key> keys_;
  std::unique_ptr<Database> db_;
  // Values whose commit failed, merged with newer ones so a retry writes each key once, with its latest
  // value.
  std::unordered_map<std::string, std::pair<uint32_t, bool>> unsaved_;
  bool failing_ = false;  // the failure has been reported; stay quiet until a commit succeeds
  bool file_read_ = true;
  // Keys the file held that the game never read: written by no commit of this run.
  std::unordered_set<std::string> kept_;
  unsigned since_checkpoint_ = 0;

  std::thread thread_;
};

}  // namespace convoy
