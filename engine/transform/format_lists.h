// Variable and format lists of the commands that read records (DATA LIST and
// its kin): one record's names and fields compiled into a conversion op with
// its format items and target cells, the readers of column-style,
// column-binary and parenthesised fields, the walk that hands the compiled
// formats out to the variables in turn, the command's range list of filled
// variables and the lines of its variable table.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/memory/workspace.h"

namespace zevo::transform {

using memory::Workspace;

// Message numbers of the format lists.
inline constexpr std::int32_t kNoFormat = 4130;
inline constexpr std::int32_t kStringWidthDiffers = 4132;
inline constexpr std::int32_t kStringFormatForNumber = 4133;
inline constexpr std::int32_t kNewRangeExists = 4134;
inline constexpr std::int32_t kColumnsInFreeField = 4135;
inline constexpr std::int32_t kInvalidName = 4138;
inline constexpr std::int32_t kRangeEndUnknown = 4139;
inline constexpr std::int32_t kRangeReversed = 4140;
inline constexpr std::int32_t kWidthNotMultiple = 4143;
inline constexpr std::int32_t kNoRepeatStack = 4144;
inline constexpr std::int32_t kNumberFormatForString = 4146;
inline constexpr std::int32_t kRangeAcrossAreas = 4148;
inline constexpr std::int32_t kTooManyBits = 4150;
inline constexpr std::int32_t kRowsNotDivisible = 4151;
inline constexpr std::int32_t kSystemVariableRead = 4152;
inline constexpr std::int32_t kAllWithoutDictionary = 4153;
inline constexpr std::int32_t kBadFormatListToken = 4160;
inline constexpr std::int32_t kBadRepeatCount = 4161;
inline constexpr std::int32_t kCountNotAllowed = 4162;
inline constexpr std::int32_t kBadFormatListOrder = 4163;
inline constexpr std::int32_t kMoreVariablesThanFormats = 4385;
inline constexpr std::int32_t kMoreFormatsThanVariables = 4386;
inline constexpr std::int32_t kRangeListFull = 4690;
inline constexpr std::int32_t kVariableFilledTwice = 4695;
inline constexpr std::int32_t kBadStartColumn = 6045;
inline constexpr std::int32_t kDashWithoutColumn = 6046;
inline constexpr std::int32_t kBadColumnNumber = 6047;
inline constexpr std::int32_t kUnknownFormatName = 6048;
inline constexpr std::int32_t kNoClosingParenthesis = 6049;

// The format codes the lists treat apart.
inline constexpr std::int32_t kCodeF = 5;
inline constexpr std::int32_t kCodeT = 13;
inline constexpr std::int32_t kCodeX = 14;
inline constexpr std::int32_t kCodeCB = 18;
inline constexpr std::int32_t kCodeUPIB = 19;
// A format item's opcode is this base plus its code.
inline constexpr std::int32_t kFormatItemBase = 170;
// Cells of one frame of the walk's repeat stack: the repeats left, the
// block and cell of the group's first item, and the column and record at
// the start of the round with a flag that the round handed out a format.
inline constexpr std::int32_t kRepeatFrameCells = 6;

// COLUMN moved by BY, held within the int32 range (a malformed list may
// ask for columns no record has; the error comes later, not an overflow).
std::int32_t moved_column(std::int32_t column, std::int64_t by);

// The command's list of the ranges of variables filled so far: 3-cell
// entries (area, first cell, last cell) from FIRST; NEXT is the next free
// cell and LAST the last usable one.
struct RangeList {
  std::int32_t next = 0, first = 0, last = 0;
};

// TRRNGA: appends an entry; false after 4690 (fewer than 3 cells left).
bool append_range(Workspace w, RangeList& list, std::int32_t area, std::int32_t low, std::int32_t high);
// TRRNGC: 4695 when an entry of AREA overlaps LOW..HIGH, else TRRNGA.
bool check_and_append_range(Workspace w, RangeList& list, std::int32_t area, std::int32_t low,
                            std::int32_t high);

// TRFLST: the variable and format list at the stream's current token (a
// name), ending before the next list, a '/' or the end of the command; the
// stream is left on the token after the list's format part. RECORD and
// COLUMN follow the record switches and fields of the list. The caller tests
// the failed-command flag afterwards.
void compile_format_list(Workspace w, std::int32_t stream, bool no_table, bool no_record, std::int32_t& record,
                         std::int32_t& column, std::int32_t slot, RangeList& ranges, bool free_field);

// TRCOLS: the current token is a start column: reads "start[-end][(spec)]"
// into the compile state (FLDCOL, FMTWID, FMTTYP, FMTDEC). Returns the
// position of the first token after the field.
std::int32_t read_column_field(Workspace w, std::int32_t stream);

// TRCBPS: the current token is the ':' after START: reads a column-binary
// range. BITS gets its rows (bits), ROW its first row; the compile state gets
// the code (CB or UPIB), the width in columns and the start column. Returns
// the position of the first token after the range.
std::int32_t read_column_binary_field(Workspace w, std::int32_t stream, std::int32_t start, std::int32_t& bits,
                                      std::int32_t& row);

// TRFPAR: the current token is a list's opening '(': emits its items up to
// the RTPR of the matching ')', on which the stream is left. SLOT is the
// operand of record switches; RECORD tells whether a record has been read.
void compile_format_parentheses(Workspace w, std::int32_t stream, std::int32_t slot, std::int32_t record,
                                bool input);

// TRCNTV: the number of variables the names from the current token on
// denote (new names allowed with NEW_OK); the stream is left where it was.
// 0 after a reported error.
std::int32_t count_variables(Workspace w, std::int32_t stream, bool new_ok);

// The start of TRGETF's walk over the compiled list that ends at
// CMNTLC.GFLAST, from the item at POSITION of BLOCK: allocates the repeat
// stack (a frame for each of CMNOBV.MAXGRP group levels, at least one) and
// resets the walk state in CMNTLC. Returns the stack's size in cells, to be
// given to end_format_walk; 0, with nothing allocated, where the workspace
// has no room (the caller reports 4144).
std::int32_t start_format_walk(Workspace w, std::int32_t position, std::int32_t block);
// Gives back the repeat stack of STACK_CELLS cells that start_format_walk
// allocated.
void end_format_walk(Workspace w, std::int32_t stack_cells);

// TRGETF: FINAL false: the next variable's format into FMTTYP, FMTWID,
// FMTDEC (type 0 after an error), RECORD and COLUMN moved to its field.
// FINAL true: consumes the list's trailing items; 4386 when a format is left.
// FREE_FORMAT: the list has no formats: F of the default width less one.
void next_format(Workspace w, bool free_format, std::int32_t& record, std::int32_t& column, bool final);

// TRTBLN: one line of the variable table on output unit 3.
void write_table_line(std::string_view name, std::int32_t record, std::int32_t column, std::int32_t code,
                      std::int32_t width, std::int32_t decimals, bool no_record);

}  // namespace zevo::transform
