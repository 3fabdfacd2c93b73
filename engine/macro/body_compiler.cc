// The macro body compiler: literal text of the body becomes string
// constants, references become loads of parameters and locals, statements
// become jumps and loop instructions, and the end of each command in the
// body becomes NWCMD.
#include <algorithm>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/command/source_stack.h"
#include "engine/command/token_streams.h"
#include "engine/macro/definition_compiler.h"
#include "engine/macro/macro_code.h"

namespace zevo::macro {
namespace {

// Turns a macro body, read token by token, into cells of macro code. compile_body alternates
// between compile_text, which gathers literal runs and references, and compile_statement, which
// dispatches on the macro word that ended the text; each leaves current the token the other starts
// on. Forward jumps are emitted with 0 operands and patched once their target exists, from
// addresses kept in the linked blocks of the control stack. That stack, the operand stacks and the
// code position live in CMNMCD; its ENDRD ends the alternation and NOROOM abandons it.
constexpr std::int32_t kLetterClass = 2;
constexpr std::int32_t kEquals = 3, kOpen = 13;
constexpr std::int32_t kStarCode = 44, kDigitsCode = 45;
enum StatementCode : std::int32_t {
  kOnExpand = 17, kOffExpand = 18, kIf = 19, kThen = 20, kElse = 21, kIfEnd = 22, kDo = 23,
  kTo = 24, kBy = 25, kIn = 26, kDoEnd = 27, kBreak = 28, kLet = 39,
};
// Cells of the control stack's entries.
constexpr std::int32_t kIfBranch = 5, kIfElse = 6;
// Cell 5 holds the branch in both kinds of block, but the other cells differ, so the kind must be
// known before a loop cell is read.
constexpr std::int32_t kLoopHead = 4, kLoopBranch = 5, kLoopBreaks = 7, kLoopVariable = 8,
                       kLoopHidden = 9;
// A break record uses its cell 4 for the address of the jump to patch.
constexpr std::int32_t kControlCells = 9, kBreakCells = 4;

// The class test looks at the second character, after the word's prefix; the size test before it
// keeps text[1] within the text.
bool letter_word() {
  const std::string_view text = token_text();
  return CMNSYM.TYPE == blocks::kMacroToken && text.size() >= 2 &&
         CMNCHT.CLASS[static_cast<unsigned char>(text[1])] == kLetterClass;
}

}  // namespace

// An instruction is its opcode, its length, then its operands, counted from 1: for an opcode in
// cell 40, operand 1 is cell 42. An address of 0 is ignored.
void DefinitionCompiler::patch(std::int32_t opcode_cell, std::int32_t operand, std::int32_t value) {
  if (opcode_cell > 0) w_.set_cell(opcode_cell + 1 + operand, value);
}

// On false both outputs are 0. A number counts only within the declared positionals, so 4 with
// three of them is no reference; a name is looked up by its first kNameLength characters.
bool DefinitionCompiler::resolve_reference(std::int32_t& cls, std::int32_t& number) {
  cls = number = 0;
  if (CMNSYM.TYPE != blocks::kMacroToken || CMNMCD.DEFN == 0) return false;
  if (CMNSYM.CODE == kDigitsCode) {
    const auto n = static_cast<std::int32_t>(CMNSYM.VALUE);
    if (n < 1 || n > definition_cell(definition::kPositionals)) return false;
    cls = parameter::kPositional;
    number = n;
    return true;
  }
  const std::int32_t e = find_parameter(token_text().substr(0, kNameLength));
  if (e == 0) return false;
  cls = cell(e, parameter::kClass);
  number = cell(e, parameter::kNumber);
  return true;
}

// Appends the record at the chain's tail, PARTL, and numbers it one above the count so far, so the
// first local is 1. Without room it returns 0 and leaves the count alone.
std::int32_t DefinitionCompiler::new_local(std::string_view name) {
  const std::int32_t e = new_block_or_fail(kParameterBlock, kRecordCells);
  if (e == 0) return 0;
  const std::int32_t number = definition_cell(definition::kLocals) + 1;
  set(CMNMCD.DEFN, definition::kLocals, number);
  set(e, parameter::kExpand, 1);
  set(e, parameter::kClass, parameter::kLocal);
  set(e, parameter::kNumber, number);
  set_record_name(w_, e, parameter::kName, name);
  if (CMNMCD.PARTL == 0) set(CMNMCD.DEFN, definition::kParameters, e);
  else set(CMNMCD.PARTL, kLinkCell, e);
  CMNMCD.PARTL = e;
  return number;
}

// With four locals so far this makes !!5, number 5. The remainder limits the suffix to six digits;
// the number itself is not reduced.
std::int32_t DefinitionCompiler::hidden_local() {
  const std::int32_t number = definition_cell(definition::kLocals) + 1;
  return new_local("!!" + std::to_string(number % 1000000));
}

// IF blocks are passed over, so a !BREAK inside an !IF finds the loop around it.
std::int32_t DefinitionCompiler::newest_loop() const {
  for (std::int32_t e = CMNMCD.CTLSTK; e != 0; e = cell(e, kLinkCell))
    if (cell(e, kKindCell) == kToLoopBlock || cell(e, kKindCell) == kInLoopBlock) return e;
  return 0;
}

void DefinitionCompiler::free_control_stack() {
  while (CMNMCD.CTLSTK != 0) {
    // A loop block holds the only link to its break records, so they are freed before the block is
    // popped.
    if (cell(CMNMCD.CTLSTK, kKindCell) != kIfBlock) {
      std::int32_t breaks = cell(CMNMCD.CTLSTK, kLoopBreaks);
      free_chain(w_, breaks);
    }
    pop_block(w_, CMNMCD.CTLSTK);
  }
}

void DefinitionCompiler::compile_body() {
  terminated_ = false;
  do {
    compile_text();
    if (!CMNMCD.ENDRD && !CMNMCD.NOROOM) compile_statement();
  } while (!CMNMCD.ENDRD && !CMNMCD.NOROOM);
  if (CMNMCD.NOROOM) return;
  // Operators or operands left over after an earlier error are only its consequence, so they are
  // reported only if the command has not failed yet.
  if (CMNMCD.OPRSTK != 0) {
    free_chain(w_, CMNMCD.OPRSTK);
    if (!command_failed()) error(6830);
  }
  if (CMNMCD.OPNSTK != 0) {
    free_chain(w_, CMNMCD.OPNSTK);
    if (!command_failed()) error(6831);
  }
  if (CMNMCD.CTLSTK != 0) {
    free_control_stack();
    error(6832);
  }
  // A body's last command is ended by the command that calls the macro, so
  // its end is dropped; but in an interactive session a terminator after it
  // (typed, or in an INCLUDE file's line) ends it, so that the command stays
  // complete wherever the macro is called (two calls on one line, a call in
  // a loop of another macro).
  if (!terminated_ && CMNMCD.LSTCEL != 0 && w_.cell(CMNMCD.LSTCEL) == kNewCommand) {
    // Zeroing the cells is not enough: the code length and the block's fill both go back by the
    // instruction's length, so that kFinish follows the code before it.
    const std::int32_t length = w_.cell(CMNMCD.LSTCEL + 1);
    for (std::int32_t i = 0; i < length; ++i) w_.set_cell(CMNMCD.LSTCEL + i, 0);
    set(CMNMCD.DEFN, definition::kCodeLength, definition_cell(definition::kCodeLength) - length);
    set(CMNMCD.CODTL, kFillCell, cell(CMNMCD.CODTL, kFillCell) - length);
    CMNMCD.LSTCEL = 0;
  }
  emit(kFinish);
  free_chain(w_, CMNMCD.OPRSTK);
}

// A run of literal tokens is remembered only by its first stream position and becomes one constant
// when something else ends it. The first round takes the token already current; later rounds read
// on.
void DefinitionCompiler::compile_text() {
  std::int32_t run = 0;  // stream position of the open run's first token
  std::int32_t pieces = 0;
  bool referenced = false;
  enum class Kind { kLiteral, kReference, kAllPositionals, kEndText, kEndCommand, kEndBody };
  for (bool first = true;; first = false) {
    if (!first) next();
    if (CMNMCD.NOROOM) return;
    Kind kind = Kind::kLiteral;
    std::int32_t cls = 0, number = 0;
    if (CMNSYM.TYPE == blocks::kMacroToken) {
      if (resolve_reference(cls, number)) {
        kind = Kind::kReference;
        // A word that resolves to a parameter is a reference even where the body's end was
        // flagged; with the flag left set, compile_body would stop here.
        CMNMCD.ENDRD.set(false);
      } else if (CMNSYM.CODE == kStarCode) {
        // An unknown word with code 0 stays literal text if it fits kNameLength; a longer one ends
        // the text and reaches compile_expression through compile_statement.
        kind = Kind::kAllPositionals;
      } else if (CMNSYM.CODE == 0 && letter_word() && CMNSYM.LENGTH <= kNameLength) {
        kind = Kind::kLiteral;
      } else {
        kind = CMNMCD.ENDRD ? Kind::kEndBody : Kind::kEndText;
      }
    } else if (CMNMCD.ENDRD) {
      kind = Kind::kEndBody;
    } else if (CMNSYM.TYPE == blocks::kEndOfCommand) {
      kind = Kind::kEndCommand;
      // Set anew at each end of command, so after the loop it tells about the last one only.
      terminated_ = stream_terminated_ && command::primary_source_interactive();
    }
    if (kind == Kind::kLiteral) {
      if (run == 0) run = CMNSYM.POSITN;
      continue;
    }
    if (run != 0) {
      // The current token ended the run and is not part of it, hence the position before it.
      const std::int32_t offset = text_of_run(run, CMNSYM.POSITN - 1);
      run = 0;
      emit(kLoadConstant, {offset});
      ++pieces;
    }
    if (kind == Kind::kReference) {
      emit(kLoadVariable, {cls, number});
      ++pieces;
      referenced = true;
      continue;
    }
    if (kind == Kind::kAllPositionals) {
      if (definition_cell(definition::kPositionals) == 0) {
        error(6865);
      } else {
        emit(kLoadPositionals);
        ++pieces;
        referenced = true;
      }
      continue;
    }
    // LIST alone is one literal and needs no joining; LIST !A, with !A a parameter, gives two
    // pieces and is joined. A lone reference is joined too, with a count of 1. The counts are
    // local, so text on the two sides of a statement is joined separately.
    if (pieces >= 2 || referenced) emit(kConcatenatePieces, {pieces});
    if (kind != Kind::kEndCommand) return;
    emit(kNewCommand);
    pieces = 0;
    referenced = false;
  }
}

std::int32_t DefinitionCompiler::text_of_run(std::int32_t first, std::int32_t last) {
  // Fetching the run's tokens again overwrites the current token, which compile_text still has to
  // examine; both blocks are restored before returning.
  const blocks::CmnSym saved = CMNSYM;
  const blocks::CmaSym saved_text = CMASYM;
  std::string text;
  std::int32_t line = 0, end_column = 0;
  for (std::int32_t p = first; p <= last; ++p) {
    command::fetch_stream_token(raw_, CMNMCD.STREAM, p);
    std::string piece;
    if (CMNSYM.TYPE == blocks::kString) {
      piece = "'";
      for (const char ch : token_text()) {
        piece += ch;
        // Quotes inside a string are doubled again, so that it's becomes 'it''s' and reads back as
        // one string.
        if (ch == '\'') piece += ch;
      }
      piece += '\'';
    } else {
      piece = token_text();
    }
    if (p != first) {
      // Spacing on a line follows the columns: LIST at column 5 ends at 8, so a token at 11 gets
      // 11 - 8 - 1 = 2 blanks. The lower limit of 0 covers a rebuilt piece wider than the gap
      // allows; a new line counts as one blank.
      if (CMNSYM.LINE == line) text.append(static_cast<std::size_t>(std::max(CMNSYM.COLUMN - end_column - 1, 0)), ' ');
      else text += ' ';
    }
    text += piece;
    line = CMNSYM.LINE;
    end_column = CMNSYM.COLUMN + static_cast<std::int32_t>(piece.size()) - 1;
  }
  CMNSYM = saved;
  CMASYM = saved_text;
  return intern(text);
}

void DefinitionCompiler::compile_statement() {
  // A token that is no macro word is given code 0 and so takes the default branch, whatever its
  // own code.
  switch (CMNSYM.TYPE == blocks::kMacroToken ? CMNSYM.CODE : 0) {
    case kIf: return compile_if();
    case kElse: return compile_else();
    case kIfEnd: return compile_if_end();
    case kDo: return compile_do();
    case kDoEnd: return compile_do_end();
    case kBreak: return compile_break();
    case kOnExpand: emit(kExpandOn); return next();
    case kOffExpand: emit(kExpandOff); return next();
    case kLet: return compile_let();
    default:
      // A function call or another expression written in the text.
      compile_expression();
      drop_operand();
  }
}

void DefinitionCompiler::compile_if() {
  const std::int32_t entry = new_block_or_fail(kIfBlock, kControlCells);
  if (entry == 0) return;
  set(entry, kLinkCell, CMNMCD.CTLSTK);
  // The block goes on the stack before the condition is compiled; its branch cell is filled after
  // it, once the branch has an address.
  CMNMCD.CTLSTK = entry;
  next();
  bool failed = false;
  if (!at_delimiter(kOpen)) {
    error(6852);
    failed = true;
  } else {
    failed = compile_expression();
    drop_operand();
  }
  set(entry, kIfBranch, emit(kBranchFalse, {0, 0}));
  // A missing !THEN is reported only after a sound condition, since a failed one may have stopped
  // anywhere.
  if (at_macro_word(kThen)) next();
  else if (!failed) error(6850);
}

void DefinitionCompiler::compile_else() {
  const std::int32_t top = CMNMCD.CTLSTK;
  if (top == 0 || cell(top, kKindCell) != kIfBlock) {
    error(6825);
  } else if (cell(top, kIfElse) != 0) {
    error(6800);
  } else {
    set(top, kIfElse, emit(kGoto, {0}));
    // The jump over the !ELSE part must come before this target. In the other order a false
    // condition would land on the jump and skip the part meant for it.
    emit(kTarget);
    patch(cell(top, kIfBranch), 1, CMNMCD.LSTADR);
  }
  next();
}

void DefinitionCompiler::compile_if_end() {
  const std::int32_t top = CMNMCD.CTLSTK;
  if (top == 0 || cell(top, kKindCell) != kIfBlock) {
    error(6828);
  } else {
    emit(kTarget);
    const std::int32_t end = CMNMCD.LSTADR;
    const std::int32_t branch = cell(top, kIfBranch);
    // Operand 2 goes to the end in either case. Operand 1 was already set to the !ELSE part if
    // there is one, and then the jump before that part is patched instead.
    patch(branch, 2, end);
    if (cell(top, kIfElse) != 0) patch(cell(top, kIfElse), 1, end);
    else patch(branch, 1, end);
    pop_block(w_, CMNMCD.CTLSTK);
  }
  next();
}

// Returns the local's number, making the local if the name is new, or 0 after an error.
std::int32_t DefinitionCompiler::statement_variable(bool loop) {
  // The messages of !DO and of !LET for the same faults.
  const std::int32_t not_variable = loop ? 6829 : 6871, parameter_named = loop ? 6853 : 6872,
                     loop_variable = loop ? 6863 : 6873, keyword = loop ? 6854 : 6874,
                     too_long = loop ? 6855 : 6875;
  if (!letter_word()) {
    error(not_variable);
    return 0;
  }
  if (const std::int32_t e = find_parameter(token_text().substr(0, kNameLength)); e != 0) {
    if (cell(e, parameter::kClass) != parameter::kLocal) {
      error(parameter_named);
      return 0;
    }
    const std::int32_t number = cell(e, parameter::kNumber);
    // A variable that drives an enclosing loop may be neither reused by an inner !DO nor assigned
    // by !LET.
    for (std::int32_t c = CMNMCD.CTLSTK; c != 0; c = cell(c, kLinkCell))
      if (cell(c, kKindCell) != kIfBlock && cell(c, kLoopVariable) == number) {
        error(loop_variable);
        return 0;
      }
    return number;
  }
  if (names_macro_keyword(token_text().substr(1), 7)) {
    error(keyword);
    return 0;
  }
  // Only a warning, as the name still works cut to kNameLength characters.
  if (CMNSYM.LENGTH > kNameLength) warning(too_long);
  return new_local(token_text().substr(0, kNameLength));
}

void DefinitionCompiler::compile_do() {
  next();
  const std::int32_t variable = statement_variable(true);
  next();
  if (at_delimiter(kEquals)) compile_to_loop(variable);
  else if (at_macro_word(kIn)) compile_in_loop(variable);
  else error(6856);
}

void DefinitionCompiler::compile_to_loop(std::int32_t v) {
  // Three locals made in a row hold start, limit and step as t, t + 1 and t + 2. The loop
  // instructions are given only t, so no other local may be made between these calls.
  const std::int32_t t = hidden_local();
  hidden_local();
  hidden_local();
  next();
  compile_expression();
  emit(kStore, {parameter::kLocal, t});
  drop_operand();
  if (!at_macro_word(kTo)) {
    error(6857);
  } else {
    next();
    compile_expression();
    emit(kStore, {parameter::kLocal, t + 1});
    drop_operand();
    if (at_macro_word(kBy)) {
      next();
      compile_expression();
      drop_operand();
    } else {
      // Without !BY the step is the constant 1; both ways leave a value for the store that
      // follows.
      emit(kLoadConstant, {intern("1")});
    }
    emit(kStore, {parameter::kLocal, t + 2});
  }
  emit(kToLoopHead, {v, t});
  const std::int32_t branch = emit(kBranchFalse, {0, 0});
  emit(kTarget);
  // The head address lies after kToLoopHead and its branch, so these run once on entry; later
  // rounds are decided by the kToLoopStep that !DOEND emits.
  const std::int32_t head = CMNMCD.LSTADR;
  push_loop(kToLoopBlock, head, branch, v, t);
}

void DefinitionCompiler::compile_in_loop(std::int32_t v) {
  const std::int32_t t = hidden_local();
  next();
  if (!at_delimiter(kOpen)) {
    error(6859);
  } else {
    compile_expression();
    if (operand_count() == 0) error(6858);
    emit(kStore, {parameter::kLocal, t});
    // The list may leave any number of operands, none included, so the whole chain is freed.
    free_chain(w_, CMNMCD.OPNSTK);
  }
  emit(kInLoopHead, {v, t});
  // Here the target precedes the step, so !DOEND's jump back repeats kInLoopStep and its branch
  // for each round.
  emit(kTarget);
  const std::int32_t head = CMNMCD.LSTADR;
  emit(kInLoopStep, {v, t});
  const std::int32_t branch = emit(kBranchFalse, {0, 0});
  push_loop(kInLoopBlock, head, branch, v, t);
}

// A loop's block on the control stack: where !DOEND goes back to (HEAD),
// the branch out it patches (BRANCH), the loop variable V and the hidden
// local T; nothing where the definition has no room for it (reported).
void DefinitionCompiler::push_loop(std::int32_t kind, std::int32_t head, std::int32_t branch, std::int32_t v,
                                   std::int32_t t) {
  const std::int32_t entry = new_block_or_fail(kind, kControlCells);
  if (entry == 0) return;
  set(entry, kLoopHead, head);
  set(entry, kLoopBranch, branch);
  set(entry, kLoopVariable, v);
  set(entry, kLoopHidden, t);
  set(entry, kLinkCell, CMNMCD.CTLSTK);
  CMNMCD.CTLSTK = entry;
}

void DefinitionCompiler::compile_do_end() {
  const std::int32_t loop = newest_loop();
  if (loop == 0) {
    error(6861);
    return next();
  }
  // Blocks above the newest loop can only be unclosed !IFs, so they hold no break records to free.
  if (loop != CMNMCD.CTLSTK) {
    error(6862);
    while (CMNMCD.CTLSTK != loop) pop_block(w_, CMNMCD.CTLSTK);
  }
  const std::int32_t v = cell(loop, kLoopVariable), t = cell(loop, kLoopHidden);
  const std::int32_t head = cell(loop, kLoopHead), branch = cell(loop, kLoopBranch);
  std::int32_t exit = 0;
  if (cell(loop, kKindCell) == kToLoopBlock) {
    emit(kToLoopStep, {v, t});
    // The way back is known already; only operand 2 waits for the exit below.
    const std::int32_t back = emit(kBranchTrue, {head, 0});
    emit(kTarget);
    exit = CMNMCD.LSTADR;
    patch(back, 2, exit);
    patch(branch, 1, exit);
    patch(branch, 2, exit);
    // Placed after the exit target, so leaving by the branch, by a finished step or by !BREAK runs
    // it.
    emit(kToLoopExit, {v, t});
  } else {
    emit(kGoto, {head});
    emit(kTarget);
    exit = CMNMCD.LSTADR;
    patch(branch, 1, exit);
    patch(branch, 2, exit);
    emit(kInLoopExit, {v, t});
  }
  std::int32_t breaks = cell(loop, kLoopBreaks);
  // Each !BREAK jump was emitted with target 0 and gets the exit only now.
  for (std::int32_t b = breaks; b != 0; b = cell(b, kLinkCell)) patch(cell(b, 4), 1, exit);
  free_chain(w_, breaks);
  set(loop, kLoopBreaks, 0);
  pop_block(w_, CMNMCD.CTLSTK);
  next();
}

void DefinitionCompiler::compile_break() {
  const std::int32_t loop = newest_loop();
  if (loop == 0) {
    error(6860);
    return next();
  }
  // The loop's end is not known yet, so the jump is recorded in the loop's chain for
  // compile_do_end to patch.
  const std::int32_t jump = emit(kGoto, {0});
  if (const std::int32_t record = new_block_or_fail(kBreakBlock, kBreakCells); record != 0) {
    set(record, 4, jump);
    set(record, kLinkCell, cell(loop, kLoopBreaks));
    set(loop, kLoopBreaks, record);
  }
  next();
}

void DefinitionCompiler::compile_let() {
  next();
  // The variable is made before the expression is compiled, so its own name on the right-hand side
  // already resolves to it.
  const std::int32_t v = statement_variable(false);
  next();
  if (at_delimiter(kEquals)) next();
  else error(6876);
  compile_expression();
  emit(kStore, {parameter::kLocal, v});
  drop_operand();
}

}  // namespace zevo::macro
