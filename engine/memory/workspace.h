// Typed views of the workspace: an array of 32-bit cells addressed from 1,
// read and written through memcpy so that the same cells can hold integers,
// doubles and characters without type-punning. The allocator
// (workspace_memory.h) and everything that keeps structures in the
// workspace use these views instead of raw pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zevo::memory {

// Any run of cells addressed from 1: the workspace itself, or a structure
// handed over as "W from its first cell on" (a bit set).
class Cells {
 public:
  explicit Cells(void* first_cell) : base_(static_cast<std::byte*>(first_cell)) {}

  std::int32_t cell(std::int64_t i) const {
    std::int32_t value;
    std::memcpy(&value, at(i), sizeof value);
    return value;
  }
  void set_cell(std::int64_t i, std::int32_t value) { std::memcpy(at(i), &value, sizeof value); }

  // Element K of 8-byte doubles, counted like cells from the first byte.
  double real(std::int64_t k) const {
    double value;
    std::memcpy(&value, base_ + (k - 1) * 8, sizeof value);
    return value;
  }
  void set_real(std::int64_t k, double value) { std::memcpy(base_ + (k - 1) * 8, &value, sizeof value); }

  // Byte POS (1-based) of the run, for texts held in cells.
  char byte(std::int64_t pos) const { return static_cast<char>(base_[pos - 1]); }
  void set_byte(std::int64_t pos, char value) { base_[pos - 1] = static_cast<std::byte>(value); }

  std::byte* address(std::int64_t i) const { return at(i); }

 private:
  std::byte* at(std::int64_t i) const { return base_ + (i - 1) * 4; }
  std::byte* base_;
};

// The workspace W(1..N). Cells 1 to 4 are its header: free-list head, free
// cells, first usable cell, usable cells. Blocks carry no header, so the
// only extent a routine can check against is the header's own.
class Workspace : public Cells {
 public:
  using Cells::Cells;

  std::int32_t free_head() const { return cell(1); }
  std::int32_t free_cells() const { return cell(2); }
  std::int32_t first_usable() const { return cell(3); }
  std::int32_t usable_cells() const { return cell(4); }
  std::int64_t last_usable() const {
    return static_cast<std::int64_t>(first_usable()) + usable_cells() - 1;
  }
  // True when cells FIRST .. FIRST + COUNT - 1 lie in the usable area.
  bool holds(std::int64_t first, std::int64_t count) const {
    return count >= 0 && first >= first_usable() && first + count - 1 <= last_usable();
  }
};

}  // namespace zevo::memory
