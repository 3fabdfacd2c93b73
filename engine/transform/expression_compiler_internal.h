// The expression compiler's working state for one expression: the operator,
// parenthesis, call and type stacks (growing as the expression needs), the
// scanner's state, and the routines that scan, reduce and apply the function
// rules. Shared by expression_compiler.cc and expression_function_rules.cc.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/transform/operations.h"

namespace zevo::transform::expression {

// Item codes of the scanner; the operator codes are the opcodes they reduce to.
enum Item : std::int32_t {
  kNotItem = 7,
  kAddItem = 8,
  kSubItem = 9,
  kGroupOpen = 13,
  kGroupClose = 14,
  kComma = 15,
  kCallOpen = 19,
  kCallClose = 20,
  kFuncItem = 21,
  kArgumentSeparator = 22,
  kVectorOpen = 23,
  kVectorClose = 24,
  kSubsItem = 25,
  kSubscriptSeparator = 26,
  kAssignItem = 27,
  kAndItem = 28,
  kOrItem = 29,
  kBottom = 31,
  kEndItem = 32,
  kUnaryMinus = 33,
};

enum ValueType : std::int32_t { kNumeric = 1, kString = 2 };

struct OperatorEntry {
  std::int32_t item;
  std::int32_t priority;
};

// A function call or vector element being compiled.
struct CallEntry {
  std::int32_t number;  // function number, or the vector's entry in the vector dictionary
  std::int32_t arguments;
  std::int32_t fixed;   // 0: the function's rule checks the count
  std::int32_t suffix;
};

// One value the compiled operations leave on the run-time stack.
struct TypeEntry {
  std::int32_t type;
  std::int32_t position;  // the LDDM, LDDS or LDLA that pushed it, 0 otherwise
  std::int32_t token;     // stream position of a literal's token, 0 otherwise
};

enum class OperandKind { kNone, kVariable, kNumber, kString, kFunction, kVector };

// What one scanner call delivered.
struct Scanned {
  std::int32_t item = 0;      // operator or end item; 0 for an operand
  std::int32_t priority = 0;
  OperandKind operand = OperandKind::kNone;
  std::int32_t number = 0;    // cell, constant, literal label or function number
  std::int32_t area = 0;
  std::int32_t fixed = -1;    // fixed argument count; -1 a plain operand
  std::int32_t suffix = 0;
  std::int32_t width = 0;     // a variable's string width, a literal's length
  std::int32_t token = 0;     // stream position of the token
};

class Compiler {
 public:
  Compiler(std::int32_t* w, std::int32_t stream, bool target);
  std::int32_t run();

  // Function rules (expression_function_rules.cc): checks the arguments of
  // the call on top of the call stack and emits its operations.
  void reduce_function(CallEntry call);

 private:
  // Scanner.
  Scanned scan();
  Scanned scan_delimiter(std::int32_t code);
  Scanned scan_call_name();
  Scanned scan_variable();
  Scanned scan_range_step();
  Scanned make_operator(std::int32_t item);
  std::int32_t peek_type_and_code(std::int32_t position, std::int32_t& code);

  // Reduction and emission.
  void load_operand(const Scanned& s);
  void reduce_operator(std::int32_t item);
  void close_vector();
  std::int32_t emit(Op op, std::initializer_list<std::int32_t> operands);
  void push_type(std::int32_t type, std::int32_t position, std::int32_t token = 0);
  bool pop_types(std::size_t n);
  TypeEntry& top_type(std::size_t from_top = 0);
  void rewrite_raw_load(std::int32_t position);
  void make_noops(std::int32_t position, std::int32_t cells);
  std::int32_t new_temporary_string();

  // Function rules.
  void emit_function(std::int32_t number, std::int32_t count, std::int32_t suffix);
  void finish_call(std::int32_t count, std::int32_t result_type);
  bool all_of_type(std::int32_t count, std::int32_t type, std::int32_t error);
  void format_function(const CallEntry& call, bool number);
  void lag_function(const CallEntry& call);

  // Moves the compiled value-stack depth, keeping count so that a failed
  // expression leaves the depth as it found it.
  void stack_depth(std::int32_t delta);
  void report(std::int32_t number);
  bool failed() const;
  std::int32_t priority_of(std::int32_t item) const;

  std::int32_t* w_;
  std::int32_t stream_;
  bool target_;

  std::vector<OperatorEntry> operators_;
  std::vector<std::int32_t> parentheses_;
  std::vector<CallEntry> calls_;
  std::vector<TypeEntry> types_;
  TypeEntry missing_{};

  bool operand_expected_ = true;
  bool last_was_operand_ = false;
  bool function_pending_ = false;
  bool vector_pending_ = false;
  bool consumed_ = false;
  std::int32_t previous_item_ = 0;
  std::int32_t temporary_strings_ = 0;
  std::int32_t last_token_ = 0;  // stream position of the token read last
  std::int32_t depth_moved_ = 0;

  // A variable range NAME TO NAME inside a function call, expanded one
  // variable per scanner call.
  struct Range {
    bool active = false;
    bool separator_due = false;
    std::int32_t cell = 0, last = 0, area = 0, slots = 1;
  } range_;
};

}  // namespace zevo::transform::expression
