#include "store/writer.h"

#include <chrono>

#include <fmt/core.h>

#include "store/recovery.h"

namespace convoy {
namespace {

// A checkpoint syncs the file (milliseconds on a slow disk), so it runs in a gap between frames once this
// many commits have gone into the WAL, or after kIdleCheckpoint without any...
constexpr unsigned kCheckpointEveryCommits = 128;
constexpr auto kIdleCheckpoint = std::chrono::milliseconds(200);
// ...and regardless of waiting frames at this many, so a game that never leaves a gap still bounds the WAL.
constexpr unsigned kCheckpointLimit = 1024;
// After a commit, the frames handed over within this long go out together in one commit at its end, so
// a game changing values every frame costs one commit and one wake-up of the writer per window (and
// none of the game thread's), and a crash loses at most this much of its progress.
constexpr auto kGather = std::chrono::milliseconds(20);
// A failed commit is retried this often even if the game changes nothing more.
constexpr auto kRetryDelay = std::chrono::seconds(1);

// A build without threads (the browser's) has no writer thread: each hand-over commits at once on the game
// thread, through the same path flush() takes when the writer is idle, and a checkpoint follows every
// kCheckpointEveryCommits commits. A failed commit is retried with the next hand-over or flush.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWriterThread = false;
#else
constexpr bool kWriterThread = true;
#endif

}  // namespace

std::string unsaved_message(const std::filesystem::path& file, const std::string& why) {
  return fmt::format("progress store: cannot save progress to {}: {}; keeping it in memory and retrying",
                     file.string(), why);
}

ProgressStore::Writer::Writer(std::filesystem::path file, std::unique_ptr<Database> db,
                              const std::vector<StoredValue>& unsaved, bool file_read, bool own_thread)
    : file_(std::move(file)), db_(std::move(db)), file_read_(file_read) {
  for (const StoredValue& value : unsaved) unsaved_[value.key] = {value.bits, value.is_float};
  failing_ = db_ == nullptr;  // the writer's own retries must not report the same trouble again
  spots_.reserve(64);
  if (own_thread && kWriterThread) thread_ = std::thread([this] { run(); });
}

ProgressStore::Writer::~Writer() { stop(); }

void ProgressStore::Writer::add(uint32_t key, const std::string* new_key, uint32_t bits, bool is_float,
                                QueueSpot& spot) {
  frame_.add(key, new_key, bits, is_float);
  spots_.push_back(&spot);
}

void ProgressStore::Writer::hand_over() {
  if (frame_.empty()) return;
  bool swapped = false;
  bool wake_writer = false;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) {
      // The usual case: hand the whole batch over without copying.
      std::swap(queue_, frame_);
      swapped = true;
    } else {
      // The writer is still busy with an earlier commit and has not taken the last batch. Folding this frame
      // into it keeps one record per key, so the backlog cannot outgrow the number of keys.
      for (size_t i = 0; i < spots_.size(); ++i) {
        QueueSpot& spot = *spots_[i];
        const Record& record = frame_.view()[i];
        if (spot.batch == queued_batch_) {
          queue_.set(spot.index, record.bits, record.is_float);
        } else {
          spot.batch = queued_batch_;
          spot.index = static_cast<uint32_t>(queue_.size());
          queue_.add(record.key, record.is_new ? &record.text : nullptr, record.bits, record.is_float);
        }
      }
    }
    ++handed_;
    wake_writer = asleep_;
  }
  if (wake_writer) wake_.notify_one();
  if (swapped) {
    // The queue can only be non-empty again while it still holds this batch, so the positions stay valid.
    ++queued_batch_;
    for (size_t i = 0; i < spots_.size(); ++i) *spots_[i] = {queued_batch_, static_cast<uint32_t>(i)};
  }
  frame_.clear();
  spots_.clear();
  if (!thread_.joinable()) flush();  // no writer thread: this thread commits
}

