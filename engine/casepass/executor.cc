// The transformation executor (see executor.h): the instruction cycle, the
// value stack, the logical register, the section run with its resume point,
// and one handler per operation, dispatched through a table indexed by
// opcode; the most common operations also run in line in the threaded
// instruction cycle, handing their uncommon cases to the handler. Every position an operand holds was made absolute by the loader,
// so handlers add no bases. No handler allocates: the stacks, the lag area
// and the data areas are laid out before the pass.
#include "engine/casepass/executor.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <optional>
#include <vector>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/arithmetic.h"
#include "engine/casepass/executor_seams.h"
#include "engine/casepass/formatted_field_reader.h"
#include "engine/casepass/merge_executors.h"
#include "engine/casepass/free_field_reader.h"
#include "engine/casepass/function_evaluator.h"
#include "engine/casepass/output_records.h"
#include "engine/casepass/pass_areas.h"
#include "engine/casepass/record_error_report.h"
#include "engine/casepass/record_operations.h"
#include "engine/casepass/run_time_messages.h"
#include "engine/casepass/string_compare.h"
#include "engine/casepass/value_list_executors.h"
#include "engine/casepass/xsave_output.h"
#include "engine/dictionary/missing_values.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace.h"
#include "engine/transform/operations.h"
#include "zevo/dictionary.h"
#include "zevo/errors.h"
#include "zevo/files.h"
#include "zevo/session.h"
#include "zevo/text.h"

namespace zevo::casepass {
namespace {

using transform::code;
using transform::Op;

// Warnings of the operations in this file.
constexpr std::int32_t kNotTruthValue = 510;
constexpr std::int32_t kBadSubscript = 513;
constexpr std::int32_t kBadStringSubscript = 520;
constexpr std::int32_t kBadLoopValues = 521;
constexpr std::int32_t kBadTargetSubscript = 525;

constexpr int kRunnableSections = 12;
constexpr int kInputProgram = 2;
constexpr int kEndFile = 4;

enum class Flow : std::uint8_t {
  kNext,  // advance past the operation
  kJump,  // the program counter is set; go to the end check
  kStop,  // the run ends here
};

// One run of a section. Positions are absolute: pc in program cells, sp and
// the stack bounds in value cells.
struct Run {
  std::byte* ws;
  std::int32_t pc;
  std::int32_t sp;
  std::int32_t start;
  std::int32_t end;
  std::int32_t stack_base;
  std::int32_t stack_limit;
  std::int32_t count;
  std::int32_t reg;
  std::int32_t section;
  std::int64_t last_value;  // the highest value position inside the workspace
  double sysmis;

  std::int32_t cell(std::int64_t i) const {
    std::int32_t v;
    std::memcpy(&v, ws + (i - 1) * 4, sizeof v);
    return v;
  }
  std::int32_t operand(int k) const { return cell(pc + k); }
  double value(std::int64_t k) const {
    double v;
    std::memcpy(&v, ws + (k - 1) * 8, sizeof v);
    return v;
  }
  void set_value(std::int64_t k, double v) const { std::memcpy(ws + (k - 1) * 8, &v, sizeof v); }
  std::byte* text(std::int64_t pos) const { return ws + (pos - 1); }
  // A target position taken from the stack: a store outside the workspace
  // (a damaged program) is dropped rather than made.
  bool inside(double position) const { return position >= 1.0 && position <= static_cast<double>(last_value); }

