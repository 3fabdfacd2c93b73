// SEAM: PRKWPW until the keyword-list parsers exist; see
// print_command_seams.h.
#include "engine/transform/print_command_seams.h"

#include <algorithm>

#include "engine/kernel/text_utilities.h"
#include "engine/transform/stream_tokens.h"

namespace zevo::transform::seam {
namespace {

// Classes: 1 name, 2 number or string, 3 '(', 4 ')', 5 '=', 6 other, 7 the
// end or '/'. Rows are states 1 to 6; entries are actions.
constexpr std::int32_t kActions[6][7] = {
    {2, 7, 7, 7, 1, 7, 1}, {2, 7, 7, 7, 7, 7, 1}, {3, 3, 7, 7, 5, 7, 1},
    {3, 3, 7, 7, 3, 3, 1}, {1, 1, 7, 7, 1, 1, 8}, {2, 1, 7, 7, 1, 1, 1},
};

// Reduces the current token to its column in kActions, counted from 1. The end and '/' share class
// 7 because either one ends the keyword run.
std::int32_t token_class() {
  if (at_name()) return 1;
  if (at_number() || CMNSYM.TYPE == blocks::kString) return 2;
  if (at_delimiter(kOpenCode)) return 3;
  if (at_delimiter(kCloseCode)) return 4;
  if (at_delimiter(kEqualsCode)) return 5;
  if (at_end() || at_delimiter(kSlashCode)) return 7;
  return 6;
}

}  // namespace

// Runs kActions as a state machine: state 1 is the start, 2 wants a keyword, 3 '=' or a value, 4
// the value after '=', and 6 follows an error until a name is found. Keyword 1, '=' and a value at
// positions 2, 3 and 4 pass through states 3, 4 and 2 and leave the cells 2, 4, 4. POSITIONS must
// hold at least 3 * COUNT cells.
void index_keywords(memory::Workspace w, std::int32_t stream, std::int32_t base, std::int32_t level,
                    const char* keywords, std::int32_t count, std::span<std::int32_t> positions) {
  std::fill(positions.begin(), positions.end(), 0);
  std::int32_t state = 1, k = 0;
  auto at = [&](std::int32_t row, std::int32_t key) -> std::int32_t& {
    return positions[static_cast<std::size_t>(3 * (key - 1) + row - 1)];
  };
  for (;;) {
    const std::int32_t cls = token_class();
    const std::int32_t pos = CMNSYM.POSITN;
    std::int32_t error = 0;
    switch (kActions[state - 1][cls - 1]) {
      case 2: {
        const std::int32_t found = kernel::find_abbreviation(token_text(), keywords, count);
        if (found == 0) {
          error = base;
          state = 6;
          break;
        }
        k = found;
        // A keyword given twice keeps only its last place, and its earlier value is cleared below.
        at(1, k) = pos;
        at(2, k) = at(3, k) = 0;
        // Keywords 3 and 4 go straight back to wanting a keyword; after any other, even a name is
        // taken as the value.
        state = k == 3 || k == 4 ? 2 : 3;
        break;
      }
      case 3:
        at(2, k) = at(3, k) = pos;
        state = 2;
        break;
      case 5: state = 4; break;
      case 7:
        error = base + 2;
        state = 6;
        break;
      case 8:
        error = base + 1;
        at(3, k) = pos - 1;
        state = 6;
        break;
      default: break;
    }
    if (error != 0) report_compile_error(error, 3, level);
    // Leaving before next_token keeps the '/' or the end current for the caller.
    if (cls == 7) return;
    next_token(w, stream);
  }
}

}  // namespace zevo::transform::seam
