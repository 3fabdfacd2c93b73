// Support routines that the command compilers share besides the variables
// (variables.h): the stack of open control structures, the ten-slot
// input-file table, variable lists as data items, the per-case
// initialisation lists of new variables, conditions, re-reading a command's
// own ops, and freeing a DO REPEAT collection.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/memory/workspace.h"

namespace zevo::transform {

using memory::Workspace;

// Kinds and sizes of control-structure entries.
inline constexpr std::int32_t kLoopEntry = 0, kLoopCells = 7;
inline constexpr std::int32_t kDoIfEntry = 1, kDoIfCells = 6;
inline constexpr std::int32_t kFileTypeEntry = 2, kFileTypeCells = 37;

// TRCSPU: a new top entry of SIZE cells and KIND; 0 after a failure.
std::int32_t push_structure(Workspace w, std::int32_t size, std::int32_t kind);
// TRCSPO: frees the top entry of SIZE cells.
void pop_structure(Workspace w, std::int32_t size);
// TRCSUN: pops entries, with their jump lists, until STOP is the top (0:
// all).
void unwind_structures(Workspace w, std::int32_t stop);

// TRFILE: the current token as a file reference of the input-file table;
// returns the slot (1..10), 0 after a reported failure.
std::int32_t input_file_slot(Workspace w, std::int32_t kind, std::int32_t mode, std::int32_t context);

// What the data-reading commands ask input_file_slot for: the file layer's
// kind of a text file, read access, and FILREF's context (default
// extension) of a data file that is read. A slot's CMNOBV.FMODE is the file
// layer's mode of its file, kColumnBinaryMode for column-binary records.
inline constexpr std::int32_t kTextFileKind = 1;
inline constexpr std::int32_t kReadAccess = 1;
inline constexpr std::int32_t kDataExtension = 2;
inline constexpr std::int32_t kColumnBinaryMode = 3;

// The names of a variable list at STREAM's current token to the end of the
// command (or to the token at stream position STOP): names, NAME TO NAME
// ranges and ALL, commas between them. Each range goes to VISIT with its
// area; a false VISIT or a reported error ends the walk. False when the
// list failed.
using ListRangeVisitor = std::function<bool(std::int32_t area, std::int32_t first, std::int32_t last)>;
bool walk_variable_list(Workspace w, std::int32_t stream, std::int32_t stop, const ListRangeVisitor& visit);

// TRVARS: the variable list at STREAM's current token to the end of the
// command (or to the token at stream position STOP), emitted as data items
// into the current section.
void variable_list(Workspace w, std::int32_t stream, std::int32_t stop = 0);
// TRINIL: the per-case initialisation list of entries FIRST..LAST of the
// active dictionary, into section 14.
void initialisation_list(Workspace w, std::int32_t first, std::int32_t last);
// TRINIV: the re-initialisation block of a NESTED record type's variables
// for FILE TYPE entry ENTRY; SPREAD 1 keeps the next record type's
// variables out of the per-case initialisation too.
void reinitialise_record_variables(Workspace w, std::int32_t entry, std::int32_t spread);

// TROPCY: the next of the command's own ops into the emit state; returns
// its opcode (0 at the end).
std::int32_t read_command_op(Workspace w);

// TRDRFR: frees the DO REPEAT collection while one is collecting.
void free_repeat_collection(Workspace w);

}  // namespace zevo::transform
