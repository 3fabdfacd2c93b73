// One section's entries in the section table of CMNOBV, the current section
// of CMNTPM, and the index beside the numeric constants that freeing
// section 15 drops. Internal to the program-section routines.
#pragma once

#include <cstdint>

#include "engine/blocks/transform_blocks.h"
#include "engine/memory/workspace.h"

namespace zevo::transform {

class SectionState {
 public:
  explicit SectionState(std::int32_t number) : number_(number) {}
  bool valid() const { return number_ >= 1 && number_ <= blocks::kProgramSections; }
  std::int32_t number() const { return number_; }

  std::int32_t& next_position() { return CMNOBV.NEXTPS[number_ - 1]; }
  std::int32_t& current_block() { return CMNOBV.CURBLK[number_ - 1]; }
  std::int32_t& first_block() { return CMNOBV.FSTBLK[number_ - 1]; }
  std::int32_t& cells_left() { return CMNOBV.CLEFT[number_ - 1]; }
  std::int32_t& label_counter() { return CMNOBV.LABCNT[number_ - 1]; }

  // An empty section: no blocks, label counter 1.
  void reset() {
    first_block() = current_block() = next_position() = cells_left() = 0;
    label_counter() = 1;
  }

 private:
  std::int32_t number_;
};

inline SectionState section(std::int32_t number) { return SectionState(number); }
inline SectionState current_section() { return SectionState(CMNTPM.CURSEC); }

// Makes SECTION current for its lifetime and restores the previous one.
class SectionVisit {
 public:
  explicit SectionVisit(std::int32_t number) : saved_(CMNTPM.CURSEC) { CMNTPM.CURSEC = number; }
  ~SectionVisit() { CMNTPM.CURSEC = saved_; }
  SectionVisit(const SectionVisit&) = delete;
  SectionVisit& operator=(const SectionVisit&) = delete;

 private:
  std::int32_t saved_;
};

// Frees the numeric-constant index (section 15 was freed).
void drop_constant_index(memory::Workspace w);

}  // namespace zevo::transform
