// Reading a definition: every command a DEFINE spans becomes a stored token
// stream of its own, read token by token; the compiler sees one sequence of
// tokens with an end-of-command token between commands, up to !ENDDEFINE.
#include <algorithm>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/token_streams.h"
#include "engine/command/tokenizer.h"
#include "engine/kernel/error_report.h"
#include "engine/macro/definition_compiler.h"
#include "zevo/parsing.h"

namespace zevo::macro {
namespace {

constexpr std::int32_t kEndDefinitionCode = 1;
// An !ENDDEFINE written this long cuts its command; an abbreviation does not.
constexpr std::int32_t kCuttingLength = 8;

std::string command_word() {
  std::string word(CMASYS.CMDWRD, sizeof CMASYS.CMDWRD);
  return word.substr(0, word.find_last_not_of(' ') + 1);
}

// The next token is read from the command word on: the reader goes back to
// the column before it, so that a "!" word keeps its kind and code.
void read_command_word_again() {
  std::int32_t column = 0;
  const char first = CMASYS.LINE[0];
  if (first == '.' || first == '+' || first == '-') column = 1;
  while (column < CMNSTK.LINLEN && CMASYS.LINE[column] == ' ') ++column;
  CMNSTK.NEXTCL = column;
  CMNSTK.KEEPCH.set(false);
}

// The command line read last ends with the terminator.
bool current_line_terminated() {
  return CMNSTK.LINLEN > 0 && static_cast<unsigned char>(CMASYS.LINE[CMNSTK.LINLEN - 1]) == CMNSTK.TERMCH;
}

void make_end_of_command() {
  CMNSYM.TYPE = blocks::kEndOfCommand;
  CMNSYM.LENGTH = 0;
  CMNSYM.CODE = 0;
  CMNSYM.VALUE = 0;
}

}  // namespace

std::string_view token_text() {
  return {CMASYM.TEXT, static_cast<std::size_t>(std::clamp(CMNSYM.LENGTH, 0, blocks::kTokenTextLength))};
}

bool at_macro_word(std::int32_t code) {
  return CMNSYM.TYPE == blocks::kMacroToken && CMNSYM.CODE == code;
}

bool at_delimiter(std::int32_t code) {
  return CMNSYM.TYPE == blocks::kSpecial && CMNSYM.CODE == code;
}

bool matches_abbreviation(std::string_view word, std::string_view keyword) {
  const std::size_t n = std::clamp<std::size_t>(word.size(), 3, 8);
  for (std::size_t i = 0; i < n; ++i) {
    const char a = i < word.size() ? word[i] : ' ';
    const char b = i < keyword.size() ? keyword[i] : ' ';
    if (a != b) return false;
  }
  return true;
}

bool DefinitionCompiler::build_stream(bool define_command) {
  CMNSYM.LINE = CMNSYS.LINENO;
  std::int32_t& s = CMNMCD.STREAM;
  if (command::start_stream(raw_, s)) return false;
  if (!define_command) read_command_word_again();
  CMNMCD.CMDEND.set(false);
  stream_terminated_ = false;
  for (;;) {
    command::next_token(false);
    if (command::put_token(raw_, s)) break;
    if (CMNSYM.TYPE == blocks::kEndOfCommand) {
      // A typed command ends at its line's terminator, that line still
      // current; under batch rules (an INCLUDE file) its end is seen only
      // once the next command's line is read, so the line of its last token
      // has told.
      if (CMNSTK.INTACT) stream_terminated_ = current_line_terminated();
      CMNMCD.CMDEND.set(true);
      command::end_stream(raw_, s);
      return true;
    }
    stream_terminated_ = current_line_terminated();
    if (at_macro_word(kEndDefinitionCode) && CMNSYM.LENGTH >= kCuttingLength) {
      make_end_of_command();
      if (command::put_token(raw_, s)) break;
      command::end_stream(raw_, s);
      return true;
    }
  }
  command::delete_stream(raw_, s);
  while (CMNSYM.TYPE != blocks::kEndOfCommand) command::next_token(false);
  return false;
}

void DefinitionCompiler::read_token() {
  if (CMNMCD.STREAM != 0 && !CMNMCD.ATEND) {
    command::read_stream_token(raw_, CMNMCD.STREAM);
    CMNMCD.NEWSTM.set(false);
  } else {
    bool define_command = CMNMCD.STREAM == 0 && CMNMCD.FIRST;
    command::delete_stream(raw_, CMNMCD.STREAM);
    std::string word;
    for (;;) {
      if (!define_command) {
        while (!CMNSYS.CMDRDY || command_word().empty()) {
          PRCARD();
          SSCONC(raw_);
        }
        PRCARD();
        CMNSYS.CMDRDY.set(false);
        CMNSYM.AGAIN.set(false);
        CMNMCD.FIRST.set(false);
      }
      word = command_word();
      if (build_stream(define_command)) break;
      kernel::report_error(6801, 2, 3);
      if (matches_abbreviation(word, "FINISH") || word == "_FINISH") {
        // Nothing further can be read: the definition ends here.
        make_end_of_command();
        CMNMCD.ATEND.set(true);
        CMNMCD.ENDRD.set(true);
        return;
      }
      define_command = false;
    }
    command::set_stream_position(raw_, CMNMCD.STREAM, 0);
    command::read_stream_token(raw_, CMNMCD.STREAM);
    CMNMCD.NEWSTM.set(true);
    if (!CMNMCD.FIRST) {
      // Only the front end's own end of input ends the job; FINISH typed
      // (or made of a batch file's end) ends the definition alone.
      if (word == "_FINISH") {
        error(6885);
        kernel::finish_job();
      }
      if (CMNSYM.TYPE == blocks::kName && matches_abbreviation(token_text(), "FINISH")) {
        error(6806);
        CMNMCD.ENDRD.set(true);
      }
    }
  }
  CMNMCD.ATEND.set(CMNSYM.TYPE == blocks::kEndOfCommand);
  if (at_macro_word(kEndDefinitionCode)) CMNMCD.ENDRD.set(true);
}

void DefinitionCompiler::next() {
  if (CMNMCD.ENDRD) return;
  read_token();
  for (;;) {
    if (CMNMCD.NEWSTM && !CMNMCD.FIRST && CMNSYM.TYPE == blocks::kName &&
        matches_abbreviation(token_text(), "DEFINE")) {
      error(6805);
      ++CMNMCD.NESTED;
    }
    if (CMNMCD.NESTED == 0) return;
    if (CMNMCD.ENDRD) {
      --CMNMCD.NESTED;
      if (token_text().substr(0, 3) == "FIN") {
        CMNMCD.NESTED = 0;
        return;
      }
      CMNMCD.ENDRD.set(false);
    }
    read_token();
  }
}

void DefinitionCompiler::back_one() {
  command::set_stream_position(raw_, CMNMCD.STREAM, std::max(CMNSYM.POSITN - 1, 0));
  command::read_stream_token(raw_, CMNMCD.STREAM);
  CMNMCD.ATEND.set(CMNSYM.TYPE == blocks::kEndOfCommand);
}

}  // namespace zevo::macro
