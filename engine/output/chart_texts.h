// Chart texts: titles, legends and notes composed of dictionary facts (a
// variable's name or label, a value's label or formatted text, the split
// group being processed, the weight variable) and, for time-series charts,
// the model names of the time-series facility. Nothing here writes to the
// chart file: procedures pass the texts to the element writers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zevo::output {

// XYSPHS: the split-file text of the current group into LINE from position
// START (1-based); returns the significant length of the whole LINE.
std::int32_t split_file_text(std::int32_t* w, std::span<char> line, std::int32_t start);

// XYVLBN (with the name) and XYVLLB (without): the text of VALUE of variable
// VAR in TEXT (blanked first); returns its significant length. A string
// variable's value is read from VALUE on for up to its width (FULL_STRING) or
// 8 bytes, never past VALUE_BYTES.
std::int32_t value_text_with_name(std::int32_t var, const double* value, std::span<char> text, bool full_string, std::size_t value_bytes,
                                  std::int32_t* w, bool labels, bool trim);
std::int32_t value_text(std::int32_t var, const double* value, std::span<char> text, bool full_string, std::size_t value_bytes,
                        std::int32_t* w);
// XYVTTL: the variable's label, or its name.
std::int32_t variable_title(std::int32_t var, std::span<char> text, std::int32_t* w);
// XYWNAM: the lower-case names of VARS from position POS, one blank apart;
// a name that does not fit is left out.
std::int32_t name_list(std::int32_t* w, std::span<const std::int32_t> vars, std::span<char> text,
                       std::int32_t pos);
// XYWGTV: the weight note from POS when a weight variable is in force.
std::int32_t weight_note(std::int32_t* w, std::span<char> text, std::int32_t pos, bool flag);
// XYTMSG: the two note lines of a time-series chart (255 characters each).
void time_series_notes(bool flag, std::int32_t a, std::int32_t b, std::int32_t c, std::span<char> text1,
                       std::int32_t& len1, std::span<char> text2, std::int32_t& len2);

}  // namespace zevo::output
