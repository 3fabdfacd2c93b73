// The menu commands of searching, going to a case, fonts, display switches
// and printing, for the window's menu dispatch.
#pragma once

#include <cstdint>

namespace zevo::grid {

// Runs menu item TAG when it is one of 10009 (print), 10100 (font), 10102
// (search), 11707-11709 (switches) or 11711 (go to case); false otherwise.
bool search_print_command(std::int16_t tag);

}  // namespace zevo::grid
