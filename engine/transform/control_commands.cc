// DO IF ... END IF and LOOP ... END LOOP compile into jumps within the current
// section: the opening command emits its branch or loop head with targets
// not yet known and pushes a control-structure entry; the closing command
// emits the targets, patches every pending jump of the entry and pops it.
// Under interactive error handling a failed command leaves the stack as it
// found it; otherwise it still pushes, updates or pops its entry, so that
// the commands after it pair up as written.
#include "engine/transform/control_commands.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/token_streams.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_services.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/condition_compiler.h"
#include "engine/transform/expression_compiler.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/section_state.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variables.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kByCode = 34;

// Cells of a DO IF entry after its link and kind.
constexpr std::int32_t kPendingBranch = 2;  // BCSM whose operand 3 waits for the next branch
constexpr std::int32_t kElseSeen = 3;
constexpr std::int32_t kJumpList = 4;       // jump nodes: next, GOTO, ELSE IF's BCSM (0 for ELSE)
constexpr std::int32_t kFirstBranch = 5;    // the DO IF's own BCSM
constexpr std::int32_t kJumpNodeCells = 3;
// Cells of a LOOP entry after its link and kind (cell 5 is not used).
constexpr std::int32_t kLoopTop = 2;        // label of the TRGT after the head
constexpr std::int32_t kHeadBranch = 3;     // BCSM of the head's IF, 0 none
constexpr std::int32_t kBreakList = 4;      // break nodes: next, GOTO
constexpr std::int32_t kLoopCheck = 6;      // the LPCK
constexpr std::int32_t kBreakNodeCells = 2;
// The values a LOOP keeps on the run-time stack (index cell, value, end,
// step) and the one its head counts before them.
constexpr std::int32_t kLoopDepth = 5;

bool failed() { return CMNTPM.CMDERR != 0; }
// A failed command that the dispatcher will take back: it leaves no trace
// on the stack either.
bool rolled_back() { return CMNGLB.EDMODE && failed(); }
void fail(std::int32_t number, std::int32_t kind) { report_compile_error(number, kind, 3); }

// Reads the next token and reports NUMBER at it unless it ends the command.
void expect_end(Workspace w, std::int32_t stream, std::int32_t number) {
  next_token(w, stream);
  if (!at_end()) fail(number, 3);
}

bool at_if() { return at_name() && CMNSYM.CODE == 0 && token_text() == "IF"; }

std::int32_t top_of_kind(Workspace w, std::int32_t kind) {
  const std::int32_t top = CMNTPM.CSTOP;
  return top != 0 && w.cell(top + 1) == kind ? top : 0;
}

// A jump or break node of CELLS cells linked in front of the list whose head
// is cell HEAD, its jump cell JUMP; 0 (and NUMBER reported) without room.
std::int32_t link_node(Workspace w, std::int32_t head, std::int32_t cells, std::int32_t jump,
                       std::int32_t number) {
  const std::int32_t node = memory::allocate_exactly(w, 4, cells, 4);
  if (node == 0) {
    fail(number, 2);
    return 0;
  }
  w.set_cell(node, w.cell(head));
  w.set_cell(node + 1, jump);
  if (cells > 2) w.set_cell(node + 2, 0);
  w.set_cell(head, node);
  return node;
}

// Points the jumps of the list at cell HEAD at LABEL and frees the nodes:
// the GOTO's operand 1, and for a jump node with a branch its operand 4.
void resolve_list(Workspace w, std::int32_t head, std::int32_t cells, std::int32_t label) {
  for (std::int32_t node = w.cell(head); node != 0;) {
    const std::int32_t next = w.cell(node);
    fix_operand(w, w.cell(node + 1), 1, label);
    if (cells > 2) fix_operand(w, w.cell(node + 2), 4, label);
    memory::release(w, node, 4, 4, cells);
    node = next;
  }
  w.set_cell(head, 0);
}

// The emitters' results as the patches address them.
std::int32_t emit_goto(Workspace w, std::int32_t label) {
  emit_jump(w, label);
  return CMNTLC.LSTPOS;
}
std::int32_t emit_target(Workspace w) {
  emit_jump_target(w);
  return CMNTLC.LSTLAB;
}
std::int32_t emit_branch(Workspace w, std::int32_t value) {
  emit_three_way(w, value, 0, 0);
  return CMNTLC.LSTPOS;
}
std::int32_t emit_at(Workspace w, Op op, std::initializer_list<std::int32_t> operands = {}) {
  emit(w, op, operands);
  return CMNTLC.LSTPOS;
}

