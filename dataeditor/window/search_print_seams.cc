// The stand-ins of search_print_seams.h.
#include "dataeditor/window/search_print_seams.h"


namespace zevo::grid::seam {
namespace {

std::vector<std::string> calls;
TK_FONT_DESC kept_font{};
bool font_kept = false;

}  // namespace

void record_font_undo(const TK_FONT_DESC& previous) {
  kept_font = previous;
  font_kept = true;
  calls.push_back("font undo " + std::string(previous.face) + " " + std::to_string(previous.size));
}

const TK_FONT_DESC* font_undo_kept() { return font_kept ? &kept_font : nullptr; }

std::vector<std::string>& search_print_trace() { return calls; }

}  // namespace zevo::grid::seam
