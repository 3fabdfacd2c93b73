// The simple utility commands (ECHO, ASSIGN BLANKS, DOCUMENT, EDIT, FILE
// LABEL, DROP DOCUMENTS, NUMBERED, UNNUMBERED, the title and subtitle
// commands, PRESERVE and RESTORE). The dispatcher calls them with the
// command's words read; each reads the rest itself.
#include "engine/command/utility_commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <string>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/command_source.h"
#include "engine/command/current_token.h"
#include "engine/command/raw_text.h"
#include "engine/command/tokenizer.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/message_payloads.h"
#include "zevo/casepass.h"
#include "zevo/clock.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/listing.h"
#include "zevo/parsing.h"

namespace zevo::command {
namespace {

// Carries out small commands that need no later pass over the data. Each handler pulls the rest of
// its command through the tokenizer, the label reader or the line reader, all of which leave their
// text in the shared current-token record, so a handler must use that text before it reads on.
// Results go into the global blocks, the label file or the dictionary, and problems are reported
// by number. Handlers then read or skip what is left of the command, so that the next one can
// start.
constexpr std::int32_t kDocumentWidth = 80;
constexpr std::size_t kTitleWidth = 60;
constexpr std::int32_t kResultsUnit = 1;

void read_token() { next_token(false); }

void read_to_end() {
  // Reads nothing when the command has already ended. The guard stops the loop after a million
  // tokens should the end never be reported.
  for (int guard = 0; !at_end() && guard < 1000000; ++guard) read_token();
}

// The first three characters of the token are those of WORD.
bool abbreviates(std::string_view word) {
  if (CMNSYM.TYPE != blocks::kName) return false;
  const std::string_view text = token_text();
  // Both sides count as blank-padded. For SYSMIS, "SYS" and "SYSTEM" match, while "SY" fails at
  // the third character, a blank against S.
  for (std::size_t i = 0; i < 3; ++i) {
    const char a = i < text.size() ? text[i] : ' ';
    const char b = i < word.size() ? word[i] : ' ';
    if (a != b) return false;
  }
  return true;
}

// Stores TEXT blank-padded into FIELD; warns with NUMBER when it is cut.
template <std::size_t N>
void store_cut(char (&field)[N], std::string_view text, std::int32_t number) {
  // A text of exactly N characters fits without a warning. A longer one is still stored, cut to
  // its first N: 61 characters for a title give the warning and keep 60.
  if (text.size() > N) kernel::report_error(number, 2, 2);
  blocks::set_text(field, text.substr(0, std::min(text.size(), N)));
}

// TITLE and SUBTITLE: the label into FIELD (60 characters).
void store_heading_text(char (&field)[kTitleWidth], std::int32_t too_long) {
  const std::int32_t length = read_label({});
  store_cut(field, token_text().substr(0, static_cast<std::size_t>(length)), too_long);
  if (!at_end()) skip_command();
}

// Appends LINE, cut or blank-padded to 80 characters, to the label file;
// returns its position there.
std::int32_t append_document_line(std::string_view line) {
  std::array<char, kDocumentWidth> text;
  text.fill(' ');
  std::copy_n(line.begin(), std::min<std::size_t>(line.size(), text.size()), text.begin());
  // The line is written as 10 items of 8 bytes, together the 80 of kDocumentWidth, so these
  // numbers must change along with the width.
  std::int32_t file = CMNGLB.LABFIL, count = 10, size = 8, pos = 0;
  FVLODN(&file, text.data(), &count, &size, &pos);
  return pos;
}

}  // namespace

void echo_text(std::int32_t*) {
  read_token();
  if (CMNSYM.TYPE != blocks::kString) {
    kernel::report_error(9207, 3, 2);
  } else {
    const std::string_view text = token_text();
    const std::int32_t unit = kResultsUnit, lines = 1, one = 1;
    // Limits the part shown to the page width: 100 characters on a page of 80 show 80. A negative
    // width becomes 0 first, since the cast to an unsigned type would turn it into a huge limit.
    const auto shown = static_cast<std::int32_t>(
        std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(CMNGLB.PAGWID, 0))));
    DSPLCK(&unit, &lines);
    DSPLST(&unit, &one, text.data(), static_cast<std::int32_t>(text.size()), &shown);
    if (CMNSYS.ATTACH) {
      // The journal is flushed before the message goes out; the message carries the whole text,
      // not just the part shown.
      if (CMNSTK.JRNSTA == 1) {
        std::int32_t journal = CMNSTK.JRNFIL;
        FCFLSH(&journal);
      }
      kernel::send_text(IPCT_ECHO, text);
    }
  }
  skip_command();
}

