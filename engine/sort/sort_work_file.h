// The run store of the external sort: sorted runs of sort records kept on
// the direct-access work file (CMNSYS.SCRW1) in blocks of 1024 words, the
// list of runs, reading runs back record by record and recycling the blocks
// read during a merge. It knows nothing of keys: a record is a run of words
// whose first word is its length. Its state belongs to one sort; the block
// buffers and the free-block table lie in the sort's work area.
//
// Block: word 1 the payload words in use (from word 3), word 2 the next
// block of the run (-1 in its last), words 3..1024 payload. In a run's first
// block word 3 links to the first block of the next run in the list (-1).
#pragma once

#include <array>
#include <cstdint>

namespace zevo::sort {

inline constexpr std::int32_t kBlockWords = 1024;
inline constexpr std::int32_t kPayloadWords = 1022;
inline constexpr std::int32_t kMaxMergeWays = 7;

// Status codes of the run store (0 success).
inline constexpr std::int32_t kRunEnded = 1;
inline constexpr std::int32_t kWriteFailed = 5;
inline constexpr std::int32_t kBeyondEnd = 6;
inline constexpr std::int32_t kRecordCut = 7;
inline constexpr std::int32_t kFreeTableBroken = 9;
inline constexpr std::int32_t kInterrupted = 14;

class RunStore {
 public:
  // OUTPUT is the 1024-word output block buffer; MAX_RECORD the longest
  // record a run may hold (a longer length word reads as a cut record).
  RunStore(std::int32_t* output, std::int32_t max_record) : out_(output), max_record_(max_record) {}

  bool is_open() const { return open_; }

  // Creates the work file anew for the first runs.
  std::int32_t open_for_runs();
  // Appends RECORD (its first word its length) to the run being written.
  std::int32_t put_record(const std::int32_t* record);
  // Writes the last block of the run being written.
  std::int32_t end_run();
  // Reopens the file keeping its blocks; the merge recycles blocks through
  // the free-block table TABLE of SIZE entries and the input buffers INPUTS
  // (kBlockWords words each).
  std::int32_t start_merge(std::int32_t* inputs, std::int32_t* table, std::int32_t size);
  // Makes the run at the head of the run list merge input I (1..7).
  std::int32_t open_run(std::int32_t i, bool final);
  // Copies the next record of input I to DESTINATION; kRunEnded at the
  // end of the run.
  std::int32_t next_record(std::int32_t i, std::int32_t* destination, bool final);
  // Starts the progress count of a merge.
  void reset_progress() { records_read_ = 0; }
  // Closes the file and leaves it holding one block.
  void release();

 private:
  std::int32_t start_block();
  std::int32_t write_block(const std::int32_t* block, std::int32_t number);
  std::int32_t read_block(std::int32_t* block, std::int32_t number);
  std::int32_t put_free(std::int32_t number);
  std::int32_t* input(std::int32_t i) { return inputs_ + static_cast<std::ptrdiff_t>(i - 1) * kBlockWords; }

  std::int32_t* out_;
  std::int32_t max_record_;
  bool open_ = false;
  std::int32_t handle_ = 0;
  std::int32_t current_ = 0;
  bool new_run_ = true;
  bool merge_ = false;
  std::int32_t appended_ = 0;
  std::int32_t head_ = -1;
  std::int32_t tail_ = -1;
  std::int32_t* inputs_ = nullptr;
  // Entry 0 the free-block table's size, entries 1..7 the words left of
  // each input's buffered block.
  std::array<std::int32_t, kMaxMergeWays + 1> left_{};
  std::int32_t* table_ = nullptr;
  std::int32_t put_ = 1;
  std::int32_t take_ = 1;
  std::int32_t free_ = 0;
  std::int32_t records_read_ = 0;
};

}  // namespace zevo::sort