void ProgressStore::Writer::flush() {
  std::unique_lock lock(mutex_);
  // An empty request still makes a commit run, which retries anything a failed commit left behind.
  const uint64_t target = ++handed_;
  if (!busy_ && !stop_) {
    // The writer is idle: commit here rather than wake it and wait to be woken in turn, which costs more
    // than the commit itself. Same commit, same retries and messages; only the thread differs.
    busy_ = true;
    taken_ = handed_;
    std::swap(queue_, work_);
    lock.unlock();
    commit();
    work_.clear();
    lock.lock();
    busy_ = false;
    done_ = target;
    done_changed_.notify_all();
    // Frames committed here never reach the checkpoint after a commit of the writer's own, so the writer
    // is woken for theirs once enough of them are in the WAL; a game that leaves it no gap for that long,
    // or a store without a writer thread, checkpoints here, so the WAL stays bounded.
    const bool alone = !thread_.joinable();
    if (db_ &&
        (since_checkpoint_ >= kCheckpointLimit || (alone && since_checkpoint_ >= kCheckpointEveryCommits))) {
      busy_ = true;
      lock.unlock();
      db_->checkpoint();
      lock.lock();
      busy_ = false;
      since_checkpoint_ = 0;
    }
    if (alone) return;
    const bool checkpoint = since_checkpoint_ >= kCheckpointEveryCommits && !checkpoint_wanted_;
    checkpoint_wanted_ = checkpoint_wanted_ || checkpoint;
    // A game that flushes after its frames keeps the writer gathering as its own commits do, so the next
    // frame's hand-over need not wake it; a sleeping writer is woken once to start gathering.
    const bool start_gathering = asleep_ && !flushed_;
    flushed_ = true;
    if (checkpoint || start_gathering) wake_.notify_one();
    return;
  }
  flush_waits_ = true;
  wake_.notify_one();
  done_changed_.wait(lock, [&] { return done_ >= target; });
}

void ProgressStore::Writer::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

std::vector<std::string> ProgressStore::Writer::take_messages() {
  std::vector<std::string> messages;
  std::lock_guard lock(mutex_);
  messages.swap(messages_);
  has_messages_.store(false, std::memory_order_relaxed);
  return messages;
}

void ProgressStore::Writer::run() {
  std::unique_lock lock(mutex_);
  bool gathering = false;  // a commit has just ended: let the next frames gather
  for (;;) {
    if (busy_) {
      // flush() is committing on the game thread and owns the writer side until it is done. A game that
      // flushes every frame leaves few gaps, and asking each flush to wake the writer would cost it a
      // wake-up a frame: the writer looks again a window later.
      wake_.wait_for(lock, kGather, [&] { return !busy_ && (stop_ || flush_waits_ || checkpoint_wanted_); });
      continue;
    }
    // Not while flush() commits on the game thread: the batch and the connection are its meanwhile.
    auto ready = [&] { return !busy_ && (stop_ || handed_ != taken_ || checkpoint_wanted_ || flushed_); };
    bool quiet = false;  // the game has handed nothing over for kIdleCheckpoint
    if (gathering || flushed_) {
      // Right after a commit, frames that follow are left to gather: the game thread hands them over
      // without waking the writer (a wake-up costs it microseconds a frame), and they go out together
      // when the window ends. A game that has gone quiet leaves the window empty, and the writer sleeps.
      gathering = false;
      flushed_ = false;
      asleep_ = false;
      wake_.wait_for(lock, kGather, [&] { return stop_ || checkpoint_wanted_ || flush_waits_; });
    } else {
      // Asleep until a hand-over wakes it. The only timed waits are the retry of a failed commit and, once
      // the game has gone quiet, the checkpoint of what is in the WAL.
      asleep_ = true;
      if (!unsaved_.empty()) {
        wake_.wait_for(lock, kRetryDelay, ready);
      } else if (since_checkpoint_ > 0) {
        quiet = !wake_.wait_for(lock, kIdleCheckpoint, ready);
      } else {
        wake_.wait(lock, ready);
      }
      asleep_ = false;
    }
    if (busy_) continue;  // a wait ran out while flush() was committing
    const bool request = handed_ != taken_;
    if (!request && stop_) break;
    const bool checkpoint_wanted = checkpoint_wanted_;
    checkpoint_wanted_ = false;
    flush_waits_ = false;
    const uint64_t target = handed_;
    taken_ = handed_;
    std::swap(queue_, work_);
    busy_ = true;
    lock.unlock();
    if (request || !unsaved_.empty()) commit();
    work_.clear();
    lock.lock();
    if (request) {
      done_ = target;
      done_changed_.notify_all();
      gathering = true;
    }
    // Checkpointing only when no frame is waiting keeps its disk syncs out of the commit latency.
    const bool waiting = handed_ != taken_;
    const bool due = quiet || checkpoint_wanted || since_checkpoint_ >= kCheckpointEveryCommits;
    if (db_ && since_checkpoint_ > 0 && ((due && !waiting) || since_checkpoint_ >= kCheckpointLimit)) {
      lock.unlock();
      db_->checkpoint();
      since_checkpoint_ = 0;
      lock.lock();
    }
    busy_ = false;
  }
}

