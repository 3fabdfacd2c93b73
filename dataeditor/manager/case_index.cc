// Random access to a compressed work file: the stream positions at which
// cases start, every g-th case in a coarse table that grows as far as the
// file has been read, and every case of one window of g cases. A case is
// reached by restoring the stream to the nearest known earlier case and
// stepping forward, recording what is passed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "dataeditor/manager/data_manager.h"

namespace zevo::grid::manager {

std::unique_ptr<CaseIndex> CaseIndex::open(std::FILE* file, std::int64_t data_start, std::int64_t case_count,
                                           std::int32_t words_per_case, int layout, std::int64_t file_size) {
  auto index = std::make_unique<CaseIndex>();
  index->file_size_ = file_size;
  index->count_ = case_count;
  index->words_ = words_per_case;
  index->layout_ = layout;
  std::uint64_t sysmis;
  std::memcpy(&sysmis, &fdm_sysmis, 8);
  cmp_stream_init(file, data_start, sysmis, index->stream_, layout);
  int status = 0;
  const std::int64_t estimate = index->estimate(status);
  if (status != 0) return nullptr;
  int g = 16;
  for (std::int64_t bound = 262144; g < 512 && estimate > bound; bound *= 2) g *= 2;
  index->g_ = g;
  index->window_.assign(static_cast<std::size_t>(g), -2);
  index->window_first_ = 1;
  if (index->record(1, cmp_position(index->stream_), true) != 0) return nullptr;
  return index;
}

std::int64_t CaseIndex::estimate(int& status) {
  status = 0;
  if (count_ >= 0) return count_;
  const std::int64_t remembered = cmp_position(stream_);
  const std::int64_t w = values_per_case();
  if (cmp_seek(stream_, stream_.data_start, 0) != 0) {
    status = 2;
    return 0;
  }
  stream_.next_code = 8;
  stream_.block_offset = stream_.data_start - 8;
  std::int64_t passed = 0, result = 0;
  int skip = 0;
  while (passed < 100 && (skip = cmp_case_skip(stream_, w)) == 0) ++passed;
  if (skip != 0 && skip != 1) status = fdm_status_of(skip);
  if (status == 0 && passed == 100) {
    const std::int64_t after = cmp_tell(stream_);
    const std::int64_t per = (after - stream_.data_start) / 100;
    if (after < 0 || per <= 0 || cmp_seek(stream_, 0, 2) != 0) {
      status = 1;
      return 0;
    }
    result = (cmp_tell(stream_) - stream_.data_start) / per;
  } else {
    result = passed;
  }
  if (cmp_restore(stream_, remembered) != 0 && status == 0) status = 2;
  return result;
}

int CaseIndex::record(std::int64_t n, std::int64_t p, bool in_window) {
  if (n > highest_case_) {
    highest_case_ = n;
    highest_position_ = p;
  }
  if ((n - 1) % g_ == 0) {
    const auto k = static_cast<std::size_t>((n - 1) / g_);
    try {
      if (coarse_.size() <= k) coarse_.resize(k + 1, -2);
    } catch (const std::bad_alloc&) {
      return kNoMemory;
    }
    coarse_[k] = p;
  }
  if (in_window) {
    if (n < window_first_ || n > window_last()) {
      window_first_ = ((n - 1) / g_) * g_ + 1;
      const auto k = static_cast<std::size_t>((window_first_ - 1) / g_);
      std::fill(window_.begin(), window_.end(), -2);
      window_[0] = k < coarse_.size() ? coarse_[k] : -2;
    }
    window_[static_cast<std::size_t>(n - window_first_)] = p;
  }
  return 0;
}

std::int64_t CaseIndex::locate(std::int64_t n, int& status) {
  status = 0;
  if (n < 1) {
    status = kBadState;
    return -1;
  }
  std::int64_t start_case = 0, start = -2;
  if (n >= window_first_ && n <= window_last()) {
    for (std::int64_t c = n; c >= window_first_; --c) {
      const std::int64_t p = window_[static_cast<std::size_t>(c - window_first_)];
      if (p != -2) {
        start_case = c;
        start = p;
        break;
      }
    }
    if (start_case == n) return start;
  }
  if (start == -2) {
    // The nearest known coarse entry at or before N, or the highest case
    // reached when that is nearer.
    std::int64_t k = std::min<std::int64_t>((n - 1) / g_, static_cast<std::int64_t>(coarse_.size()) - 1);
    for (; k >= 0; --k)
      if (coarse_[static_cast<std::size_t>(k)] != -2) {
        start_case = k * g_ + 1;
        start = coarse_[static_cast<std::size_t>(k)];
        break;
      }
    if (highest_case_ <= n && highest_case_ > start_case && highest_position_ != -2) {
      start_case = highest_case_;
      start = highest_position_;
    }
  }
  if (start == -2) {
    status = kBadState;
    return -1;
  }
  if (int r = cmp_restore(stream_, start); r != 0) {
    status = fdm_status_of(r);
    return -1;
  }
  const std::int64_t w = values_per_case();
  for (std::int64_t c = start_case; c < n; ++c) {
    if (int r = cmp_case_skip(stream_, w); r != 0) {
      status = fdm_status_of(r);
      return -1;
    }
    if ((status = record(c + 1, cmp_position(stream_), true)) != 0) return -1;
  }
  if (start_case == n) record(n, start, true);
  return start_case == n ? start : window_[static_cast<std::size_t>(n - window_first_)];
}

std::int64_t CaseIndex::case_count(int& status) {
  status = 0;
  if (count_ >= 0) return count_;
  if (highest_position_ == -2) {
    status = kBadState;
    return 0;
  }
  if (int r = cmp_restore(stream_, highest_position_); r != 0) {
    status = fdm_status_of(r);
    return 0;
  }
  std::int64_t c = highest_case_;
  const std::int64_t w = values_per_case();
  for (;;) {
    const int r = cmp_case_skip(stream_, w);
    if (r == 1) break;
    if (r != 0) {
      status = fdm_status_of(r);
      return 0;
    }
    ++c;
    if ((status = record(c, cmp_position(stream_), false)) != 0) return 0;
  }
  count_ = c - 1;
  return count_;
}

int CaseIndex::read_case(CaseBuffer& buffer, std::int64_t n) {
  int status = 0;
  const std::int64_t p = locate(n, status);
  if (status != 0) return status;
  if (int r = cmp_restore(stream_, p); r != 0) return fdm_status_of(r);
  if (layout_ != 0) {
    if (int r = cmp_case_skip(stream_, 3); r != 0) return fdm_status_of(r);
  }
  // Each value takes at least one code: a case the rest of the file cannot
  // hold ends inside the data, and no room is made for it.
  // Positions before the first block stand for the data start.
  const std::int64_t at = std::max(cmp_position(stream_), stream_.data_start);
  if (at < 0 || (file_size_ - at < words_ && (file_size_ = fdm_file_size(stream_.file)) - at < words_))
    return kReadError;
  if (!buffer.grow(words_)) return kNoMemory;
  if (int r = cmp_case_decode(stream_, buffer.memory.data(), words_); r != 0) return fdm_status_of(r);
  status = record(n + 1, cmp_position(stream_), true);
  buffer.words = words_;
  buffer.changed = false;
  return status;
}

}  // namespace zevo::grid::manager
