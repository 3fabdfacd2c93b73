// The run store (sort_work_file.h) over the file layer's direct-access
// records: blocks are appended (FDLDR) while the first runs are written and
// rewritten in place (FDUPDR) from the merge on, so that the merge reuses the
// blocks its inputs have read instead of growing the file. Every block
// transfer is preceded by an interrupt poll.
#include "engine/sort/sort_work_file.h"

#include <algorithm>
#include <cstring>

#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "zevo/files.h"
#include "zevo/notices.h"
#include "zevo/session.h"

namespace zevo::sort {
namespace {

constexpr std::int32_t kCreateKind = 4;
constexpr std::int32_t kUpdateKind = 5;
constexpr std::int32_t kWriteMode = 2;
constexpr std::int32_t kUpdateMode = 4;
constexpr std::int32_t kBlockBytes = kBlockWords * 4;

bool interrupted() {
  std::int32_t flag = 0;
  ATNCHK(&flag);
  return flag != 0;
}

// Describes the work file as fixed records of one block and opens it as
// KIND.
void open_work_file(std::int32_t handle, std::int32_t kind, std::int32_t mode) {
  char name[8];
  FINFO2(&handle, name);
  CMNIO.KIND = kind;
  CMNIO.LRECL = kBlockBytes;
  std::memcpy(CMNIO.RECFM, "F ", 2);
  FIOPEN(&handle, &mode);
}

}  // namespace

std::int32_t RunStore::open_for_runs() {
  head_ = tail_ = -1;
  appended_ = 0;
  new_run_ = true;
  merge_ = false;
  handle_ = CMNSYS.SCRW1;
  open_work_file(handle_, kCreateKind, kWriteMode);
  open_ = true;
  return 0;
}

std::int32_t RunStore::write_block(const std::int32_t* block, std::int32_t number) {
  if (interrupted()) return kInterrupted;
  std::int32_t count = kBlockWords, size = 4, rc = 0;
  if (!merge_) {
    std::int32_t recno = 0;
    FDLDR(&handle_, block, &count, &size, &recno, &rc);
  } else {
    FDUPDR(&handle_, block, &count, &size, &number, &rc);
  }
  return rc != 0 ? kWriteFailed : 0;
}

std::int32_t RunStore::read_block(std::int32_t* block, std::int32_t number) {
  if (interrupted()) return kInterrupted;
  std::int32_t length = kBlockWords, size = 4;
  std::uint8_t beyond = 0;
  FDREAD(&handle_, block, &size, &length, &number, &beyond);
  return beyond ? kBeyondEnd : 0;
}

std::int32_t RunStore::put_free(std::int32_t number) {
  if (table_[put_ - 1] != -1) return kFreeTableBroken;
  table_[put_ - 1] = number;
  put_ = put_ % left_[0] + 1;
  ++free_;
  return 0;
}

std::int32_t RunStore::start_block() {
  std::int32_t block = 0;
  if (!merge_) {
    block = ++appended_;
  } else {
    block = table_[take_ - 1];
    if (block == -1) return kFreeTableBroken;
    table_[take_ - 1] = -1;
    take_ = take_ % left_[0] + 1;
    --free_;
  }
  if (new_run_) {
    if (!merge_) {
      out_[2] = head_;
      head_ = block;
      if (tail_ == -1) tail_ = block;
    } else {
      // Merged runs join the list after its tail: the tail's first block
      // is linked to the new run. The output buffer is free here, its last
      // block having been written when its run ended.
      if (std::int32_t rc = read_block(out_, tail_)) return rc;
      out_[2] = block;
      if (std::int32_t rc = write_block(out_, tail_)) return rc;
      tail_ = block;
      out_[2] = -1;
    }
    out_[0] = 1;
    new_run_ = false;
  } else {
    out_[1] = block;
    if (std::int32_t rc = write_block(out_, current_)) return rc;
    out_[0] = 0;
  }
  current_ = block;
  out_[1] = -1;
  return 0;
}

std::int32_t RunStore::put_record(const std::int32_t* record) {
  const std::int32_t length = record[0];
  std::int32_t space = new_run_ ? 0 : kPayloadWords - out_[0];
  for (std::int32_t done = 0; done < length;) {
    if (space == 0) {
      if (std::int32_t rc = start_block()) return rc;
      space = kPayloadWords - out_[0];
    }
    const std::int32_t n = std::min(length - done, space);
    std::memcpy(out_ + 2 + out_[0], record + done, static_cast<std::size_t>(n) * 4);
    out_[0] += n;
    done += n;
    space -= n;
  }
  return 0;
}

std::int32_t RunStore::end_run() {
  if (std::int32_t rc = write_block(out_, current_)) return rc;
  new_run_ = true;
  if (merge_) {
    std::fill(table_, table_ + left_[0], -1);
    put_ = take_ = 1;
    free_ = 0;
  }
  return 0;
}

std::int32_t RunStore::start_merge(std::int32_t* inputs, std::int32_t* table, std::int32_t size) {
  open_work_file(handle_, kUpdateKind, kUpdateMode);
  merge_ = true;
  inputs_ = inputs;
  table_ = table;
  left_[0] = size;
  std::fill(table_, table_ + size, -1);
  put_ = take_ = 1;
  free_ = 0;
  return 0;
}

std::int32_t RunStore::open_run(std::int32_t i, bool final) {
  std::int32_t* buffer = input(i);
  const std::int32_t block = head_;
  if (block == -1) return kBeyondEnd;
  if (std::int32_t rc = read_block(buffer, block)) return rc;
  if (buffer[0] < 1 || buffer[0] > kPayloadWords) return kRecordCut;
  head_ = buffer[2];
  left_[static_cast<std::size_t>(i)] = buffer[0] - 1;
  if (!final) return put_free(block);
  return 0;
}

std::int32_t RunStore::next_record(std::int32_t i, std::int32_t* destination, bool final) {
  ++records_read_;
  std::int32_t counted = records_read_;
  CASCTR(&counted);
  std::int32_t* buffer = input(i);
  std::int32_t left = left_[static_cast<std::size_t>(i)];
  std::int32_t at = buffer[0] - left + 2;  // 0-based word of the block
  std::int32_t needed = 1, copied = 0;
  while (needed > 0) {
    if (left == 0) {
      const std::int32_t next = buffer[1];
      if (next == -1) {
        left_[static_cast<std::size_t>(i)] = 0;
        return copied == 0 ? kRunEnded : kRecordCut;
      }
      if (std::int32_t rc = read_block(buffer, next)) return rc;
      left = buffer[0];
      at = 2;
      if (left < 0 || left > kPayloadWords) return kRecordCut;
      if (!final)
        if (std::int32_t rc = put_free(next)) return rc;
      continue;
    }
    if (copied == 0) {
      needed = buffer[at];
      // A length word no record of this sort can have: the run is damaged.
      if (needed < 2 || needed > max_record_) return kRecordCut;
    }
    const std::int32_t n = std::min(left, needed);
    std::memcpy(destination + copied, buffer + at, static_cast<std::size_t>(n) * 4);
    left -= n;
    needed -= n;
    copied += n;
    at += n;
  }
  left_[static_cast<std::size_t>(i)] = left;
  return 0;
}

void RunStore::release() {
  if (!open_) return;
  open_ = false;
  FICLOS(&handle_);
  open_work_file(handle_, kCreateKind, kWriteMode);
  std::int32_t count = 1, size = 4, recno = 0;
  const std::int32_t word = 0;
  FDLOAD(&handle_, &word, &count, &size, &recno);
  FICLOS(&handle_);
}

}  // namespace zevo::sort
