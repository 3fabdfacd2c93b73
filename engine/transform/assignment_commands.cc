// COMPUTE and IF assign an expression's value to a variable, a vector element
// or a substring; SELECT IF keeps a case only when its condition is true;
// _LOGICAL checks that a condition compiles. The operations go into the
// current section (normally "End Case").
#include "engine/transform/assignment_commands.h"

#include "engine/blocks/command_blocks.h"
#include "engine/command/token_streams.h"
#include "engine/transform/compiler_services.h"
#include "engine/transform/condition_compiler.h"
#include "engine/transform/expression_compiler.h"

namespace zevo::transform {
namespace {

using namespace expression;

constexpr std::int32_t kEqualsCode = 3;
constexpr std::int32_t kOpenCode = 13;
constexpr std::int32_t kCloseCode = 14;
constexpr std::int32_t kSystemArea = 3;

void report_here(std::int32_t number) { report(number, 3, 3); }

std::int32_t* cells(memory::Workspace w) { return reinterpret_cast<std::int32_t*>(w.address(1)); }

// Reads the next token; true when it is the end of the command.
bool at_end(std::int32_t* w, std::int32_t stream) {
  command::read_stream_token(w, stream);
  return CMNSYM.TYPE == blocks::kEndOfCommand;
}

}  // namespace

void compile_compute(memory::Workspace workspace, std::int32_t stream, std::int32_t) {
  std::int32_t* w = cells(workspace);
  const std::int32_t p = CMNSYM.POSITN;
  const SectionMark mark = mark_section(w);
  // Entries of the active and the scratch dictionary before a new target.
  const std::int32_t entries[2] = {area_entry_count(w, 1), area_entry_count(w, 2)};
  std::int32_t area = 0;
  bool created = false;
  command::fetch_stream_token(w, stream, p + 2);
  // The target checks look at the token's code alone, so the word EQ serves
  // as "=".
  if (CMNSYM.CODE == kOpenCode) {
    std::int32_t depth = 1;
    std::int32_t q = p + 3;
    for (;; ++q) {
      command::fetch_stream_token(w, stream, q);
      if (CMNSYM.TYPE == blocks::kEndOfCommand || q > command::stream_size(w, stream)) {
        report_here(4381);
        return;
      }
      if (CMNSYM.CODE == kOpenCode) ++depth;
      if (CMNSYM.CODE == kCloseCode && --depth == 0) break;
    }
    command::fetch_stream_token(w, stream, q + 1);
    if (CMNSYM.CODE != kEqualsCode) {
      report_here(4382);
      return;
    }
  } else if (CMNSYM.CODE == kEqualsCode) {
    command::set_stream_position(w, stream, p);
    command::read_stream_token(w, stream);
    find_target(w, false, area);
    if (command_failed()) return;
    created = area < kSystemArea && area_entry_count(w, area) > entries[area - 1];
    if (area == kSystemArea) {
      report_here(4380);
      return;
    }
  } else {
    report_here(4382);
    return;
  }
  command::set_stream_position(w, stream, p);
  compile_expression(w, stream, true);
  if (!command_failed() && !at_end(w, stream)) report_here(4381);
  // A target made for this command goes again with the operations that name
  // it, so that a failed COMPUTE leaves neither behind.
  if (command_failed() && created) {
    cut_section(w, mark);
    truncate_area(w, area, entries[area - 1]);
  }
}

void compile_if(memory::Workspace workspace, std::int32_t stream, std::int32_t mode) {
  std::int32_t* w = cells(workspace);
  if (!compile_condition(w, stream)) return;
  const std::int32_t branch = emit_three_way_branch(w, 0);
  if (command_failed()) return;
  compile_compute(workspace, stream, mode);
  const std::int32_t label = emit_jump_target(w);
  // A false and a missing condition both skip the assignment.
  patch_operand(w, branch, 1, label);
  patch_operand(w, branch, 2, label);
}

void compile_select_if(memory::Workspace workspace, std::int32_t stream, std::int32_t) {
  std::int32_t* w = cells(workspace);
  if (!compile_condition(w, stream)) return;
  if (!at_end(w, stream)) report_here(4830);
  emit_op(w, Op::SELC, {});
}

void compile_logical_check(memory::Workspace workspace, std::int32_t stream, std::int32_t) {
  std::int32_t* w = cells(workspace);
  if (!compile_condition(w, stream)) return;
  if (!at_end(w, stream)) report_here(4217);
}

}  // namespace zevo::transform
