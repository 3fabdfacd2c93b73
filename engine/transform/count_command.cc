// COUNT: per target one COUN operation, then per variable list a CTHD
// header, the variables' items and the value items of the parenthesised
// value list. The case pass's COUNT executor walks the groups by the CTHD
// labels. COUNT is stored in list mode, so commas between values vanish in
// the tokenizer and a sign before a number belongs to the number.
#include <cstdint>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/value_keywords.h"
#include "engine/transform/value_list_commands.h"
#include "engine/transform/variables.h"
#include "zevo/dictionary.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kNoEquals = 4570;
constexpr std::int32_t kNoOpen = 4571;
constexpr std::int32_t kTargetExpected = 4572;
constexpr std::int32_t kSystemTarget = 4573;
constexpr std::int32_t kMixedList = 4574;
constexpr std::int32_t kListExpected = 4575;

// The value words; LO and LOWEST, HI and HIGHEST are one class each.
constexpr std::string_view kValueWords = "THRU    MISSING SYSMIS  LO      LOWEST  HI      HIGHEST ";
enum Word : std::int32_t { kThru = 1, kMissing, kSysmis, kLo, kLowest, kHi, kHighest };

void report(std::int32_t number) { report_compile_error(number, 3, 3); }

// The machine value of LO, LOWEST, HI or HIGHEST.
double bound_value(std::int32_t word) { return word == kLo || word == kLowest ? CMNMCH.LOWEST : CMNMCH.HIGHST; }

// TRCVAL: the value list after its "(" up to and including ")"; TYPE 1
// numeric, 2 string variables. Returns the label of the first value item
// emitted, 0 when none.
std::int32_t compile_value_list(Workspace w, std::int32_t stream, std::int32_t type) {
  // Classes: 1 number, 2 string, 3 THRU, 4 MISSING, 5 SYSMIS, 6 LO/HI, 7 ")",
  // 8 "/", 9 end, 10 other. Actions as numbered in the table.
  static constexpr std::int8_t kTable[5][10] = {
      {1, 2, 12, 3, 4, 5, 12, 12, 12, 12},   // 1 value expected
      {6, 6, 7, 6, 6, 6, 6, 6, 6, 6},        // 2 after a single value
      {1, 2, 13, 3, 4, 5, 10, 13, 13, 13},   // 3 after an item
      {8, 14, 14, 14, 14, 9, 14, 14, 14, 14},  // 4 after THRU
      {11, 11, 11, 11, 11, 11, 10, 11, 11, 11},  // 5 after an error
  };
  const bool strings = type == 2;
  std::int32_t first = 0, state = 1, low_constant = 0;
  double low = 0;
  auto emitted = [&] {
    if (first == 0) first = CMNTLC.LSTLAB;
  };
  auto fail = [&](std::int32_t number) {
    report(number);
    state = 5;
  };
  next_token(w, stream);
  for (;;) {
    const std::int32_t word = value_keyword(kValueWords);
    std::int32_t cls = 10;
    if (at_number()) cls = 1;
    else if (CMNSYM.TYPE == blocks::kString) cls = 2;
    else if (word == kThru) cls = 3;
    else if (word == kMissing) cls = 4;
    else if (word == kSysmis) cls = 5;
    else if (word >= kLo) cls = 6;
    else if (at_delimiter(kCloseCode)) cls = 7;
    else if (at_delimiter(kSlashCode)) cls = 8;
    else if (at_end()) cls = 9;
    bool again = false;
    switch (kTable[state - 1][cls - 1]) {
      case 1:
        if (strings) {
          fail(4765);
          break;
        }
        low = CMNSYM.VALUE;
        low_constant = numeric_constant(w, low);
        state = 2;
        break;
      case 2:
        if (!strings) {
          fail(4766);
          break;
        }
        emit(w, Op::SNGL, {string_constant(w, token_text())});
        emitted();
        state = 3;
        break;
      case 3:
        if (strings) {
          fail(4767);
          break;
        }
        emit(w, Op::MISS);
        emitted();
        state = 3;
        break;
      case 4:
        if (strings) {
          fail(4768);
          break;
        }
        emit(w, Op::SNGC, {numeric_constant(w, CMNGLB.SYSMIS)});
        emitted();
        state = 3;
        break;
      case 5:
        if (strings) {
          fail(4769);
          break;
        }
        low = bound_value(word);
        low_constant = numeric_constant(w, low);
        state = 2;
        break;
      case 6:
        emit(w, Op::SNGC, {low_constant});
        emitted();
        state = 3;
        again = true;
        break;
      case 7:
        state = 4;
        break;
      case 8:
      case 9: {
        const double high = cls == 1 ? CMNSYM.VALUE : bound_value(word);
        if (high < low) {
          fail(cls == 1 ? 4770 : 4771);
          break;
        }
        emit(w, Op::RNGC, {low_constant, numeric_constant(w, high)});
        emitted();
        state = 3;
        break;
      }
      case 10:
        return first;
      case 11:
        break;
      case 12:
        fail(4772);
        break;
      case 13:
        fail(4773);
        break;
      default:
        fail(4774);
        break;
    }
    if (again) continue;
    if (at_delimiter(kCloseCode) || at_delimiter(kSlashCode) || at_end()) return first;
    next_token(w, stream);
  }
}

