// TREROR, the one reporter of the transformation compilers, and TRENTF, the
// record that takes the report of an editor-issued command (_LOGICAL, _IF,
// _COMPUTE) to the front end instead of the listing.
#include "engine/transform/compile_errors.h"

#include <algorithm>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/message_payloads.h"
#include "zevo/frontend_link.h"

namespace zevo::transform {
namespace {

constexpr std::size_t kMessageLineWidth = 75;
constexpr std::size_t kTokenTextShown = 20;

}  // namespace

std::string compile_message_text(std::int32_t number, std::int32_t level,
                                 kernel::MessageArguments arguments) {
  std::string text = level == 1 ? ">Note # " : level == 2 ? ">Warning # " : ">Error # ";
  text += std::to_string(number);
  if (!CMNGLB.INTACT) text += " on line " + std::to_string(CMNSYM.LINE);
  if (CMNSYM.COLUMN != 0) text += " in column " + std::to_string(CMNSYM.COLUMN);
  text += ".  Text: ";
  if (CMNSYM.TYPE == blocks::kEndOfCommand)
    text += "(End of Command)";
  else
    text.append(CMASYM.TEXT, kTokenTextShown);
  text += '\n';
  const kernel::MessageLines message = kernel::read_message_lines(number, kMessageLineWidth, arguments);
  if (!message.defined || message.damaged) {
    // The record counts one byte past the text; here it is a line feed.
    return text + ">The message is undefined.\n";
  }
  for (const std::string& line : message.lines)
    if (!line.empty()) text += ">" + line + "\n";
  return text + '\0';
}

void send_compile_message(std::int32_t number, std::int32_t level, kernel::MessageArguments arguments) {
  const std::string text = number == 0 ? std::string() : compile_message_text(number, level, arguments);
  kernel::send_message(IPCT_TRERROR, kernel::transformation_error(text));
}

void report_compile_error(std::int32_t number, std::int32_t kind, std::int32_t level,
                          kernel::MessageArguments arguments) {
  const bool editor = CMNTPM.EDITOR != 0;
  if (number <= 0 && !editor) {
    number = kInternalInconsistency;
    kind = 1;
    level = 5;
  }
  if (level == -4) level = 3;
  if (level == 3 && !CMNGLB.EDMODE) level = 4;
  if (level >= 3) CMNTPM.CMDERR = std::max<std::uint8_t>(CMNTPM.CMDERR, 1);
  if (editor) {
    send_compile_message(number, level, arguments);
    // Later patches and the writing of the program do nothing.
    CMNGLB.NOPASS.set(true);
  } else {
    kernel::report_error(number, kind, level, arguments);
  }
}

}  // namespace zevo::transform
