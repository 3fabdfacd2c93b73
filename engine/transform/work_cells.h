// A list of int32 cells in the workspace that the compiler of one command
// holds for its length and gives back when it goes, also after errors.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/memory/workspace.h"
#include "engine/memory/workspace_memory.h"

namespace zevo::transform {

class WorkCells {
 public:
  // COUNT cells (at least 2) or nothing (ok() false).
  WorkCells(memory::Workspace w, std::int32_t count) : w_(w), count_(std::max(count, 2)) {
    index_ = memory::allocate_exactly(w_, 4, count_, 4);
  }
  ~WorkCells() {
    if (index_ != 0) memory::release(w_, index_, 4, 4, count_);
  }
  WorkCells(const WorkCells&) = delete;
  WorkCells& operator=(const WorkCells&) = delete;
  bool ok() const { return index_ != 0; }
  std::int32_t* data() const { return reinterpret_cast<std::int32_t*>(w_.address(index_)); }
  std::int32_t size() const { return count_; }

 private:
  memory::Workspace w_;
  std::int32_t count_;
  std::int32_t index_ = 0;
};

}  // namespace zevo::transform
