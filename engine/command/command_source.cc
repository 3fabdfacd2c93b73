// Command boundaries (SSCONC, SSKIPC, SSIN1, SSBSP) and the start values of
// the command subsystem's blocks (SSINIT). Outside interactive mode a command
// begins at a line whose column 1 is not blank; in interactive mode it ends
// after a line ending with the terminator, at an empty line, or with its
// source.
#include "engine/command/command_source.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string_view>

#include "engine/command/macro_hooks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/source_lines.h"
#include "engine/command/source_stack.h"
#include "engine/command/pending_input.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"

namespace zevo::command {
namespace {

using blocks::blank;

constexpr std::int32_t kLineWidth = 80;
constexpr std::int32_t kSequenceColumn = 73;

std::int32_t class_of(char ch) { return CMNCHT.CLASS[static_cast<unsigned char>(ch)]; }

bool is_word_class(std::int32_t cls) {
  return cls == 2 || cls == 3 || cls == 20 || cls == 29 || cls == 16;
}

// SSDCOM: blanks every "/*" comment outside quotes, each by the macro
// reader's comment machine (MCTRIM), to its "*/" or the end of the line.
void blank_comments(std::span<char> line) {
  char quote = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const char ch = line[i];
    if (quote) {
      if (ch == quote) quote = 0;
      continue;
    }
    if (ch == '\'' || ch == '"') {
      quote = ch;
    } else if (ch == '/' && line[i + 1] == '*') {
      i = macro_hooks().trim_comment(line, i + 2) - 1;
    }
  }
}

std::int32_t significant_length(const char* text, std::int32_t width) {
  for (std::int32_t n = width; n > 0; --n)
    if (text[n - 1] != ' ') return n;
  return 0;
}

// "COMMENT" matches over the word's length bounded to 4..8 characters, so
// COMM to COMMENT are comments and COM and COMMENTS are not.
bool is_comment_word(std::string_view word) {
  constexpr std::string_view kComment = "COMMENT ";
  const std::size_t n = std::clamp<std::size_t>(word.size(), 4, 8);
  for (std::size_t i = 0; i < n; ++i) {
    char ch = i < word.size() ? word[i] : ' ';
    if (ch != kComment[i]) return false;
  }
  return true;
}

// Takes the command word of a line that starts a new command. Returns
// false when the line holds no word.
bool take_command_word(std::int32_t length) {
  const char* line = CMASYS.LINE;
  std::int32_t col = 0;  // 0-based
  if (line[0] == '.' || line[0] == '+' || line[0] == '-') col = 1;
  while (col < length && line[col] == ' ') ++col;
  if (col >= length) return false;
  const std::int32_t start = col;
  const bool starred = line[0] == '*' || line[start] == '*';
  std::int32_t end = start;
  // Inside a definition a command may begin with a macro word (!ENDDEFINE,
  // !IF ...): its "!" is part of the command word.
  if (CMNMCS.DEFOPN && line[end] == '!') ++end;
  while (end < length && is_word_class(class_of(line[end]))) {
    if (line[end] == static_cast<char>(CMNSTK.TERMCH) && end == length - 1) break;
    ++end;
  }
  if (end == start && !starred) return false;
  const std::int32_t taken = std::min<std::int32_t>(end - start, blocks::kCommandWordLength);
  blank(CMASYS.CMDWRD);
  for (std::int32_t i = 0; i < taken; ++i)
    CMASYS.CMDWRD[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[start + i])));
  CMNSTK.NEXTCL = end;  // the next character read is the first after the word
  std::string_view word(CMASYS.CMDWRD, static_cast<std::size_t>(taken));
  if (starred || is_comment_word(word)) {
    CMNMCS.COMMNT.set(true);
  } else {
    CMNSYS.CMDRDY.set(true);
  }
  CMNSTK.NEWCMD.set(false);
  return true;
}

void end_of_input() {
  std::string_view finish = CMNSYS.ATTACH ? "_FINISH" : "FINISH";
  std::fill_n(CMASYS.LINE, blocks::kSourceLineLength, ' ');
  std::copy(finish.begin(), finish.end(), CMASYS.LINE);
  blocks::set_text(CMASYS.CMDWRD, finish);
  CMNSTK.ECHOCM.set(false);
  CMNSTK.LINLEN = static_cast<std::int32_t>(finish.size());
  CMNSTK.NEXTCL = CMNSTK.LINLEN;
  CMNSYS.CMDRDY.set(true);
}

// An interrupt that comes with an empty line (at any prompt but the main
// one, where interrupts are dropped) is the user breaking off the command
// being typed, as Ctrl-C at the console does: the command is thrown away
// before it runs, the front end hears that it failed, and the source
// expects a new command. The job loop says that it was interrupted. (With
// a line typed, the command goes on and the interrupt is taken after it.)
void abandon_typed_command() {
  CMNSTK.ENDLIN.set(false);
  CMNSTK.NEWCMD.set(true);
  CMNSTK.LINLEN = 0;
  CMNMCS.COMMNT.set(false);
  CMNSYS.CMDRDY.set(true);
  blank(CMASYS.CMDWRD);
  std::int32_t type = IPCT_FAILED, flags = 0, length = 0, extra = -1;
  IPCPUT(&type, &flags, &length, nullptr, &extra);
  ATNNXT(nullptr);
}

}  // namespace