  double top() const { return value(sp - 1); }
  void set_top(double v) const { set_value(sp - 1, v); }
  void push(double v) { set_value(sp++, v); }
  double pop() { return value(--sp); }
  // Jump to a position counted from 1 at the section's first cell.
  Flow jump_in_section(std::int32_t label) {
    pc = start + label - 1;
    return Flow::kJump;
  }
  // The stack pointer and program counter where the out-of-line routines
  // and the messages read them.
  void publish() const {
    CMNOLC.IPC = pc;
    CMNOLC.ISP = sp;
  }
};

using Handler = Flow (*)(Run&);

// A valid subscript of a vector of LENGTH elements: a whole number 1..LENGTH.
bool subscript(double x, std::int32_t length, std::int32_t& n) {
  if (QDINT(&x) == 0 || x < 1.0 || x > static_cast<double>(length)) return false;
  n = static_cast<std::int32_t>(x);
  return true;
}

[[gnu::noinline]] bool asked_user_missing(std::byte* ws, double value, std::int32_t variable) {
  std::uint8_t sysonly = 0;
  return QAMISS(&value, &variable, &sysonly, reinterpret_cast<std::int32_t*>(ws)) != 0;
}

// The dictionary is asked only when it may hold a user-missing value.
[[gnu::always_inline]] inline bool user_missing(std::byte* ws, double value, std::int32_t variable) {
  return !dict::surely_not_missing(memory::Workspace(ws), value) && asked_user_missing(ws, value, variable);
}
inline bool user_missing(Run& run, double value, std::int32_t variable) { return user_missing(run.ws, value, variable); }

// ---- Arithmetic, comparison and logical operations ----

// The numeric relations, ADD, SUB and EXPN do not run on a system-missing
// operand: the lower cell becomes system-missing and the stack drops by one.
bool either_missing(Run& run) {
  if (run.value(run.sp - 2) != run.sysmis && run.value(run.sp - 1) != run.sysmis) return false;
  run.set_value(run.sp - 2, run.sysmis);
  --run.sp;
  return true;
}

// .LT. .GT. .EQ. .LE. .GE. .NE.: a b -> 1.0 or 0.0 (system-missing when either is).
template <bool (*Holds)(double, double)>
Flow numeric_relation(Run& run) {
  if (either_missing(run)) return Flow::kNext;
  const double b = run.pop();
  run.set_top(Holds(run.top(), b) ? 1.0 : 0.0);
  return Flow::kNext;
}
bool lt(double a, double b) { return a < b; }
bool gt(double a, double b) { return a > b; }
bool eq(double a, double b) { return a == b; }
bool le(double a, double b) { return a <= b; }
bool ge(double a, double b) { return a >= b; }
bool ne(double a, double b) { return a != b; }

// Raises WARNING (if any) after the result is in place.
Flow with_warning(std::int32_t warning) {
  if (warning != 0) run_time_warning(warning);
  return Flow::kNext;
}

// NOT: x -> 1 - x for 0 and 1; system-missing stays; other values 533.
Flow op_not(Run& run) {
  const Outcome r = logical_not(run.top(), run.sysmis);
  run.set_top(r.value);
  return with_warning(r.warning);
}

// ADD: a b -> a + b.
Flow op_add(Run& run) {
  if (either_missing(run)) return Flow::kNext;
  const double b = run.pop();
  run.set_top(run.top() + b);
  return Flow::kNext;
}

// SUB: a b -> a - b.
Flow op_sub(Run& run) {
  if (either_missing(run)) return Flow::kNext;
  const double b = run.pop();
  run.set_top(run.top() - b);
  return Flow::kNext;
}

// MULT: a b -> a x b; a zero operand wins over system-missing.
Flow op_mult(Run& run) {
  const double b = run.pop();
  run.set_top(multiply(run.top(), b, run.sysmis));
  return Flow::kNext;
}

// DIV: a b -> a / b; divisor 0 gives system-missing and 511.
Flow op_div(Run& run) {
  const double b = run.pop();
  const Outcome r = divide(run.top(), b, run.sysmis);
  run.set_top(r.value);
  return with_warning(r.warning);
}

// EXPN: a b -> a ** b; 512, 523, 524 give system-missing, underflow 0.
Flow op_expn(Run& run) {
  if (either_missing(run)) return Flow::kNext;
  const double b = run.pop();
  const Outcome r = power(run.top(), b, run.sysmis);
  run.set_top(r.value);
  return with_warning(r.warning);
}

// AND, OR (and the unnamed 30, run as AND): a b -> truth-table result; an
// operand other than 0, 1 or system-missing gives 532 after the store.
template <Logic L>
Flow op_logical(Run& run) {
  const double b = run.pop();
  const Outcome r = logical(L, run.top(), b, run.sysmis);
  run.set_top(r.value);
  return with_warning(r.warning);
}

// UNMI: x -> -x unless x is system-missing.
Flow op_unmi(Run& run) {
  if (run.top() != run.sysmis) run.set_top(-run.top());
  return Flow::kNext;
}

// $LT$ .. $NE$: descriptors a b -> 1.0 or 0.0 by the blank-padded comparison.
template <bool (*Holds)(double, double)>
Flow string_relation(Run& run) {
  const TextRef b = split_descriptor(run.pop());
  const TextRef a = split_descriptor(run.top());
  const std::int32_t r = compare_texts(run.ws, a, b);
  run.set_top(Holds(static_cast<double>(r), 0.0) ? 1.0 : 0.0);
  return Flow::kNext;
}

// ---- Loads, stores, vectors, strings and lags ----

// LDCN P1 constant's value position: -> the constant.
Flow op_ldcn(Run& run) {
  run.push(run.value(run.operand(1)));
  return Flow::kNext;
}

// LDDV P1 area, P2 value position: -> the value.
Flow op_lddv(Run& run) {
  run.push(run.value(run.operand(2)));
  return Flow::kNext;
}

// LDDA P1 area, P2 value position: -> the number P2 (an assignment target).
Flow op_ldda(Run& run) {
  run.push(static_cast<double>(run.operand(2)));
  return Flow::kNext;
}

// LDDM P1 area, P2 variable number, P3 value position: -> the value, or
// system-missing when it is user-missing for a variable of the case vector.
Flow op_lddm(Run& run) {
  double v = run.value(run.operand(3));
  const std::int32_t area = run.operand(1);
  if (area != 2 && area != 3 && v != run.sysmis && user_missing(run, v, run.operand(2))) v = run.sysmis;
  run.push(v);
  return Flow::kNext;
}

// LDDS P1 text position, P2 (not read), P3 length: -> the descriptor.
Flow op_ldds(Run& run) {
  run.push(make_descriptor(run.operand(1), run.operand(3)));
  return Flow::kNext;
}

// LDLA P1 literal's text position, P2 length: -> the descriptor.
Flow op_ldla(Run& run) {
  run.push(make_descriptor(run.operand(1), run.operand(2)));
  return Flow::kNext;
}

// SUBS P1 element 1's index in its area, P2 -, P3 length, P4 area: index ->
// the element's value; user-missing in the case vector gives system-missing;
// a bad index gives system-missing and 513.
Flow op_subs(Run& run) {
  std::int32_t n = 0;
  if (!subscript(run.top(), run.operand(3), n)) {
    run.set_top(run.sysmis);
    return with_warning(kBadSubscript);
  }
  const std::int32_t area = run.operand(4);
  if (area < 1 || area > blocks::kDataAreas) {
    run.set_top(run.sysmis);
    return with_warning(kBadSubscript);
  }
  const std::int32_t k = run.operand(1) + n - 1;
  double v = run.value(static_cast<std::int64_t>(CMNOBV.AREA[area - 1]) + k - 1);
  if (area == 1 && v != run.sysmis && user_missing(run, v, k)) v = run.sysmis;
  run.set_top(v);
  return Flow::kNext;
}

// LDAA P1 element 1's value position, P2 -, P3 length: index -> the
// element's position as a target; a bad index gives system-missing (the
// following ASGN stores nothing) and 525.
Flow op_ldaa(Run& run) {
  std::int32_t n = 0;
  if (!subscript(run.top(), run.operand(3), n)) {
    run.set_top(run.sysmis);
    return with_warning(kBadTargetSubscript);
  }
  run.set_top(static_cast<double>(run.operand(1) + n - 1));
  return Flow::kNext;
}

// LDSA P1 fallback, P2 -, P3 length, P4 element 1's text position, P5 width:
// index -> the element's descriptor; a bad index gives an empty string and 520.
Flow op_ldsa(Run& run) {
  std::int32_t n = 0;
  if (!subscript(run.top(), run.operand(3), n)) {
    const std::int32_t p1 = run.operand(1);
    run.set_top(static_cast<double>(p1 - p1 % 256));
    return with_warning(kBadStringSubscript);
  }
  const std::int64_t width = run.operand(5);
  const std::int64_t position = run.operand(4) + static_cast<std::int64_t>(n - 1) * 8 * ((width + 7) / 8);
  run.set_top(make_descriptor(position, width));
  return Flow::kNext;
}

// ASGN: target value ->; stores the value at the target's position unless
// the target is system-missing. A value outside the storable range or not a
// number is stored as system-missing and marks the out-of-range flag; the
// system-missing value itself is stored as it is.
Flow op_asgn(Run& run) {
  double v = run.pop();
  const double t = run.pop();
  if (t == run.sysmis || !run.inside(t)) return Flow::kNext;
  if (v != run.sysmis && !(v >= CMNMCH.LOWEST && v <= CMNMCH.HIGHST)) {
    v = run.sysmis;
    CMNOBV.OUTRNG.set(true);
  }
  run.set_value(static_cast<std::int64_t>(t), v);
  return Flow::kNext;
}

// ASGS: target source ->; copies the source text into the target, cut or
// blank-padded to the target's length. The source is copied out first, so a
// source that overlaps the target gives its former bytes.
Flow op_asgs(Run& run) {
  const TextRef source = split_descriptor(run.pop());
  const TextRef target = split_descriptor(run.pop());
  const std::int32_t n = std::min(source.length, target.length);
  std::array<std::byte, 256> held;
  if (n > 0) {
    std::memcpy(held.data(), run.text(source.position), static_cast<std::size_t>(n));
    std::memcpy(run.text(target.position), held.data(), static_cast<std::size_t>(n));
  }
  if (target.length > n) {
    std::memset(run.text(target.position + n), ' ', static_cast<std::size_t>(target.length - n));
  }
  return Flow::kNext;
}

// EXCH: a b -> b a.
Flow op_exch(Run& run) {
  const double b = run.top();
  run.set_top(run.value(run.sp - 2));
  run.set_value(run.sp - 2, b);
  return Flow::kNext;
}

// SETZ P1 area, P2 value position: the cell := 0.
Flow op_setz(Run& run) {
  run.set_value(run.operand(2), 0.0);
  return Flow::kNext;
}

// SETM P1 area, P2 first, P3 last value position: the cells := system-missing.
Flow op_setm(Run& run) {
  for (std::int64_t k = run.operand(2); k <= run.operand(3); ++k) run.set_value(k, run.sysmis);
  return Flow::kNext;
}

// BLNK P1 area, P2 first, P3 last value position: the cells := eight blanks.
Flow op_blnk(Run& run) {
  for (std::int64_t k = run.operand(2); k <= run.operand(3); ++k) {
    std::memcpy(run.ws + (k - 1) * 8, CMNMCH.BLANK8, 8);
  }
  return Flow::kNext;
}

// The lag slot (1 to DEPTH) that the current case writes.
std::int32_t lag_slot(std::int32_t depth) {
  return depth > 0 ? CMNOBV.NCREAD % depth + 1 : 1;
}

// LAGV P1 -, P2 slot 1's value position, P3 depth: x ->; stores x in slot
// (case number mod depth) + 1.
Flow op_lagv(Run& run) {
  const double x = run.pop();
  run.set_value(static_cast<std::int64_t>(run.operand(2)) + lag_slot(run.operand(3)) - 1, x);
  return Flow::kNext;
}

// LAGS P1 -, P2 slot 1's value position, P3 depth: descriptor ->; copies the
// text into its slot, each slot (length + 7) / 8 cells.
Flow op_lags(Run& run) {
  const TextRef s = split_descriptor(run.pop());
  const std::int64_t cells = (s.length + 7) / 8;
  const std::int64_t slot = static_cast<std::int64_t>(run.operand(2)) + (lag_slot(run.operand(3)) - 1) * cells;
  if (s.length > 0) std::memmove(run.ws + (slot - 1) * 8, run.text(s.position), static_cast<std::size_t>(s.length));
  return Flow::kNext;
}

// ---- Control flow and case control ----

// NOOP: nothing.
Flow op_noop(Run&) { return Flow::kNext; }

// END: the run ends; no resume point.
Flow op_end(Run&) { return Flow::kStop; }

// ENDC (END CASE): the next run resumes after this operation with the stack
// as it is now.
Flow op_endc(Run& run) {
  CMNOBV.RESUME[run.section - 1] = run.pc + 1;
  CMNOBV.SAVSTK[run.section - 1] = run.sp;
  return Flow::kStop;
}

// GOTO P1 absolute position.
Flow op_goto(Run& run) {
  run.pc = run.operand(1);
  return Flow::kJump;
}

// CNGO P1 register value, P2 absolute position: jumps when the register is P1.
Flow op_cngo(Run& run) {
  if (run.reg != run.operand(1)) return Flow::kNext;
  run.pc = run.operand(2);
  return Flow::kJump;
}

// BCSM P1 register value, P2 -, P3, P4 section positions: register -1 goes
// to P4, register P1 to P3, otherwise on.
Flow op_bcsm(Run& run) {
  if (run.reg == -1) return run.jump_in_section(run.operand(4));
  if (run.reg == run.operand(1)) return run.jump_in_section(run.operand(3));
  return Flow::kNext;
}

// LGCL: x -> register: 1.0 true, 0.0 false, system-missing -1; anything
// else -1 and 510.
Flow op_lgcl(Run& run) {
  const double x = run.pop();
  if (x == run.sysmis) {
    run.reg = -1;
  } else if (x == 0.0) {
    run.reg = 0;
  } else if (x == 1.0) {
    run.reg = 1;
  } else {
    run.reg = -1;
    return with_warning(kNotTruthValue);
  }
  return Flow::kNext;
}

// SELC: a register other than 1 rejects the case and ends the run.
Flow op_selc(Run& run) {
  if (run.reg == 1) return Flow::kNext;
  CMNOBV.REJECT.set(true);
  return Flow::kStop;
}

// ENDF (END FILE): end of data, and the run ends.
Flow op_endf(Run&) {
  CMNGLB.ENDDAT.set(true);
  return Flow::kStop;
}

// CARD P1 command line, P2 command opcode: the context of run-time messages.
Flow op_card(Run& run) {
  CMNOLC.CMDLIN = run.operand(1);
  CMNOLC.CMDCOD = run.operand(2);
  return Flow::kNext;
}

// TRGT P1 serial, P2 command line, P3 command opcode: a jump target that
// restores the message context.
Flow op_trgt(Run& run) {
  CMNOLC.CMDLIN = run.operand(2);
  CMNOLC.CMDCOD = run.operand(3);
  return Flow::kNext;
}

// LEAV P1 absolute position after the list: every cell named by the SNGV
// and RNGV items behind it := system-missing; any other item is error 531.
Flow op_leav(Run& run) {
  const std::int32_t list_end = run.operand(1);
  if (!reset_listed_cells(run.ws, run.pc + 2, list_end, run.sysmis)) {
    run.publish();
    run_time_error(kBadReinitialisationItem);
    return Flow::kStop;
  }
  run.pc = list_end;
  return Flow::kJump;
}

// LOPA: target v -> target v; the index variable's cell := v.
Flow op_lopa(Run& run) {
  const double t = run.value(run.sp - 2);
  if (run.inside(t)) run.set_value(static_cast<std::int64_t>(t), run.top());
  return Flow::kNext;
}

// LPCK P1 section position of the exit: with start, end and step on top
// (kept), skips the loop when its trip count is not positive; a missing
// value or a zero step skips it with 521.
Flow op_lpck(Run& run) {
  const double s = run.value(run.sp - 3), e = run.value(run.sp - 2), b = run.value(run.sp - 1);
  if (s == run.sysmis || e == run.sysmis || b == run.sysmis || b == 0.0) {
    run_time_warning(kBadLoopValues);
    return run.jump_in_section(run.operand(1));
  }
  const double trips = std::trunc((e - s + b) / b);
  if (trips <= 0.0) return run.jump_in_section(run.operand(1));
  return Flow::kNext;
}

// LOPI P1 absolute exit position: frame (target, value, end, step): the
// index steps on and is stored; past the end the loop exits to P1.
Flow op_lopi(Run& run) {
  const double t = run.value(run.sp - 4);
  const double e = run.value(run.sp - 2), b = run.value(run.sp - 1);
  const double v = run.value(run.sp - 3) + b;
  if (run.inside(t)) run.set_value(static_cast<std::int64_t>(t), v);
  run.set_value(run.sp - 3, v);
  if (b >= 0.0 ? v > e : v < e) {
    run.pc = run.operand(1);
    return Flow::kJump;
  }
  return Flow::kNext;
}

// ENDL: drops the loop frame's four cells.
Flow op_endl(Run& run) {
  run.sp -= 4;
  return Flow::kNext;
}

// CKMV P1 section position of the exit, P2 cells to drop, P3 kind: a count
// on top that is not positive drops P2 cells and exits, with 521 unless the
// count is 0 and the kind 2.
Flow op_ckmv(Run& run) {
  const double x = run.top();
  if (x > 0.0 && x != run.sysmis) return Flow::kNext;
  run.sp -= run.operand(2);
  if (!(x == 0.0 && run.operand(3) == 2)) run_time_warning(kBadLoopValues);
  return run.jump_in_section(run.operand(1));
}

// PRER P1 message, P2 kind, P3 level: reports it with the case context.
Flow op_prer(Run& run) {
  std::int32_t number = run.operand(1), kind = run.operand(2), level = run.operand(3);
  run.publish();
  ERROR(&number, &kind, &level);
  write_case_context(1);
  return Flow::kNext;
}

// FUNC P1 function, P2 argument count, P3 suffix: the evaluator replaces the
// arguments by the result and may raise the count past a format item.
Flow op_func(Run& run) {
  CMNOLC.FNCNUM = run.operand(1);
  CMNOLC.FNCARG = run.operand(2);
  CMNOLC.obnmis = run.operand(3);
  run.publish();
  OBFUNC(run.ws, run.ws, run.ws, &run.count);
  run.sp = CMNOLC.ISP;
  run.pc = CMNOLC.IPC;
  return Flow::kNext;
}

// Opcodes that no program may run: 528 ends the session.
Flow op_refused(Run& run) {
  run.publish();
  run_time_error(kBadOperation);
  return Flow::kStop;
}

// LGVL, RDKY, POIN: operations the executor does not carry out: 530.
Flow op_not_carried_out(Run& run) {
  run.publish();
  run_time_error(kOperationNotCarriedOut);
  return Flow::kStop;
}

// ---- Input records ----

// READ P1 slot: the slot's next record; at the end of its data the run ends.
Flow op_read(Run& run) {
  run.publish();
  return read_slot_record(run.ws, run.operand(1), RecordRead::kRead) ? Flow::kStop : Flow::kNext;
}

// RDNE P1 slot: a further record of the case; the end is warning 522 and
// ends the run.
Flow op_rdne(Run& run) {
  run.publish();
  return read_slot_record(run.ws, run.operand(1), RecordRead::kContinuation) ? Flow::kStop : Flow::kNext;
}

// RDEN P1 slot, P2 section position: END variable's position ->; the
// variable gets 0, or 1 and a jump to P2 at the end (the pass's end of data
// stays unset). Met a second time, the end ends the data and the run.
Flow op_rden(Run& run) {
  const double e = run.pop();
  run.publish();
  const bool at_end = read_slot_record(run.ws, run.operand(1), RecordRead::kWithEnd);
  if (at_end && CMNGLB.ENDDAT) return Flow::kStop;
  if (run.inside(e)) run.set_value(static_cast<std::int64_t>(e), at_end ? 1.0 : 0.0);
  return at_end ? run.jump_in_section(run.operand(2)) : Flow::kNext;
}

// RERD P1 slot: REREAD; the next read takes the current record again.
Flow op_rerd(Run& run) {
  reread_record(run.operand(1));
  return Flow::kNext;
}

// SETC P1 slot: column ->; REREAD COLUMN; a column that is not a positive
// whole number is warning 514.
Flow op_setc(Run& run) {
  const double column = run.pop();
  run.publish();
  set_reread_column(run.operand(1), column);
  return Flow::kNext;
}

// GLRL P1 slot, P2 area, P3 value position: the cell := the slot's record
// length.
Flow op_glrl(Run& run) {
  const std::int32_t slot = run.operand(1);
  if (slot >= 1 && slot <= blocks::kInputSlots) {
    run.set_value(run.operand(3), static_cast<double>(CMNOBV.FRECLN[slot - 1]));
  }
  return Flow::kNext;
}

// RDRR P1 slot, P2 section position: record number, target ->; reads the
// numbered record: the target gets 1, or 0 and a jump to P2.
Flow op_rdrr(Run& run) {
  const double e = run.pop();
  const double record = run.pop();
  run.publish();
  const bool read = read_numbered_record(run.ws, run.operand(1), record);
  if (run.inside(e)) run.set_value(static_cast<std::int64_t>(e), read ? 1.0 : 0.0);
  return read ? Flow::kNext : run.jump_in_section(run.operand(2));
}

// CLOS P1 file handle: closes the file.
Flow op_clos(Run& run) {
  std::int32_t handle = run.operand(1);
  FICLOS(&handle);
  return Flow::kNext;
}

// CLCN P1 length, P2 -, P3 value position, then constants' value positions:
// register := 1 when the value equals one of them, else 0.
Flow op_clcn(Run& run) {
  run.reg = matches_numeric_id(run.ws, run.operand(3), run.pc + 4, run.pc + run.operand(1) - 1) ? 1 : 0;
  return Flow::kNext;
}

// CLCL P1 length, P2 -, P3 value position of a string, then string
// constants' records: register := 1 when the text begins with one of them.
Flow op_clcl(Run& run) {
  run.reg = matches_string_id(run.ws, run.operand(3), run.pc + 4, run.pc + run.operand(1) - 1) ? 1 : 0;
  return Flow::kNext;
}

// FREE, LIST P1 slot, then CONV operations with variable items: one case of
// free fields. The reader leaves the counter after what it consumed; end of
// data ends the run.
Flow op_free(Run& run) {
  run.publish();
  read_free_fields(run.ws, run.end);
  if (CMNGLB.ENDDAT) return Flow::kStop;
  run.pc = CMNOLC.IPC;
  return Flow::kJump;
}

// CONV, CBCV P1 format list's end, P2 last target item: the fields of the
// format list (CBCV: from a column-binary record); the reader leaves the
// counter on the last target item it used.
Flow op_conv(Run& run) {
  run.publish();
  read_formatted_fields(run.ws, run.pc, run.end);
  const std::int32_t opcode = run.cell(run.pc);
  run.count = opcode >= 1 && opcode <= blocks::kOperationCodes ? std::max(CMNTOP.COUNT[opcode - 1], 0) : 0;
  return Flow::kNext;
}

// PBGN P1 output slot (0 the listing), P2 record kind: begins an output
// record.
Flow op_pbgn(Run& run) {
  begin_output_record(run.operand(1), run.operand(2));
  return Flow::kNext;
}

// LITO P1 column, P2 field width: a literal's descriptor ->; places it in
// the output record.
Flow op_lito(Run& run) {
  const TextRef text = split_descriptor(run.pop());
  run.publish();
  place_literal(run.ws, text.position, text.length, run.operand(1), run.operand(2));
  return Flow::kNext;
}

// CNVO P1 last value item, P2 the format list's closing RTPR: converts the
// values into the output record; the counter is left on the RTPR of the
// last CNVO run.
Flow op_cnvo(Run& run) {
  run.publish();
  convert_output_fields(run.ws, run.pc, run.end);
  run.count = 0;
  return Flow::kNext;
}

// OUTP: writes the output record and starts the next one.
Flow op_outp(Run& run) {
  run.publish();
  end_output_record(run.ws);
  return Flow::kNext;
}

// PSPC: line count ->; writes that many blank lines.
Flow op_pspc(Run& run) {
  const double count = run.pop();
  run.publish();
  print_space(run.ws, count);
  return Flow::kNext;
}

// COUN P1 area, P2 target's value position, P3 groups, then the groups:
// the target := the number of matches; the counter is left behind the last
// group.
Flow op_coun(Run& run) {
  run.publish();
  return OBCOUN(reinterpret_cast<std::int32_t*>(run.ws), run.ws, &run.pc) ? Flow::kJump : Flow::kStop;
}

// RECD P1 sources, P2 specifications, P3 the list's last item, then the
// list: recodes each source into its target; the counter is left on the
// last item with its count, so the advance steps past the list.
Flow op_recd(Run& run) {
  run.publish();
  return OBRECD(reinterpret_cast<std::int32_t*>(run.ws), run.ws, &run.pc, &run.count) ? Flow::kNext : Flow::kStop;
}

// ---- Record-error reports ----

constexpr int kStringPool = 13;
constexpr int kNumericPool = 15;

// The current record of the slot of the last record operation.
const unsigned char* current_record(const Run& run) {
  if (CMNOLC.BUFPOS <= 0) return nullptr;
  return reinterpret_cast<const unsigned char*>(run.text((static_cast<std::int64_t>(CMNOLC.BUFPOS) - 1) * 4 + 1));
}

ShownValue value_at(const Run& run, std::int64_t position, std::int32_t type, std::int32_t width,
                    std::int32_t decimals) {
  return {reinterpret_cast<const unsigned char*>(run.ws + (position - 1) * 8), type, width, decimals};
}

Flow report(Run& run, const ShownValue& a, const ShownValue& b, bool b_defined) {
  run.publish();
  // The slot's record length: a pending reread has cleared the length of
  // the record just read, but the record is still in the buffer.
  report_record_error(run.cell(run.pc), a, b, b_defined, current_record(run), CMNOLC.BUFLEN);
  return Flow::kNext;
}

// SIER P1 area, P2 value position of the record ID, P3-P5 its format: a
// record whose ID matches no RECORD TYPE.
Flow op_sier(Run& run) {
  const ShownValue id = value_at(run, run.operand(2), run.operand(3), run.operand(4), run.operand(5));
  return report(run, id, id, false);
}

// INVC, CNEQ P1 area, P2 value position of the case's ID, P3 area, P4 value
// position of the record's, P5-P7 the case ID's format: a case ID differs.
Flow op_case_id_differs(Run& run) {
  const std::int32_t type = run.operand(5), width = run.operand(6), decimals = run.operand(7);
  return report(run, value_at(run, run.operand(2), type, width, decimals),
                value_at(run, run.operand(4), type, width, decimals), true);
}

// DUPE, MISE, SQER P1 the record type's first ID constant, P2-P4 the record
// ID's format, P5 area and P6 cell of the case ID (0 none), P7-P9 its
// format: a duplicate, missing or misordered record.
Flow op_record_check(Run& run) {
  const std::int32_t type = run.operand(2);
  ShownValue id{};
  if (type == 1 || type == 2) {
    const std::int64_t length_word = static_cast<std::int64_t>(CMNOBV.FSTBLK[kStringPool - 1]) + run.operand(1) - 1;
    id = {reinterpret_cast<const unsigned char*>(run.text(length_word * 4 + 1)), type, run.operand(3), run.operand(4)};
  } else {
    id = value_at(run, static_cast<std::int64_t>(CMNOBV.FSTBLK[kNumericPool - 1]) + run.operand(1) - 1, type,
                  run.operand(3), run.operand(4));
  }
  const std::int32_t area = run.operand(5), cell = run.operand(6);
  const bool defined = cell != 0 && area >= 1 && area <= blocks::kDataAreas;
  const std::int64_t position = defined ? static_cast<std::int64_t>(CMNOBV.AREA[area - 1]) + cell - 1
                                        : static_cast<std::int64_t>(CMNOBV.AREA[0]);
  return report(run, id, value_at(run, position, run.operand(7), run.operand(8), run.operand(9)), defined);
}

// XSAV P1 length, P2 handle, P3 file number, P4 write flag, P5 whole case,
// P6 record cells, P7 record area, P8 map entries, P9.. the map: writes the
// case to its XSAVE file. The map lies inside the operation.
Flow op_xsav(Run& run) {
  run.publish();
  const std::int32_t length = run.operand(1);
  const std::int32_t entries = run.operand(8);
  if (length < 9 || entries < 0 || entries > (length - 9) / 3 || run.pc + length > run.end) {
    run_time_error(kDamagedProgram);
    return Flow::kStop;
  }
  XsaveOperands op{run.operand(2), run.operand(3), run.operand(4), run.operand(5), run.operand(6), run.operand(7),
                   entries, reinterpret_cast<const std::int32_t*>(run.ws + (std::int64_t{run.pc} + 9 - 1) * 4)};
  write_xsave_record(op, run.ws + (std::int64_t{CMNGLB.CASVEC} - 1) * 8, CMNOBV.NVSLOT,
                     reinterpret_cast<std::int32_t*>(run.ws));
  return Flow::kNext;
}

// MFAF n, offset, header (3), records (12 cells each), lists: one run of a
// merge without keys. MFBY, AFBY n, offset, header (6), records (16 cells
// each), lists: one run of a merge by keys; a fatal merge error ends the pass,
// and so does a failed read of an input file.
Flow op_merge(Run& run) {
  run.publish();
  const std::int32_t opcode = run.cell(run.pc);
  auto cells = [&](std::int32_t k) {
    return reinterpret_cast<std::int32_t*>(run.ws + (std::int64_t{run.pc} + k - 1) * 4);
  };
  double* area = CMNOBV.AREA[1] != 0 ? reinterpret_cast<double*>(run.ws + (std::int64_t{CMNOBV.AREA[1]} - 1) * 8)
                                     : nullptr;
  double* case_vector = reinterpret_cast<double*>(run.ws + (std::int64_t{CMNGLB.CASVEC} - 1) * 8);
  const MergeRun tables{run.operand(2), area, case_vector, cells(4), cells(opcode == code(Op::MFAF) ? 7 : 10),
                        cells(run.operand(3))};
  bool end = false, stop = false;
  if (opcode == code(Op::MFAF))
    merge_without_keys(tables, end);
  else if (opcode == code(Op::MFBY))
    match_by_keys(tables, end, stop);
  else
    add_by_keys(tables, end, stop);
  if (tables.failed_read != 0) {
    // An input that cannot be read gives the pass up as the work file does.
    kernel::report_error(tables.failed_read, 2, -4);
    RESTRT(reinterpret_cast<std::int32_t*>(run.ws));
  }
  if (stop) {
    end = true;
    if (CMNGLB.EDMODE) RESTRT(reinterpret_cast<std::int32_t*>(run.ws));
  }
  if (!end) return Flow::kNext;
  CMNGLB.ENDDAT.set(true);
  CMNOBV.ENDSLT = 0;
  return Flow::kStop;
}

// REFM P1 direction (1 ALPHA, 0 NUMERIC), P2 items: the cells the items
// name change form; the counter is left behind the last item.
Flow op_refm(Run& run) {
  run.publish();
  const std::int32_t opcode = run.cell(run.pc);
  std::int32_t unread = 0;
  std::uint8_t fail = 0;
  OBREFM(reinterpret_cast<std::int32_t*>(run.ws), run.ws, &opcode, &run.pc, &unread, &unread, &fail);
  return fail != 0 ? Flow::kStop : Flow::kJump;
}

// Operations of the work-file reads.
Flow op_elsewhere(Run& run) {
  run.publish();
  seam::operation_unavailable(run.cell(run.pc));
  return Flow::kStop;
}

constexpr std::array<Handler, 211> make_handlers() {
  std::array<Handler, 211> h{};
  for (auto& entry : h) entry = op_refused;
  h[code(Op::LT)] = numeric_relation<lt>;
  h[code(Op::GT)] = numeric_relation<gt>;
  h[code(Op::EQ)] = numeric_relation<eq>;
  h[code(Op::LE)] = numeric_relation<le>;
  h[code(Op::GE)] = numeric_relation<ge>;
  h[code(Op::NE)] = numeric_relation<ne>;
  h[code(Op::NOT)] = op_not;
  h[code(Op::ADD)] = op_add;
  h[code(Op::SUB)] = op_sub;
  h[code(Op::MULT)] = op_mult;
  h[code(Op::DIV)] = op_div;
  h[code(Op::EXPN)] = op_expn;
  h[code(Op::FUNC)] = op_func;
  h[code(Op::SUBS)] = op_subs;
  h[code(Op::ASGN)] = op_asgn;
  h[code(Op::AND)] = op_logical<Logic::kAnd>;
  h[code(Op::OR)] = op_logical<Logic::kOr>;
  h[30] = op_logical<Logic::kAnd>;  // unnamed; runs as AND
  h[code(Op::UNMI)] = op_unmi;
  h[code(Op::NOOP)] = op_noop;
  h[code(Op::END)] = op_end;
  h[code(Op::ENDL)] = op_endl;
  h[code(Op::ENDC)] = op_endc;
  h[code(Op::GOTO)] = op_goto;
  h[code(Op::CNGO)] = op_cngo;
  h[code(Op::LDCN)] = op_ldcn;
  h[code(Op::SELC)] = op_selc;
  h[code(Op::LGCL)] = op_lgcl;
  h[code(Op::LEAV)] = op_leav;
  h[code(Op::LOPA)] = op_lopa;
  h[code(Op::EXCH)] = op_exch;
  h[code(Op::LOPI)] = op_lopi;
  h[code(Op::CARD)] = op_card;
  h[code(Op::SLT)] = string_relation<lt>;
  h[code(Op::SGT)] = string_relation<gt>;
  h[code(Op::SEQ)] = string_relation<eq>;
  h[code(Op::SLE)] = string_relation<le>;
  h[code(Op::SGE)] = string_relation<ge>;
  h[code(Op::SNE)] = string_relation<ne>;
  h[code(Op::ASGS)] = op_asgs;
  h[code(Op::LDLA)] = op_ldla;
  h[code(Op::LDSA)] = op_ldsa;
  h[code(Op::LGVL)] = op_not_carried_out;
  h[code(Op::LDAA)] = op_ldaa;
  h[code(Op::LDDV)] = op_lddv;
  h[code(Op::LDDA)] = op_ldda;
  h[code(Op::LDDS)] = op_ldds;
  h[code(Op::LDDM)] = op_lddm;
  h[code(Op::BLNK)] = op_blnk;
  h[code(Op::SETZ)] = op_setz;
  h[code(Op::SETM)] = op_setm;
  h[code(Op::LAGV)] = op_lagv;
  h[code(Op::LAGS)] = op_lags;
  h[code(Op::TRGT)] = op_trgt;
  h[code(Op::BCSM)] = op_bcsm;
  h[code(Op::ENDF)] = op_endf;
  h[code(Op::LPCK)] = op_lpck;
  h[code(Op::CKMV)] = op_ckmv;
  h[code(Op::PRER)] = op_prer;
  h[code(Op::RDKY)] = op_not_carried_out;
  h[code(Op::POIN)] = op_not_carried_out;
  h[code(Op::READ)] = op_read;
  h[code(Op::RDNE)] = op_rdne;
  h[code(Op::RDEN)] = op_rden;
  h[code(Op::RERD)] = op_rerd;
  h[code(Op::SETC)] = op_setc;
  h[code(Op::GLRL)] = op_glrl;
  h[code(Op::RDRR)] = op_rdrr;
  h[code(Op::CLOS)] = op_clos;
  h[code(Op::CLCN)] = op_clcn;
  h[code(Op::CLCL)] = op_clcl;
  h[code(Op::FREE)] = op_free;
  h[code(Op::LIST)] = op_free;
  h[code(Op::CONV)] = op_conv;
  h[code(Op::CBCV)] = op_conv;
  h[code(Op::PBGN)] = op_pbgn;
  h[code(Op::LITO)] = op_lito;
  h[code(Op::CNVO)] = op_cnvo;
  h[code(Op::OUTP)] = op_outp;
  h[code(Op::PSPC)] = op_pspc;
  h[code(Op::COUN)] = op_coun;
  h[code(Op::REFM)] = op_refm;
  h[code(Op::RECD)] = op_recd;
  h[code(Op::SIER)] = op_sier;
  h[code(Op::INVC)] = op_case_id_differs;
  h[code(Op::CNEQ)] = op_case_id_differs;
  h[code(Op::DUPE)] = op_record_check;
  h[code(Op::MISE)] = op_record_check;
  h[code(Op::SQER)] = op_record_check;
  for (std::int32_t opcode : seam::kOperationsElsewhere) h[opcode] = op_elsewhere;
  h[code(Op::XSAV)] = op_xsav;
  h[code(Op::MFAF)] = op_merge;
  h[code(Op::MFBY)] = op_merge;
  h[code(Op::AFBY)] = op_merge;
  return h;
}

constexpr std::array<Handler, 211> kHandlers = make_handlers();

// The cells an operation of fixed length takes, from the one table.
template <Op op>
constexpr std::int32_t kLength = [] {
  static_assert(transform::operation(code(op)).count >= 0);
  return transform::operation(code(op)).count + 1;
}();

// The operations the instruction cycle runs in line (see execute_section);
// every other number goes to its handler.
enum class Inline : std::uint8_t {
  kNone, kLT, kGT, kEQ, kLE, kGE, kNE, kADD, kSUB, kMULT, kDIV, kUNMI, kLDCN, kLDDV, kLDDA, kLDDM,
  kASGN, kNOOP, kCARD, kTRGT, kGOTO, kCNGO, kLGCL, kLEAV,
};

constexpr Inline inlined(std::int32_t opcode) {
  switch (opcode) {
#define ZEVO_INLINED(op) \
  case code(Op::op):     \
    return Inline::k##op;
    ZEVO_INLINED(LT) ZEVO_INLINED(GT) ZEVO_INLINED(EQ) ZEVO_INLINED(LE) ZEVO_INLINED(GE) ZEVO_INLINED(NE)
    ZEVO_INLINED(ADD) ZEVO_INLINED(SUB) ZEVO_INLINED(MULT) ZEVO_INLINED(DIV) ZEVO_INLINED(UNMI)
    ZEVO_INLINED(LDCN) ZEVO_INLINED(LDDV) ZEVO_INLINED(LDDA) ZEVO_INLINED(LDDM) ZEVO_INLINED(ASGN)
    ZEVO_INLINED(NOOP) ZEVO_INLINED(CARD) ZEVO_INLINED(TRGT) ZEVO_INLINED(GOTO) ZEVO_INLINED(CNGO)
    ZEVO_INLINED(LGCL) ZEVO_INLINED(LEAV)
#undef ZEVO_INLINED
    default:
      return Inline::kNone;
  }
}

// What runs a planned operation (kernel::PlannedOperation::kind): the
// operations the plain pass decodes once for all its runs, and the three
// ways out of the decoded form. The order is that of the label table in
// execute_frame.
enum class Planned : std::int32_t {
  kCells,    // the cell interpreter runs the rest of the run
  kHandle,   // the operation's handler runs it, with the checks of the cycle passed
  kEnd,      // the section's end, reached at PC
  kContext,  // CARD, TRGT: A command line, B command code
  kNoop,
  kNumber,   // LDDA: pushes NUMBER
  kLoad,     // LDCN, LDDV, LDDM of an area without missing values: pushes the value at OFFSET
  kLoadTested,  // LDDM: pushes the value at OFFSET; a value the pool may hold goes to the handler
  kAdd, kSub, kMult, kDiv, kUnmi, kAsgn,
  kLt, kGt, kEq, kLe, kGe, kNe,
  kLgcl,
  kGoto,  // A target counter, B its operation's number (0: none decoded)
  kCngo,  // OFFSET the register value that jumps; A, B as kGoto
  // A store of one operation's result, LDDA, two loads, ADD (SUB, MULT,
  // DIV) and ASGN, as one: A the target (a constant inside the workspace
  // and outside the decoded code), NUMBER the same, OFFSET and SECOND the
  // loads' values, B which of them are tested (1 the first, 2 the second).
  // The five operations follow it, each decoded on its own: the group goes
  // on behind them, hands back at their own counters, and a jump into it
  // runs them one by one.
  kFusedAdd, kFusedSub, kFusedMult, kFusedDiv,
  kDone,  // the section's usual end, reached at PC; A: the end of the input program
  kKinds,
};

// Whether the decoded operation goes on to the next one in line (a CNGO
// when it does not jump).
constexpr bool falls_through(Planned kind) {
  return kind != Planned::kCells && kind != Planned::kHandle && kind != Planned::kEnd && kind != Planned::kGoto &&
         kind != Planned::kDone;
}

std::int32_t cell_at(const std::byte* ws, std::int64_t i) {
  std::int32_t v;
  std::memcpy(&v, ws + (i - 1) * 4, sizeof v);
  return v;
}

// Where the cell interpreter takes a run over from the decoded operations.
enum class Entry : std::uint8_t {
  kCycle,    // the cycle at the counter (the section's end, an operation not decoded)
  kHandler,  // the handler of the operation at the counter
};

// What the loads and stores test, as the cell interpreter holds them.
struct Limits {
  double sysmis;
  std::int64_t last_value;
  std::int64_t pool_count;
};

// What the cycle hands a run of decoded operations (the register and the
// limits as it holds them) and takes back where the run hands over.
struct Handover {
  std::int64_t pc = 0;
  std::int64_t sp = 0;
  std::int32_t reg = 0;
  Entry entry = Entry::kCycle;
  Limits limits{};
};

template <bool kPlanned>
[[gnu::noinline]] void run_cells(std::byte* workspace, const kernel::SectionFrame& frame, Entry entry_point,
                                 std::int64_t pc, std::int64_t sp, std::int32_t reg);

// The counter and stack pointer where the out-of-line routines and the
// messages read them (as Run::publish).
void publish(std::int64_t pc, std::int64_t sp) {
  CMNOLC.IPC = static_cast<std::int32_t>(pc);
  CMNOLC.ISP = static_cast<std::int32_t>(sp);
}

// A run of decoded operations is entered where the stack holds what all of
// them need; elsewhere the cycle runs them from their cells.
inline bool stack_fits(const kernel::SectionFrame& frame, const kernel::PlannedOperation* op, std::int64_t sp) {
  return sp + op->above <= frame.stack_limit && sp - op->below >= frame.stack_base;
}

// Whether the pool of user-missing values, counted at cell POOL_COUNT (0:
// ask the dictionary), is empty.
bool empty_pool(const std::byte* ws, std::int64_t pool_count) {
  return pool_count != 0 && cell_at(ws, pool_count) == 0;
}

// A store into FRAME's decoded cells (a damaged program): the handler makes
// it, and the rest of the pass runs from the cells (a run from the start
// too: its first operation hands the run to the cycle).
void forget_decoded(const kernel::SectionFrame& frame) {
  std::fill(frame.planned_index, frame.planned_index + frame.planned_cells, 0);
  frame.planned[0].kind = static_cast<std::int32_t>(Planned::kCells);
}

// How a fused store group left its common path (fused_store).
constexpr int kGroupAsks = -1;       // a tested load asks: the group runs as its five operations
constexpr int kGroupOperation = 3;   // the operation's handler, with the stack at SP + 3
constexpr int kGroupStore = 4;       // ASGN's handler, with the stack at SP + 2

// Runs the group of a fused store (Planned::kFusedAdd) at OP, the stack
// pointer at SP, on its common path: the five operations' steps in their
// order, with the cells each writes (its operands, outside the stack, read
// first). 0 when the group is done (the stack pointer back at SP), else
// where it left the path (kGroupAsks), before its store to the target.
// KIND is the group's operation.
template <Planned kind>
[[gnu::always_inline]] inline int fused_store(std::byte* ws, const kernel::PlannedOperation* op, std::int64_t sp,
                                              double sysmis, std::int64_t last_value, std::int64_t pool_count) {
  if (op->b != 0 && !empty_pool(ws, pool_count)) return kGroupAsks;
  auto value_at = [ws](std::int64_t offset) {
    double v;
    std::memcpy(&v, ws + offset, sizeof v);
    return v;
  };
  auto set_value = [ws](std::int64_t i, double v) { std::memcpy(ws + (i - 1) * 8, &v, sizeof v); };
  // System-missing by its bits: the same answer as x == sysmis for every
  // x, since the fused groups exist only for a system-missing value that
  // is neither zero (two encodings) nor a NaN (equal to nothing).
  const std::uint64_t sysmis_bits = std::bit_cast<std::uint64_t>(sysmis);
  auto missing = [sysmis_bits](double x) { return std::bit_cast<std::uint64_t>(x) == sysmis_bits; };
  const std::int64_t target = op->a;
  const double a = value_at(op->offset), b = value_at(op->second);
  set_value(sp, op->number);
  set_value(sp + 1, a);
  set_value(sp + 2, b);
  double v;
  if constexpr (kind == Planned::kAdd || kind == Planned::kSub) {
    if (missing(a) || missing(b)) return kGroupOperation;
    v = kind == Planned::kAdd ? a + b : a - b;
  } else {
    static_assert(kind == Planned::kMult || kind == Planned::kDiv);
    if (a == 0.0 || b == 0.0 || missing(a) || missing(b)) return kGroupOperation;
    v = kind == Planned::kMult ? a * b : a / b;
  }
  set_value(sp + 1, v);
  if (target <= last_value) {
    if (!(v >= CMNMCH.LOWEST && v <= CMNMCH.HIGHST) && !missing(v)) return kGroupStore;
    set_value(target, v);
  }
  return 0;
}

// Copies a case's BYTES (whole values) in line: a call of the library's
// copy would make the batch's loop keep its locals in memory around it.
// Eight values a step, then two, then one; the buffers and the vector never
// overlap.
[[gnu::always_inline]] inline void copy_values(std::byte* to, const std::byte* from, std::size_t bytes) {
#if defined(__SSE2__)
  auto load = [from](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)); };
  auto store = [to](std::size_t at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), v); };
  std::size_t i = 0;
  for (; i + 64 <= bytes; i += 64) {
    const __m128i a = load(i), b = load(i + 16), c = load(i + 32), d = load(i + 48);
    store(i, a), store(i + 16, b), store(i + 32, c), store(i + 48, d);
  }
  for (; i + 16 <= bytes; i += 16) store(i, load(i));
  if (i < bytes) {
    std::uint64_t v;
    std::memcpy(&v, from + i, 8);
    std::memcpy(to + i, &v, 8);
  }
