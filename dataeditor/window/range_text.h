// The text of a cell range that a data request asks for: the item names a
// range of variables and cases ("[FIRST LAST FROMCASE TOCASE]", or no
// brackets for the whole file); the answer is a global-memory block of the
// cells' display texts, tab between cells, CR LF between cases, NUL at the
// end, with a first line of names when the range starts at case 0.
#pragma once

#include <cstdint>
#include <functional>

#include "dataeditor/editor_instance.h"
#include "platform/toolkit/toolkit.h"

namespace zevo::grid {

// Results of the parser and of the builder.
inline constexpr int kRangeOk = 0, kRangeNoVariable = 3, kRangeBadCase = 4, kRangeBadItem = 5;
inline constexpr int kRangeTextFailed = 1, kRangeTextTooLong = 2;

struct CellRange {
  char first_name[12] = {};
  char last_name[12] = {};
  std::int32_t first_case = 0;  // 0: the line of names first
  std::int32_t last_case = 0;
  std::int32_t first_variable = 0;
  std::int32_t last_variable = 0;
};

// What the parser asks of the file: its counts and its variables by name
// (0: no such variable).
struct RangeFile {
  std::int32_t case_count = 0;
  std::int32_t variable_count = 0;
  std::function<std::int32_t(const char*)> find_variable;
};

// Fills RANGE from ITEM (null: the whole file); one of the results above.
int parse_cell_range(const char* item, const RangeFile& file, CellRange& range);

// What the builder asks of the file: a variable's display width, a name, a
// cell's display text; each false when it cannot be had.
struct RangeCells {
  std::function<bool(std::int32_t variable, std::int32_t& width)> display_width;
  std::function<bool(std::int32_t variable, const char*& text)> name;
  std::function<bool(std::int32_t variable, std::int32_t row, const char*& text)> cell_text;
};

// The block of rows FIRST_CASE..LAST_CASE (0 the names) and variables
// FIRST_VARIABLE..LAST_VARIABLE, sized from the display widths; *BLOCK is
// the unlocked handle on success. One of the results above.
int build_range_text(std::int32_t first_case, std::int32_t first_variable, std::int32_t last_case,
                     std::int32_t last_variable, const RangeCells& cells, TK_GHANDLE* block);

// The editor's answer to ITEM from its data matrix: the block's handle, or
// 0 for a bad item or a block that cannot be made.
TK_GHANDLE range_text(const char* item);

// A data request (engine event INTRADDEREQUEST). Its data on this system:
// bytes 4-7 the 32-bit offset within the data of the item's NUL-terminated
// text (0: no item, the whole file); bytes 8-9 the 16-bit format, which
// must be 1; bytes 10-11 the 16-bit answered flag the editor writes; bytes
// 16-23 the address of the answer procedure (DataRequestAnswer, 0 none).
using DataRequestAnswer = void (*)(std::int16_t format, TK_GHANDLE block);
inline constexpr std::int32_t kDataRequestSize = 24;
void answer_data_request(IntraEvent& event);

}  // namespace zevo::grid
