// The macro code: one table of the opcodes that the definition compiler
// emits, the definition listing names and the expansion side's interpreter
// runs. An instruction is the opcode, its length in cells (the two header
// cells included) and length - 2 operand cells; the length of every opcode
// is fixed here and nowhere else.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zevo::macro {

// X(number, identifier, listed name, length, operands as the compiler writes them)
#define ZEVO_MACRO_OPCODES(X)                                                          \
  X(1, kLoadVariable, "LDVAR", 4, "class, number of a parameter or local")            \
  X(2, kLoadConstant, "LDCON", 3, "pool offset of a string constant")                 \
  X(3, kPut, "PUT", 2, "never written by the compiler")                               \
  X(4, kNewCommand, "NWCMD", 2, "the end of a command of the body")                   \
  X(5, kGet, "GET", 2, "never written by the compiler")                               \
  X(6, kConcatenatePieces, "ICAT", 3, "number of pieces of a stretch of body text")   \
  X(7, kToLoopHead, "DTOHD", 4, "loop variable, first hidden local")                  \
  X(8, kToLoopStep, "DTOLP", 4, "loop variable, first hidden local")                  \
  X(9, kToLoopExit, "DTOXT", 4, "loop variable, first hidden local")                  \
  X(10, kInLoopHead, "DINHD", 4, "loop variable, hidden local holding the list")      \
  X(11, kInLoopStep, "DINLP", 4, "loop variable, hidden local")                       \
  X(12, kInLoopExit, "DINXT", 4, "loop variable, hidden local")                       \
  X(13, kGoto, "GOTO", 3, "target address")                                           \
  X(14, kBranchTrue, "BRTRU", 4, "target if true, target if false")                   \
  X(15, kBranchFalse, "BRFLS", 4, "target if false, end target")                      \
  X(16, kExit, "EXIT", 2, "never written by the compiler")                            \
  X(17, kTarget, "TARGT", 2, "a jump target; does nothing")                           \
  X(20, kLength, "FLEN", 3, "number of arguments of !LENGTH")                         \
  X(21, kConcat, "FCAT", 3, "number of arguments of !CONCAT")                         \
  X(22, kSubstring, "FSUBS", 3, "number of arguments of !SUBSTRING")                  \
  X(23, kIndex, "FINDX", 3, "number of arguments of !INDEX")                          \
  X(24, kUnquote, "FUNQU", 3, "number of arguments of !UNQUOTE")                      \
  X(25, kHead, "FHEAD", 3, "number of arguments of !HEAD")                            \
  X(26, kTail, "FTAIL", 3, "number of arguments of !TAIL")                            \
  X(27, kExpandOn, "FONX", 2, "!ONEXPAND")                                            \
  X(28, kExpandOff, "FOFFX", 2, "!OFFEXPAND")                                         \
  X(29, kUnaryMinus, "UMINS", 2, "unary minus")                                       \
  X(30, kLess, "LT", 2, "!LT or <")                                                   \
  X(31, kGreater, "GT", 2, "!GT or >")                                                \
  X(32, kLessEqual, "LE", 2, "!LE or <=")                                             \
  X(33, kGreaterEqual, "GE", 2, "!GE or >=")                                          \
  X(34, kEqual, "EQ", 2, "!EQ or =")                                                  \
  X(35, kNotEqual, "NE", 2, "!NE or the not-equal delimiter")                         \
  X(36, kNot, "NOT", 2, "!NOT or the not delimiter")                                  \
  X(37, kAnd, "AND", 2, "!AND or the and delimiter")                                  \
  X(38, kOr, "OR", 2, "!OR or the or delimiter")                                      \
  X(39, kLoadPositionals, "LDPOS", 2, "!*: all positional arguments")                 \
  X(40, kStore, "STORE", 4, "class (always 3), local number")                         \
  X(41, kFinish, "FINIS", 2, "the end of the body")                                   \
  X(42, kQuote, "QUOTE", 3, "number of arguments of !QUOTE")                          \
  X(43, kBlanks, "BLANK", 3, "number of arguments of !BLANKS")                        \
  X(44, kEvaluate, "EVAL", 3, "number of arguments of !EVAL")                         \
  X(45, kUpcase, "UPCAS", 3, "number of arguments of !UPCASE")

// Expands the one X table into what the engine needs to know about macro instructions: the opcode
// numbers, and a lookup from number to listed name and length. Both come from the same rows, so a
// new row changes them together, while the highest number has to be kept in step by hand. The
// enumeration is unscoped with 32-bit storage, so an opcode goes into a workspace cell without a
// cast. The instruction writer in the definition compiler takes the length from the lookup and not
// from its caller.
enum Opcode : std::int32_t {
#define ZEVO_MACRO_OPCODE_ENUM(n, id, name, length, operands) id = n,
  ZEVO_MACRO_OPCODES(ZEVO_MACRO_OPCODE_ENUM)
#undef ZEVO_MACRO_OPCODE_ENUM
};

// Has to equal the largest number in the X table, because it sizes kOpcodes and bounds both
// opcode_name() and the range check in emit(). A row numbered 46 without a change here would index
// past the array while the table is built as a constant expression, which does not compile.
inline constexpr std::int32_t kLastOpcode = 45;

struct OpcodeInfo {
  std::string_view name = "????";  // opcodes 18 and 19 and gaps are not opcodes
  // A number without a row keeps this 0, which is how emit() tells a gap from a real instruction;
  // a real length is at least 2.
  std::int32_t length = 0;
};

// Indexed by the opcode itself, hence one element more than the last opcode; element 0 belongs to
// no opcode. Element 13, for example, is "GOTO" with length 3: two header cells and one target
// address.
inline constexpr std::array<OpcodeInfo, kLastOpcode + 1> kOpcodes = [] {
  std::array<OpcodeInfo, kLastOpcode + 1> table{};
// Each row is placed by its number, so the order of the rows in the X table does not matter here.
#define ZEVO_MACRO_OPCODE_ROW(n, id, name, length, operands) table[n] = {name, length};
  ZEVO_MACRO_OPCODES(ZEVO_MACRO_OPCODE_ROW)
#undef ZEVO_MACRO_OPCODE_ROW
  return table;
}();

// The name the listing shows for OPCODE: "????" outside the table.
constexpr std::string_view opcode_name(std::int32_t opcode) {
  return opcode >= 1 && opcode <= kLastOpcode ? kOpcodes[static_cast<std::size_t>(opcode)].name : "????";
}

}  // namespace zevo::macro
