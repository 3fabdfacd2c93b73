// SEAM (issue 21, the keyword-list parsers): PRKWPW, the index of a run of
// keywords that take at most one token as value, written from its contract
// for the PRINT and WRITE compilers until the parsers of the command input
// supply it.
#pragma once

#include <cstdint>
#include <span>

#include "engine/memory/workspace.h"

namespace zevo::transform::seam {

// Walks STREAM from its current token to the first '/' or the end of the
// command (left current). KEYWORDS holds COUNT 8-character keywords,
// recognised by their first three characters; keywords 3 and 4 take no
// value. POSITIONS gets three cells per keyword: the stream positions of the
// keyword, its first and its last value token (0 when not given). Errors
// BASE (no keyword), BASE + 1 and BASE + 2 (a token where a keyword must
// stand) are reported at LEVEL.
void index_keywords(memory::Workspace w, std::int32_t stream, std::int32_t base, std::int32_t level,
                    const char* keywords, std::int32_t count, std::span<std::int32_t> positions);

}  // namespace zevo::transform::seam
