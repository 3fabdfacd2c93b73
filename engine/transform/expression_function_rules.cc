// The rules that a function call applies when the expression compiler
// reduces it: argument counts and types, the string forms of MAX, MIN, ANY
// and RANGE, the raw loads of VALUE and SYSMIS, the format that NUMBER and
// STRING read at compile time, and the lag buffer of LAG.
#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/command/token_streams.h"
#include "engine/kernel/text_utilities.h"
#include "engine/transform/expression_compiler_internal.h"
#include "engine/transform/expression_functions.h"
#include "engine/transform/compiler_services.h"
#include "engine/transform/format_specification.h"
#include "engine/transform/token_access.h"

namespace zevo::transform::expression {
namespace {

// A format item's opcode is 170 + the format's type code.
constexpr std::int32_t kFormatItemBase = 170;


constexpr std::int32_t kPassInit = 1;
constexpr std::int32_t kEndCase = 3;
constexpr std::int32_t kScratchArea = 2;
constexpr std::int32_t kFormatA = 1;
constexpr std::int32_t kFormatF = 5;

}  // namespace

void Compiler::emit_function(std::int32_t number, std::int32_t count, std::int32_t suffix) {
  emit(Op::FUNC, {number, count, suffix});
}

// The call's COUNT arguments become one value of RESULT_TYPE.
void Compiler::finish_call(std::int32_t count, std::int32_t result_type) {
  if (count > 1) pop_types(static_cast<std::size_t>(count - 1));
  if (types_.empty()) push_type(result_type, 0);
  top_type() = {result_type, 0, 0};
}

// True when the call's last COUNT arguments all have TYPE; else ERROR once.
bool Compiler::all_of_type(std::int32_t count, std::int32_t type, std::int32_t error) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (top_type(static_cast<std::size_t>(i)).type != type) {
      report(error);
      return false;
    }
  }
  return true;
}

