// The macro expression compiler: operator precedence over the tokens of a
// condition, a loop bound, a !LET value or a function call. Operands are
// written as they come; operators wait on the operator stack until one of
// looser binding, a ")" or a "," forces them out. The operand stack mirrors
// the value stack of the interpreter and carries the one type check.
#include <array>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/command/token_streams.h"
#include "engine/macro/definition_compiler.h"
#include "engine/macro/macro_code.h"

namespace zevo::macro {
namespace {

// Compiles one expression in a single pass, emitting macro code as it goes. compile_expression
// takes each token's class from classify_token, emits operands at once, and leaves operators to
// reduce, which emits them when something of looser binding follows. Both stacks are chains of
// workspace blocks headed in CMNMCD, so they use the same space as the definition itself, and
// CMNMCD.NOROOM has to be watched in each loop. An expression ends as soon as a token leaves the
// operator stack empty, so outside parentheses it is one operand or one function call.
constexpr std::int32_t kLetterClass = 2;
constexpr std::int32_t kOpen = 13, kClose = 14, kComma = 15;
constexpr std::int32_t kStarCode = 44, kNullCode = 48;

// Operand types.
constexpr std::int32_t kLiteralType = 1, kParameterType = 2, kLocalType = 3, kLogicalType = 5;

struct Operator {
  std::int32_t opcode;  // 0: none (arithmetic, refused; the unary "+", dropped)
  std::int32_t level;   // smaller binds tighter
  bool unary;
  // In the code here only 5 has an effect: such an operator, a comparison, refuses a logical
  // operand. The other values accept every type, so !AND takes plain text as well as a
  // comparison's result.
  std::int32_t operand_type;
  std::int32_t result_type;
};
// By index 1 to 16; 15 and 16 are "+" and "-" where an operand is expected.
constexpr std::array<Operator, 17> kOperators = {{
    {},
    {0, 4, false, 4, 6}, {0, 4, false, 4, 6}, {0, 3, false, 4, 6}, {0, 3, false, 4, 6},
    {0, 2, false, 4, 6},
    {kLess, 5, false, 5, 5}, {kGreater, 5, false, 5, 5}, {kLessEqual, 5, false, 5, 5},
    {kGreaterEqual, 5, false, 5, 5}, {kEqual, 5, false, 5, 5}, {kNotEqual, 5, false, 5, 5},
    {kNot, 6, true, 3, 5}, {kAnd, 7, false, 3, 5}, {kOr, 8, false, 3, 5},
    {0, 1, true, 4, 6}, {kUnaryMinus, 1, true, 4, 6},
}};
constexpr std::int32_t kUnaryPlus = 15, kUnaryMinusIndex = 16;
// Both lie above every operator level (1 to 8). reduce(50) therefore forces out all operators back
// to the nearest open parenthesis, and the 60 there stops it.
constexpr std::int32_t kParenthesisLevel = 60, kArgumentLevel = 50;

// Delimiter code -> operator index, and macro-keyword code -> operator index.
std::int32_t operator_of_delimiter(std::int32_t code) {
  constexpr std::array<std::int32_t, 14> kCodes = {8, 9, 10, 11, 12, 1, 2, 4, 5, 3, 6, 7, 23, 22};
  for (std::size_t i = 0; i < kCodes.size(); ++i)
    if (kCodes[i] == code) return static_cast<std::int32_t>(i) + 1;
  return 0;
}
// Keywords exist for the comparisons and logical operators only, so the list starts at index 6:
// code 32 gives 6, the same entry as delimiter code 1.
std::int32_t operator_of_keyword(std::int32_t code) {
  constexpr std::array<std::int32_t, 9> kCodes = {32, 31, 34, 33, 29, 30, 36, 37, 35};
  for (std::size_t i = 0; i < kCodes.size(); ++i)
    if (kCodes[i] == code) return static_cast<std::int32_t>(i) + 6;
  return 0;
}

struct Function {
  std::int32_t code;  // macro keyword code
  std::int32_t opcode;
  std::int32_t fewest, most;  // most 0: no limit
  std::int32_t result_type;
};
// The row for kNullCode has no opcode because compile_expression handles that word on its own,
// before the table's values are used.
constexpr std::array<Function, 12> kFunctions = {{
    {10, kLength, 1, 1, 6}, {11, kConcat, 1, 0, 4}, {12, kSubstring, 2, 3, 4},
    {13, kIndex, 2, 2, 6}, {14, kUnquote, 1, 1, 4}, {15, kHead, 1, 1, 4}, {16, kTail, 1, 1, 4},
    {46, kQuote, 1, 1, 4}, {47, kBlanks, 1, 1, 4}, {kNullCode, 0, 0, 0, 4},
    {49, kEvaluate, 1, 1, 4}, {38, kUpcase, 1, 1, 4},
}};
const Function* function_of(std::int32_t code) {
  for (const Function& f : kFunctions)
    if (f.code == code) return &f;
  return nullptr;
}

// Token classes.
enum Class : std::int32_t {
  kEnd = 1, kOperatorClass, kOpenClass, kCloseClass, kCommaClass, kReference, kFunctionWord,
  // kOtherWord is a macro word that cannot stand in an expression, such as !THEN, and so marks its
  // end.
  kLiteral, kAllPositionals, kOtherWord,
};

// Cells of an operator stack entry.
constexpr std::int32_t kOpcodeCell = 4, kParenCell = 5, kCountCell = 6, kFewestCell = 7,
                       kMostCell = 8, kOperandTypeCell = 9, kResultCell = 10, kLevelCell = 11,
                       kUnaryCell = 12;
constexpr std::int32_t kOperatorCells = 12, kOperandCells = 4;
// Stands in the opcode cell of a plain "(" and is never emitted: at the ")" the entry is just
// popped.
constexpr std::int32_t kPlainParenthesis = -2;

}  // namespace

// Returns false if there is no room for the entry, and the stack is then unchanged.
bool DefinitionCompiler::push_operand(std::int32_t type) {
  const std::int32_t e = new_block_or_fail(kOperandBlock, kOperandCells);
  if (e == 0) return false;
  set(e, 4, type);
  set(e, kLinkCell, CMNMCD.OPNSTK);
  CMNMCD.OPNSTK = e;
  return true;
}

bool DefinitionCompiler::pop_operand(std::int32_t& type) {
  if (CMNMCD.OPNSTK == 0) return false;
  type = cell(CMNMCD.OPNSTK, 4);
  pop_block(w_, CMNMCD.OPNSTK);
  return true;
}

void DefinitionCompiler::drop_operand() { pop_block(w_, CMNMCD.OPNSTK); }

// Counts the whole stack, not the operands of one call, by walking the chain.
std::int32_t DefinitionCompiler::operand_count() const {
  std::int32_t n = 0;
  for (std::int32_t e = CMNMCD.OPNSTK; e != 0; e = cell(e, kLinkCell)) ++n;
  return n;
}

// Reads the next token and gives its class. INDEX is set for operators and function words, CLS and
// NUMBER for references. The order of the tests matters: a declared name is tried first, ahead of
// the keywords.
std::int32_t DefinitionCompiler::classify_token(std::int32_t& index, std::int32_t& cls, std::int32_t& number) {
  next();
  index = cls = number = 0;
  if (CMNSYM.TYPE == blocks::kEndOfCommand || CMNMCD.ENDRD) return kEnd;
  if (CMNSYM.TYPE == blocks::kMacroToken) {
    if (resolve_reference(cls, number)) {
      CMNMCD.ENDRD.set(false);
      return kReference;
    }
    if (CMNSYM.CODE == kStarCode) return kAllPositionals;
    if (function_of(CMNSYM.CODE) != nullptr) {
      index = CMNSYM.CODE;
      return kFunctionWord;
    }
    if ((index = operator_of_keyword(CMNSYM.CODE)) != 0) return kOperatorClass;
    const std::string_view text = token_text();
    // An undeclared name is plain text if a letter follows the "!": !a in a macro without
    // parameters compiles to the constant !A. !2 does not qualify and becomes kOtherWord, which as
    // a first token gives 6846.
    if (CMNSYM.CODE == 0 && text.size() >= 2 && text.size() <= static_cast<std::size_t>(kNameLength) &&
        CMNCHT.CLASS[static_cast<unsigned char>(text[1])] == kLetterClass)
      return kLiteral;
    return kOtherWord;
  }
  if (CMNSYM.TYPE == blocks::kSpecial) {
    if (CMNSYM.CODE == kOpen) return kOpenClass;
    if (CMNSYM.CODE == kClose) return kCloseClass;
    if (CMNSYM.CODE == kComma) return kCommaClass;
    if ((index = operator_of_delimiter(CMNSYM.CODE)) != 0) return kOperatorClass;
  }
  return kLiteral;
}

// Emits the waiting operators that bind at least as tightly as LEVEL, newest first, and replaces
// their operands with the result's type. For !NOT !a !EQ !b, the !EQ (5) leaves !NOT (6) waiting;
// the ")" then forces out EQ first and NOT after it.
void DefinitionCompiler::reduce(std::int32_t level, bool& failed) {
  while (CMNMCD.OPRSTK != 0 && !failed && !CMNMCD.NOROOM) {
    const std::int32_t top = CMNMCD.OPRSTK;
    const std::int32_t top_level = cell(top, kLevelCell);
    const bool unary = cell(top, kUnaryCell) != 0;
    // At equal levels a binary operator goes out, which groups from the left. A unary one stays,
    // since its operand has not been read yet, as with the first of two !NOT in a row.
    if (top_level > level || (top_level == level && unary)) return;
    for (std::int32_t i = 0; i < (unary ? 1 : 2); ++i) {
      std::int32_t type = 0;
      if (!pop_operand(type)) {
        error(6847);
        failed = true;
        return;
      }
      // Refuses a comparison of a comparison, as in ((a !EQ b) !EQ c). The operator stays on the
      // stack; compile_expression frees it.
      if (cell(top, kOperandTypeCell) == kLogicalType && type == kLogicalType) {
        error(6848);
        failed = true;
        return;
      }
    }
    emit(cell(top, kOpcodeCell));
    push_operand(cell(top, kResultCell));
    pop_block(w_, CMNMCD.OPRSTK);
  }
}

// Returns true if the expression was refused. Running out of room does not by itself give true, so
// NOROOM must be tested as well. At most one operand is left on the operand stack, after a failure
// too.
bool DefinitionCompiler::compile_expression() {
  // The current token is read again as the expression's first.
  command::set_stream_position(raw_, CMNMCD.STREAM, std::max(CMNSYM.POSITN - 1, 0));
  CMNMCD.ATEND.set(false);
  CMNMCD.ENDRD.set(false);
  bool expect_operand = true, failed = false, first = true;
  std::int32_t last = kEnd;
  bool last_first = true;
  auto push_operator = [&](std::int32_t opcode, std::int32_t paren, std::int32_t fewest, std::int32_t most,
                           std::int32_t operand_type, std::int32_t result, std::int32_t level, bool unary) {
    const std::int32_t e = new_block_or_fail(kOperatorBlock, kOperatorCells);
    // Without an entry the stack is unchanged, and the NOROOM test at the end of the loop has to
    // stop the pass.
    if (e == 0) return;
    set(e, kOpcodeCell, opcode);
    set(e, kParenCell, paren);
    set(e, kFewestCell, fewest);
    set(e, kMostCell, most);
    set(e, kOperandTypeCell, operand_type);
    set(e, kResultCell, result);
    set(e, kLevelCell, level);
    set(e, kUnaryCell, unary ? 1 : 0);
    set(e, kLinkCell, CMNMCD.OPRSTK);
    CMNMCD.OPRSTK = e;
  };
  auto fail = [&](std::int32_t number) {
    error(number);
    failed = true;
  };
  for (;;) {
    std::int32_t index = 0, ref_class = 0, ref_number = 0;
    const std::int32_t cls = classify_token(index, ref_class, ref_number);
    last = cls;
    last_first = first;
    const bool was_first = first;
    first = false;
    bool operand_written = false;
    switch (cls) {
      case kReference: case kLiteral: case kAllPositionals: case kFunctionWord:
        if (!expect_operand) {
          fail(6834);
          break;
        }
        if (cls == kFunctionWord && index == kNullCode) {
          emit(kLoadConstant, {intern("")});
          next();
          // The "()" after !NULL is optional. The token behind the word has to be read to find
          // out, and is put back if it is not "(".
          if (at_delimiter(kOpen)) {
            next();
            if (!at_delimiter(kClose)) fail(6869);
          } else {
            back_one();
          }
          if (!failed) operand_written = push_operand(kLiteralType);
        } else if (cls == kFunctionWord) {
          const Function& f = *function_of(index);
          next();
          if (!at_delimiter(kOpen)) {
            fail(6835);
            break;
          }
          // An operand is still expected after this, so a ")" straight after the "(" is refused
          // with 6840. The argument limits travel with the entry and are checked at the closing
          // ")".
          push_operator(f.opcode, 1, f.fewest, f.most, 0, f.result_type, kParenthesisLevel, false);
        } else if (cls == kAllPositionals) {
          if (definition_cell(definition::kPositionals) == 0) {
            fail(6866);
            break;
          }
          emit(kLoadPositionals);
          operand_written = push_operand(kParameterType);
        } else if (cls == kReference) {
          emit(kLoadVariable, {ref_class, ref_number});
          operand_written = push_operand(ref_class == parameter::kLocal ? kLocalType : kParameterType);
        } else {
          emit(kLoadConstant, {intern(token_text())});
          operand_written = push_operand(kLiteralType);
        }
        if (operand_written) {
          expect_operand = false;
          // A unary minus is emitted right behind its operand. Level 2 lies just above its own
          // level 1, so several in a row go out together, while comparisons and parentheses stay.
          if (CMNMCD.OPRSTK != 0 && cell(CMNMCD.OPRSTK, kOpcodeCell) == kUnaryMinus &&
              cell(CMNMCD.OPRSTK, kUnaryCell) != 0)
            reduce(2, failed);
        }
        break;
      case kOperatorClass: {
        if (expect_operand) {
          // Where an operand is due, "+" and "-" are the unary ones and move to entries 15 and 16.
          // Any other binary operator there is an error.
          if (index == 1) index = kUnaryPlus;
          else if (index == 2) index = kUnaryMinusIndex;
          else if (!kOperators[static_cast<std::size_t>(index)].unary) {
            fail(6836);
            break;
          }
        } else if (kOperators[static_cast<std::size_t>(index)].unary) {
          fail(6837);
          break;
        }
        // The unary "+" leaves no entry and no code, and an operand is still expected.
        if (index == kUnaryPlus) break;
        const Operator& op = kOperators[static_cast<std::size_t>(index)];
        reduce(op.level, failed);
        if (failed) break;
        // Tested after the reduction, so an arithmetic operator is refused with 6838 even where
        // its operands are in order.
        if (op.opcode == 0) {
          fail(6838);
          break;
        }
        push_operator(op.opcode, 0, 0, 0, op.operand_type, op.result_type, op.level, op.unary);
        expect_operand = true;
        break;
      }
      case kOpenClass:
        if (!expect_operand) fail(6839);
        else push_operator(kPlainParenthesis, 0, 0, 0, 0, 0, kParenthesisLevel, false);
        break;
      case kCloseClass: case kCommaClass: {
        if (expect_operand) {
          fail(6840);
          break;
        }
        reduce(kArgumentLevel, failed);
        if (failed) break;
        const std::int32_t top = CMNMCD.OPRSTK;
        if (top == 0 || cell(top, kLevelCell) != kParenthesisLevel) {
          fail(6841);
          break;
        }
        // Tells a call's parenthesis from a plain one, in which a comma is refused.
        const bool function = cell(top, kParenCell) == 1;
        if (cls == kCommaClass) {
          if (!function) {
            fail(6845);
            break;
          }
          set(top, kCountCell, cell(top, kCountCell) + 1);
          expect_operand = true;
          break;
        }
        if (function) {
          // The count cell holds the commas and starts at 0 in a new entry, so a call has one
          // argument more than that: !CONCAT(w, x, y, z) has three commas and emits FCAT 4.
          const std::int32_t count = cell(top, kCountCell) + 1;
          const std::int32_t most = cell(top, kMostCell);
          if (count < cell(top, kFewestCell) || (most != 0 && count > most)) {
            fail(6842);
            break;
          }
          if (operand_count() < count) {
            fail(6849);
            break;
          }
          emit(cell(top, kOpcodeCell), {count});
          // The interpreter takes the arguments off its value stack and leaves one result; the
          // operand stack has to follow it.
          for (std::int32_t i = 0; i < count; ++i) drop_operand();
          push_operand(cell(top, kResultCell));
        }
        pop_block(w_, CMNMCD.OPRSTK);
        break;
      }
      default:  // the end of the expression's tokens
        if (was_first) fail(6846);
        else if (expect_operand) fail(6843);
        else fail(6844);
        break;
    }
    // Tested after every token: "abc" is complete at once, "(a !EQ b)" at its ")".
    if (failed || CMNMCD.NOROOM || CMNMCD.OPRSTK == 0) break;
  }
  free_chain(w_, CMNMCD.OPRSTK);
  // Keeps the newest operand and frees the rest, so that a refused expression does not leave
  // entries behind for the next one. An error already reported is not followed by 6851.
  if (operand_count() > 1) {
    if (!failed) fail(6851);
    const std::int32_t newest = CMNMCD.OPNSTK;
    std::int32_t rest = cell(newest, kLinkCell);
    free_chain(w_, rest);
    set(newest, kLinkCell, 0);
  }
  // On return the current token is the first one behind the expression. The token that ended it,
  // such as !THEN, is already that one and must not be skipped; a word refused as the very first
  // token is stepped over.
  const bool ended = last == kEnd || (last == kOtherWord && !last_first);
  if (!ended) next();
  return failed;
}

}  // namespace zevo::macro
