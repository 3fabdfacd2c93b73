// TREROR: the one reporter of the transformation compilers.
#include "engine/transform/compile_errors.h"

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"

namespace zevo::transform {

void report_compile_error(std::int32_t number, std::int32_t kind, std::int32_t level) {
  const bool editor = CMNTPM.EDITOR != 0;
  if (number <= 0 && !editor) {
    number = kInternalInconsistency;
    kind = 1;
    level = 5;
  }
  if (level == -4) level = 3;
  if (level == 3 && !CMNGLB.EDMODE) level = 4;
  if (level >= 3) CMNTPM.CMDERR = 1;
  // SEAM: the report of an editor-issued command goes to the listing until
  // the front-end record of compile messages is built.
  kernel::report_error(number, kind, level);
}

}  // namespace zevo::transform