#else
  std::memcpy(to, from, bytes);
#endif
}

// Where a run of decoded operations hands over at PC with the stack pointer
// at SP and the register at REG: to the cells that go on with it when no
// CYCLE called the run (true), else back to the cycle through CYCLE (false).
[[gnu::cold, gnu::noinline]] bool hand_back(std::byte* ws, const kernel::SectionFrame& frame, Handover* cycle,
                                            std::int64_t pc, std::int64_t sp, std::int32_t reg, Entry entry) {
  if (cycle == nullptr) {
    run_cells<true>(ws, frame, entry, pc, sp, reg);
    return true;
  }
  cycle->pc = pc, cycle->sp = sp, cycle->reg = reg, cycle->entry = entry;
  return false;
}

// Runs the decoded operations of FRAME from OP (whose needs of the stack
// at SP fit) until the run ends or one hands it back. Each does what the
// cycle does in line for its operation, on the same cells, the top of the
// stack written through; off its common path it goes to its handler at its
// own counter, as the cycle's in-line code does, and the stack needs no
// test. With CYCLE the cycle called it, with its register and limits: true
// when the run reached the section's usual end and published it, false
// with CYCLE where the cycle takes over. Without, the run begins at the
// section's start with the frame's limits, and the cells run what it hands
// back. KBATCH: the run takes BATCH's cases (run_case_batch), each from the
// start, and hands over only after BATCH's catch-up.
template <bool kBatch>
[[gnu::noinline]] bool run_planned(std::byte* const ws, const kernel::SectionFrame& frame,
                                   const kernel::PlannedOperation* op, std::int64_t sp, Handover* cycle,
                                   CaseBatch* batch = nullptr) {
  static const void* const planned_entry[] = {
      &&planned_cells, &&planned_handle, &&planned_end, &&planned_context, &&planned_noop, &&planned_number,
      &&planned_load, &&planned_load_tested, &&planned_add, &&planned_sub, &&planned_mult, &&planned_div,
      &&planned_unmi, &&planned_asgn, &&planned_lt, &&planned_gt, &&planned_eq, &&planned_le, &&planned_ge,
      &&planned_ne, &&planned_lgcl, &&planned_goto, &&planned_cngo, &&planned_fused_add, &&planned_fused_sub,
      &&planned_fused_mult, &&planned_fused_div, &&planned_done};
  static_assert(sizeof planned_entry / sizeof planned_entry[0] == static_cast<std::size_t>(Planned::kKinds));
  // In locals: the workspace's stores may alias any memory, so that what is
  // read through a reference after one is read again.
  const Limits limits = cycle != nullptr ? cycle->limits : Limits{CMNGLB.SYSMIS, frame.last_value, frame.pool_count};
  const double sysmis = limits.sysmis;
  const std::int64_t last_value = limits.last_value;
  const std::int64_t pool_count = limits.pool_count;
  std::int32_t reg = cycle != nullptr ? cycle->reg : 0;
  auto value = [ws](std::int64_t i) {
    double v;
    std::memcpy(&v, ws + (i - 1) * 8, sizeof v);
    return v;
  };
  auto value_at = [ws](std::int64_t offset) {
    double v;
    std::memcpy(&v, ws + offset, sizeof v);
    return v;
  };
  auto set_value = [ws](std::int64_t i, double v) { std::memcpy(ws + (i - 1) * 8, &v, sizeof v); };
  auto missing = [sysmis](double x) { return x == sysmis; };
  auto zero = [](double x) { return x == 0.0; };
  double top = value(sp - 1);  // the planned frame has its stack base at 2 or above
  auto push = [&](double v) {
    set_value(sp++, v);
    top = v;
  };
  auto replace_two = [&](double v) {
    set_value(sp - 2, v);
    --sp;
    top = v;
  };
  // A batch's cases, the one at INDEX running: in locals, so that the
  // workspace's stores do not make them be read again.
  std::int64_t index = 0;
  const std::byte* input = nullptr;
  std::byte* output = nullptr;
  std::byte* vector = nullptr;
  std::size_t read_bytes = 0, write_bytes = 0;
  std::int64_t cases = 0, number_offset = -1, writes_to_yield = 0, writes_per_yield = 0;
  double first_number = 0.0;
  const std::int64_t *resets = nullptr, *resets_end = nullptr;
  auto begin_case = [&] {
    if (number_offset >= 0) {
      const double number = first_number + static_cast<double>(index);
      std::memcpy(ws + number_offset, &number, sizeof number);
    }
    for (const std::int64_t* at = resets; at != resets_end; ++at) std::memcpy(ws + *at, &sysmis, 8);
    copy_values(vector, input, read_bytes);
    input += read_bytes;
  };
  if constexpr (kBatch) {
    input = batch->input, output = batch->output, vector = batch->vector;
    read_bytes = batch->read_bytes, write_bytes = batch->write_bytes;
    cases = batch->cases, number_offset = batch->number_offset;
    writes_to_yield = batch->writes_to_yield, writes_per_yield = batch->writes_per_yield;
    first_number = static_cast<double>(batch->first_number);
    resets = batch->resets, resets_end = batch->resets_end;
    begin_case();
    top = value(sp - 1);
  }
  // Before a batch's case goes on from the cells: the pass brought up to it.
  auto leave_batch = [&] {
    if constexpr (kBatch) {
      batch->done = index;
      batch->catch_up(batch->context, index);
    }
  };
#define ZEVO_PLANNED_NEXT          \
  do {                             \
    ++op;                          \
    goto* planned_entry[op->kind]; \
  } while (false)
#define ZEVO_HAND_BACK(entry)                                      \
  do {                                                             \
    leave_batch();                                                 \
    return hand_back(ws, frame, cycle, op->pc, sp, reg, (entry)); \
  } while (false)
#define ZEVO_PLANNED_BINARY(off, result)                    \
  {                                                         \
    const double a = value(sp - 2);                         \
    if (off) ZEVO_HAND_BACK(Entry::kHandler);               \
    replace_two(result);                                    \
    ZEVO_PLANNED_NEXT;                                      \
  }
  // A value not system-missing is user-missing only when the pool holds one.
  auto pool_empty = [&] { return empty_pool(ws, pool_count); };
  // A fused store group (fused_store): on in line behind it, through its
  // operations one by one when it asks, else to the handler of the
  // operation that left its common path, with the stack that one left.
#define ZEVO_PLANNED_FUSED(group)                                                              \
  {                                                                                            \
    const int left = fused_store<Planned::group>(ws, op, sp, sysmis, last_value, pool_count); \
    if (left == 0) {                                                                           \
      top = value(sp - 1);                                                                     \
      op += 5;                                                                                 \
      goto* planned_entry[op->kind];                                                           \
    }                                                                                          \
    if (left == kGroupAsks) goto planned_number;                                               \
    sp += left == kGroupOperation ? 3 : 2;                                                     \
    op += left;                                                                                \
    ZEVO_HAND_BACK(Entry::kHandler);                                                           \
  }
#define ZEVO_EITHER_MISSING (missing(a) || missing(top))
#define ZEVO_EITHER_ZERO_OR_MISSING (zero(a) || zero(top) || missing(a) || missing(top))
  goto* planned_entry[op->kind];
planned_cells:
planned_end:
  ZEVO_HAND_BACK(Entry::kCycle);
planned_handle:
  ZEVO_HAND_BACK(Entry::kHandler);
planned_context:
  CMNOLC.CMDLIN = op->a;
  CMNOLC.CMDCOD = op->b;
  ZEVO_PLANNED_NEXT;
planned_noop:
  ZEVO_PLANNED_NEXT;
planned_number:
  push(op->number);
  ZEVO_PLANNED_NEXT;
planned_load:
  push(value_at(op->offset));
  ZEVO_PLANNED_NEXT;
planned_load_tested: {
  const double v = value_at(op->offset);
  if (!missing(v) && !pool_empty()) ZEVO_HAND_BACK(Entry::kHandler);
  push(v);
  ZEVO_PLANNED_NEXT;
}
planned_add:
  ZEVO_PLANNED_BINARY(ZEVO_EITHER_MISSING, a + top)
planned_sub:
  ZEVO_PLANNED_BINARY(ZEVO_EITHER_MISSING, a - top)
planned_mult:
  ZEVO_PLANNED_BINARY(ZEVO_EITHER_ZERO_OR_MISSING, a * top)
planned_div:
  ZEVO_PLANNED_BINARY(ZEVO_EITHER_ZERO_OR_MISSING, a / top)
planned_lt:
  ZEVO_PLANNED_BINARY(ZEVO_EITHER_MISSING, a < top ? 1.0 : 0.0)
planned_gt:
  ZEVO_PLANNED_BINARY(ZEVO_EITHER_MISSING, a > top ? 1.0 : 0.0)
planned_eq:
  ZEVO_PLANNED_BINARY(ZEVO_EITHER_MISSING, a == top ? 1.0 : 0.0)
planned_le:
  ZEVO_PLANNED_BINARY(ZEVO_EITHER_MISSING, a <= top ? 1.0 : 0.0)
planned_ge:
  ZEVO_PLANNED_BINARY(ZEVO_EITHER_MISSING, a >= top ? 1.0 : 0.0)
planned_ne:
  ZEVO_PLANNED_BINARY(ZEVO_EITHER_MISSING, a != top ? 1.0 : 0.0)
planned_unmi:
  if (!missing(top)) {
    top = -top;
    set_value(sp - 1, top);
  }
  ZEVO_PLANNED_NEXT;
planned_asgn: {
  // In line what stores nothing or stores the value as it stands, at a
  // position outside the decoded code.
  const double v = top, t = value(sp - 2);
  const double lowest = CMNMCH.LOWEST, highest = CMNMCH.HIGHST;
  const double last = static_cast<double>(last_value);
  const double code_first = static_cast<double>(frame.code_first), code_last = static_cast<double>(frame.code_last);
  if (((t > code_last && t <= last) || (t >= 1.0 && t < code_first)) && v >= lowest && v <= highest) {
    set_value(static_cast<std::int64_t>(t), v);
    sp -= 2;
  } else if (missing(t) || !(t >= 1.0 && t <= last)) {
    sp -= 2;
  } else if (t >= code_first && t <= code_last) {
    forget_decoded(frame);
    ZEVO_HAND_BACK(Entry::kHandler);
  } else if (missing(v) || (v >= lowest && v <= highest)) {
    set_value(static_cast<std::int64_t>(t), v);
    sp -= 2;
  } else {
    ZEVO_HAND_BACK(Entry::kHandler);
  }
  top = value(sp - 1);
  ZEVO_PLANNED_NEXT;
}
planned_lgcl:
  if (missing(top))
    reg = -1;
  else if (top == 0.0)
    reg = 0;
  else if (top == 1.0)
    reg = 1;
  else
    ZEVO_HAND_BACK(Entry::kHandler);
  --sp;
  top = value(sp - 1);
  ZEVO_PLANNED_NEXT;
planned_cngo:
  if (reg != op->offset) ZEVO_PLANNED_NEXT;
planned_goto:
  // To the target's decoded operation, or through the cycle when there is
  // none or the stack does not fit it.
  if (op->b == 0 || !stack_fits(frame, frame.planned + op->b - 1, sp)) {
    leave_batch();
    return hand_back(ws, frame, cycle, op->a, sp, reg, Entry::kCycle);
  }
  op = frame.planned + op->b - 1;
  goto* planned_entry[op->kind];
planned_fused_add:
  ZEVO_PLANNED_FUSED(kAdd)
planned_fused_sub:
  ZEVO_PLANNED_FUSED(kSub)
planned_fused_mult:
  ZEVO_PLANNED_FUSED(kMult)
planned_fused_div:
  ZEVO_PLANNED_FUSED(kDiv)
planned_done:
  // The end of a section that neither starts over nor marks the data's end:
  // what the cycle's end of a section publishes.
  if (op->a != 0 && CMNOBV.ENDCAS) ZEVO_HAND_BACK(Entry::kCycle);
  publish(op->pc, sp);
  if constexpr (kBatch) {
    // The case's values out, and the next case from the start.
    if (output != nullptr) {
      bool last = false;
      if (--writes_to_yield == 0) [[unlikely]] {
        writes_to_yield = writes_per_yield;
        batch->done = index;
        last = batch->yield(batch->context, index);
      }
      copy_values(output, vector, write_bytes);
      output += write_bytes;
      if (last) [[unlikely]] {
        batch->done = index + 1;
        return true;
      }
    }
    if (++index < cases) {
      begin_case();
      op = frame.planned;
      sp = frame.stack_base;
      reg = 0;
      top = value(sp - 1);
      goto* planned_entry[op->kind];
    }
    batch->done = index;
  }
  return true;
#undef ZEVO_PLANNED_FUSED
#undef ZEVO_EITHER_ZERO_OR_MISSING
#undef ZEVO_EITHER_MISSING
#undef ZEVO_PLANNED_BINARY
#undef ZEVO_HAND_BACK
#undef ZEVO_PLANNED_NEXT
}

