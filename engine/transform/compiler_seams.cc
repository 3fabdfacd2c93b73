// SEAMS of the transformation compiler's later steps; see compiler_seams.h.
#include "engine/transform/compiler_seams.h"

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/list_parsers.h"
#include "engine/session/job_seams.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/token_access.h"
#include "engine/transform/variables.h"
#include "zevo/dictionary.h"
#include "zevo/parsing.h"

namespace zevo::transform::seam {

void command_not_built(memory::Workspace, std::int32_t, std::int32_t) {
  // The note the job loop writes for any command not built yet.
  session::seam::utility_not_available();
}

std::int32_t count_list_names(memory::Workspace w, std::int32_t stream) {
  std::int32_t count = 0;
  for (;;) {
    if (at_delimiter(kCommaCode)) {
      next_token(w, stream);
      continue;
    }
    if (!at_name()) return count;
    if (at_reserved(kAllCode)) {
      DICGNV(cells(w));
      count += CMNDIC.NENTRY;
      next_token(w, stream);
      continue;
    }
    const std::string first(token_text());
    ++count;
    next_token(w, stream);
    if (!at_reserved(kToCode)) continue;
    next_token(w, stream);
    if (!at_name() || first[0] == '$' || token_text()[0] == '$') continue;
    const std::int32_t from = find_variable(w, first), to = find_variable(w, token_text());
    if (from > 0 && to >= from) {
      count += to - from;
    } else if (from == 0 && to == 0) {
      const command::NameRange range = command::check_name_range(false, first, token_text());
      if (range.result == 0) count += range.second - range.first;
    }
    next_token(w, stream);
  }
}

void turn_time_series_off() {}

}  // namespace zevo::transform::seam