// Both targets of the BCSM at POSITION become LABEL.
void point_branch(Workspace w, std::int32_t position, std::int32_t label) {
  fix_operand(w, position, 3, label);
  fix_operand(w, position, 4, label);
}

// ---- LOOP's head ----

enum LoopToken : int { kEndToken, kToToken, kByToken, kIndexToken, kIfToken, kOtherToken };

// The action of each state (rows) for each token class (columns).
constexpr std::array<std::array<int, 6>, 7> kLoopActions = {{
    {4, 7, 7, 1, 4, 7},        // 1 start
    {8, 2, 3, 8, 8, 8},        // 2 after index = start
    {9, 2, 9, 9, 9, 9},        // 3 after BY, no TO yet
    {4, 4, 3, 4, 4, 4},        // 4 after TO, no BY
    {4, 4, 4, 4, 4, 4},        // 5 after TO and BY
    {6, 10, 10, 10, 5, 10},    // 6 head complete
    {6, 11, 11, 11, 11, 11},   // 7 after the IF condition
}};

LoopToken classify(Workspace w, std::int32_t stream) {
  if (at_end()) return kEndToken;
  if (at_reserved(kToCode)) return kToToken;
  if (at_reserved(kByCode)) return kByToken;
  if (at_name()) {
    const std::int32_t here = CMNSYM.POSITN;
    bool equals = false;
    if (here + 1 <= command::stream_size(cells(w), stream)) {
      command::fetch_stream_token(cells(w), stream, here + 1);
      // The word EQ serves as "=", as in an assignment.
      equals = CMNSYM.CODE == kEqualsCode && CMNSYM.TYPE != blocks::kNumber;
      return_to_token(w, stream, here);
    }
    if (equals) return kIndexToken;
    if (at_if()) return kIfToken;
  }
  return kOtherToken;
}

class LoopHead {
 public:
  LoopHead(Workspace w, std::int32_t stream) : w_(w), stream_(stream) {}

  void compile() {
    one_ = numeric_constant(w_, 1.0);
    expression::move_depth(1);
    next_token(w_, stream_);
    for (;;) {
      const LoopToken token = classify(w_, stream_);
      if (skipping_ && token == kOtherToken) {
        next_token(w_, stream_);
        continue;
      }
      skipping_ = false;
      const int action = kLoopActions[static_cast<std::size_t>(state_ - 1)][token];
      if (action == 6) return;
      if (action == 4) {
        complete();
        continue;  // the token that completed the head is read again
      }
      if (action >= 7) {
        error(action);
        if (token == kEndToken) return;
      } else {
        run(action);
      }
      next_token(w_, stream_);
    }
  }

  std::int32_t loop_top = 0, head_branch = 0, loop_check = 0;

 private:
  void run(int action) {
    switch (action) {
      case 1: index(); state_ = 2; break;
      case 2:
        value(4850);
        if (by_) emit(w_, Op::EXCH);
        to_ = true;
        state_ = by_ ? 5 : 4;
        break;
      case 3:
        value(4851);
        by_ = true;
        state_ = to_ ? 5 : 3;
        break;
      case 5:
        guarded([&] { condition(w_, stream_); });
        head_branch = emit_branch(w_, 0);
        state_ = 7;
        break;
      default: break;
    }
  }

  void error(int action) {
    static constexpr std::int32_t kNumbers[] = {4840, 4842, 4847, 4844, 4846};
    fail(kNumbers[action - 7], 3);
    if (action == 8 || action == 9) state_ = 5;
    skipping_ = true;
  }

  // The index variable, "=" and the start value.
  void index() {
    indexed_ = true;
    find_target(w_, false);
    const std::int32_t n = CMNTLC.RESULT, area = CMNTLC.CURARE;
    if (n != 0) {
      if (area == kSystemArea || CMNDIC.WIDTH > 0)
        fail(4848, 3);
      else
        emit(w_, Op::LDDA, {area, n});
    }
    expression::move_depth(1);
    next_token(w_, stream_);  // the "="
    value(4849);
    emit(w_, Op::LOPA);
  }

