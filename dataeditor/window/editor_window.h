// The window's commands: the menu dispatch and the state of the items the
// editor owns, the one level of undo, and the commands that act on the
// working file as a whole (save, save as, insert variables, insert case).
#pragma once

#include <cstdint>
#include <string>

namespace zevo::grid {

// ---- menus (menu_commands.cc) ----
// Runs menu command TAG (E_COMMAND of the main window; 7000 the engine's
// events with THIRD the IntraEvent). Tags not in the table do nothing.
void menu_command(std::int16_t tag, void* third);
void menu_enable(std::int16_t tag, bool enable);
void menu_check(std::int16_t tag, bool check);
// Sets every item the editor owns from the mode, the file and the
// selection (on INTRAINITMENU).
void init_menus();
// The clipboard holds something the editor can paste (set by init_menus,
// cut and copy).
bool& paste_possible();

// ---- undo (undo.cc) ----
enum UndoKind : std::int16_t {
  kUndoDefineVariable = 1, kUndoTemplate = 3, kUndoEditText = 5, kUndoCellValue = 7,
  kUndoClear = 9, kUndoCut = 11, kUndoPaste = 13, kUndoInsertVariable = 21,
  kUndoInsertCase = 23, kUndoColumnWidth = 25, kUndoFont = 27
};
// Records an undo of KIND with DATA (a DEUI block the record then owns; the
// previous one is freed). Kind 0 with null data empties the record.
void de_undo_set(std::int16_t kind, void* data);
// The kind recorded, 0 when there is nothing to undo.
std::int16_t de_undo_kind();
// Whether the item may offer the kind recorded: kinds whose reversal
// belongs to work not yet in the editor are not offered.
bool undo_recorded();
// Undoes the action recorded (menu item 10020); the kind undone, 0 none.
std::int16_t de_undo();
// A DEUI copy of BYTES for an undo's data.
void* undo_data(const void* bytes, std::size_t size);

// ---- save and insert (save_insert.cc) ----
// SAVE OUTFILE='NAME' /COMPRESSED. with each single quote of NAME doubled.
std::string save_command(const char* name);
// 0 when the save command was handed to the engine, 1 otherwise (no
// variables: error box 6000; no file name: the save-data dialog 168).
int save_data();
void save_data_as();
int insert_variables();
int insert_case();

}  // namespace zevo::grid
