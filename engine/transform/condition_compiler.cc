// Conditions; see condition_compiler.h.
#include "engine/transform/condition_compiler.h"

#include "engine/blocks/transform_blocks.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_services.h"
#include "engine/transform/expression_compiler.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/token_access.h"

namespace zevo::transform {
namespace {

// Reported when the expression gives anything but a numeric value.
constexpr std::int32_t kNotLogical = 4205;

}  // namespace

// An expression that fails emits no LGCL and leaves the stack count alone.
void condition(memory::Workspace w, std::int32_t stream) {
  const std::int32_t result = compile_expression(cells(w), stream, false);
  if (CMNTPM.CMDERR != 0) return;
  if (result != kNumericValue) {
    report_compile_error(kNotLogical, 2, 3);
    // The refused value is not left counted on the stack.
    if (result == kStringValue) --CMNTPM.STKDEP;
    return;
  }
  // The value leaves the count here, although the branch that tests it is emitted by the caller
  // afterwards, as in DO IF.
  emit(w, Op::LGCL);
  --CMNTPM.STKDEP;
}

namespace expression {

// Takes the raw cell pointer and wraps it for condition().
bool compile_condition(std::int32_t* w, std::int32_t stream) {
  condition(memory::Workspace(w), stream);
  return !command_failed();
}

}  // namespace expression
}  // namespace zevo::transform
