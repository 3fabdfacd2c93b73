// The compiler's program state between commands: the snapshot and roll-back
// around one command, closing the program before a data pass, the
// active-file state kept across procedures (reset, new file, restore point),
// and the EXECUTE and BEGIN DATA runs with the dictionary-lock notice. The
// exported names are in zevo/transform.h.
#pragma once

#include <cstdint>

#include "engine/blocks/transform_blocks.h"
#include "engine/memory/workspace.h"

namespace zevo::transform {

using memory::Workspace;

// TRSNAP, TRROLL and TRMDFR.
void take_snapshot(Workspace w);
void roll_back(Workspace w);
void free_block_chain(Workspace w, std::int32_t section, std::int32_t first);

// Where a section ended: its current block (0 none), next position, label
// counter and cells left in the block.
struct SectionEnd {
  std::int32_t block, next, label, left;
};
// Gives back what SECTION gained after END.
void cut_section_back(Workspace w, std::int32_t section, const SectionEnd& end);
// The entry counts of the three data areas and of the vector dictionary,
// and the cut of each back to such counts (the active dictionary is area
// 1's afterwards).
void note_dictionary_counts(Workspace w, std::int32_t (&areas)[blocks::kDataAreas], std::int32_t& vectors);
void cut_dictionaries_back(Workspace w, const std::int32_t (&areas)[blocks::kDataAreas], std::int32_t vectors);

// TRFINL and its steps TRINIM, TRLAGM, TRPWRT. TRLSEC: read_closing_op
// reads the next op of the section whose reading start_reading began into
// the emit state and returns its opcode, END at the end of the chain.
void close_program(Workspace w);
void merge_initialisation(Workspace w);
void move_lag_updates(Workspace w);
void write_sections(Workspace w);
void start_reading(std::int32_t section);
std::int32_t read_closing_op(Workspace w);

// TRINIT, TRESET, TRNEWF, TRNEWK, TRDCAF, TRREFL, TRFLSV, TRFLRS, OBNEWF, TRRDIC.
void start_program_state();
void reset_program(Workspace w, bool keep_file, bool keep_labels);
void new_active_file(Workspace w);
// TRNEWK: as new_active_file, but the restore point of the old file, when
// it is the engine's work file, stays for a pass of the new one that is
// given up to return to.
void new_active_file_over_restore_point(Workspace w);
void empty_active_dictionary(Workspace w);
void close_program_files(Workspace w);
void save_restore_point(Workspace w);
bool return_to_restore_point(Workspace w);
struct NewFile {
  std::int32_t dictionary = 0;
  std::int32_t file = 0;
  std::int32_t mode = 0;
  bool compressed = false;
  std::int32_t count = 0;
  bool notify = true;
};
void make_active_file(Workspace w, const NewFile& file);
// The new empty active file of a command that may be refused (attached):
// as TRNEWF, but the old file's restore point and the label file that holds
// its dictionary image stay, so that a refused command can return to the
// file as the last pass left it. Where there is no restore point, or the
// cases are read in place from an outside file, it is TRNEWF.
void set_aside_active_file(Workspace w);
// After that command: when FAILED and no new file was made, back to the
// file set aside; true when changes made since its last pass were lost.
// Otherwise the file set aside is let go.
bool settle_set_aside_file(Workspace w, bool failed);
void restore_pass_dictionary(Workspace w);

// EXECTL and LKDICT.
void run_data_pass_command(Workspace w, bool begin_data);
// A program section among the first LAST holds compiled code.
bool any_section_held(std::int32_t last);
void update_dictionary_lock();

}  // namespace zevo::transform
