// The SET CODE program listing (see program_listing.h). Names and operand
// counts come from the table of operations and its CMNTOP column; every
// line is composed in an 80-column buffer and written with PRTLCC after
// LINECK has made room for it.
#include "engine/casepass/program_listing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/transform/operations.h"
#include "zevo/conversion.h"
#include "zevo/output.h"

namespace zevo::casepass {
namespace {

constexpr std::int32_t kColumns = 80;
constexpr std::int32_t kFirstOperandColumn = 35;
// Operands start in columns 35, 43, 51, 59 and 67; the next start, 75, is past this limit and
// wraps, so a line holds five. A field starting in column 74 would still end in column 80.
constexpr std::int32_t kLastOperandStart = 74;
constexpr std::int32_t kOperandStep = 8;
constexpr std::int32_t kOperandWidth = 7;
// A string constant longer than the line shows its head, "..." and its tail.
constexpr std::int32_t kConstantColumn = 24;
// A head of 40, the three dots and a tail of 13 fill columns 24 to 79, which leaves column 80 for
// the closing apostrophe.
constexpr std::int32_t kShownHead = 40;
constexpr std::int32_t kShownTail = 13;

// Indexed by section number less one. Each name must fit the 12-character field that
// list_program_section copies it into.
constexpr std::array<std::string_view, 12> kSectionNames = {
    "Pass Init", "Main", "End Case", "End File", "Case Init", "End Pass 1",
    "Non-Temp",  "",     "Parameter", "Model",   "Derivative", "Temporary"};

// One listing line under composition; columns count from 1.
class Line {
 public:
  Line() { clear(); }
  void clear() {
    text_.fill(' ');
    used_ = 0;
  }
  // Text past column 80 is dropped. An empty string at column 1 leaves used_ at 0, which is how
  // blank lines are composed.
  void put(std::int32_t column, std::string_view s) {
    for (std::size_t i = 0; i < s.size() && column + static_cast<std::int32_t>(i) <= kColumns; ++i)
      text_[static_cast<std::size_t>(column - 1) + i] = s[i];
    used_ = std::max(used_, std::min(kColumns, column + static_cast<std::int32_t>(s.size()) - 1));
  }
  // VALUE right-justified in columns FIRST .. LAST.
  void right(std::int32_t value, std::int32_t first, std::int32_t last) {
    std::int32_t size = kColumns, width = last - first + 1;
    std::uint8_t overflow = 0;
    ENCDIC(&value, text_.data(), &size, &first, &width, &overflow);
    used_ = std::max(used_, last);
  }
  // VALUE in minimal width at COLUMN; returns the column after it.
  std::int32_t minimal(std::int32_t value, std::int32_t column) {
    std::int32_t size = kColumns, len = 0;
    ENCODL(&value, text_.data(), &size, &column, &len);
    used_ = std::max(used_, column + len - 1);
    return column + len;
  }
  char* data() { return text_.data(); }
  // Needed after an encoder has written through data(), which leaves used_ unchanged; write passes
  // used_ to PRTLCC as the length of the line.
  void mark_used(std::int32_t last) { used_ = std::max(used_, last); }
  void write(std::int32_t cc, std::int32_t room = 1) {
    LINECK(&room);
    PRTLCC(&CMNGLB.LSTHDL, &cc, text_.data(), kColumns, &used_);
  }

