// MCDLST: the macro definition listing, in fixed columns of an 80-character
// line; see definition_listing.h.
#include "engine/macro/definition_listing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/macro/macro_code.h"
#include "zevo/output.h"

namespace zevo::macro {
namespace {

// Prints one macro definition as a title and three tables: parameters and locals, string
// constants, and macro code. list_definition drives the order, and each part calls room with a
// line count before it writes. Rows are blank strings of fixed width, filled by one-based column
// and sent to the handle in CMNGLB.LSTHDL. For constants and code, used_cells first joins a chain
// of blocks into one array, so the addresses printed count from 1 across block borders.
void line(std::string_view text, std::int32_t carriage) {
  const auto length = static_cast<std::int32_t>(text.size());
  PRTLNC(&CMNGLB.LSTHDL, &carriage, text.data(), length, &length);
}

void room(std::int32_t n) { LINECK(&n); }

// VALUE right-justified in columns POS .. POS + WIDTH - 1 of TEXT.
void put_number(std::string& text, std::int32_t pos, std::int32_t width, std::int32_t value) {
  const auto size = static_cast<std::int32_t>(text.size());
  std::uint8_t overflow = 0;
  ENCDIC(&value, text.data(), &size, &pos, &width, &overflow);
}

// POS is one-based and the characters are overwritten in place, so TEXT must already reach that
// column; a piece running past the end lengthens the string.
void put_text(std::string& text, std::int32_t pos, std::string_view what) {
  text.replace(static_cast<std::size_t>(pos - 1), what.size(), what);
}

// The used cells of the blocks of the chain at HEAD, one after the other.
std::vector<std::int32_t> used_cells(Workspace w, std::int32_t head) {
  std::vector<std::int32_t> cells;
  for (std::int32_t b = head; b != 0; b = w.cell(b + kLinkCell - 1)) {
    // The fill count includes the four cells at the head of the block: a fill of 10 gives six
    // cells, b + 4 to b + 9.
    const std::int32_t used = w.cell(b + kFillCell - 1) - 4;
    for (std::int32_t i = 0; i < used; ++i) cells.push_back(w.cell(b + 4 + i));
  }
  return cells;
}

void list_parameters(Workspace w, std::int32_t d) {
  room(5);
  line("PARAMETERS AND LOCAL VARIABLES", 3);
  std::string heading(74, ' ');
  put_text(heading, 1, "NAME      TYPE        #  DEFAULT  EXPAND  DELIM");
  put_text(heading, 53, "TOKENS  DELIM1  DELIM2");
  line(heading, 2);
  constexpr std::string_view kClasses[] = {"POSITN'L", "KEYWORD ", "LOCAL   "};
  constexpr std::string_view kDelimiting[] = {"TOKENS", "CHAREND", "ENCLOSE", "CMDEND"};
  for (std::int32_t e = w.cell(d + definition::kParameters - 1); e != 0; e = w.cell(e + kLinkCell - 1)) {
    auto at = [&](std::int32_t c) { return w.cell(e + c - 1); };
    std::string text(74, ' ');
    put_text(text, 1, record_name(w, e, parameter::kName));
    // A class outside 1 to 3 leaves its column blank; the test also keeps the table index in
    // range.
    if (const std::int32_t c = at(parameter::kClass); c >= 1 && c <= 3) put_text(text, 11, kClasses[c - 1]);
    put_number(text, 19, 5, at(parameter::kNumber));
    put_number(text, 26, 7, at(parameter::kDefault));
    put_number(text, 35, 6, at(parameter::kExpand));
    if (const std::int32_t k = at(parameter::kDelimiting); k >= 1 && k <= 4) put_text(text, 43, kDelimiting[k - 1]);
    if (at(parameter::kTokens) != 0) put_number(text, 53, 6, at(parameter::kTokens));
    // Index 65 is column 66, below the last letter of DELIM1, and index 73 is column 74, below the
    // last letter of DELIM2.
    if (const std::int32_t open = at(parameter::kOpening); open != 0) text[65] = static_cast<char>(open);
    if (const std::int32_t close = at(parameter::kClosing); close != 0) text[73] = static_cast<char>(close);
    room(1);
    line(text, 1);
  }
}

void list_constants(Workspace w, std::int32_t d) {
  room(5);
  line("STRING CONSTANTS", 3);
  line("ADDRESS  LENGTH  CONTENTS", 2);
  const std::vector<std::int32_t> pool = used_cells(w, w.cell(d + definition::kPool - 1));
  const auto size = static_cast<std::int32_t>(pool.size());
  for (std::int32_t offset = 1; offset <= size;) {
    // A negative length counts as 0, so the loop still moves on by one cell.
    const std::int32_t length = std::max(pool[static_cast<std::size_t>(offset - 1)], 0);
    std::string contents;
    for (std::int32_t i = 0; i < length; ++i) {
      const std::int32_t c = offset + 1 + i / 4;
      const std::int32_t word = c <= size ? pool[static_cast<std::size_t>(c - 1)] : 0x20202020;
      // Characters are packed four to a cell with the first in the low byte; cells beyond the pool
      // read as blanks.
      contents += static_cast<char>(static_cast<std::uint32_t>(word) >> (8 * (i % 4)));
    }
    std::string text(77, ' ');
    put_number(text, 1, 7, offset);
    put_number(text, 10, 6, length);
    // Sixty characters fill columns 18 to 77. A longer constant shows its first 40, four
    // characters of ellipsis and its last 16, again 60 in all.
    if (length <= 60) {
      text.replace(17, contents.size(), contents);
      text.resize(std::max<std::size_t>(17 + contents.size(), 17));
    } else {
      put_text(text, 18, std::string_view(contents).substr(0, 40));
      put_text(text, 58, "... ");
      put_text(text, 62, std::string_view(contents).substr(contents.size() - 16));
    }
    room(1);
    line(text, 1);
    // One length cell plus the text rounded up to whole cells: length 5 takes 1 + 2 = 3 cells.
    offset += (length + 3) / 4 + 1;
  }
}

void list_code(Workspace w, std::int32_t d) {
  room(5);
  line("PROGRAM TEXT", 3);
  line("ADDRESS    OPCODE   LENGTH  OPERANDS", 2);
  const std::vector<std::int32_t> code = used_cells(w, w.cell(d + definition::kCode - 1));
  const auto size = static_cast<std::int32_t>(code.size());
  for (std::int32_t address = 1; address <= size;) {
    const std::int32_t opcode = code[static_cast<std::size_t>(address - 1)];
    // The length counts the opcode and length cells too, so operands number length - 2; an opcode
    // in the very last cell is taken as having none.
    const std::int32_t length = address < size ? code[static_cast<std::size_t>(address)] : 2;
    const std::int32_t operands = std::max(length - 2, 0);
    std::string text(static_cast<std::size_t>(28 + 5 * operands), ' ');
    put_number(text, 1, 7, address);
    put_number(text, 10, 3, opcode);
    put_text(text, 14, opcode_name(opcode));
    put_number(text, 21, 6, length);
    for (std::int32_t i = 0; i < operands; ++i) {
      const std::int32_t c = address + 2 + i;
      put_number(text, 29 + 5 * i, 4, c <= size ? code[static_cast<std::size_t>(c - 1)] : 0);
    }
    // Cuts the row after the last operand: two operands occupy columns 29 to 32 and 34 to 37, and
    // 27 + 5 * 2 = 37.
    text.resize(static_cast<std::size_t>(27 + 5 * operands));
    room(1);
    line(text, 1);
    if (length <= 0) break;  // no further instruction can be found
    address += length;
  }
}

}  // namespace

void list_definition(Workspace w, std::int32_t d) {
  room(3);
  line("MACRO '" + record_name(w, d, definition::kName) + "'", 3);
  list_parameters(w, d);
  list_constants(w, d);
  list_code(w, d);
  room(2);
  line("", 2);
}

}  // namespace zevo::macro
