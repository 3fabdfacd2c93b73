// The expression compiler's precedence loop, scanner and reductions. One
// Compiler lives for one expression; its four stacks grow with the
// expression, so no length of expression or size of dictionary runs out of
// stack. The function rules are in expression_function_rules.cc.
#include "engine/transform/expression_compiler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/command/token_streams.h"
#include "engine/transform/expression_compiler_internal.h"
#include "engine/transform/expression_functions.h"
#include "engine/transform/compiler_services.h"
#include "engine/transform/format_specification.h"
#include "engine/transform/token_access.h"

namespace zevo::transform {
namespace expression {
namespace {

// A string comparison is the numeric comparison's opcode + 64.
constexpr std::int32_t kStringCompareOffset = 64;

// The reserved word TO as a token code. It is the only name code that scan() and scan_variable()
// test by themselves; kItemOfCode gives it 0, as it is never an operator.
constexpr std::int32_t kReservedTo = 30;

// Item codes by tokenizer code (delimiters and reserved words); 0 ends the
// expression.
constexpr std::array<std::int32_t, 36> kItemOfCode = [] {
  std::array<std::int32_t, 36> t{};
  // Delimiter codes 1 to 15 are their own item codes, which is why scan() may compare CMNSYM.CODE
  // with kAddItem or kGroupOpen directly. 22 and 33 both give OR, 23 and 32 both give AND.
  for (int c = 1; c <= 15; ++c) t[static_cast<std::size_t>(c)] = c;
  t[22] = kOrItem;
  t[23] = kAndItem;
  t[32] = kAndItem;
  t[33] = kOrItem;
  return t;
}();

// Priorities by item code, both arriving and waiting (FUNC and SUBS wait
// with 0).
constexpr std::array<std::int32_t, 34> kPriority = [] {
  std::array<std::int32_t, 34> p{};
  for (int c = 1; c <= 6; ++c) p[static_cast<std::size_t>(c)] = 10;
  // NOT ranks below the comparisons, so NOT A = B negates the result of A = B.
  p[kNotItem] = 8;
  p[kAddItem] = p[kSubItem] = 14;
  // Unary minus ranks with items 10 and 11 but below 12, so the sign in front of a power is
  // applied after the power.
  p[10] = p[11] = p[kUnaryMinus] = 16;
  p[12] = 18;
  // Higher than anything that can be waiting, so the parenthesis after a function or vector name
  // never reduces the operators to its left.
  p[kCallOpen] = p[kVectorOpen] = 20;
  // A separator completes its whole argument, comparisons and logical
  // operators included, so that SUM(A > 0, B > 0) counts two conditions
  // rather than letting the first comparison reach across the comma.
  p[kComma] = p[kArgumentSeparator] = p[kSubscriptSeparator] = 3;
  p[kAndItem] = 6;
  p[kOrItem] = 4;
  // Lowest of the arriving priorities set here: a closing parenthesis or the end reduces
  // everything back to the entry that waits with 0, and a waiting assignment is reduced only when
  // the end arrives.
  p[kGroupClose] = p[kCallClose] = p[kVectorClose] = p[kAssignItem] = p[kEndItem] = 2;
  return p;
}();

// Separators wait on the operator stack like operators but are popped without emitting anything.
bool is_separator(std::int32_t item) {
  return item == kArgumentSeparator || item == kSubscriptSeparator;
}

// Items that reduce to an operation of their own code.
bool is_reducible(std::int32_t item) {
  return (item >= 1 && item <= 12) || item == kAssignItem || item == kAndItem || item == kOrItem ||
         item == kUnaryMinus;
}

// The current token's name as an 8-character dictionary key.
std::array<char, 8> name8() {
  std::array<char, 8> n;
  n.fill(' ');
  const auto t = token_text();
  std::memcpy(n.data(), t.data(), std::min<std::size_t>(8, t.size()));
  return n;
}

// Dictionary entries a variable occupies, one for each 8 characters begun: width 12 gives (12 + 7)
// / 8 = 2, a number 1.
std::int32_t slots_of(std::int32_t width) { return width > 0 ? (width + 7) / 8 : 1; }

}  // namespace

// With TARGET the expression begins with the variable to assign to: until the first "=" outside
// parentheses, operands there are compiled as the place to store into.
Compiler::Compiler(std::int32_t* w, std::int32_t stream, bool target)
    : w_(w), stream_(stream), target_(target) {}

void Compiler::report(std::int32_t number) { expression::report(number, 3, 3); }

// Every change is also summed in depth_moved_, so that run() can take the whole expression's
// effect back when it fails. Calling move_depth directly would escape that.
void Compiler::stack_depth(std::int32_t delta) {
  depth_moved_ += delta;
  move_depth(delta);
}
// The state belongs to the command, not to this object, so errors reported by the helper routines
// stop the loop as well.
bool Compiler::failed() const { return command_failed(); }

std::int32_t Compiler::priority_of(std::int32_t item) const {
  return item >= 0 && item < static_cast<std::int32_t>(kPriority.size())
             ? kPriority[static_cast<std::size_t>(item)]
             : 0;
}

std::int32_t Compiler::emit(Op op, std::initializer_list<std::int32_t> operands) {
  return emit_op(w_, op, operands);
}

// POSITION is where the operand's load starts in the program, 0 when it isn't to be rewritten;
// TOKEN is the stream position of a string constant.
void Compiler::push_type(std::int32_t type, std::int32_t position, std::int32_t token) {
  types_.push_back({type, position, token});
}

// With fewer than N entries the stack is emptied and false returned; the reductions here ignore
// the result, since top_type() copes with an empty stack.
bool Compiler::pop_types(std::size_t n) {
  if (types_.size() < n) {
    types_.clear();
    return false;
  }
  types_.resize(types_.size() - n);
  return true;
}

// The reference may be assigned through even when the operand is missing: it then points at
// missing_, which each call resets. It doesn't survive a push or pop of types_.
TypeEntry& Compiler::top_type(std::size_t from_top) {
  // A missing operand (the command has failed already) reads as a number.
  missing_ = {kNumeric, 0, 0};
  return types_.size() > from_top ? types_[types_.size() - 1 - from_top] : missing_;
}

std::int32_t Compiler::new_temporary_string() {
  ++temporary_strings_;
  need_temporary_strings(temporary_strings_);
  return temporary_strings_;
}

// The LDDM at POSITION becomes LDDV of the same cell, its fourth cell a NOOP.
void Compiler::rewrite_raw_load(std::int32_t position) {
  // 0 stands for an operand without a recorded load, such as a vector element or the result of an
  // operator; there is nothing to rewrite then.
  if (position <= 0) return;
  set_cell(w_, position, code(Op::LDDV));
  set_cell(w_, position + 3, code(Op::NOOP));
}

// Blanks out code already emitted instead of removing it, so the positions recorded for later
// operations stay valid.
void Compiler::make_noops(std::int32_t position, std::int32_t cells) {
  if (position <= 0) return;
  for (std::int32_t k = 0; k < cells; ++k) set_cell(w_, position + k, code(Op::NOOP));
}

// ---- Precedence loop ---------------------------------------------------------

std::int32_t Compiler::run() {
  // The bottom entry waits with 0, below every arriving priority except that of a plain "(", and
  // marks a complete expression when the end arrives. RESULT stays kNoValue for an assignment,
  // which leaves no value behind.
  operators_.push_back({kBottom, 0});
  std::int32_t result = kNoValue;
  enum Step { kOperand, kAfterOperand, kHandle, kDone } step = kOperand;
  Scanned s;
  while (step != kDone) {
    switch (step) {
      case kOperand:  // steps 2 to 4: an operand, or an operator where one is expected
        s = scan();
        // Remembers that something was there, so that an expression ending at once gets 4014
        // rather than passing as an empty one.
        if (s.item != kEndItem) consumed_ = true;
        if (failed()) {
          step = kDone;
          break;
        }
        // A prefix operator or "(" is pushed without reducing anything: the operators waiting to
        // its left still lack their right operand. In A * -B the minus goes on top of the
        // multiplication and is reduced first.
        if (s.item != 0) {
          step = kHandle;
          break;
        }
        // FIXED is not negative for functions and vectors only. Nothing is loaded for them yet;
        // the call entry waits for its arguments, and the next scan delivers the opening
        // parenthesis.
        if (s.fixed >= 0) {
          calls_.push_back({s.number, 0, s.fixed, s.suffix});
        } else {
          load_operand(s);
        }
        step = kAfterOperand;
        break;

      case kAfterOperand:  // steps 5 and 6: an operator, reducing what it outranks
        s = scan();
        if (failed()) {
          step = kDone;
          break;
        }
        // A number or string directly after an operand, as in A 5. A plain name there never gets
        // this far, because scan() turns it into the end.
        if (s.item == 0) {
          report(4010);
          step = kDone;
          break;
        }
        // Equal priorities reduce too, which makes operators group from the left: in A - B - C the
        // second minus (14) finds the first (14) waiting and reduces A - B. In A + B * C the
        // multiplication (16) finds 14 waiting and leaves it.
        while (!operators_.empty() && operators_.back().priority >= s.priority) {
          const OperatorEntry top = operators_.back();
          operators_.pop_back();
          if (is_separator(top.item)) continue;
          if (!is_reducible(top.item)) {
            // Only a parenthesis after an operand reaches the bottom or an
            // open parenthesis: (A)(B).
            report(4010);
            break;
          }
          reduce_operator(top.item);
          if (failed()) break;
        }
        // The handling step looks at operators_.back(), so it must not be entered with an empty
        // stack.
        if (operators_.empty() && !failed()) report(4010);
        step = failed() ? kDone : kHandle;
        break;

      case kHandle: {  // step 7
        step = kOperand;
        switch (s.item) {
          case kGroupClose:
            if (operators_.back().item != kGroupOpen) {
              report(4006);
              step = kDone;
              break;
            }
            operators_.pop_back();
            step = kAfterOperand;
            break;
          case kEndItem:
            // Anything above the bottom here is an open parenthesis or an operator whose right
            // operand never came, as in "(A" or "A +".
            if (operators_.back().item != kBottom) {
              report(4007);
            } else if (!consumed_) {
              report(4014);
            } else if (types_.size() == 1) {
              result = types_.back().type;
            } else if (!types_.empty()) {
              report(4015);
            }
            step = kDone;
            break;
          case kCallClose: {
            if (operators_.back().item != kFuncItem || calls_.empty()) {
              report(4008);
              step = kDone;
              break;
            }
            CallEntry call = calls_.back();
            // The separators were counted as they arrived, so the last argument is added here:
            // SUM(A, B) has one separator and 2 arguments. The depth then moves by 1 - 2 = -1, two
            // values giving way to one result.
            call.arguments += 1;
            if (call.fixed != 0 && call.fixed != call.arguments) report(4009);
            stack_depth(1 - call.arguments);
            reduce_function(call);
            operators_.pop_back();
            calls_.pop_back();
            step = failed() ? kDone : kAfterOperand;
            break;
          }
          case kVectorClose:
            if (operators_.back().item != kSubsItem || calls_.empty()) {
              report(4011);
              step = kDone;
              break;
            }
            // Must run before calls_ is popped, because it takes the vector and its subscript
            // count from the top entry.
            close_vector();
            operators_.pop_back();
            calls_.pop_back();
            step = failed() ? kDone : kAfterOperand;
            break;
          case kCallOpen:
            // Waits with 0 instead of the 20 it arrived with; otherwise the first operator inside
            // the parentheses would pop it. The same holds for subscripts below.
            operators_.push_back({kFuncItem, 0});
            break;
          case kVectorOpen:
            operators_.push_back({kSubsItem, 0});
            break;
          case kArgumentSeparator:
          case kSubscriptSeparator:
            // Counted at once rather than at the close: scan_variable() relies on it to know that
            // the second argument of a call is being read.
            if (!calls_.empty()) calls_.back().arguments += 1;
            operators_.push_back({s.item, s.priority});
            break;
          default:
            operators_.push_back({s.item, s.priority});
            break;
        }
        break;
      }
      case kDone:
        break;
    }
  }
  // Step 9: the token that ended the expression is read next by the caller.
  command::set_stream_position(w_, stream_, last_token_ - 1);
  if (!failed()) return result;
  stack_depth(-depth_moved_);
  return kNoValue;
}

void Compiler::close_vector() {
  CallEntry& call = calls_.back();
  call.arguments += 1;
  if (call.arguments != 1) report(4012);
  // Fills CMNDIC with the vector's entry, whose format and position fields serve here as first
  // element, element count and storage area.
  load_vector(w_, call.number);
  const std::int32_t first = CMNDIC.PRTFMT, elements = CMNDIC.WRTFMT, area = CMNDIC.VRLPOS,
                     width = CMNDIC.WIDTH;
  if (top_type().type != kNumeric) report(4308);
  if (width > 0) {
    top_type() = {kString, 0, 0};
    emit(Op::LDSA, {first, call.arguments, elements, area, width});
  } else {
    // The scanner has already removed the subscript's own parenthesis, so in V(I) = 1 the list is
    // empty again and the element is loaded as a target.
    const bool target = target_ && parentheses_.empty();
    // The element takes the subscript's place on the stack, hence no change of depth.
    top_type() = {kNumeric, 0, 0};
    emit(target ? Op::LDAA : Op::SUBS, {first, call.arguments, elements, area});
  }
}

// Step 8: the load of a plain operand.
void Compiler::load_operand(const Scanned& s) {
  // True for the plain name left of "=", but not for names inside its subscripts or arguments,
  // which are ordinary values.
  const bool at_target = target_ && parentheses_.empty();
  switch (s.operand) {
    case OperandKind::kVariable:
      if (s.width > 0) {
        push_type(kString, 0);
        top_type().position = emit(Op::LDDS, {s.area, s.number, s.width});
      } else if (at_target) {
        push_type(kNumeric, 0);
        emit(Op::LDDA, {s.area, s.number});
      } else {
        push_type(kNumeric, 0);
        // The position is kept and a spare fourth cell emitted so that rewrite_raw_load() can
        // change this load once the function using it is known.
        top_type().position = emit(Op::LDDM, {s.area, s.number, 0});
      }
      break;
    case OperandKind::kNumber:
      if (at_target) report(4013);
      push_type(kNumeric, 0);
      emit(Op::LDCN, {s.number});
      break;
    case OperandKind::kString:
      if (at_target) report(4013);
      push_type(kString, 0, s.token);
      top_type().position = emit(Op::LDLA, {s.number, s.width});
      break;
    default:
      break;
  }
  stack_depth(1);
}

// The reduction of one waiting operator, with its type checks. A type error
// is reported and the operation still emitted: the command has failed.
void Compiler::reduce_operator(std::int32_t item) {
  // Item codes of operators are also their opcodes, so the two numberings must stay in step; only
  // string comparisons and assignments depart from that.
  std::int32_t opcode = item;
  if (item >= 1 && item <= 6) {
    const std::int32_t right = top_type().type, left = top_type(1).type;
    if (left != right) report(4305);
    // For two strings "=", item 3, becomes opcode 3 + 64 = 67.
    if (left == kString && right == kString) opcode += kStringCompareOffset;
    pop_types(1);
    top_type() = {kNumeric, 0, 0};
    stack_depth(-1);
  } else if (item == kNotItem || item == kUnaryMinus) {
    if (top_type().type != kNumeric) report(item == kNotItem ? 4321 : 4306);
    top_type() = {kNumeric, 0, 0};
  } else if (item == kAssignItem) {
    // The value lies on top and the target, loaded first, below it. Both go, which leaves the type
    // stack empty for run().
    const std::int32_t value = top_type().type, target = top_type(1).type;
    if (value != target) report(4309);
    if (value == kString) {
      opcode = code(Op::ASGS);
      need_temporary_strings(1);
    } else {
      opcode = code(Op::ASGN);
    }
    pop_types(2);
    stack_depth(-2);
  } else {
    // ADD SUB MULT DIV EXPN AND OR: two numbers give a number.
    if (top_type().type != kNumeric || top_type(1).type != kNumeric)
      report(item == kAndItem || item == kOrItem ? 4321 : 4307);
    pop_types(1);
    top_type() = {kNumeric, 0, 0};
    stack_depth(-1);
  }
  emit(static_cast<Op>(opcode), {});
}

// ---- Scanner -------------------------------------------------------------------

Scanned Compiler::make_operator(std::int32_t item) {
  Scanned s;
  s.item = item;
  s.priority = priority_of(item);
  // After a closing parenthesis the scanner behaves as after an operand: a minus is then binary
  // and a name ends the expression.
  if (item != kGroupClose && item != kCallClose && item != kVectorClose) {
    operand_expected_ = true;
    last_was_operand_ = false;
  } else {
    operand_expected_ = false;
    last_was_operand_ = true;
  }
  previous_item_ = item;
  return s;
}

// The type of the token at POSITION of the stream (its code in CODE) without
// moving the read position.
std::int32_t Compiler::peek_type_and_code(std::int32_t position, std::int32_t& code) {
  if (position > command::stream_size(w_, stream_)) {
    code = 0;
    return blocks::kEndOfCommand;
  }
  // This replaces the current token in CMNSYM, so callers that still need theirs fetch it again
  // afterwards.
  command::fetch_stream_token(w_, stream_, position);
  code = CMNSYM.CODE;
  return CMNSYM.TYPE;
}

Scanned Compiler::scan() {
  // While a range expands, items come from the dictionary and no token is read.
  if (range_.active) return scan_range_step();
  for (;;) {
    command::read_stream_token(w_, stream_);
    last_token_ = CMNSYM.POSITN;
    const std::int32_t type = CMNSYM.TYPE;
    if (type < blocks::kName || type > blocks::kSpecial) {
      Scanned s = make_operator(kEndItem);
      return s;
    }
    if (type == blocks::kSpecial) {
      if (CMNSYM.CODE == kAddItem && operand_expected_) {
        consumed_ = true;
        continue;  // a unary plus is dropped
      }
      return scan_delimiter(CMNSYM.CODE);
    }
    if (type == blocks::kNumber) {
      Scanned s;
      s.operand = OperandKind::kNumber;
      s.number = numeric_constant(w_);
      s.token = last_token_;
      operand_expected_ = false;
      last_was_operand_ = true;
      previous_item_ = 0;
      return s;
    }
    if (type == blocks::kString) {
      Scanned s;
      s.operand = OperandKind::kString;
      s.width = CMNSYM.LENGTH;
      s.token = last_token_;
      s.number = string_constant(w_);
      operand_expected_ = false;
      last_was_operand_ = true;
      previous_item_ = 0;
      return s;
    }
    // A name.
    if (CMNSYM.CODE != 0) {
      // TO ends an expression standing outside parentheses, leaving the word to the caller. Inside
      // them it is valid only in a range, which scan_variable() consumes before it could get here.
      if (CMNSYM.CODE == kReservedTo) {
        if (!parentheses_.empty()) report(4027);
        return make_operator(kEndItem);
      }
      return scan_delimiter(CMNSYM.CODE);
    }
    // Two names in a row separate the expression from what follows: in IF (A = 1) B = 2 the name B
    // ends the condition and is read next by the caller.
    if (last_was_operand_) return make_operator(kEndItem);
    std::int32_t code = 0;
    const std::int32_t here = last_token_;
    const std::int32_t next_type = peek_type_and_code(here + 1, code);
    command::fetch_stream_token(w_, stream_, here);
    if (next_type == blocks::kSpecial && code == kGroupOpen) {
      Scanned s = scan_call_name();
      // The next token read must be the opening parenthesis, whatever the lookups did to the read
      // position.
      command::set_stream_position(w_, stream_, here);
      return s;
    }
    return scan_variable();
  }
}

Scanned Compiler::scan_delimiter(std::int32_t code) {
  const std::int32_t item =
      code >= 0 && code < static_cast<std::int32_t>(kItemOfCode.size()) ? kItemOfCode[static_cast<std::size_t>(code)] : 0;
  if (item == 0) return make_operator(kEndItem);
  switch (item) {
    case kGroupClose: {
      if (operand_expected_) {
        report(4024);
        return make_operator(kEndItem);
      }
      if (parentheses_.empty()) {
        report(4020);
        return make_operator(kEndItem);
      }
      // One character closes groups, calls and subscripts; the kind noted at the matching open
      // decides which item it becomes.
      const std::int32_t kind = parentheses_.back();
      parentheses_.pop_back();
      return make_operator(kind == kCallOpen ? kCallClose : kind == kVectorOpen ? kVectorClose : kGroupClose);
    }
    case kGroupOpen: {
      std::int32_t next = 0;
      const std::int32_t here = last_token_;
      const std::int32_t next_type = peek_type_and_code(here + 1, next);
      command::fetch_stream_token(w_, stream_, here);
      if (next_type == blocks::kSpecial && next == kGroupClose) {
        report(4021);
        return make_operator(kEndItem);
      }
      // The pending flags were set by scan_call_name() for the name just before, and are cleared
      // so that a nested "(" counts as a plain group.
      const std::int32_t kind = function_pending_ ? kCallOpen : vector_pending_ ? kVectorOpen : kGroupOpen;
      function_pending_ = vector_pending_ = false;
      parentheses_.push_back(kind);
      return make_operator(kind);
    }
    case kSubItem:
      if (operand_expected_) return make_operator(kUnaryMinus);
      return make_operator(kSubItem);
    case kNotItem:
      if (!operand_expected_) {
        report(4034);
        return make_operator(kEndItem);
      }
      return make_operator(kNotItem);
    default:
      break;
  }
  // All that remains are binary operators and the comma, which need an operand on their left.
  if (operand_expected_) {
    report(4024);
    return make_operator(kEndItem);
  }
  // Only the first "=" outside parentheses assigns. Clearing target_ makes later ones comparisons,
  // so A = B = C stores the result of comparing B with C in A.
  if (item == 3 && target_ && parentheses_.empty()) {
    target_ = false;
    return make_operator(kAssignItem);
  }
  if (item == kComma) {
    if (parentheses_.empty() || parentheses_.back() == kGroupOpen) {
      report(4026);
      return make_operator(kEndItem);
    }
    return make_operator(parentheses_.back() == kCallOpen ? kArgumentSeparator : kSubscriptSeparator);
  }
  return make_operator(item);
}

// Step 9: a name followed by "(": a vector element or a function call.
Scanned Compiler::scan_call_name() {
  Scanned s;
  s.token = last_token_;
  const std::string text(token_text());
  const auto key = name8();
  // Vectors are looked up first, so a vector hides a function of the same name. The key holds 8
  // characters only; a longer name that matches by its beginning is reported.
  if (const std::int32_t v = find_vector(w_, key.data()); v > 0) {
    if (text.size() > 8) report(4022);
    vector_pending_ = true;
    s.operand = OperandKind::kVector;
    s.number = v;
    s.fixed = 1;
  } else {
    const SplitName split = split_function_name(text);
    if (split.error != 0) report(split.error);
    ResolvedFunction f;
    // Left of the "=" only SUBSTR may be called, and it is exchanged for its storing form. Other
    // names get 4029 when they are functions and 4030 when they are unknown.
    if (target_ && parentheses_.empty()) {
      if (find_function(split.name) == kSubstrFunction) {
        f.number = kSubstrTargetFunction;
      } else {
        report(find_function(split.name) != 0 ? 4029 : 4030);
      }
    } else {
      f = resolve_function(split);
      if (f.error != 0) report(f.error);
    }
    function_pending_ = true;
    s.operand = OperandKind::kFunction;
    s.number = f.number;
    s.fixed = f.fixed_count;
    s.suffix = f.suffix;
  }
  operand_expected_ = false;
  last_was_operand_ = false;
  previous_item_ = 0;
  return s;
}

// Step 10: a plain name: a bare format inside NUMBER or STRING, or a variable
// (perhaps the first of a range NAME TO NAME).
Scanned Compiler::scan_variable() {
  Scanned s;
  s.token = last_token_;
  operand_expected_ = false;
  last_was_operand_ = true;
  const std::int32_t previous = previous_item_;
  previous_item_ = 0;
  // One separator counted means the second argument: in NUMBER(S, F8) the name F8 is taken as a
  // format and stored as a string constant instead of being looked up as a variable.
  if (!parentheses_.empty() && parentheses_.back() == kCallOpen && !calls_.empty() &&
      (calls_.back().number == kNumberFunction || calls_.back().number == kStringFunction) &&
      calls_.back().arguments == 1) {
    bool string_format = false;
    read_token_format(calls_.back().number == kNumberFunction, false, string_format);
    s.operand = OperandKind::kString;
    s.width = CMNSYM.LENGTH;
    s.number = string_constant(w_);
    return s;
  }
  std::int32_t area = 0;
  const std::int32_t n = find_operand(w_, area);
  s.operand = OperandKind::kVariable;
  s.number = n;
  s.area = area;
  s.width = std::max(CMNDIC.WIDTH, 0);
  if (n == 0) return s;
  // A range may only start an argument. In SUM(X + A TO C) the name A follows an operator, so it
  // is returned alone and the TO is then reported by scan().
  if (previous != kCallOpen && previous != kArgumentSeparator) return s;
  std::int32_t code = 0;
  const std::int32_t here = last_token_;
  if (peek_type_and_code(here + 1, code) != blocks::kName || code != kReservedTo) {
    command::fetch_stream_token(w_, stream_, here);
    load_entry(w_, area, n);
    return s;
  }
  // NAME TO NAME: the range's second end.
  std::int32_t last_area = 0, last = 0;
  // The peek leaves the second name as the current token, which is where name8() takes the key
  // from.
  if (peek_type_and_code(here + 2, code) == blocks::kName && code == 0) {
    last = look_up(w_, name8().data(), last_area);
  }
  // Both ends must lie in the same area, other than 3, and the second strictly after the first; A
  // TO A is an error.
  if (last == 0 || last_area != area || area == 3 || last <= n) {
    report(4028);
    return s;
  }
  const std::int32_t after = peek_type_and_code(here + 3, code);
  if (after != blocks::kSpecial || (code != kComma && code != kGroupClose)) {
    report(4024);
    return s;
  }
  // The range's three tokens are consumed now, so once it is expanded the next read gives the
  // comma or parenthesis checked above.
  command::set_stream_position(w_, stream_, here + 2);
  last_token_ = here + 2;
  load_entry(w_, area, n);
  // The first variable is returned by this call, so a separator is due next and CELL still names
  // that first entry.
  range_ = {true, true, n, last, area, slots_of(s.width)};
  return s;
}

// Step 1: the next separator or variable of an expanding range.
Scanned Compiler::scan_range_step() {
  if (range_.separator_due) {
    range_.separator_due = false;
    // Generated separators count like written ones, so a range of three variables gives the call
    // three arguments.
    return make_operator(kArgumentSeparator);
  }
  // Steps over all entries of the previous variable. With A in cell 1, a 12-character B in 2 and 3
  // and C in 4, the cells visited are 1, 1 + 1 = 2 and 2 + 2 = 4.
  range_.cell += range_.slots;
  load_entry(w_, range_.area, range_.cell);
  // Makes the variable look like a name token just read, since no token of the stream stands for
  // it.
  blocks::blank(CMASYM.TEXT);
  std::memcpy(CMASYM.TEXT, CMADIC.NAME, 8);
  CMNSYM.LENGTH = 8;
  CMNSYM.TYPE = blocks::kName;
  Scanned s;
  s.operand = OperandKind::kVariable;
  s.number = range_.cell;
  s.area = range_.area;
  s.width = std::max(CMNDIC.WIDTH, 0);
  range_.slots = slots_of(s.width);
  range_.separator_due = true;
  // Decided together with the last variable, so no separator follows it: in the example 4 + 1 = 5
  // is beyond 4 and reading returns to the stream.
  if (range_.cell + range_.slots > range_.last) range_.active = false;
  operand_expected_ = false;
  last_was_operand_ = true;
  previous_item_ = 0;
  return s;
}

}  // namespace expression

// Returns the type of the value left on the stack, or kNoValue for an assignment or after an
// error. STREAM is left so that the token ending the expression is read next.
std::int32_t compile_expression(std::int32_t* w, std::int32_t stream, bool target) {
  try {
    expression::Compiler compiler(w, stream, target);
    return compiler.run();
  } catch (const std::bad_alloc&) {
    // The stacks grow with the expression; only the process's memory ends them.
    expression::report(4005, 3, 3);
    return kNoValue;
  }
}

}  // namespace zevo::transform
