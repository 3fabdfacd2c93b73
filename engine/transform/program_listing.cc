// The listing of one program section while it is being compiled: each op by
// its name from the table of operations, with its operands. The compiler
// tests compare emitted code through it.
#include <cstdio>
#include <string>

#include "engine/blocks/transform_blocks.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/section_state.h"

namespace zevo::transform {
namespace {

// Appends " N" (written piece by piece: the compiler warns of a false
// overlap in the concatenated form).
void append_operand(std::string& out, std::int32_t value) {
  out += ' ';
  out += std::to_string(value);
}

std::string number_text(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

void list_numeric_constants(Workspace w, std::string& out) {
  const std::int32_t count = numeric_constant_count();
  std::int32_t number = 0;
  for (std::int32_t block = section(blocks::kNumericConstantSection).first_block(); block != 0;
       block = static_cast<std::int32_t>(w.real(block))) {
    const auto used = static_cast<std::int32_t>(w.real(block + 1));
    for (std::int32_t k = 0; k < used && number < count; ++k)
      out += std::to_string(++number) + " " + number_text(w.real(block + kBlockHeaderCells + k)) + "\n";
  }
}

// Ops of a code section, or the string constants of section 13.
void list_cells(Workspace w, std::int32_t number, std::string& out) {
  std::int32_t label = 1;
  for (std::int32_t block = section(number).first_block(); block != 0; block = w.cell(block)) {
    const std::int32_t first = block + kBlockHeaderCells;
    const std::int32_t end =
        block == section(number).current_block() ? section(number).next_position() : first + w.cell(block + 1);
    for (std::int32_t pos = first; pos < end;) {
      std::int32_t length;
      if (number == blocks::kStringConstantSection) {
        const std::int32_t chars = w.cell(pos);
        std::string text;
        for (std::int32_t j = 1; j <= chars; ++j) text += w.byte(static_cast<std::int64_t>(pos) * 4 + j);
        out += std::to_string(label) + " '" + text + "'\n";
        length = (chars + 3) / 4 + 1;
      } else {
        const Operation& op = operation(w.cell(pos));
        out += op.name;
        if (!op.valid()) {
          // Its length is unknown: the rest of the section cannot be walked.
          append_operand(out, w.cell(pos));
          out += '\n';
          return;
        }
        length = op.count >= 0 ? op.count + 1 : op.count == -1 ? 2 : w.cell(pos + 1);
        if (length < 2 && op.count < 0) length = 2;
        for (std::int32_t k = 1; k < length && pos + k < end; ++k) append_operand(out, w.cell(pos + k));
        out += "\n";
      }
      pos += length;
      label += length;
    }
  }
}

}  // namespace

std::string list_section(Workspace w, std::int32_t number) {
  std::string out;
  if (!section(number).valid()) return out;
  if (number == blocks::kNumericConstantSection)
    list_numeric_constants(w, out);
  else
    list_cells(w, number, out);
  return out;
}

}  // namespace zevo::transform
