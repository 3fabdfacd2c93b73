// Exported entry points of the output lines and pages (declared and
// documented in zevo/output.h). The work is in output_lines.cc.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/blocks/kernel_blocks.h"
#include "engine/output/output_lines.h"
#include "zevo/output.h"

namespace {

using namespace zevo::output;

// Turns the exported calls for lines and pages into calls of the C++ layer: counts and units are
// dereferenced, text with its size becomes a string_view, and numeric arrays become byte pointers.
// The line printers hand on the text and its requested length separately, while the composers get
// a view already cut to that length. Nothing is kept here; the page counts and the listing handle
// live in the shared common blocks. Null text or a size of 0 or less becomes an empty view.
std::string_view view_of(const char* text, std::int32_t size) {
  if (text == nullptr || size <= 0) return {};
  return {text, static_cast<std::size_t>(size)};
}

// TEXT(1..LEN) as far as TEXT reaches.
std::string_view part_of(const char* text, std::int32_t size, std::int32_t len) {
  // A negative length must become 0 before the cast, or it would select the whole text. With 5
  // characters, a length of 9 gives 5 and a length of -1 gives none.
  return view_of(text, size).substr(0, static_cast<std::size_t>(std::max(len, 0)));
}

const char* bytes_of(const void* words) { return static_cast<const char*>(words); }

}  // namespace

extern "C" {

ZEVO_API void PRTLNC(const int32_t* unit, const int32_t* cc, const char* text, int32_t text_size,
                     const int32_t* len) {
  // The length is not applied here because it may exceed the text; print_line needs both to treat
  // the missing positions as blanks.
  print_line(*unit, *cc, view_of(text, text_size), *len);
}

ZEVO_API void PRTLCC(const int32_t* unit, const int32_t* cc, const char* text, int32_t text_size,
                     const int32_t* len) {
  print_line_upper(*unit, *cc, view_of(text, text_size), *len);
}

ZEVO_API void PRTLNN(const int32_t* unit, const int32_t* cc, const void* words, const int32_t* len) {
  // No array size comes with the words, so the length is the sole bound on what is read from them.
  print_words(*unit, *cc, bytes_of(words), *len);
}

ZEVO_API void PRTLCN(const int32_t* unit, const int32_t* cc, const void* words, const int32_t* len) {
  print_words_upper(*unit, *cc, bytes_of(words), *len);
}

ZEVO_API void DSPLNS(const int32_t* unit, const int32_t* cc, const void* words, const int32_t* len) {
  // The unit goes straight to the display as an output unit number; it is not compared with the
  // listing handle as in PRTLNN.
  display_words(*unit, *cc, bytes_of(words), *len);
}

ZEVO_API void PRTSTR(const char* text, int32_t text_size, const int32_t* len) {
  print_line(CMNGLB.LSTHDL, 1, view_of(text, text_size), *len);
}

ZEVO_API void PRTBLK(const int32_t* n) {
  // The count is used as a carriage count on one blank line, so 2 gives a single record "0".
  // Values below 1 must be kept out, since 0 would overprint and -1 would start a page.
  if (*n >= 1) print_line(CMNGLB.LSTHDL, *n, " ", 0);
}

ZEVO_API void LINECT(const int32_t* n) { count_lines(*n); }

ZEVO_API void LINECK(const int32_t* n) { make_room(*n); }

ZEVO_API void PUTCPG(const int32_t* n) { eject_unless_room(*n); }

ZEVO_API void PUTSKP(const int32_t* n) { skip_lines(*n); }

ZEVO_API void PUTCSK(const int32_t* n, const int32_t* m) { skip_lines_if_room(*n, *m); }

ZEVO_API void PUTSTR(const char* text, int32_t text_size, const int32_t* len) {
  print_text(part_of(text, text_size, *len));
}

ZEVO_API void PUTNBS(const int32_t* n, const char* text, int32_t text_size, const int32_t* len) {
  print_after_blanks(*n, part_of(text, text_size, *len));
}

ZEVO_API void PUT3S(const char* t1, int32_t s1, const int32_t* l1, const char* t2, int32_t s2,
                    const int32_t* l2, const char* t3, int32_t s3, const int32_t* l3) {
  print_joined(part_of(t1, s1, *l1), part_of(t2, s2, *l2), part_of(t3, s3, *l3));
}

ZEVO_API void PUT3SA(const char* t1, int32_t s1, const int32_t* l1, const int32_t* p1,
                     const int32_t* j1, const char* t2, int32_t s2, const int32_t* l2,
                     const int32_t* p2, const int32_t* j2, const char* t3, int32_t s3,
                     const int32_t* l3, const int32_t* p3, const int32_t* j3) {
  // Each text carries its column and a flag; a nonzero flag makes the column the last one of the
  // text instead of the first.
  const PlacedText texts[3] = {{part_of(t1, s1, *l1), *p1, *j1 != 0},
                               {part_of(t2, s2, *l2), *p2, *j2 != 0},
                               {part_of(t3, s3, *l3), *p3, *j3 != 0}};
  print_placed(texts);
}

ZEVO_API void DPHEAD(void) { open_procedure_output(); }

ZEVO_API void RSLTNO(void) { results_off(); }

ZEVO_API void RSLTRS(void) { results_on(); }

}  // extern "C"