// Commits the taken batch together with anything a failed commit left behind.
void ProgressStore::Writer::commit() {
  intern();
  if (!unsaved_.empty()) merge(work_);
  if (unsaved_.empty() && work_.empty()) return;
  std::string error;
  bool ok = reconnect(error);
  if (ok) {
    if (unsaved_.empty()) {
      ok = db_->write(
          [&](auto&& write) {
            for (const Record& record : work_.view()) {
              const Key& key = keys_[record.key];
              if (!kept_.empty() && kept_.contains(key.text)) continue;
              write(key.text, key.sum, record.bits, record.is_float);
            }
          },
          error);
    } else {
      ok = db_->write(
          [&](auto&& write) {
            for (const auto& [key, value] : unsaved_) {
              if (!kept_.contains(key)) write(key, key_sum(key), value.first, value.second);
            }
          },
          error);
    }
  }
  if (ok) {
    unsaved_.clear();
    failing_ = false;
    commits_.fetch_add(1, std::memory_order_release);
    ++since_checkpoint_;
    return;
  }
  if (unsaved_.empty()) merge(work_);
  db_.reset();  // a fresh connection on retry copes with a replaced directory or file
  since_checkpoint_ = 0;
  if (!failing_) post(unsaved_message(file_, error));
  failing_ = true;
}

void ProgressStore::Writer::intern() {
  for (const Record& record : work_.view()) {
    if (!record.is_new) continue;
    if (record.key >= keys_.size()) keys_.resize(record.key + 1);
    keys_[record.key] = {record.text, key_sum(record.text)};
  }
}

void ProgressStore::Writer::merge(const Batch& batch) {
  for (const Record& record : batch.view()) unsaved_[keys_[record.key].text] = {record.bits, record.is_float};
}

bool ProgressStore::Writer::reconnect(std::string& error) {
  if (db_) return true;
  Connection connection = connect(file_, !file_read_);
  for (std::string& note : connection.notes) post(std::move(note));
  db_ = std::move(connection.db);
  if (db_ && !file_read_) {
    // The game started from values it could not read; what the file holds stays as it is.
    file_read_ = true;
    for (StoredValue& value : connection.values) kept_.insert(std::move(value.key));
    if (!kept_.empty()) {
      post(
          fmt::format("progress store: {} can be read again and holds {} values this run could not read at "
                      "start; they are kept as they are, and this run saves only the keys it did not hold",
                      file_.string(), kept_.size()));
    }
  }
  if (db_) return true;
  error = connection.unavailable;
  if (!connection.unsaved.empty()) {
    // Older than anything handed over, so they only fill the gaps; the batch joins them now, since a
    // non-empty list makes commit() take it for already merged.
    merge(work_);
    for (StoredValue& value : connection.unsaved) {
      unsaved_.try_emplace(std::move(value.key), value.bits, value.is_float);
    }
  }
  return false;
}

void ProgressStore::Writer::post(std::string message) {
  std::lock_guard lock(mutex_);
  messages_.push_back(std::move(message));
  has_messages_.store(true, std::memory_order_release);
}

}  // namespace convoy
