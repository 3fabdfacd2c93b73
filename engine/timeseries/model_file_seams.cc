// SEAM: the model names; see model_file_seams.h.
#include "engine/timeseries/model_file_seams.h"

#include <cstring>

#include "engine/blocks/block_types.h"
#include "engine/blocks/timeseries_blocks.h"

namespace zevo::ts::seam {

// Blanks the current model name, then moves a waiting NEXT_MODEL_NAME into it and blanks the
// source, so one name serves one model; an all-blank source leaves MODEL_NAME blank.
void make_model_name() {
  blocks::blank(CMATGT.MODEL_NAME);
  const char* next = CMATIM.NEXT_MODEL_NAME;
  for (std::size_t i = 0; i < sizeof CMATIM.NEXT_MODEL_NAME; ++i) {
    if (next[i] == ' ') continue;
    std::memcpy(CMATGT.MODEL_NAME, next, sizeof CMATGT.MODEL_NAME);
    blocks::blank(CMATIM.NEXT_MODEL_NAME);
    return;
  }
}

}  // namespace zevo::ts::seam