// The variable list at the current token up to the first token that
// cannot continue it (the "(" of its value list), emitted as data items.
void compile_variables(Workspace w, std::int32_t stream) {
  const std::int32_t start = CMNSYM.POSITN;
  while (at_name() || at_delimiter(kCommaCode)) next_token(w, stream);
  const std::int32_t stop = CMNSYM.POSITN;
  return_to_token(w, stream, start);
  variable_list(w, stream, stop);
}

// Whether the items emitted after the header at HEADER are all string
// items (DYST); false when all are numeric, and 4574 when they mix.
bool string_items(Workspace w, std::int32_t header, std::int32_t block) {
  if (header == 0) return false;
  std::int32_t next = header, end = 0;
  bool strings = false, numbers = false;
  read_op(w, next, block, end);  // the header itself
  for (std::int32_t op = read_op(w, next, block, end); op != 0; op = read_op(w, next, block, end)) {
    if (op == code(Op::DYST))
      strings = true;
    else
      numbers = true;
  }
  if (strings && numbers) report_compile_error(kMixedList, 2, 3);
  return strings && !numbers;
}

}  // namespace

void compile_count(Workspace w, std::int32_t stream, std::int32_t) {
  // Classes: 1 a name DIVART accepts, 2 "=", 3 "(", 4 "/", 5 end, 6 other.
  static constexpr std::int8_t kTable[6][6] = {
      {1, 8, 8, 8, 6, 8},        // 1 target expected
      {9, 2, 9, 9, 9, 9},        // 2 after the target
      {3, 10, 10, 10, 10, 10},   // 3 variables expected
      {11, 11, 4, 11, 11, 11},   // 4 after the variables
      {3, 10, 10, 5, 6, 10},     // 5 after a value list
      {7, 7, 7, 5, 6, 7},        // 6 after an error
  };
  std::int32_t state = 1, count_op = 0, groups = 0, header = 0;
  bool strings = false;
  auto fail = [&](std::int32_t number) {
    report(number);
    state = 6;
  };
  next_token(w, stream);
  for (;;) {
    std::int32_t cls = 6;
    if (at_name()) {
      const std::string_view text = token_text();
      const std::int32_t length = static_cast<std::int32_t>(text.size());
      if (DIVART(&length, text.data(), length) <= 2) cls = 1;
    } else if (at_delimiter(kEqualsCode)) {
      cls = 2;
    } else if (at_delimiter(kOpenCode)) {
      cls = 3;
    } else if (at_delimiter(kSlashCode)) {
      cls = 4;
    } else if (at_end()) {
      cls = 5;
    }
    bool read = true;
    switch (kTable[state - 1][cls - 1]) {
      case 1:
        find_target(w, false);
        if (CMNTLC.RESULT == 0) {
          state = 6;
          break;
        }
        if (CMNTLC.CURARE == kSystemArea) {
          fail(kSystemTarget);
          break;
        }
        emit(w, Op::COUN, {CMNTLC.CURARE, CMNTLC.RESULT, 0});
        count_op = CMNTLC.LSTPOS;
        groups = 0;
        state = 2;
        break;
      case 2:
        state = 3;
        break;
      case 3: {
        emit(w, Op::CTHD, {0, 0});
        header = CMNTLC.LSTPOS;
        const std::int32_t block = CMNOBV.CURBLK[CMNTPM.CURSEC - 1];
        compile_variables(w, stream);
        fix_operand(w, count_op, 3, ++groups);
        strings = string_items(w, header, block);
        state = CMNTPM.CMDERR != 0 ? 6 : 4;
        read = false;
        break;
      }
      case 4: {
        const std::int32_t first = compile_value_list(w, stream, strings ? 2 : 1);
        fix_operand(w, header, 1, first);
        fix_operand(w, header, 2, next_label());
        state = 5;
        // The list ends at its ")"; at "/" or the end it ended early.
        read = at_delimiter(kCloseCode);
        break;
      }
      case 5:
        state = 1;
        break;
      case 6:
        return;
      case 7:
        break;
      case 8:
        fail(kTargetExpected);
        break;
      case 9:
        fail(kNoEquals);
        break;
      case 10:
        fail(kListExpected);
        break;
      default:
        fail(kNoOpen);
        break;
    }
    // After an error a "/" starts the next target.
    if (state == 6 && at_delimiter(kSlashCode)) state = 1;
    if (read && !at_end()) next_token(w, stream);
  }
}

}  // namespace zevo::transform
