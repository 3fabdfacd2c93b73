// The snapshot of the compile state taken before a command and the roll-back
// to it: everything a command adds is added at an end (ops after a section's
// current block, entries at the end of a dictionary, slots at the end of the
// input-file table), so cutting each back to its old end removes exactly the
// command's work. Command entry calls both around a command's compiler.
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/program_state.h"
#include "engine/transform/section_state.h"
#include "engine/transform/token_access.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kNumericSection = blocks::kNumericConstantSection;

// Header words of a block in its section's unit (reals in section 15).
std::int32_t header(Workspace w, std::int32_t k, std::int32_t at) {
  return k == kNumericSection ? static_cast<std::int32_t>(w.real(at)) : w.cell(at);
}
void set_header(Workspace w, std::int32_t k, std::int32_t at, std::int32_t value) {
  if (k == kNumericSection)
    w.set_real(at, value);
  else
    w.set_cell(at, value);
}

// Entries of dictionary HANDLE, leaving it active; 0 for no dictionary.
// Entries, not variables: a string's continuation entries go with it.
std::int32_t entries_of(Workspace w, std::int32_t handle) {
  if (handle == 0) return 0;
  CMNDIC.HANDLE = handle;
  DICGNV(cells(w));
  return CMNDIC.NENTRY;
}

// Cuts dictionary HANDLE back to COUNT entries; returns its handle after
// the cut (0 when nothing is left of it).
std::int32_t truncate_to(Workspace w, std::int32_t handle, std::int32_t count) {
  CMNDIC.HANDLE = handle;
  DICGNV(cells(w));
  if (CMNDIC.NENTRY > count) DICTRU(&count, cells(w));
  return CMNDIC.HANDLE;
}

// Gives back the input-file slots above COUNT, closing their files.
void close_slots_above(std::int32_t count) {
  while (CMNOBV.NFILES > count && CMNOBV.NFILES > 0) {
    const auto slot = static_cast<std::size_t>(CMNOBV.NFILES - 1);
    // The in-line data slot holds -2, which is no file to close.
    std::int32_t handle = CMNOBV.FHANDL[slot];
    if (handle >= 1 && handle <= 999) FICLOS(&handle);
    CMNOBV.FHANDL[slot] = CMNOBV.FACCES[slot] = CMNOBV.FKIND[slot] = 0;
    CMNOBV.FRECLN[slot] = CMNOBV.FMODE[slot] = CMNOBV.FOUTCM[slot] = 0;
    --CMNOBV.NFILES;
  }
}

}  // namespace

void take_snapshot(Workspace w) {
  for (std::int32_t k = 1; k <= blocks::kProgramSections; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    CMNTLC.SNCURB[i] = CMNOBV.CURBLK[i];
    CMNTLC.SNLABC[i] = CMNOBV.LABCNT[i];
    CMNTLC.SNLEFT[i] = CMNOBV.CLEFT[i];
    CMNTLC.SNNEXT[i] = CMNOBV.NEXTPS[i];
  }
  CMNTLC.SNSTKD = CMNTPM.STKDEP;
  CMNTLC.SNMAXS = CMNOBV.MAXSTK;
  CMNTLC.SNTGTS = CMNTPM.TGTSER;
  CMNTLC.SNFILS = CMNOBV.NFILES;
  note_dictionary_counts(w, CMNTLC.SNDICT, CMNTLC.SNVECN);
}

void free_block_chain(Workspace w, std::int32_t k, std::int32_t first) {
  const std::int32_t unit = k == kNumericSection ? 8 : 4;
  for (std::int32_t block = first; block > 0;) {
    const std::int32_t link = header(w, k, block);
    const std::int32_t size = header(w, k, block + 2);
    memory::release(w, block, unit, unit, size);
    block = link;
  }
}

void cut_section_back(Workspace w, std::int32_t k, const SectionEnd& end) {
  SectionState s = section(k);
  if (s.label_counter() == end.label) return;  // nothing was added here
  std::int32_t chain = 0;
  if (end.block == 0) {
    chain = s.first_block();
    s.first_block() = 0;
  } else {
    chain = header(w, k, end.block);
    set_header(w, k, end.block, 0);
    set_header(w, k, end.block + 1, header(w, k, end.block + 2) - end.left - kBlockHeaderCells);
  }
  if (chain > 0) free_block_chain(w, k, chain);
  s.current_block() = end.block;
  s.next_position() = end.next;
  s.label_counter() = end.label;
  s.cells_left() = end.left;
  // The index beside the constants may name dropped ones: it is rebuilt
  // from the section when the next constant is looked up.
  if (k == kNumericSection) drop_constant_index(w);
}

void cut_dictionaries_back(Workspace w, const std::int32_t (&areas)[blocks::kDataAreas], std::int32_t vectors) {
  for (std::int32_t a = 0; a < blocks::kDataAreas; ++a) {
    const auto i = static_cast<std::size_t>(a);
    if (CMNOBV.AREA[i] != 0) CMNOBV.AREA[i] = truncate_to(w, CMNOBV.AREA[i], areas[i]);
  }
  if (CMNTPM.VECDIC != 0) CMNTPM.VECDIC = truncate_to(w, CMNTPM.VECDIC, vectors);
  CMNDIC.HANDLE = CMNOBV.AREA[0];
  DICGNV(cells(w));
}

void note_dictionary_counts(Workspace w, std::int32_t (&areas)[blocks::kDataAreas], std::int32_t& vectors) {
  const std::int32_t active = CMNDIC.HANDLE;
  for (std::int32_t a = 0; a < blocks::kDataAreas; ++a) areas[a] = entries_of(w, CMNOBV.AREA[a]);
  vectors = entries_of(w, CMNTPM.VECDIC);
  CMNDIC.HANDLE = active;
  DICGNV(cells(w));
}

void roll_back(Workspace w) {
  for (std::int32_t k = 1; k <= blocks::kProgramSections; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    cut_section_back(w, k, {CMNTLC.SNCURB[i], CMNTLC.SNNEXT[i], CMNTLC.SNLABC[i], CMNTLC.SNLEFT[i]});
  }
  CMNTPM.STKDEP = CMNTLC.SNSTKD;
  CMNOBV.MAXSTK = CMNTLC.SNMAXS;
  CMNTPM.TGTSER = CMNTLC.SNTGTS;
  close_slots_above(CMNTLC.SNFILS);
  cut_dictionaries_back(w, CMNTLC.SNDICT, CMNTLC.SNVECN);
}

}  // namespace zevo::transform