// Ends the run on ERROR with the counter and stack pointer at PC and SP.
void fail(std::int64_t pc, std::int64_t sp, std::int32_t error) {
  publish(pc, sp);
  run_time_error(error);
}

}  // namespace

kernel::SectionFrame section_frame(const std::byte* workspace, std::int32_t section) {
  const int k = section - 1;
  const memory::Workspace m(const_cast<std::byte*>(workspace));
  kernel::SectionFrame frame;
  frame.section = section;
  frame.start = CMNOBV.FSTBLK[k];
  frame.end = frame.start + CMNOBV.LABCNT[k] - 1;
  frame.stack_base = CMNOBV.CURBLK[k];
  frame.stack_limit = frame.stack_base + CMNOBV.MAXSTK;
  frame.extension = dict::pass_extension;
  frame.last_value = m.last_usable() / 2;
  frame.pool_count = dict::pool_count_cell(m);
  return frame;
}

namespace {

// Makes each store of one operation's result to a constant target
// (Planned::kFusedAdd) one group, where the target lies inside FRAME's
// workspace and outside its decoded code: there the group's store needs
// only the value's test (system-missing, the session's constant, is no
// integer; an integer that were would keep the group apart). The group
// tests for system-missing by its bits, the same test for a value that is
// neither zero nor a NaN, and reads its operands before it pushes: they
// must lie outside the stack.
void fuse_stores(const kernel::SectionFrame& frame, std::vector<kernel::PlannedOperation>& planned) {
  auto load = [](const kernel::PlannedOperation& op) {
    return op.kind == static_cast<std::int32_t>(Planned::kLoad) ||
           op.kind == static_cast<std::int32_t>(Planned::kLoadTested);
  };
  auto tested = [](const kernel::PlannedOperation& op) {
    return op.kind == static_cast<std::int32_t>(Planned::kLoadTested);
  };
  auto fused = [](const kernel::PlannedOperation& op) {
    switch (static_cast<Planned>(op.kind)) {
      case Planned::kAdd: return Planned::kFusedAdd;
      case Planned::kSub: return Planned::kFusedSub;
      case Planned::kMult: return Planned::kFusedMult;
      case Planned::kDiv: return Planned::kFusedDiv;
      default: return Planned::kCells;
    }
  };
  // The group reads its operands before it writes the stack's cells.
  auto in_stack = [&frame](std::int64_t offset) {
    const std::int64_t position = offset / 8 + 1;
    return position >= frame.stack_base && position <= frame.stack_limit;
  };
  for (std::size_t i = 0; i + 4 < planned.size(); ++i) {
    kernel::PlannedOperation* g = &planned[i];
    if (g[0].kind != static_cast<std::int32_t>(Planned::kNumber) || !load(g[1]) || !load(g[2]) ||
        fused(g[3]) == Planned::kCells || g[4].kind != static_cast<std::int32_t>(Planned::kAsgn))
      continue;
    const auto target = static_cast<std::int64_t>(g[0].number);
    if (target < 1 || target > frame.last_value || (target >= frame.code_first && target <= frame.code_last) ||
        g[0].number == CMNGLB.SYSMIS || CMNGLB.SYSMIS == 0.0 || std::isnan(CMNGLB.SYSMIS) ||
        in_stack(g[1].offset) || in_stack(g[2].offset))
      continue;
    g[0].kind = static_cast<std::int32_t>(fused(g[3]));
    g[0].a = static_cast<std::int32_t>(target);
    g[0].b = (tested(g[1]) ? 1 : 0) | (tested(g[2]) ? 2 : 0);
    g[0].offset = g[1].offset;
    g[0].second = g[2].offset;
  }
}

}  // namespace

