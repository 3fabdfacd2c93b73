// DISPLAY: the listings of what the working file's dictionary holds (names,
// positions, labels, formats, missing values, value labels, documents) and
// of the scratch variables, vectors and macros; and the line writer that
// its listings and the procedure libraries share (CCDIUT).
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::command {

// DSPCTL: reads and runs the DISPLAY command (utility code 20).
void display_command(std::int32_t* w);

// CCDIUT: the first 80 characters of TEXT (blank beyond it) on the listing
// with carriage control ADVANCE; a page that is still empty gets the
// procedure heading and an empty line first.
void write_display_line(std::string_view text, std::int32_t advance);

}  // namespace zevo::command
