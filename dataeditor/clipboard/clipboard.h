// Copy, Cut, Clear and Paste over the grid's selection.
//
// A saved block holds what a selection covers: for every column the
// variable's definition (record, label, column width, alignment, value
// labels) and, when it covers cells, the cell block: a 32-bit total length
// (its own 4 bytes included), then row by row and column by column a 16-bit
// length and the cell's raw bytes (8 for a number, the width for a string).
// The same block is the undo data of Clear, Cut and Paste.
//
// Copy and Cut put two forms on the clipboard: the text form (display texts,
// a tab between cells, LF between rows, no final line end), which any
// program reads, and the private "ZEVO_BINARY" record, which names the
// editor's kept block by a token unique to this process and this copy; the
// block itself never leaves the process. A private record whose token is not
// the kept one (another editor's) is never read: its text is pasted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataeditor/matrix/data_matrix.h"

namespace zevo::grid::clipboard {

inline constexpr const char* kPrivateFormat = "ZEVO_BINARY";
inline constexpr int kFieldLimit = 255;

// The grid's selection: 1-based, ordered; rows 0 when the block has no cells.
struct Selection {
  std::int32_t first_column = 1, first_row = 1, last_column = 1, last_row = 1;
  std::int16_t whole_columns = 0, whole_rows = 0;
};

struct ColumnDescriptor {
  matrix::VariableRecord record{};  // label pointer null: the label is below
  std::string label;
  bool has_label = false;
  std::int16_t column_width = 8, alignment = 1;
  std::vector<std::string> values, labels;
  std::int32_t value_length() const { return record.string_width ? record.string_width : 8; }
};

struct SavedBlock {
  std::int16_t whole_columns = 1;
  std::int32_t rows = 0, columns = 0;
  std::vector<ColumnDescriptor> descriptors;
  std::int32_t case_count = 0, variable_count = 0;
  std::vector<std::uint8_t> cells;  // empty: no cells
  std::uint64_t token = 0;          // the clipboard's copy only
};

// The private record on the clipboard: counts and the token, no memory.
struct PrivateRecord {
  std::int16_t whole_columns = 0;
  std::int32_t rows = 0, columns = 0, case_count = 0, variable_count = 0;
  std::uint64_t token = 0;
};

// ---- blocks (saved_block.cc) ----
// Descriptors of variables K1..K2; 0, or 1 when the data matrix fails.
int build_descriptors(std::int32_t k1, std::int32_t k2, std::vector<ColumnDescriptor>& out);
// The cell block of rows R1..R2 of the descriptors' variables from K1, and
// with TEXT the text form (display texts, value labels when LABELS); 0, or
// 1 when the data matrix fails.
int build_cells(std::int32_t r1, std::int32_t r2, std::int32_t k1, const std::vector<ColumnDescriptor>& columns,
                std::vector<std::uint8_t>& cells, std::string* text, std::int16_t labels);
// The block of the part of S within the data; null when the data fail.
std::unique_ptr<SavedBlock> de_snapshot(const Selection& s);
// A token no other copy of any process has: the process id and a counter.
std::uint64_t next_token();

// Rows and columns of a text: lines end at LF or CR LF; every line counts,
// a final line end starts none; a line's fields are its tabs + 1.
struct TextShape {
  std::int32_t rows = 0, columns = 0;
};
TextShape count_text(const std::string& text);

// Reads the fields of a text line by line. A field longer than 255
// characters is cut to its first 255 (cut() tells that it happened).
class TextReader {
 public:
  explicit TextReader(std::string text) : text_(std::move(text)) {}
  // The next field of the current line; false when the line has no more.
  bool next(std::string& field);
  // On to the next line.
  void end_row();
  void rewind();
  bool cut() const { return cut_; }

 private:
  std::string text_;
  std::size_t at_ = 0;
  bool line_ended_ = false, cut_ = false;
};

// Reads the values of a saved block in order, row by row.
class BlockReader {
 public:
  explicit BlockReader(const SavedBlock& b) : block_(b) { rewind(); }
  // The next value and its data column; false when none remains.
  bool next(const std::uint8_t*& value, std::int32_t& length, std::int32_t& column);
  void rewind();

 private:
  const SavedBlock& block_;
  std::size_t at_ = 4;
  std::int32_t column_ = -1;
};

// ---- the operations (clipboard.cc) ----
int de_copy(const Selection& s);
int de_cut(Selection s);
int de_clear(Selection s);
int de_paste(const Selection& s);
void de_clear_region(const Selection& s);
void de_release_copy();
void de_clipboard_handover();
void de_progress(std::int32_t row);
// The undo put-backs inside the undo's batch: of Clear and Cut, of Paste.
void de_put_back_cleared(const Selection& s, std::unique_ptr<SavedBlock> b);
void de_put_back(const Selection& s, std::unique_ptr<SavedBlock> b);
// The continuation of a paste after the editor's batch (pending kinds 2-4).
void paste_continue(int kind, void* data, std::int32_t first, std::int32_t second);
// The grid's selection.
Selection grid_selection();
// The editor's kept block (null none) and whether the clipboard's private
// record is its own.
const SavedBlock* kept_block();
bool clipboard_is_ours();
bool clipboard_has_data();
// Registers the Edit menu's Cut, Copy, Paste and Clear.
void install_menu_handlers();
// Frees undo data holding a saved block.
void release_undo_block(void* data);
// Reverses undo data of Clear, Cut (CLEARED) or Paste.
void undo_block(void* data, bool cleared);
// Undo data of a dialog's change to the whole columns FIRST..LAST that lie
// within the data: their definitions and, with CELLS, the cells of every
// case; null when the data fail.
void* de_column_undo(std::int32_t first, std::int32_t last, bool cells);
// Reverses it in a batch of its own: the variables made since go, and the
// columns take back their definitions (name included) and then their cells.
void undo_columns(void* data);

}  // namespace zevo::grid::clipboard