kernel::SectionFrame planned_frame(const std::byte* workspace, std::int32_t section,
                                   kernel::PlannedSection& storage) {
  kernel::SectionFrame frame = section_frame(workspace, section);
  storage = {};
  if (section < 1 || section > kRunnableSections || frame.start < 1 || frame.start >= frame.end ||
      frame.stack_base < 2 || frame.stack_base > frame.stack_limit)
    return frame;
  auto cell = [workspace](std::int64_t i) {
    std::int32_t v;
    std::memcpy(&v, workspace + (i - 1) * 4, sizeof v);
    return v;
  };
  auto offset = [](std::int64_t position) { return (position - 1) * 8; };
  const std::int64_t start = frame.start, end = frame.end;
  // The decoded form has a bound of its own, whatever the program's size:
  // the operations of the first kPlannedCells cells, and the cycle runs the
  // rest from their cells. No more operations than cells start there, and
  // the section's end and one ahead of the first may come on top.
  const std::int64_t covered = std::min<std::int64_t>(end - start, kPlannedCells);
  std::vector<kernel::PlannedOperation>& planned = storage.operations;
  planned.reserve(static_cast<std::size_t>(covered) + 2);
  storage.index.assign(static_cast<std::size_t>(covered), 0);
  frame.planned_cells = static_cast<std::int32_t>(covered);
  // The operations in the order of their cells, each stepped over as the
  // cycle steps over it; an operation the decoded form runs in line has
  // its successor next, at the counter the cycle would reach.
  std::int64_t pc = start, reach = start;
  while (pc < end) {
    const std::int32_t opcode = cell(pc);
    kernel::PlannedOperation op{.pc = static_cast<std::int32_t>(pc)};
    auto as = [&op](Planned kind) { op.kind = static_cast<std::int32_t>(kind); };
    if (opcode < 1 || opcode > blocks::kOperationCodes || pc - start >= covered) {
      // The cycle's error 528 when it gets here, or past the decoded form's
      // bound: the cycle runs on from here.
      as(Planned::kCells);
      planned.push_back(op);
      break;
    }
    std::int32_t count = CMNTOP.COUNT[opcode - 1];
    if (count < -2) count = 0;
    std::int64_t step = count >= 0 ? count + 1 : cell(pc + 1);
    as(Planned::kHandle);
    switch (opcode) {
      case code(Op::CARD): as(Planned::kContext), op.a = cell(pc + 1), op.b = cell(pc + 2); break;
      case code(Op::TRGT): as(Planned::kContext), op.a = cell(pc + 2), op.b = cell(pc + 3); break;
      case code(Op::NOOP): as(Planned::kNoop); break;
      case code(Op::LDDA): as(Planned::kNumber), op.number = static_cast<double>(cell(pc + 2)); break;
      case code(Op::LDCN): as(Planned::kLoad), op.offset = offset(cell(pc + 1)); break;
      case code(Op::LDDV): as(Planned::kLoad), op.offset = offset(cell(pc + 2)); break;
      case code(Op::LDDM): {
        const std::int32_t area = cell(pc + 1);
        as(area == 2 || area == 3 ? Planned::kLoad : Planned::kLoadTested);
        op.offset = offset(cell(pc + 3));
        break;
      }
      case code(Op::ADD): as(Planned::kAdd); break;
      case code(Op::SUB): as(Planned::kSub); break;
      case code(Op::MULT): as(Planned::kMult); break;
      case code(Op::DIV): as(Planned::kDiv); break;
      case code(Op::UNMI): as(Planned::kUnmi); break;
      case code(Op::ASGN): as(Planned::kAsgn); break;
      case code(Op::LT): as(Planned::kLt); break;
      case code(Op::GT): as(Planned::kGt); break;
      case code(Op::EQ): as(Planned::kEq); break;
      case code(Op::LE): as(Planned::kLe); break;
      case code(Op::GE): as(Planned::kGe); break;
      case code(Op::NE): as(Planned::kNe); break;
      case code(Op::LGCL): as(Planned::kLgcl); break;
      case code(Op::GOTO): as(Planned::kGoto), op.a = cell(pc + 1); break;
      case code(Op::CNGO): as(Planned::kCngo), op.offset = cell(pc + 1), op.a = cell(pc + 2); break;
      case code(Op::LEAV): step = cell(pc + 1) - pc; break;  // its handler goes on behind the list
      default: break;
    }
    storage.index[static_cast<std::size_t>(pc - start)] = static_cast<std::int32_t>(planned.size() + 1);
    planned.push_back(op);
    if (step <= 0) break;  // a damaged length: the handler reports it
    reach = std::max(reach, pc + std::max<std::int64_t>(step, count + 1));
    pc += step;
  }
  if (pc >= end) {
    // The end of End File marks the data's end in the cycle; the input
    // program's starts over when END CASE made its cases.
    kernel::PlannedOperation at_end{.pc = static_cast<std::int32_t>(pc), .a = section == kInputProgram ? 1 : 0};
    at_end.kind = static_cast<std::int32_t>(section == kEndFile ? Planned::kEnd : Planned::kDone);
    planned.push_back(at_end);
  }
  // What each operation needs of the stack, to the end of the run of
  // operations that follow it in line: checked once where a run of them is
  // entered, so that none of them tests the stack pointer.
  for (std::size_t i = planned.size(); i-- > 0;) {
    kernel::PlannedOperation& op = planned[i];
    const Planned kind = static_cast<Planned>(op.kind);
    std::int32_t move = 0, above = 0, below = 0;
    switch (kind) {
      case Planned::kNumber: case Planned::kLoad: case Planned::kLoadTested: move = 1, above = 1; break;
      case Planned::kAdd: case Planned::kSub: case Planned::kMult: case Planned::kDiv: case Planned::kLt:
      case Planned::kGt: case Planned::kEq: case Planned::kLe: case Planned::kGe: case Planned::kNe:
        move = -1, below = 2;
        break;
      case Planned::kAsgn: move = -2, below = 2; break;
      case Planned::kLgcl: move = -1, below = 1; break;
      case Planned::kUnmi: below = 1; break;
      default: break;
    }
    if (falls_through(kind)) {
      above = std::max(above, move + planned[i + 1].above);
      below = std::max(below, planned[i + 1].below - move);
    }
    op.above = above;
    op.below = below;
  }
  // A run enters at the first operation: where the stack at its base does
  // not hold what the operations from there need, one ahead of it hands
  // every run to the cycle.
  if (!stack_fits(frame, &planned[0], frame.stack_base)) {
    planned.insert(planned.begin(), kernel::PlannedOperation{.pc = static_cast<std::int32_t>(start)});
    for (std::int32_t& number : storage.index)
      if (number != 0) ++number;
  }
  // A jump to a decoded operation goes to it directly.
  for (kernel::PlannedOperation& op : planned) {
    if ((op.kind == static_cast<std::int32_t>(Planned::kGoto) || op.kind == static_cast<std::int32_t>(Planned::kCngo)) &&
        op.a >= start && op.a < end)
      op.b = storage.index[static_cast<std::size_t>(op.a - start)];
  }
  frame.planned = planned.data();
  frame.planned_index = storage.index.data();
  // The value positions over the decoded cells: a store there would change
  // the program under its decoded form.
  frame.code_first = (start + 1) / 2;
  frame.code_last = reach / 2;
  fuse_stores(frame, planned);
  return frame;
}

