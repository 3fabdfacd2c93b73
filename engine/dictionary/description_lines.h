// The lines in which the readers of data files (system_file_reader.cc,
// earlier_product_files.cc) describe a file on the listing.
#pragma once

#include <cstdint>
#include <string>

namespace zevo::dict {

// One line on output UNIT, and a number in its minimal width.
void list_line(std::int32_t unit, const std::string& line);
std::string number_text(std::int32_t value);

}  // namespace zevo::dict
