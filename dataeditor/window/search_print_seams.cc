// The stand-ins of search_print_seams.h.
#include "dataeditor/window/search_print_seams.h"

#include "dataeditor/window/editor_window.h"

namespace zevo::grid::seam {
namespace {

std::vector<std::string> calls;

}  // namespace


std::vector<std::string>& search_print_trace() { return calls; }

}  // namespace zevo::grid::seam