void execute_section(std::byte* workspace, std::int32_t section) {
  if (section < 1 || section > kRunnableSections) {
    run_time_error(kBadSection);
    return;
  }
  execute_frame(workspace, section_frame(workspace, section));
}

namespace {

// The cell interpreter: runs FRAME's section from PC with the stack pointer
// at SP and the register at REG, in at ENTRY_POINT; KPLANNED when the run
// may use the section's decoded operations (a run without them tests for
// them nowhere).
template <bool kPlanned>
void run_cells(std::byte* workspace, const kernel::SectionFrame& frame, Entry entry_point, std::int64_t pc,
               std::int64_t sp, std::int32_t reg) {
  const std::int32_t section = frame.section;
  // The instruction cycle is threaded: each operation run in line ends in
  // its own dispatch of the next (a computed goto, so that the branch
  // predictor sees each operation's successor). The counter, the stack
  // pointer and the register live in locals. Any other operation, and
  // every case of an inlined one off its common path (a missing value, a
  // warning, a flag to set), goes to its handler with a Run made from
  // them, so the handler stays the one definition of each operation's
  // effect.
  std::byte* const ws = workspace;
  const double sysmis = CMNGLB.SYSMIS;
  // What the loads and stores test: the highest value position inside the
  // workspace, and the cell whose 0 says the pool of user-missing values is
  // empty (0 when there is no copy to read, so that the dictionary is asked).
  // The frame holds them; they are read again from the workspace header and
  // the pass's dictionary copy when the copy has moved and after every
  // handler (no inlined operation changes them).
  std::int64_t last_value = frame.last_value;
  std::int64_t pool_count = frame.pool_count;
  auto read_limits = [&] {
    const memory::Workspace m(ws);
    last_value = m.last_usable() / 2;
    pool_count = dict::pool_count_cell(m);
  };
  if (frame.extension != dict::pass_extension) read_limits();
  const std::int32_t start = frame.start;
  const std::int32_t end = frame.end;
  const std::int32_t stack_base = frame.stack_base;
  const std::int32_t stack_limit = frame.stack_limit;
  std::int32_t opcode = 0;
  // The cycle goes to the decoded operation at its counter, after a jump or
  // a handler too.
  const std::int32_t* const index = kPlanned ? frame.planned_index : nullptr;
  auto cell = [ws](std::int64_t i) {
    std::int32_t v;
    std::memcpy(&v, ws + (i - 1) * 4, sizeof v);
    return v;
  };
  auto value = [ws](std::int64_t i) {
    double v;
    std::memcpy(&v, ws + (i - 1) * 8, sizeof v);
    return v;
  };
  auto set_value = [ws](std::int64_t i, double v) { std::memcpy(ws + (i - 1) * 8, &v, sizeof v); };
  auto missing = [sysmis](double x) { return x == sysmis; };
  auto zero = [](double x) { return x == 0.0; };

  // The entry of each opcode 0 .. 210.
#define ZEVO_ENTRY(n)                                                                            \
  (inlined(n) == Inline::kLT     ? &&op_lt                                                       \
   : inlined(n) == Inline::kGT   ? &&op_gt                                                       \
   : inlined(n) == Inline::kEQ   ? &&op_eq                                                       \
   : inlined(n) == Inline::kLE   ? &&op_le                                                       \
   : inlined(n) == Inline::kGE   ? &&op_ge                                                       \
   : inlined(n) == Inline::kNE   ? &&op_ne                                                       \
   : inlined(n) == Inline::kADD  ? &&op_add                                                      \
   : inlined(n) == Inline::kSUB  ? &&op_sub                                                      \
   : inlined(n) == Inline::kMULT ? &&op_mult                                                     \
   : inlined(n) == Inline::kDIV  ? &&op_div                                                      \
   : inlined(n) == Inline::kUNMI ? &&op_unmi                                                     \
   : inlined(n) == Inline::kLDCN ? &&op_ldcn                                                     \
   : inlined(n) == Inline::kLDDV ? &&op_lddv                                                     \
   : inlined(n) == Inline::kLDDA ? &&op_ldda                                                     \
   : inlined(n) == Inline::kLDDM ? &&op_lddm                                                     \
   : inlined(n) == Inline::kASGN ? &&op_asgn                                                     \
   : inlined(n) == Inline::kNOOP ? &&op_noop                                                     \
   : inlined(n) == Inline::kCARD ? &&op_card                                                     \
   : inlined(n) == Inline::kTRGT ? &&op_trgt                                                     \
   : inlined(n) == Inline::kGOTO ? &&op_goto                                                     \
   : inlined(n) == Inline::kCNGO ? &&op_cngo                                                     \
   : inlined(n) == Inline::kLGCL ? &&op_lgcl                                                     \
   : inlined(n) == Inline::kLEAV ? &&op_leav                                                     \
                                 : &&handler),
#define ZEVO_TEN(E, t) E(10 * t) E(10 * t + 1) E(10 * t + 2) E(10 * t + 3) E(10 * t + 4) E(10 * t + 5) \
  E(10 * t + 6) E(10 * t + 7) E(10 * t + 8) E(10 * t + 9)
#define ZEVO_TABLE(E)                                                                                  \
  {ZEVO_TEN(E, 0) ZEVO_TEN(E, 1) ZEVO_TEN(E, 2) ZEVO_TEN(E, 3) ZEVO_TEN(E, 4) ZEVO_TEN(E, 5)           \
   ZEVO_TEN(E, 6) ZEVO_TEN(E, 7) ZEVO_TEN(E, 8) ZEVO_TEN(E, 9) ZEVO_TEN(E, 10) ZEVO_TEN(E, 11)         \
   ZEVO_TEN(E, 12) ZEVO_TEN(E, 13) ZEVO_TEN(E, 14) ZEVO_TEN(E, 15) ZEVO_TEN(E, 16) ZEVO_TEN(E, 17)     \
   ZEVO_TEN(E, 18) ZEVO_TEN(E, 19) ZEVO_TEN(E, 20) E(210)}
  static const void* const entry[blocks::kOperationCodes + 1] = ZEVO_TABLE(ZEVO_ENTRY);
#undef ZEVO_TABLE
#undef ZEVO_TEN
#undef ZEVO_ENTRY
  static_assert(blocks::kOperationCodes == 210);

  // After an inlined operation that only advanced the counter (so that it
  // cannot have fallen below the start): the next operation, or the checks
  // of every cycle in their order when one would fail. The stack pointer
  // was inside its bounds before the operation, so STACK_OUT tests only the
  // bound its move can have crossed.
#define ZEVO_NEXT(length, stack_out)                                                \
  do {                                                                              \
    pc += (length);                                                                 \
    if (pc >= end) goto section_end;                                                \
    opcode = cell(pc);                                                              \
    if (opcode < 1 || opcode > blocks::kOperationCodes || (stack_out)) goto checks; \
    goto* entry[opcode];                                                            \
  } while (false)
  // The stack checks an operation's move of the pointer can fail: none when
  // it stays, the limit after a push, the base after a pop.
#define ZEVO_STAYED false
#define ZEVO_PUSHED sp > stack_limit
#define ZEVO_POPPED sp < stack_base
  // The top of the stack, cell SP - 1, is also held in TOP while inlined
  // operations run (written through: the cell always holds it too, so a
  // handler or a load from any position sees what the old order gave).
  // After a store that may hit the stack, TOP is read again.
  double top = 0.0;
  auto reload_top = [&] { top = sp >= 2 ? value(sp - 1) : 0.0; };
  auto push = [&](double v) {
    set_value(sp++, v);
    top = v;
  };
  // A binary operation's result replaces its two operands.
  auto replace_two = [&](double v) {
    set_value(sp - 2, v);
    --sp;
    top = v;
  };
  // A numeric relation on two values neither of them system-missing.
#define ZEVO_RELATION(op, relation)               \
  {                                               \
    const double a = value(sp - 2);               \
    if (missing(a) || missing(top)) goto handler; \
    replace_two(a relation top ? 1.0 : 0.0);      \
    ZEVO_NEXT(kLength<Op::op>, ZEVO_POPPED);      \
  }

  if (entry_point == Entry::kHandler) {
    opcode = cell(pc);
    goto handler;
  }

cycle:  // after a jump or a handler
  if (pc >= end) goto section_end;
  if (pc < start) return fail(pc, sp, kCounterBelowStart);
  if (index != nullptr && pc - start < frame.planned_cells && index[pc - start] != 0) {
    const kernel::PlannedOperation* op = frame.planned + index[pc - start] - 1;
    if (stack_fits(frame, op, sp)) {
      Handover out{.reg = reg, .limits = {sysmis, last_value, pool_count}};
      if (run_planned<false>(ws, frame, op, sp, &out)) return;
      pc = out.pc, sp = out.sp, reg = out.reg;
      if (out.entry == Entry::kHandler) {
        opcode = cell(pc);
        goto handler;
      }
      goto cycle;
    }
  }
  opcode = cell(pc);
checks:
  if (opcode < 1 || opcode > blocks::kOperationCodes) return fail(pc, sp, kBadOperation);
  if (sp < stack_base || sp > stack_limit) return fail(pc, sp, kStackOutOfBounds);
  reload_top();
  goto* entry[opcode];

op_lt:
  ZEVO_RELATION(LT, <)
op_gt:
  ZEVO_RELATION(GT, >)
op_eq:
  ZEVO_RELATION(EQ, ==)
op_le:
  ZEVO_RELATION(LE, <=)
op_ge:
  ZEVO_RELATION(GE, >=)
op_ne:
  ZEVO_RELATION(NE, !=)
#undef ZEVO_RELATION
op_add: {
  const double a = value(sp - 2);
  if (missing(a) || missing(top)) goto handler;
  replace_two(a + top);
  ZEVO_NEXT(kLength<Op::ADD>, ZEVO_POPPED);
}
op_sub: {
  const double a = value(sp - 2);
  if (missing(a) || missing(top)) goto handler;
  replace_two(a - top);
  ZEVO_NEXT(kLength<Op::SUB>, ZEVO_POPPED);
}
op_mult: {
  const double a = value(sp - 2);
  if (zero(a) || zero(top) || missing(a) || missing(top)) goto handler;
  replace_two(a * top);
  ZEVO_NEXT(kLength<Op::MULT>, ZEVO_POPPED);
}
op_div: {
  const double a = value(sp - 2);
  if (zero(a) || zero(top) || missing(a) || missing(top)) goto handler;
  replace_two(a / top);
  ZEVO_NEXT(kLength<Op::DIV>, ZEVO_POPPED);
}
op_unmi:
  if (!missing(top)) {
    top = -top;
    set_value(sp - 1, top);
  }
  ZEVO_NEXT(kLength<Op::UNMI>, ZEVO_STAYED);
op_ldcn:
  push(value(cell(pc + 1)));
  ZEVO_NEXT(kLength<Op::LDCN>, ZEVO_PUSHED);
op_lddv:
  push(value(cell(pc + 2)));
  ZEVO_NEXT(kLength<Op::LDDV>, ZEVO_PUSHED);
op_ldda:
  push(static_cast<double>(cell(pc + 2)));
  ZEVO_NEXT(kLength<Op::LDDA>, ZEVO_PUSHED);
op_lddm: {
  double v = value(cell(pc + 3));
  const std::int32_t area = cell(pc + 1);
  // A value not system-missing is user-missing only when the pool holds one.
  if (area != 2 && area != 3 && !missing(v) && !(pool_count != 0 && cell(pool_count) == 0) &&
      asked_user_missing(ws, v, cell(pc + 2)))
    v = sysmis;
  push(v);
  ZEVO_NEXT(kLength<Op::LDDM>, ZEVO_PUSHED);
}
op_asgn: {
  const double v = top, t = value(sp - 2);
  // In line only what stores nothing or stores the value as it stands.
  if (missing(t) || !(t >= 1.0 && t <= static_cast<double>(last_value))) {
    sp -= 2;
  } else if (index != nullptr && t >= static_cast<double>(frame.code_first) &&
             t <= static_cast<double>(frame.code_last)) {
    // A run from the cells of a decoded section (past the decoded form's
    // bound, or behind a handler) storing into its decoded code: as ASGN's
    // decoded form does.
    forget_decoded(frame);
    goto handler;
  } else if (missing(v) || (v >= CMNMCH.LOWEST && v <= CMNMCH.HIGHST)) {
    set_value(static_cast<std::int64_t>(t), v);
    sp -= 2;
  } else {
    goto handler;
  }
  reload_top();
  ZEVO_NEXT(kLength<Op::ASGN>, ZEVO_POPPED);
}
op_noop:
  ZEVO_NEXT(kLength<Op::NOOP>, ZEVO_STAYED);
op_card:
  CMNOLC.CMDLIN = cell(pc + 1);
  CMNOLC.CMDCOD = cell(pc + 2);
  ZEVO_NEXT(kLength<Op::CARD>, ZEVO_STAYED);
op_trgt:
  CMNOLC.CMDLIN = cell(pc + 2);
  CMNOLC.CMDCOD = cell(pc + 3);
  ZEVO_NEXT(kLength<Op::TRGT>, ZEVO_STAYED);
op_goto:
  pc = cell(pc + 1);
  goto cycle;
op_cngo:
  if (reg != cell(pc + 1)) ZEVO_NEXT(kLength<Op::CNGO>, ZEVO_STAYED);
  pc = cell(pc + 2);
  goto cycle;
op_lgcl:
  if (missing(top))
    reg = -1;
  else if (top == 0.0)
    reg = 0;
  else if (top == 1.0)
    reg = 1;
  else
    goto handler;
  --sp;
  reload_top();
  ZEVO_NEXT(kLength<Op::LGCL>, ZEVO_POPPED);
op_leav: {
  // The reset of Case Init, run for every case: in line while the items
  // are SNGV and RNGV. Any other item goes to the handler, which sets the
  // same cells again and reports the item.
  const std::int64_t list_end = cell(pc + 1);
  if (!reset_listed_cells(ws, pc + 2, list_end, sysmis)) goto handler;
  pc = list_end;
  goto cycle;
}
#undef ZEVO_NEXT
#undef ZEVO_STAYED
#undef ZEVO_PUSHED
#undef ZEVO_POPPED

handler: {
  Run run{.ws = ws,
          .pc = static_cast<std::int32_t>(pc),
          .sp = static_cast<std::int32_t>(sp),
          .start = start,
          .end = end,
          .stack_base = stack_base,
          .stack_limit = stack_limit,
          .count = CMNTOP.COUNT[opcode - 1],
          .reg = reg,
          .section = section,
          .last_value = last_value,
          .sysmis = sysmis};
  // Opcode 30 has no row of its own (count -3) and runs as AND: one cell.
  if (run.count < -2) run.count = 0;
  const Flow flow = kHandlers[static_cast<std::size_t>(opcode)](run);
  if (flow == Flow::kStop) {
    run.publish();
    return;
  }
  if (flow == Flow::kNext) run.pc += run.count >= 0 ? run.count + 1 : run.operand(1);
  pc = run.pc;
  sp = run.sp;
  reg = run.reg;
  read_limits();
  goto cycle;
}

section_end:
  if (section == kInputProgram && CMNOBV.ENDCAS && start < end) {
    pc = start;
    sp = stack_base;
    goto cycle;
  }
  if (section == kEndFile) {
    CMNGLB.ENDDAT.set(true);
    CMNOBV.ENDSLT = 0;
  }
  publish(pc, sp);
}

}  // namespace