void assign_blanks(std::int32_t*) {
  // List mode makes a sign part of the number, so -1 arrives as one number token rather than as a
  // special character that would end in error 2000.
  next_token(true);
  if (CMNSYM.TYPE == blocks::kNumber) {
    CMNGLB.SYSCPY = CMNSYM.VALUE;
  } else if (abbreviates("SYSMIS")) {
    CMNGLB.SYSCPY = CMNGLB.SYSMIS;
  } else {
    kernel::report_error(2000, 3, -4);
    CMNGLB.SYSCPY = CMNGLB.SYSMIS;
  }
  if (!at_end()) skip_command();
}

void store_document(std::int32_t* w) {
  // The first line comes from the line buffer, not from the tokens, so it is stored with the
  // command word and its original spacing.
  const std::string_view first(CMASYS.LINE, kDocumentWidth);
  std::vector<std::int32_t> positions{append_document_line(first)};
  const std::int32_t length = CMNSTK.LINLEN;
  // The length is tested before the index, because an empty line would otherwise read the byte
  // before the buffer.
  if (CMNSTK.INTACT && length > 0 && CMASYS.LINE[length - 1] == static_cast<char>(CMNSTK.TERMCH))
    CMNSTK.ENDLIN.set(true);
  // Document lines keep a terminator at their end.
  CMNSTK.KEEPTM.set(true);
  for (;;) {
    read_whole_line();
    // The line that starts the next command sets CMDRDY and is left out of the document.
    if (CMNSYS.CMDRDY) break;
    positions.push_back(append_document_line(token_text()));
  }
  CMNSTK.KEEPTM.set(false);
  // CCLOCK fills fixed fields, so the string is built with an explicit size. The 9 date characters
  // follow 12 of lead text, which puts the closing parenthesis in column 22.
  char date[9];
  char time[8];
  CCLOCK(date, sizeof date, time, sizeof time);
  positions.push_back(append_document_line("   (Entered " + std::string(date, sizeof date) + ")"));
  if (CMNDIC.HANDLE == 0) {
    // The lines stay in the label file with nothing referring to them.
    kernel::report_error(3470, 2, 2);
    return;
  }
  // Entries are made in the order the lines were written, with the date line last.
  for (std::int32_t pos : positions) {
    std::int32_t at = pos, width = kDocumentWidth;
    DICDSV(&at, &width, w);
  }
  std::int32_t changed = 1;
  IPCSAV(&changed);
}

void edit_syntax_check(std::int32_t*) {
  read_token();
  // Extra words are reported and skipped, but the command still takes effect.
  if (!at_end()) {
    kernel::report_error(3200, 2, 1);
    skip_command();
  }
  if (CMNGLB.EDMODE) {
    kernel::report_error(3201, 1, 2);
    return;
  }
  CMNGLB.SYNCHK.set(true);
}

void store_file_label(std::int32_t*) {
  const std::int32_t length = read_label({});
  store_cut(CMAFIL.LABEL, token_text().substr(0, static_cast<std::size_t>(length)), 3300);
  read_to_end();
}

void drop_documents(std::int32_t* w) {
  if (CMNDIC.HANDLE == 0) {
    kernel::report_error(438, 1, 3);
  } else {
    std::uint8_t report = 0;
    DICDRM(w, &report);
  }
  // Runs with or without a dictionary, so 438 and 3500 can both come from one command.
  read_token();
  if (!at_end()) {
    kernel::report_error(3500, 1, 2);
    read_to_end();
  }
}

void numbered(std::int32_t*) {
  kernel::report_error(3240, 2, 2);
  skip_command();
}

void unnumbered(std::int32_t*) {
  kernel::report_error(3241, 2, 2);
  skip_command();
}

void store_title(std::int32_t*) { store_heading_text(CMAGLB.TITLE, 2003); }
void store_subtitle(std::int32_t*) { store_heading_text(CMAGLB.SUBTTL, 2004); }

void preserve_settings(std::int32_t* w) {
  std::uint8_t failed = 0;
  // MCSSET tells of a failure through the flag, which is turned into error 233 here.
  MCSSET(w, &failed);
  if (failed) kernel::report_error(233, 1, 2);
  skip_command();
}

void restore_settings(std::int32_t* w) {
  MCRSET(w);
  skip_command();
}

}  // namespace zevo::command
