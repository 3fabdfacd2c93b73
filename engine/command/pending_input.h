// The pending-input stack: everything that must reach the command reader
// before the rest of its input (lines an INCLUDE parks, characters and line
// remainders the macro tokenizer gives back, tokens that do not fit the
// line being built, and every macro expansion with its end-of-macro marker).
// Records are read back newest first, by the command reader's next-entry
// reader (engine/command/source_stack.cc) and by the macro tokenizer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/blocks/command_blocks.h"

namespace zevo::command {

// Record kinds; a record starts with its text length, the position of the
// record below (0 for the bottom one), the line number and the kind.
enum RecordKind : std::int32_t { kTextRecord = 0, kSymbolRecord = 1, kCharacterRecord = 2 };

// Macro token kinds.
enum TokenKind : std::int32_t {
  kNoToken = 0,
  kEndOfCommandToken = 1,
  kNameToken = 2,
  kNumberToken = 3,
  kStringToken = 4,
  kDelimiterToken = 5,
  kBangToken = 6,
  kBlankToken = 10,
  kEndOfLineToken = 13,
  kWholeLineToken = 14,
  kOpenStringToken = 15,
  kConstantToken = 16,
  kMarkToken = 17,  // the end of a text pushed for scanning
};

struct PoppedRecord {
  std::int32_t kind = 0;
  std::int32_t line = 0;
  std::int32_t length = 0;  // text length
  std::array<std::int32_t, 3> words{};  // 0: POS; 1: kind, code, length; 2: code, class
  std::array<char, blocks::kSourceLineLength> text{};
};

// The kind of the top record above the floor; -1 when there is none.
std::int32_t top_record_kind();
// Pops the top record above the floor; false when there is none.
bool pop_record(PoppedRecord& record);

// A text record holding TEXT (at most 256 characters) read from POS on.
void push_text_record(std::string_view text, std::int32_t pos);
// MCPBUF: parks the reader's current line (its columns before POS blanked)
// and leaves no line current.
void push_current_line();
// MCPTXT: a symbol record; a current line is parked first.
void push_symbol(std::int32_t kind, std::int32_t code, std::string_view text);
// MCPPAR: a character record.
void push_character(std::int32_t code, std::int32_t cls);
// MCPSTN and MCPSTC: a line read from its first character; a current line
// is parked first, so that it is read again after the new one.
void push_line(std::string_view text);

// Empties the stack (MCQUIT, a new session).
void clear_pending_input();

}  // namespace zevo::command