  // Start, end or step: a number, else NUMBER.
  void value(std::int32_t number) {
    std::int32_t type = 0;
    guarded([&] { type = compile_expression(cells(w_), stream_, false); });
    if (type == kStringValue) fail(number, 2);
  }

  // Compiles one expression with the command's failure flag cleared, so that
  // an earlier error does not stop it; afterwards the flag is what it was
  // or the expression's failure, which also skips the tokens after it.
  template <typename Compile>
  void guarded(Compile compile_it) {
    const std::uint8_t before = CMNTPM.CMDERR;
    CMNTPM.CMDERR = 0;
    compile_it();
    if (CMNTPM.CMDERR != 0) skipping_ = true;
    CMNTPM.CMDERR = std::max(before, CMNTPM.CMDERR);
  }

  // The defaults of what the head left out, the entry check and the top.
  void complete() {
    if (!indexed_) {
      const std::int32_t cell = expression::new_scratch_variables(cells(w_), 1, 5, 8, 0);
      emit(w_, Op::LDDA, {kScratchArea, cell});
      emit(w_, Op::LDCN, {one_});
      emit(w_, Op::LOPA);
      expression::move_depth(2);
    }
    if (!to_) {
      emit(w_, Op::LDCN, {numeric_constant(w_, static_cast<double>(CMNSYS.INSTD))});
      expression::move_depth(1);
      if (by_) emit(w_, Op::EXCH);
    }
    if (!by_) {
      emit(w_, Op::LDCN, {one_});
      expression::move_depth(1);
    }
    expression::move_depth(0);
    loop_check = emit_at(w_, Op::LPCK, {0});
    loop_top = emit_target(w_);
    state_ = 6;
  }

  Workspace w_;
  std::int32_t stream_;
  std::int32_t one_ = 0;
  int state_ = 1;
  bool indexed_ = false, to_ = false, by_ = false, skipping_ = false;
};

}  // namespace

void compile_do_if(Workspace w, std::int32_t stream, std::int32_t) {
  const std::int32_t entry = push_structure(w, kDoIfCells, kDoIfEntry);
  condition(w, stream);
  const std::int32_t branch = emit_branch(w, 0);
  if (entry == 0) return;
  w.set_cell(entry + kPendingBranch, branch);
  w.set_cell(entry + kFirstBranch, branch);
  if (!failed()) expect_end(w, stream, 4050);
  if (rolled_back()) pop_structure(w, kDoIfCells);
}

void compile_else_if(Workspace w, std::int32_t stream, std::int32_t) {
  const std::int32_t entry = top_of_kind(w, kDoIfEntry);
  if (entry == 0) return fail(4055, 2);
  if (w.cell(entry + kElseSeen) != 0) return fail(4056, 2);
  const std::int32_t jump = emit_goto(w, 0);  // the end of the previous branch
  const std::int32_t label = emit_target(w);
  condition(w, stream);
  const std::int32_t branch = emit_branch(w, 0);
  if (!failed()) expect_end(w, stream, 4058);
  if (rolled_back()) return;
  const std::int32_t node = link_node(w, entry + kJumpList, kJumpNodeCells, jump, 4057);
  if (rolled_back()) return;
  if (node != 0) w.set_cell(node + 2, branch);
  fix_operand(w, w.cell(entry + kPendingBranch), 3, label);
  w.set_cell(entry + kPendingBranch, branch);
}

void compile_else(Workspace w, std::int32_t stream, std::int32_t) {
  const std::int32_t entry = top_of_kind(w, kDoIfEntry);
  if (entry == 0) return fail(4068, 2);
  if (w.cell(entry + kElseSeen) != 0) return fail(4066, 2);
  expect_end(w, stream, 4065);
  if (rolled_back()) return;
  const std::int32_t node = link_node(w, entry + kJumpList, kJumpNodeCells, 0, 4067);
  if (rolled_back()) return;
  w.set_cell(entry + kElseSeen, 1);
  const std::int32_t jump = emit_goto(w, 0);
  if (node != 0) w.set_cell(node + 1, jump);
  fix_operand(w, w.cell(entry + kPendingBranch), 3, emit_target(w));
  w.set_cell(entry + kPendingBranch, 0);
}

