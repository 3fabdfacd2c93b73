// The function evaluator that the executor hands each FUNC operation to.
// The executor has copied the operation's three operands into CMNOLC
// (FNCNUM, FNCARG, obnmis) together with its program counter and stack
// pointer; the evaluator replaces the FNCARG arguments below the stack
// pointer by the result and leaves the new stack pointer in CMNOLC.ISP.
#pragma once

#include <cstdint>

namespace zevo::casepass {

// OBFUNC: VALUES, DATA and CELLS are the workspace read by value, text and
// program position (one storage); COUNT is the FUNC operation's operand
// count, which an evaluator that consumes a following format item raises.
void OBFUNC(void* values, void* data, void* cells, std::int32_t* count);

}  // namespace zevo::casepass
