// The macro definition compiler's work block CMNMCD: the chains, tails and
// stacks of the definition being built, the instruction being emitted and
// the reader's flags. The chain of stored definitions itself hangs from
// CMNMAC (command_blocks.h). The block library libzevobloc.so holds it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/blocks/block_types.h"

namespace zevo::blocks {

inline constexpr std::int32_t kMacroOperands = 10;

struct CmnMcd {
  std::int32_t STRTL;   // last block of the string-constant chain
  std::int32_t CODTL;   // last code block of the code chain
  std::int32_t PARTL;   // last entry of the parameter chain
  std::int32_t DEFN;    // the MacroDefinition being built, 0 none
  std::int32_t CTLSTK;  // head of the stack of !IF and loop entries
  std::int32_t LSTCEL;  // workspace index of the opcode cell emitted last
  std::int32_t OPCODE;  // opcode of the instruction to emit
  std::int32_t OPND[kMacroOperands];  // its operand cells
  std::int32_t LSTADR;  // code address of the instruction emitted last
  std::int32_t OPRSTK;  // head of the expression operator stack
  std::int32_t STREAM;  // token stream of the definition command being read
  std::int32_t OPNSTK;  // head of the expression operand stack
  Logical ENDRD;        // !ENDDEFINE (or an ending FINISH) has been read
  Logical SAVEXP;       // MEXPAND as it was before DEFINE started
  Logical NOROOM;       // a block was refused; compilation stops
  Logical CMDEND;       // the command holding !ENDDEFINE was read to its end
  // The reader's own state, after the fields above.
  std::int32_t NESTED;  // nested DEFINE commands being skipped
  Logical NEWSTM;       // the current token is the first of its command
  Logical FIRST;        // the current command is the DEFINE command itself
  Logical ATEND;        // the current token ended its command
};

#define ZEVO_MCD_FIELD_AT(field, offset) \
  static_assert(offsetof(CmnMcd, field) == (offset), "CmnMcd." #field " moved")
ZEVO_MCD_FIELD_AT(OPCODE, 24);
ZEVO_MCD_FIELD_AT(OPND, 28);
ZEVO_MCD_FIELD_AT(LSTADR, 68);
ZEVO_MCD_FIELD_AT(OPNSTK, 80);
ZEVO_MCD_FIELD_AT(ENDRD, 84);
ZEVO_MCD_FIELD_AT(CMDEND, 96);
#undef ZEVO_MCD_FIELD_AT

}  // namespace zevo::blocks

extern "C" {
extern zevo::blocks::CmnMcd CMNMCD;
}
