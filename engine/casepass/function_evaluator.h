// The expression function evaluator: the executor hands it each FUNC
// operation of the transformation program, and it computes one of the
// numbered functions of function_numbers.h from the top cells of the value
// stack, leaving the result in the first argument's cell.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::casepass {

// The workspace as the evaluator reads it: by value position (8-byte
// cells), by text position (bytes) and by program position (32-bit cells),
// each counted from 1. The executor passes one memory three times.
struct FunctionWorkspace {
  memory::Cells values;
  memory::Cells text;
  memory::Cells program;
};

// One FUNC operation and the executor state it reads and changes.
struct FunctionCall {
  std::int32_t function;          // operand 1: the function number
  std::int32_t arguments;         // operand 2: the value cells consumed
  std::int32_t third;             // operand 3 (obnmis): .n, work slot or keyword
  std::int32_t stack_pointer;     // in/out: value position of the first free cell
  std::int32_t program_counter;   // in/out: program position of the FUNC operation
  std::int32_t string_work_area;  // text position of string work slot 1
  std::int32_t case_number;       // $CASENUM, for LAG
};

// Evaluates CALL: the arguments are the CALL.arguments cells below the stack
// pointer; the result goes into the first of them and the pointer is left
// just above it. COUNT is the executor's operand count of the operation it
// advances past: NUMBER and STRING move the program counter onto the format
// item that follows and set COUNT to that item's count.
void evaluate_function(const FunctionWorkspace& workspace, FunctionCall& call, std::int32_t& count);

// OBFUNC: the executor's entry. The executor has copied the FUNC operands
// into CMNOLC (FNCNUM, FNCARG, obnmis) beside its program counter IPC and
// stack pointer ISP; the evaluator leaves the new stack pointer in ISP and,
// after NUMBER and STRING, the program counter on the format item. VALUES,
// DATA and CELLS are the workspace read by value, text and program position
// (one storage); COUNT is the operation's operand count (see above).
void OBFUNC(void* values, void* data, void* cells, std::int32_t* count);

}  // namespace zevo::casepass
