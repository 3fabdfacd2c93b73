// The pass areas and the loading of the closed transformation program: the
// case vector, scratch and system-variable areas, the constants and program
// sections read from the program's virtual record file and made absolute,
// the value stacks, lag, auxiliary, repeat-group, string work, input-slot and
// output-record areas. Laid out once per procedure (OBINIT), freed by OBPFRE.
#pragma once

#include <cstdint>

namespace zevo::casepass {

inline constexpr std::int32_t kDamagedProgram = 4002;

// OBREPL: lays everything out and loads the program; 0 success, 1 the
// workspace is exhausted.
std::int32_t lay_out_pass_areas(std::int32_t* w);

// Whether a pass would read work-file records longer than the case the
// active dictionary describes, which a whole record read into the case
// would run past: the data editor's deletions and retypings leave the work
// file as it was until the editor hands over its cases (_DEDATA).
bool work_file_outgrows_case(std::int32_t* w);

// OBSVIN: the eight system-variable slots.
void set_system_variables(std::int32_t* w);

// OBLOAD: the constants, sections, stacks and the input and output areas;
// 0 success, 1 the workspace is exhausted.
std::int32_t load_program(std::int32_t* w);

// OBRELO: makes the operands of section SECTION, loaded at program position
// BLOCK with LENGTH cells, absolute.
void relocate_section(std::int32_t* w, std::int32_t block, std::int32_t length, std::int32_t section);

// OBMVAR: adds to the bit set at SET every case-vector variable that the
// section at BLOCK (LENGTH cells, already loaded, not yet relocated) names.
void collect_model_variables(std::int32_t* w, std::int32_t block, std::int32_t length, std::int32_t* set);

// Whether loaded section SECTION holds an operation that reads the input
// or ends the data (the record reads, FREE and LIST, the merges of outside
// libraries, END FILE). An input program without one delivers no case.
bool reads_or_ends_input(std::int32_t* w, std::int32_t section);

// Whether loaded section SECTION, run case after case, can only read one
// record again and again: it holds nothing but record reads, rereads, the
// conversion of the record's fields, END CASE and computations (no branch,
// no selection, nothing that ends the input), and every read of a slot takes the reread that the slot's
// operation before it left pending, counting round from the section's end to
// its start. From the second case on every read takes the same record, so
// no end of the input ever comes.
bool rereads_one_record_for_ever(std::int32_t* w, std::int32_t section);

// Whether loaded section SECTION holds only operations that work on the
// case and the program's own cells (loads, stores, arithmetic, comparisons,
// jumps, selection, resets): a run of it does no file work, but for a
// run-time warning to the listing, and calls no front end.
bool keeps_to_the_workspace(std::int32_t* w, std::int32_t section);

// OBPFRE: frees the sections and areas; see zevo/casepass.h.
void free_pass_areas(std::int32_t* w, bool keep_program, bool keep_areas);
// OBMFRE: the last step of free_pass_areas; nothing to free.
void free_merge_areas(std::int32_t* w);

}  // namespace zevo::casepass