 private:
  std::array<char, kColumns> text_;
  std::int32_t used_ = 0;
};

// Passes -1 instead of a line count because the callers have already asked LINECK for room for
// their whole block.
void write_text(std::string_view text, std::int32_t cc) {
  Line line;
  line.put(1, text);
  const std::int32_t none = -1;
  line.write(cc, none);
}

// "Program Number: s  Starts: p  Length: n  Name: " and the NAME.
void write_heading(std::int32_t section, std::int32_t start, std::int32_t length, std::string_view name,
                   std::int32_t room) {
  // ROOM covers the heading and the lines that follow it, counted by carriage control: 3 for this
  // line, then 2, 1 and 1 for the column heads and the blank line make the 7 that most callers
  // pass.
  LINECK(&room);
  Line line;
  line.put(1, "Program Number:");
  // minimal returns the column after the number, and adding 2 leaves two blanks: section 2 in
  // column 17 puts "Starts: " in column 20, section 13 in column 21.
  std::int32_t at = line.minimal(section, 17) + 2;
  line.put(at, "Starts: ");
  at = line.minimal(start, at + 8) + 2;
  line.put(at, "Length: ");
  at = line.minimal(length, at + 8) + 2;
  line.put(at, "Name: ");
  line.put(at + 6, name);
  line.write(3, -1);
}

void write_end_of_program() {
  // Two lines at carriage control 2 take four lines.
  const std::int32_t room = 4;
  LINECK(&room);
  write_text("End of Program", 2);
  write_text("", 2);
}

}  // namespace

// Walks the section from opcode to opcode. The operand count of each operation decides both how
// many cells are shown and how far to step, so a wrong step would read an operand as the next
// opcode.
void list_program_section(const std::int32_t* cells, std::int32_t start, std::int32_t length,
                          std::int32_t section) {
  const std::string_view name = section >= 1 && section <= 12 ? kSectionNames[static_cast<std::size_t>(section - 1)] : "";
  std::array<char, 12> padded;
  padded.fill(' ');
  std::copy(name.begin(), name.end(), padded.begin());
  write_heading(section, start, length, {padded.data(), padded.size()}, 7);
  write_text("    Abs     Rel         Op   Op", 2);
  write_text("    Loc     Loc  Len  Code  Name  Operands", 1);
  write_text("", 1);

  // Last position of the section, inclusive; 64 bits keep the sum from overflowing.
  const std::int64_t last = static_cast<std::int64_t>(start) + length - 1;
  auto cell = [&](std::int64_t pos) { return cells[pos - 1]; };
  std::int64_t pos = start;
  std::int32_t relative = 1;
  while (pos <= last) {
    const std::int32_t opcode = cell(pos);
    // The range test guards the table index. A code outside it gets the invalid count, which
    // matches none of the cases below, so the opcode is listed without operands and the walk moves
    // on one cell.
    const std::int32_t count =
        opcode >= 1 && opcode <= blocks::kOperationCodes ? CMNTOP.COUNT[opcode - 1] : transform::kInvalidCount;
    std::int64_t shown = 0, step = 1;
    if (count >= 0) {
      shown = count;
      step = count + 1;
    } else if (count == -1) {
      shown = 1;
      // Only the first operand is shown, but it is normally the length of the whole operation.
      // LEAV takes two cells regardless: 56, 5 at position 9 is followed by the operation at 11.
      // The test against last keeps the read inside the section.
      step = opcode == transform::code(transform::Op::LEAV) ? 2 : (pos < last ? cell(pos + 1) : 1);
    } else if (count == -2) {
      // Operand 1 counts all cells, opcode included: 135, 4, 1, -2 shows three operands and steps
      // four.
      step = pos < last ? cell(pos + 1) : 1;
      shown = step - 1;
    }
    // A damaged length shows what the section holds and steps one cell.
    shown = std::clamp<std::int64_t>(shown, 0, last - pos);
    // A step of 0 would repeat the same cell for ever, and a negative one would go back.
    if (step < 1) step = 1;

    Line line;
    line.right(static_cast<std::int32_t>(pos), 1, 7);
    line.right(relative, 9, 15);
    line.right(count, 17, 20);
    line.right(opcode, 22, 26);
    std::array<char, 4> op_name;
    op_name.fill(' ');
    const std::string_view op = transform::operation(opcode).name;
    std::copy(op.begin(), op.end(), op_name.begin());
    line.put(29, {op_name.data(), op_name.size()});
    std::int32_t at = kFirstOperandColumn;
    for (std::int64_t k = 1; k <= shown; ++k) {
      // Tested before an operand is placed, so exactly five operands leave no empty continuation
      // line.
      if (at > kLastOperandStart) {
        line.write(1);
        line.clear();
        at = kFirstOperandColumn;
      }
      line.right(cell(pos + k), at, at + kOperandWidth - 1);
      at += kOperandStep;
    }
    line.write(1);
    pos += step;
    relative += static_cast<std::int32_t>(step);
  }
  write_end_of_program();
}

// The section number selects the pool. CELLS is read only for string constants and VALUES only for
// numeric ones, so the other pointer may be null.
void list_constant_pool(const std::int32_t* cells, const double* values, std::int32_t start,
                        std::int32_t length, std::int32_t section) {
  if (section == blocks::kStringConstantSection) {
    write_heading(section, start, length, "String Const", 7);
    write_text("    Abs     Rel", 2);
    write_text("    Loc     Loc  Len  Constant", 1);
    write_text("", 1);
    const std::int64_t last = static_cast<std::int64_t>(start) + length - 1;
    for (std::int32_t r = 1; r <= length;) {
      const std::int64_t t = static_cast<std::int64_t>(start) + r - 1;
      const std::int32_t chars = cells[t - 1];
      // Only the text the pool holds is read, whatever the count says.
      const std::int32_t held = static_cast<std::int32_t>(std::clamp<std::int64_t>((last - t) * 4, 0, chars));
      // Position t counts from 1, so t * 4 bytes lands on the cell after the length.
      const char* text = reinterpret_cast<const char*>(cells) + t * 4;
      Line line;
      line.right(static_cast<std::int32_t>(t), 1, 7);
      line.right(r, 8, 15);
      line.right(chars, 16, 20);
      line.put(23, "'");
      std::int32_t at = kConstantColumn;
      // 56 characters still fit, with the apostrophe in column 80. At 57 the line shows the first
      // 40 and the last 13, from offset 44, so head and tail cannot overlap.
      if (kConstantColumn + held > kColumns) {
        line.put(at, {text, static_cast<std::size_t>(kShownHead)});
        line.put(at + kShownHead, "...");
        line.put(at + kShownHead + 3, {text + held - kShownTail, static_cast<std::size_t>(kShownTail)});
        at += kShownHead + 3 + kShownTail;
      } else {
        line.put(at, {text, static_cast<std::size_t>(held)});
        at += held;
      }
      line.put(at, "'");
      line.write(1);
      // One cell for the length plus the text rounded up to whole cells: 1 character takes 2
      // cells, 56 take 15.
      r += (std::max(chars, 0) + 3) / 4 + 1;
    }
  } else if (section == blocks::kNumericConstantSection) {
    write_heading(section, start, length, "Numeric Const", 7);
    write_text("    Abs     Rel", 2);
    write_text("    Loc     Loc       Constant", 1);
    write_text("", 1);
    for (std::int32_t r = 1; r <= length; ++r) {
      // Positions here count 8-byte values, not 4-byte cells.
      const std::int32_t t = start + r - 1;
      // The pool lies in the workspace's 32-bit cells: read, not punned.
      double value;
      std::memcpy(&value, reinterpret_cast<const std::byte*>(values) + (static_cast<std::int64_t>(t) - 1) * 8, 8);
      Line line;
      line.right(t, 1, 7);
      line.right(r, 8, 15);
      // Zero is tested for separately so that it prints as .00. Of the other values below 1 in
      // magnitude, 0.5 prints as .5000, while 0.001 is under the threshold and takes E notation.
      if (std::fabs(value) >= 1.0 || value == 0.0) {
        std::int32_t type = static_cast<std::int32_t>(blocks::FormatCode::COMMA), width = 14, decimals = 2,
                     ierr = 0;
        // Offset 16 is column 17, so both forms fill columns 17 to 30.
        OBOCV(&value, &type, &width, &decimals, line.data() + 16, 14, &ierr);
      } else {
        const std::int32_t size = kColumns, column = 17, width = 14, decimals = 4;
        const double threshold = 0.01;
        ENCDCC(&value, line.data(), &size, &column, &width, &decimals, &threshold);
      }
      line.mark_used(30);
      line.write(1);
    }
  } else {
    // No pool is read here, and the room is 3 for the heading plus 1 for the blank line.
    write_heading(section, start, length, "Unknown", 4);
    write_text("", 1);
  }
  write_end_of_program();
}

}  // namespace zevo::casepass
