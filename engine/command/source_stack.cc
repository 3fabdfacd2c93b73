// SSREDC and the parts of the source stack it needs while no macro is
// defined: the line builder (SSMLIN) and the next-entry readers (MCPLIN,
// MCPOPL) for a source without pending entries.
#include "engine/command/source_stack.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/source_lines.h"
#include "engine/kernel/error_report.h"

namespace zevo::command {
namespace {

constexpr std::int32_t kLineWidth = 80;

// SEAM: the macro facility is not built, so its definition chain is empty.
// With no macro defined every line passes whole; the macro-aware line
// builder replaces this when macros land.
bool macros_defined() { return false; }

std::int32_t significant_length(const char* text, std::int32_t width) {
  for (std::int32_t n = width; n > 0; --n)
    if (text[n - 1] != ' ') return n;
  return 0;
}

// MCPOPL without pending entries: a fresh line from the line reader into the
// macro state's line buffer.
void take_next_entry(bool& eof) {
  std::fill_n(CMAMCS.LINE, kLineWidth, ' ');
  read_source_line(CMNMCS.RDMODE, std::span<char>(CMAMCS.LINE, kLineWidth), eof);
  if (eof) {
    CMNMCS.LSTAT = -1;
    CMNMCS.LLEN = 0;
    std::fill_n(CMAMCS.LINE, kLineWidth, ' ');
    return;
  }
  CMNMCS.LSTAT = 1;
  CMNMCS.LLEN = significant_length(CMAMCS.LINE, CMNSTK.SEQNUM ? 72 : kLineWidth);
}

// MCPLIN: the next entry as one whole line; "END DATA" ends in-line data.
void take_whole_line(bool& eof) {
  take_next_entry(eof);
  if (eof || !CMNMCS.INDATA) return;
  constexpr std::string_view kEndData = "END DATA";
  bool ends = true;
  for (std::size_t i = 0; i < kEndData.size(); ++i)
    ends = ends && std::toupper(static_cast<unsigned char>(CMAMCS.LINE[i])) == kEndData[i];
  if (ends) CMNMCS.INDATA.set(false);
}

// SSMLIN on the no-macro path: the output line is the next entry's 80
// columns.
void build_line(std::int32_t mode, bool& eof) {
  CMNMCS.RDMODE = mode;
  if (!CMNSTK.MEXPND || !macros_defined()) CMNMCS.NOEXPN.set(true);
  take_whole_line(eof);
  CMNMCS.STLINE.set(false);
}

}  // namespace

void read_command_line(std::int32_t mode, std::span<char> line, bool& eof) {
  if (line.size() > static_cast<std::size_t>(kLineWidth)) {
    kernel::report_error(213, 1, 5);
    eof = true;
    return;
  }
  if (CMNSTK.LINAGN) {
    CMNSTK.LINAGN.set(false);
    eof = static_cast<bool>(CMNSYS.INEOF);
  } else {
    build_line(mode, eof);
    CMNSYS.INEOF.set(eof);
  }
  std::copy_n(CMAMCS.LINE, line.size(), line.begin());
}

}  // namespace zevo::command