void start_command_source() {
  CMNSTK = {};
  CMNSTK.SEQNUM = CMNINS.INFMT;
  // Lines are echoed unless the echo unit routes nowhere (PRINTBACK).
  CMNSTK.ECHOIN.set(CMNSYS.OUTUNT[3] != -1);
  CMNSTK.SRCWID = CMNSTK.SEQNUM ? 72 : kLineWidth;
  CMNSTK.MAXTOK = blocks::kTokenTextLength;
  CMNSTK.ROOM.set(true);
  CMNSTK.NULEND.set(true);
  CMNSTK.TERMCH = '.';
  CMNSTK.MEXPND.set(true);

  CMNSYM = {};
  blank(CMASYM.TEXT);
  blank(CMASYM.TAG);
  blank(CMNSTA.TAG);
  blank(CMASYS.LINE);
  blank(CMASYS.CMDWRD);
  blank(CMASYS.CMDSPR);
  blank(CMASYS.CMDNAM);

  CMNMCS = {};
  CMNMCS.LSTAT = -1;
  CMNMCS.STLINE.set(true);
  CMNMCS.XPNDSW.set(true);
  clear_pending_input();
  CMNMCS.LWIDTH = kLineWidth;
  CMNMCS.MNEST = 50;
  CMNMCS.MITER = 1000;
  blank(CMAMCS.LINE);
  blank(CMAMCS.RAWLIN);

  // A session that ended inside INCLUDE files must not leave the next one
  // reading at their depth.
  CMNINC.DEPTH = 1;
  CMNSYS.CMDRDY.set(false);
  CMNSYS.INEOF.set(false);
  CMNSYS.LINENO = 0;
  start_input_source();
}

void read_line_again() { CMNSTK.LINAGN.set(true); }

void end_command_after_data() {
  // The data lines went past the command source, so its state still holds
  // the command's own line: without a terminator there, that command would
  // go on over the lines after END DATA.
  if (!CMNSYS.CMDRDY) CMNSTK.ENDLIN.set(true);
}

void next_command_line() {
  if (CMNSTK.ENDLIN) {
    CMNSTK.ENDLIN.set(false);
    CMNSYS.CMDRDY.set(true);
    CMNSTK.NEWCMD.set(true);
    blank(CMASYS.CMDWRD);
    return;
  }
  CMNSYS.CMDRDY.set(false);
  CMNMCS.COMMNT.set(false);
  do {
    echo_command_line();
    const std::int32_t mode = CMNSTK.NEWCMD ? kNewCommand : kContinuation;
    bool eof = false;
    read_command_line(mode, std::span<char>(CMASYS.LINE, kLineWidth), eof);
    if (CMNSYS.INTRPT && significant_length(CMASYS.LINE, kLineWidth) == 0) abandon_typed_command();
    if (CMNSYS.CMDRDY) {
      // The source ended inside an interactive command: that ends it.
      --CMNSYS.LINENO;
      CMNSTK.ENDLIN.set(false);
      CMNSTK.NEWCMD.set(true);
      blank(CMASYS.CMDWRD);
      break;
    }
    if (eof) {
      end_of_input();
      break;
    }
    blank_comments(std::span<char>(CMASYS.LINE, kLineWidth));
    const std::int32_t length = significant_length(CMASYS.LINE, CMNSTK.SRCWID);
    CMNSTK.LINLEN = length;
    CMNSTK.NEXTCL = 0;
    const char last = length > 0 ? CMASYS.LINE[length - 1] : ' ';

    if (CMNSTK.NEWCMD || (!CMNSTK.INTACT && CMASYS.LINE[0] != ' ')) {
      take_command_word(length);
    } else if (CMNSTK.INTACT && CMNSTK.NULEND && length == 0) {
      CMNSTK.NEWCMD.set(true);
      if (CMNMCS.COMMNT) {
        CMNMCS.COMMNT.set(false);
      } else {
        CMNSYS.CMDRDY.set(true);
        blank(CMASYS.CMDWRD);
      }
    }
    if (CMNSTK.INTACT && CMNMCS.COMMNT && length > 0 &&
        last == static_cast<char>(CMNSTK.TERMCH)) {
      CMNSTK.NEWCMD.set(true);
      CMNMCS.COMMNT.set(false);
    }
    CMNSTK.ECHOCM.set(!(CMNSYS.ATTACH && !CMNSTK.ECHOUS && CMASYS.CMDWRD[0] == '_'));
    if (CMNSTK.SEQNUM) {
      std::copy_n(CMASYS.LINE + kSequenceColumn - 1, 8, CMNSTA.TAG);
      std::fill_n(CMASYS.LINE + kSequenceColumn - 1, 8, ' ');
    } else {
      blank(CMNSTA.TAG);
    }
  } while (!CMNSYS.CMDRDY && (CMNMCS.COMMNT || CMNSTK.NEWCMD));
  if (CMNMCS.RAWPND) ++CMNMCS.NREADS;
}

void skip_command() {
  if (CMNSTK.INTACT && !CMNSYS.ATTACH) {
    if (!CMNSYS.CMDRDY) {
      CMNSTK.ENDLIN.set(true);
      next_command_line();
    }
  } else {
    while (!CMNSYS.CMDRDY) {
      if (CMNSTK.INTACT && CMNSYS.ATTACH && CMNSTK.LINLEN > 0 &&
          CMASYS.LINE[CMNSTK.LINLEN - 1] == static_cast<char>(CMNSTK.TERMCH))
        CMNSTK.ENDLIN.set(true);
      next_command_line();
    }
  }
  CMNSTK.KEEPCH.set(false);
}

}  // namespace zevo::command
