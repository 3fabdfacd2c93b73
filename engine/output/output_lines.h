// The line-and-page layer over the listing display: one text and a carriage
// count become a listing line (through the kernel's display_line) or a record
// of a text output unit; page accounting, skips and page ejects, the line
// composers, the heading that opens a procedure's output, and switching
// listing output off and back on. The exports are in output_line_exports.cc.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::output {

// PRTLNC: TEXT(1..LEN) as one line on UNIT: the listing handle
// CMNGLB.LSTHDL (through output unit 1) or a text unit. Positions of LEN
// beyond TEXT read as blanks.
void print_line(std::int32_t unit, std::int32_t cc, std::string_view text, std::int32_t len);
// PRTLCC: print_line, upper-casing a copy first unless lower case is kept.
void print_line_upper(std::int32_t unit, std::int32_t cc, std::string_view text, std::int32_t len);
// PRTLNN, PRTLCN: the same for LEN bytes held in a numeric array.
void print_words(std::int32_t unit, std::int32_t cc, const char* bytes, std::int32_t len);
void print_words_upper(std::int32_t unit, std::int32_t cc, const char* bytes, std::int32_t len);
// DSPLNS: min(LEN, 255) bytes of a numeric array through display_line.
void display_words(std::int32_t unit, std::int32_t cc, const char* bytes, std::int32_t len);

void count_lines(std::int32_t n);                         // LINECT
void make_room(std::int32_t n);                           // LINECK
void eject_unless_room(std::int32_t n);                   // PUTCPG
void skip_lines(std::int32_t n);                          // PUTSKP
void skip_lines_if_room(std::int32_t n, std::int32_t m);  // PUTCSK
// PUTSTR: TEXT as lines of the page width, counted.
void print_text(std::string_view text);

struct PlacedText {
  std::string_view text;
  std::int32_t column;
  bool right_justified;
};
// PUTNBS, PUT3S, PUT3SA: compose one line of at most 255 characters and
// print it with print_text; a composed length of 0 prints nothing.
void print_after_blanks(std::int32_t blanks, std::string_view text);
void print_joined(std::string_view t1, std::string_view t2, std::string_view t3);
void print_placed(const PlacedText (&texts)[3]);

void open_procedure_output();  // DPHEAD
void results_off();            // RSLTNO
void results_on();             // RSLTRS

}  // namespace zevo::output
