// SEAM: what the format lists take from parts of the system not built yet.
#pragma once

#include <cstdint>
#include <string>

namespace zevo::transform::seam {

// A checked TO range of new names: ROOT followed by FIRST .. SECOND, the
// number's position and the first name's digit count.
struct NewNameRange {
  std::int32_t result = 0;  // 0, or the message number 721 .. 726
  std::string root;         // 8 characters, blank-padded
  std::int32_t first = 0, second = 0, numpos = 0, digits = 0;
};

// SEAM: TOCHCK of the command input's list parsers, the TO convention for
// new names, written from its contract until those parsers are built.
NewNameRange check_new_name_range(std::string_view first, std::string_view second);

}  // namespace zevo::transform::seam
