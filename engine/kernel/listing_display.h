// The listing display: every line the engine shows goes through
// display_line (DSPLST) to the output classes of an output unit, the paged
// listing and the error stream; page_check (DSPLCK) keeps the page count and
// prints the page headings that format_heading (DPHDFM) lays out. The console
// capture turns what procedures write to their console into listing lines.
// The output layer's line writers (engine/output/output_lines.*) sit above.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

namespace zevo::kernel {

// Output classes. Units 1..9 map to a class through CMNSYS.OUTUNT; any other
// unit number is itself a class.
inline constexpr std::int32_t kNoOutput = -1;
inline constexpr std::int32_t kErrorStream = -2;
inline constexpr std::int32_t kPagedListing = -3;
inline constexpr std::int32_t kBothStreams = -4;

// A page length of this value means the listing is not paged.
inline constexpr std::int32_t kUnpagedLength = 9999999;
// The longest listing line.
inline constexpr std::int32_t kListingWidth = 255;

std::int32_t output_class(std::int32_t unit);
// QDSPL: UNIT's class is CLASS_, or it is -4 and CLASS_ is -2 or -3.
bool unit_has_class(std::int32_t unit, std::int32_t class_);

// DSPLST: writes TEXT(1..LEN) as one line with carriage count CC (-1 new
// page, 0 overprint, -2 continue, n >= 1 advance n lines, others one line).
// Characters of LEN beyond TEXT read as blanks. A stream whose handle is
// negative receives nothing; one whose handle is not a defined file (before
// start-up has defined the fixed files) receives nothing either, but while a
// front end is attached a line that reached no file goes to it as console
// lines, so that nothing shown before start-up is lost.
void display_line(std::int32_t unit, std::int32_t cc, std::string_view text, std::int32_t len);
inline void display_line(std::int32_t unit, std::int32_t cc, std::string_view text) {
  display_line(unit, cc, text, static_cast<std::int32_t>(std::min<std::size_t>(text.size(), 255)));
}

// DSPLCK: page control before N lines of UNIT; N = -1 forces a new page
// unless the page is fresh.
void page_check(std::int32_t unit, std::int32_t n);
// DSPLRM: lines left on the page of UNIT when it writes to the paged
// listing (alone or with the error stream), else the page length - 1.
std::int32_t lines_remaining(std::int32_t unit);

// DPHDFM: heading line KIND (1 title, 2 subtitle, 4 file label, others
// blank) for page PAGE and width WIDTH into LINE. Positions beyond LINE are
// not written; WIDTH below 1 writes nothing.
void format_heading(std::int32_t kind, std::int32_t page, std::int32_t width, std::span<char> line);

// The console capture (XCPOPN, XCPCLS, XCPWRT). The state is engine-wide:
// the switch, the carried column of trailing blanks not yet shown, and the
// held overprint of a carriage return with nothing after it.
struct ConsoleCapture {
  bool on = false;
  std::int16_t carried = 0;
  bool held_overprint = false;
};
ConsoleCapture& console_capture();
void capture_console(std::string_view text);

// AHXSTR: decodes HEX as pairs of hexadecimal digits into OUT (HEX.size()
// div 2 characters, as far as OUT reaches); 0, or 1117 at the first
// character that is not a digit (OUT blank again).
std::int32_t decode_hex_pairs(std::string_view hex, std::span<char> out);

}  // namespace zevo::kernel