void Compiler::reduce_function(CallEntry call) {
  const std::int32_t n = call.arguments;
  const FunctionEntry& entry = function_entry(call.number);
  // Argument I of the call, 0 the first (deepest).
  auto arg = [&](std::int32_t i) -> TypeEntry& { return top_type(static_cast<std::size_t>(n - 1 - i)); };
  auto check = [&](std::int32_t i, std::int32_t type, std::int32_t error) {
    if (i < n && arg(i).type != type) {
      report(error);
      return false;
    }
    return true;
  };
  std::int32_t number = call.number, suffix = call.suffix, result = entry.string_result ? kString : kNumeric;
  bool emit_func = true;

  switch (entry.rule) {
    case FunctionRule::kOneNumeric:
      if (n != 1) report(4312);
      check(0, kNumeric, 4310);
      break;
    case FunctionRule::kNumericList:
      all_of_type(n, kNumeric, 4310);
      if (entry.suffix_minimum == 2 && n == 1) report(4314);
      break;
    case FunctionRule::kMissingTest:
      check(0, kNumeric, 4322);
      break;
    case FunctionRule::kRawTest:
      if (check(0, kNumeric, 4322) && arg(0).position > 0 && cell(w_, arg(0).position) == code(Op::LDDM))
        rewrite_raw_load(arg(0).position);
      break;
    case FunctionRule::kRawValue:
      emit_func = false;
      if (arg(0).type != kNumeric || arg(0).position <= 0 || cell(w_, arg(0).position) != code(Op::LDDM))
        report(4313);
      else
        rewrite_raw_load(arg(0).position);
      break;
    case FunctionRule::kConcat:
      all_of_type(n, kString, 4311);
      if (n == 1) report(4314);
      break;
    case FunctionRule::kCaseChange:
    case FunctionRule::kLength:
      check(0, kString, 4311);
      break;
    case FunctionRule::kPad:
      if (n != 2 && n != 3) report(4312);
      check(0, kString, 4311) && check(1, kNumeric, 4310) && check(2, kString, 4311);
      break;
    case FunctionRule::kTrim:
      if (n != 1 && n != 2) report(4312);
      check(0, kString, 4311) && check(1, kString, 4311);
      break;
    case FunctionRule::kSubstr:
    case FunctionRule::kSubstrTarget:
      if (n != 2 && n != 3) report(4312);
      check(0, kString, 4311) && check(1, kNumeric, 4310) && check(2, kNumeric, 4310);
      if (entry.rule == FunctionRule::kSubstrTarget) {
        const std::int32_t p = arg(0).position;
        const std::int32_t op = p > 0 ? cell(w_, p) : 0;
        if (op != code(Op::LDDS) && op != code(Op::LDLA)) report(4326);
        result = kString;
      }
      break;
    case FunctionRule::kStringSearch:
      if (n < 2) {
        report(4311);
      } else {
        if (n != 3 && n != 2) report(4312);
        check(0, kString, 4311) && check(1, kString, 4311) && check(2, kNumeric, 4310);
      }
      break;
    case FunctionRule::kExtreme: {
      const std::int32_t type = top_type().type;
      all_of_type(n, type, 4324);
      if (type == kString) {
        number = call.number == kMax ? kStringMax : kStringMin;
        result = kString;
      }
      break;
    }
    case FunctionRule::kListCompare: {
      if (n < 2 || (call.number == kRange && n % 2 == 0)) report(4317);
      const std::int32_t type = top_type().type;
      all_of_type(n, type, 4325);
      if (type == kString) number = call.number == kAny ? kStringAny : kStringRange;
      break;
    }
    case FunctionRule::kDatePart:
    case FunctionRule::kDistribution:
    case FunctionRule::kNoncentral:
      if (n != suffix_argument_count(call.number, call.suffix)) report(4327);
      all_of_type(n, kNumeric, 4310);
      break;
    case FunctionRule::kTimePart:
      if (n > suffix_argument_count(call.number, call.suffix)) report(4327);
      all_of_type(n, kNumeric, 4310);
      break;
    case FunctionRule::kCharacterLength:
      if (n > suffix_argument_count(call.number, call.suffix)) report(4327);
      check(0, kString, 4311) && check(1, kNumeric, 4310);
      break;
    case FunctionRule::kNumber:
    case FunctionRule::kString:
      format_function(call, entry.rule == FunctionRule::kNumber);
      return;
    case FunctionRule::kLag:
      lag_function(call);
      return;
    case FunctionRule::kInternal:
      report(4320);
      break;
  }
  // A string result, and the string forms of ANY and RANGE, carry a
  // temporary string number; the target form of SUBSTR carries none.
  if (number == kSubstrTargetFunction) {
    suffix = 0;
  } else if (result == kString || number == kStringAny || number == kStringRange) {
    suffix = new_temporary_string();
  }
  if (emit_func) emit_function(number, n, suffix);
  finish_call(n, result);
}