void compile_end_if(Workspace w, std::int32_t stream, std::int32_t) {
  const std::int32_t entry = top_of_kind(w, kDoIfEntry);
  if (entry == 0) return fail(4070, 2);
  expect_end(w, stream, 4071);
  if (rolled_back()) return;
  const std::int32_t end = emit_target(w);
  // A missing value in any condition skips the whole structure.
  fix_operand(w, w.cell(entry + kFirstBranch), 4, end);
  resolve_list(w, entry + kJumpList, kJumpNodeCells, end);
  if (w.cell(entry + kElseSeen) == 0) fix_operand(w, w.cell(entry + kPendingBranch), 3, end);
  pop_structure(w, kDoIfCells);
}

void compile_loop(Workspace w, std::int32_t stream, std::int32_t) {
  LoopHead head(w, stream);
  head.compile();
  if (rolled_back()) return;
  const std::int32_t entry = push_structure(w, kLoopCells, kLoopEntry);
  if (entry == 0) return;
  w.set_cell(entry + kLoopTop, head.loop_top);
  w.set_cell(entry + kHeadBranch, head.head_branch);
  w.set_cell(entry + kLoopCheck, head.loop_check);
}

void compile_end_loop(Workspace w, std::int32_t stream, std::int32_t) {
  std::int32_t exit_branch = 0;
  next_token(w, stream);
  if (at_if()) {
    condition(w, stream);
    // A true (or missing) condition leaves the loop.
    exit_branch = emit_branch(w, 1);
    if (!failed()) expect_end(w, stream, 4047);
  } else if (!at_end()) {
    fail(4046, 3);
  }
  const std::int32_t entry = top_of_kind(w, kLoopEntry);
  if (entry == 0) return fail(4045, 2);
  if (rolled_back()) return;
  const std::int32_t step = emit_at(w, Op::LOPI, {0});
  emit_goto(w, w.cell(entry + kLoopTop));
  const std::int32_t exit = emit_target(w);
  emit(w, Op::ENDL);
  point_branch(w, exit_branch, exit);
  fix_operand(w, step, 1, exit);
  if (rolled_back()) return;  // the program had no room: the entry stays
  point_branch(w, w.cell(entry + kHeadBranch), exit);
  fix_operand(w, w.cell(entry + kLoopCheck), 1, exit);
  resolve_list(w, entry + kBreakList, kBreakNodeCells, exit);
  pop_structure(w, kLoopCells);
  CMNTPM.STKDEP -= kLoopDepth;
}

void compile_break(Workspace w, std::int32_t stream, std::int32_t) {
  next_token(w, stream);
  // Only a warning, reported past the compiler: the text is ignored and the
  // BREAK is compiled as it stands.
  if (!at_end()) kernel::report_error(4041, 3, 2);
  std::int32_t loop = CMNTPM.CSTOP;
  while (loop != 0 && w.cell(loop + 1) != kLoopEntry) loop = w.cell(loop);
  if (loop == 0) fail(4040, 2);
  const std::int32_t jump = emit_goto(w, 0);
  if (failed()) return;
  link_node(w, loop + kBreakList, kBreakNodeCells, jump, 4042);
}

void compile_leave(Workspace w, std::int32_t stream, std::int32_t) {
  CMNTPM.LVSTAT = 1;
  CMNTPM.LVWORD = 1;
  {
    SectionVisit visit(blocks::kInitListSection);
    const std::int32_t list = emit_at(w, Op::LEAV, {0});
    const std::int32_t start = CMNTLC.LSTLAB;
    next_token(w, stream);
    variable_list(w, stream);
    // The list's length in cells, the LEAV included.
    fix_operand(w, list, 1, next_label() - start);
    if (!failed() && !at_end()) fail(4200, 3);
  }
  CMNTPM.LVSTAT = 0;
  CMNTPM.LVWORD = 0;
}

void compile_end_case(Workspace w, std::int32_t stream, std::int32_t) {
  expect_end(w, stream, 4075);
  if (rolled_back()) return;
  emit(w, Op::ENDC);
  CMNOBV.ENDCAS.set(true);
}

void compile_end_file(Workspace w, std::int32_t stream, std::int32_t) {
  expect_end(w, stream, 4860);
  if (rolled_back()) return;
  emit(w, Op::ENDF);
  CMNSYS.DATDEF.set(true);
}

}  // namespace zevo::transform