void execute_frame(std::byte* workspace, const kernel::SectionFrame& frame) {
  const std::int32_t section = frame.section;
  // The section as the plain pass decoded it (planned_frame, only for a
  // section 1 to 12), for a run that begins at the start with the
  // dictionary copy the decoding saw. Its first operation hands the run to
  // the cycle when the decoded form is not to be used from the start (a
  // stack too small for it, a store into the decoded code).
  const int k = section - 1;
  const bool planned = frame.planned != nullptr && CMNOBV.RESUME[k] == 0 && CMNOBV.SAVSTK[k] == 0 &&
                       frame.extension == dict::pass_extension;
  if (planned) {
    run_planned<false>(workspace, frame, frame.planned, frame.stack_base, nullptr);
    return;
  }
  if (section < 1 || section > kRunnableSections) {
    run_time_error(kBadSection);
    return;
  }
  run_cells<false>(workspace, frame, Entry::kCycle, CMNOBV.RESUME[k] != 0 ? CMNOBV.RESUME[k] : frame.start,
                   CMNOBV.SAVSTK[k] != 0 ? CMNOBV.SAVSTK[k] : frame.stack_base, 0);
}

bool run_case_batch(std::byte* workspace, const kernel::SectionFrame& frame, CaseBatch& batch) {
  // As execute_frame's test for the decoded form.
  const int k = frame.section - 1;
  if (frame.planned == nullptr || batch.cases < 1 || CMNOBV.RESUME[k] != 0 || CMNOBV.SAVSTK[k] != 0 ||
      frame.extension != dict::pass_extension)
    return false;
  run_planned<true>(workspace, frame, frame.planned, frame.stack_base, nullptr, &batch);
  return true;
}