// NUMBER(S, format) and STRING(X, format): the format literal is read again
// from the stream and checked; FUNC with one argument is followed by the
// format item, and the literal's load becomes NOOPs.
void Compiler::format_function(const CallEntry& call, bool number) {
  const std::int32_t n = call.arguments;
  TypeEntry& value = top_type(static_cast<std::size_t>(n - 1));
  TypeEntry& format = top_type(0);
  if (number ? value.type != kString : value.type != kNumeric) report(number ? 4311 : 4310);
  const bool literal = n == 2 && format.type == kString && format.position > 0 && format.token > 0 &&
                       cell(w_, format.position) == code(Op::LDLA);
  if (!literal) report(4311);
  FormatSpecification parsed;
  if (literal) {
    command::fetch_stream_token(w_, stream_, format.token);
    std::string text(token_text());
    if (CMNSYM.TYPE == blocks::kString)
      std::transform(text.begin(), text.end(), text.begin(),
                     [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    else if (CMNSYM.TYPE != blocks::kName)
      text.clear();
    parsed = text.empty() ? FormatSpecification{0, 0, 0, false, 4355}
                        : read_format_specification(text, number, false);
    command::fetch_stream_token(w_, stream_, last_token_);
    if (parsed.error != 0)
      report(parsed.error);
    else if (parsed.string_format)
      report(4318);
    else
      set_format_being_compiled(parsed.type, parsed.width, parsed.decimals);
  }
  const std::int32_t suffix = number ? 0 : new_temporary_string();
  emit_function(call.number, 1, suffix);
  emit(static_cast<Op>(kFormatItemBase + parsed.type), {-1, parsed.width, parsed.decimals});
  if (literal) make_noops(format.position, 3);
  finish_call(n, number ? kNumeric : kString);
}

// LAG(X) and LAG(X, n): a buffer of n scratch variables, reset at the start
// of each data pass and fed from section "End Case"; the load of X becomes
// the load of the buffer.
void Compiler::lag_function(const CallEntry& call) {
  const std::int32_t n = call.arguments;
  if (lag_refused()) report(4319);
  if (n != 1 && n != 2) report(4312);
  std::int32_t distance = 1;
  if (n == 2) {
    if (top_type().type != kNumeric) report(4310);
    // The distance must be a number token directly after the comma.
    std::int32_t code = 0;
    const std::int32_t value_type = peek_type_and_code(last_token_ - 1, code);
    const double value = CMNSYM.VALUE;
    const std::int32_t comma_type = peek_type_and_code(last_token_ - 2, code);
    if (value_type != blocks::kNumber || comma_type != blocks::kSpecial || code != 15 ||
        !kernel::is_whole_double(value) || value < 1 || value > INT_MAX) {
      // Reported at the distance as written.
      command::fetch_stream_token(w_, stream_, last_token_ - 1);
      report(4316);
    } else {
      distance = static_cast<std::int32_t>(value);
    }
    command::fetch_stream_token(w_, stream_, last_token_);
  }
  const TypeEntry source = top_type(static_cast<std::size_t>(std::max(n - 1, 0)));
  const std::int32_t p = source.position;
  const std::int32_t load = p > 0 ? cell(w_, p) : 0;
  if (load != code(Op::LDDM) && load != code(Op::LDDS)) report(4323);
  const bool is_string = load == code(Op::LDDS);
  const std::int32_t temporary = is_string ? new_temporary_string() : 0;
  emit_function(is_string ? kStringLag : kLagFunction, n, temporary);
  if (!failed()) {
    const std::int32_t area = cell(w_, p + 1), variable = cell(w_, p + 2), third = cell(w_, p + 3);
    const std::int32_t section = current_section();
    // The copy of the load stands on the stack until the update pops it.
    stack_depth(1);
    stack_depth(-1);
    if (is_string) {
      const std::int32_t first = new_scratch_variables(w_, distance, kFormatA, third, 0);
      if (first == 0) return finish_call(n, kString);
      select_section(kEndCase);
      emit(Op::LDDS, {area, variable, third});
      emit(Op::LAGS, {kScratchArea, first, distance});
      select_section(section);
      set_cell(w_, p + 1, kScratchArea);
      set_cell(w_, p + 2, first);
    } else {
      const std::int32_t first = new_scratch_variables(w_, distance, kFormatF, 8, 0);
      if (first == 0) return finish_call(n, kNumeric);
      select_section(kPassInit);
      emit(Op::SETM, {kScratchArea, first, first + distance - 1});
      select_section(kEndCase);
      emit(Op::LDDM, {area, variable, third});
      emit(Op::LAGV, {kScratchArea, first, distance});
      select_section(section);
      set_cell(w_, p, code(Op::LDDA));
      set_cell(w_, p + 1, kScratchArea);
      set_cell(w_, p + 2, first);
      set_cell(w_, p + 3, code(Op::NOOP));
    }
  }
  finish_call(n, is_string ? kString : kNumeric);
}

}  // namespace zevo::transform::expression
