// The raw-text readers (SSUPTC, SSUPTN, SSLABL, SSLINE, SSRLIN, SSREAD,
// SSREDN, SSCON2). They read the live command below the tokenizer, through
// its character reader, or whole lines through the command source, and
// leave the command source where the tokenizer can go on.
#include "engine/command/raw_text.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/command_source.h"
#include "engine/command/source_lines.h"
#include "engine/command/source_stack.h"
#include "engine/command/tokenizer.h"
#include "engine/kernel/error_report.h"
#include "zevo/files.h"
#include "zevo/session.h"

namespace zevo::command {
namespace {

constexpr std::int32_t kLineWidth = 80;
constexpr std::int32_t kSequenceColumn = 73;

bool is_stop(std::string_view stops) {
  return stops.find(static_cast<char>(CMNSTK.CHAR)) != std::string_view::npos;
}

bool at_blank_or_line_end() {
  return CMNSTK.CHCLS == kBlankClass || CMNSTK.CHCLS == kLineEndClass;
}

void drop_trailing_blanks() {
  while (CMNSYM.LENGTH > 0 && CMASYM.TEXT[CMNSYM.LENGTH - 1] == ' ') --CMNSYM.LENGTH;
}

// The token as a raw-text token holding TEXT (at most 255 characters).
void set_raw_token(std::string_view text) {
  CMNSYM.VALUE = 0;
  CMNSYM.TYPE = 0;
  CMNSYM.CODE = 0;
  CMNSYM.NSEP = 0;
  blocks::blank(CMASYM.TEXT);
  const std::size_t n = std::min<std::size_t>(text.size(), blocks::kTokenTextLength);
  std::copy_n(text.begin(), n, CMASYM.TEXT);
  CMNSYM.LENGTH = static_cast<std::int32_t>(n);
  std::copy_n(CMNSTA.TAG, sizeof CMNSTA.TAG, CMASYM.TAG);
}

bool ends_with_terminator(std::int32_t length) {
  return length > 0 && CMASYS.LINE[length - 1] == static_cast<char>(CMNSTK.TERMCH);
}

}  // namespace

void read_raw_token(std::string_view stops, bool drop_trailing) {
  CMNSTK.ROOM.set(true);
  // A token pushed back is taken as it stands: its characters are read.
  if (CMNSYM.AGAIN) {
    CMNSYM.AGAIN.set(false);
    return;
  }
  CMNSYM.VALUE = 0;
  CMNSYM.TYPE = 0;
  CMNSYM.CODE = 0;
  CMNSYM.NSEP = 0;
  do {
    read_character_skipping_comments();
  } while (at_blank_or_line_end());
  CMNSYM.LINE = CMNSTK.CHLINE;
  CMNSYM.COLUMN = CMNSTK.CHCOL;
  std::copy_n(CMNSTA.TAG, sizeof CMNSTA.TAG, CMASYM.TAG);
  blocks::blank(CMASYM.TEXT);
  CMNSYM.LENGTH = 0;
  if (CMNSTK.CHCLS == kEndClass) {
    // As the tokenizer's end token: the next read goes into the next command.
    CMNSYM.TYPE = blocks::kEndOfCommand;
    CMNSYM.LENGTH = 1;
    CMNSYM.LINE = CMNSYS.LINENO - 1;
    CMNSYM.COLUMN = CMNSTK.SRCWID;
    CMNSTK.CHCLS = kBlankClass;
    return;
  }
  while (CMNSTK.CHCLS != kLineEndClass && CMNSTK.CHCLS != kEndClass && !is_stop(stops)) {
    if (append_token_character() != 0) kernel::report_error(205, 3, 2);
    read_character();
  }
  // The stop character (or the line end) is read again by the next read.
  keep_character();
  if (drop_trailing) drop_trailing_blanks();
}

std::int32_t read_label(std::string_view stops) {
  const bool keep_case = static_cast<bool>(CMNSTK.KEEPCS);
  CMNSTK.KEEPCS.set(true);
  std::int32_t length = 0;
  if (CMNSYM.AGAIN) {
    read_raw_token(stops, false);
    length = CMNSYM.LENGTH;
  } else {
    do {
      read_character_skipping_comments();
    } while (at_blank_or_line_end() || CMNSTK.CHCLS == kCommaClass);
    keep_character();
    if (CMNSTK.CHCLS == kApostropheClass || CMNSTK.CHCLS == kQuoteClass) {
      next_token(true);
      length = CMNSYM.LENGTH;
    } else {
      read_raw_token(stops, false);
      length = CMNSYM.TYPE == blocks::kEndOfCommand ? 0 : CMNSYM.LENGTH;
      while (length > 0 && CMASYM.TEXT[length - 1] == ' ') --length;
    }
  }
  CMNSTK.KEEPCS.set(keep_case);
  return length;
}

void read_whole_line() {
  next_command_line();
  if (CMNSYS.CMDRDY) return;
  std::int32_t length = CMNSTK.LINLEN;
  if (ends_with_terminator(length)) {
    // The line does not start a command here (that was tested above).
    if (CMNSTK.INTACT) CMNSTK.ENDLIN.set(true);
    if (!CMNSTK.KEEPTM) --length;
  }
  set_raw_token(length > 0 ? std::string_view(CMASYS.LINE, static_cast<std::size_t>(length)) : " ");
  CMNSYM.LINE = CMNSYS.LINENO;
  CMNSYM.COLUMN = 1;
  // The tokenizer goes on with the next line.
  CMNSTK.NEXTCL = CMNSTK.LINLEN;
  CMNSTK.KEEPCH.set(false);
}

std::int32_t read_rest_of_line() {
  const std::int32_t first = CMNSTK.KEEPCH ? CMNSTK.NEXTCL : CMNSTK.NEXTCL + 1;
  std::int32_t last = CMNSTK.LINLEN;
  if (ends_with_terminator(last)) {
    if (CMNSTK.INTACT) CMNSTK.ENDLIN.set(true);
    --last;
    while (last >= first && CMASYS.LINE[last - 1] == ' ') --last;
  }
  const std::int32_t length = std::max<std::int32_t>(last - first + 1, 0);
  set_raw_token(length > 0 ? std::string_view(CMASYS.LINE + first - 1, static_cast<std::size_t>(length))
                           : std::string_view());
  CMNSYM.LINE = CMNSYS.LINENO;
  CMNSYM.COLUMN = first;
  return CMNSYM.LENGTH;
}

void copy_user_text(std::int32_t file) {
  FRWIND(&file);
  bool eof = false;
  bool interrupted = false;
  for (;;) {
    if (CMNSTK.ECHOCM) echo_command_line();
    blocks::blank(CMASYS.LINE);
    read_command_line(kProcedureText, std::span<char>(CMASYS.LINE, kLineWidth), eof);
    std::int32_t flag = 0;
    ATNCHK(&flag);
    interrupted = flag != 0;
    if (eof || interrupted) break;
    CMNSTK.ECHOCM.set(true);
    blocks::blank(CMASYS.CMDWRD);
    std::copy_n(CMASYS.LINE, blocks::kCommandWordLength, CMASYS.CMDWRD);
    for (std::size_t i = 0; i < 8; ++i)
      CMASYS.CMDWRD[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(CMASYS.CMDWRD[i])));
    const std::string_view word(CMASYS.CMDWRD, 8);
    if (word == "END USER") break;
    // An underscore FINISH from the front end cannot wait for END USER.
    std::size_t end = word.size();
    for (std::size_t i = 0; i < word.size() && end == word.size(); ++i)
      if (word[i] == ' ' || word[i] == static_cast<char>(CMNSTK.TERMCH)) end = i;
    if (end >= 3 && end < word.size() && std::string_view("_FINISH").starts_with(word.substr(0, end))) {
      kernel::report_error(13676, 1, 3);
      kernel::finish_job();
    }
    if (CMNSTK.SEQNUM) {
      std::copy_n(CMASYS.LINE + kSequenceColumn - 1, 8, CMNSTA.TAG);
      std::fill_n(CMASYS.LINE + kSequenceColumn - 1, 8, ' ');
    } else {
      blocks::blank(CMNSTA.TAG);
    }
    std::int32_t width = kLineWidth;
    FCPMV(&file, CMASYS.LINE, &width);
  }
  if (eof || interrupted) {
    kernel::report_error(13603, 1, 3);
    if (eof) {
      blocks::blank(CMASYS.LINE);
      std::copy_n("END USER", 8, CMASYS.LINE);
      CMNSTK.LINLEN = 8;
      CMNMCS.ENDINP.set(true);
    }
  }
  blocks::blank(CMASYS.CMDWRD);
  CMNSTK.NEXTCL = 8;
  FRWIND(&file);
  if (CMNSTK.INTACT) {
    std::int32_t length = 0;
    for (std::int32_t n = kLineWidth; n > 0 && length == 0; --n)
      if (CMASYS.LINE[n - 1] != ' ') length = n;
    if (!ends_with_terminator(length)) {
      const std::int32_t at = std::min(length + 1, kLineWidth);
      CMASYS.LINE[at - 1] = static_cast<char>(CMNSTK.TERMCH);
      CMNSTK.LINLEN = at;
    }
  }
  CMNSYS.CMDRDY.set(false);
  skip_command();
}

}  // namespace zevo::command