std::optional<PlainReset> plain_reset(const std::byte* workspace, std::int32_t section) {
  if (section < 1 || section > kRunnableSections) return std::nullopt;
  const int k = section - 1;
  const std::int32_t start = CMNOBV.FSTBLK[k];
  const std::int32_t end = start + CMNOBV.LABCNT[k] - 1;
  // From its start (no END CASE left it), with a stack that passes the
  // cycle's check, and the list reaching the section's end.
  if (CMNOBV.RESUME[k] != 0 || CMNOBV.SAVSTK[k] != 0 || CMNOBV.MAXSTK < 0 || start < 1 || start >= end)
    return std::nullopt;
  auto cell = [workspace](std::int64_t i) {
    std::int32_t v;
    std::memcpy(&v, workspace + (i - 1) * 4, sizeof v);
    return v;
  };
  if (cell(start) != code(Op::LEAV)) return std::nullopt;
  const std::int64_t list_end = cell(start + 1);
  if (list_end < end || section == kInputProgram || section == kEndFile) return std::nullopt;
  // Every item must be one the list walk sets in line.
  for (std::int64_t item = std::int64_t{start} + 2; item < list_end;) {
    const std::int32_t listed = cell(item);
    if (listed == code(Op::SNGV))
      item += 2;
    else if (listed == code(Op::RNGV))
      item += 3;
    else
      return std::nullopt;
  }
  return PlainReset{.first = std::int64_t{start} + 2, .end = list_end, .stack = CMNOBV.CURBLK[k]};
}

bool reset_plain_section(std::byte* workspace, std::int32_t section) {
  const std::optional<PlainReset> reset = plain_reset(workspace, section);
  if (!reset) return false;
  run_plain_reset(workspace, *reset);
  return true;
}

}  // namespace zevo::casepass
