// The expression compiler: reads one expression from a command's stored token
// stream, parses it by operator precedence, checks the operand types and
// emits the value-stack operations into the current program section. COMPUTE,
// IF, SELECT IF, the conditions of the control structures and the other
// commands that carry an expression call it.
#pragma once

#include <cstdint>

namespace zevo::transform {

enum ExpressionResult : std::int32_t {
  kNoValue = 0,  // an assignment, or the expression failed
  kNumericValue = 1,
  kStringValue = 2,
};

// TREXPR: compiles the expression that starts at the next token of STREAM.
// In TARGET mode the first operand is the target of an assignment and the
// first "=" outside parentheses assigns. On return the stream is one token
// back, so that the next read gives the token that ended the expression.
// Errors are reported and fail the command.
std::int32_t compile_expression(std::int32_t* w, std::int32_t stream, bool target);

}  // namespace zevo::transform
