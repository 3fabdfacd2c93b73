// Finding and creating the variables of the three data areas for the
// command compilers: 1 the active dictionary, 2 the scratch variables
// ('#' names, in a dictionary of their own), 3 the system variables ('$'
// names, a fixed table). The variable looked at travels in the
// current-variable blocks CMADIC / CMNDIC; CMNTLC.CURAREA names its area.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/command/list_parsers.h"
#include "engine/memory/workspace.h"

namespace zevo::transform {

using memory::Workspace;

inline constexpr std::int32_t kDictionaryArea = 1;
inline constexpr std::int32_t kScratchArea = 2;
inline constexpr std::int32_t kSystemArea = 3;

// A format word: type << 16 | width << 8 | decimals.
inline constexpr std::int32_t format_word(std::int32_t type, std::int32_t width, std::int32_t decimals) {
  return (type << 16) | (width << 8) | decimals;
}

// The area a name's first character selects.
std::int32_t area_of(std::string_view name);

// TRVFND: the entry (cell for area 3) of NAME, 0 when there is none; the
// area is set also then.
std::int32_t find_variable(Workspace w, std::string_view name);
// TRVGET: entry N of the current area into the current-variable blocks.
void load_variable(Workspace w, std::int32_t n);
// TRVPUT: stores the current variable as entry N (0 appends) of the area
// its name selects; returns the entry stored, 0 when nothing was.
std::int32_t store_variable(Workspace w, std::int32_t n, std::int32_t flag);
// TRSYSV and TRSYSG.
std::int32_t find_system_variable(std::string_view name);
void load_system_variable(std::int32_t cell);
// Entries of the area's dictionary (0 when it has none).
std::int32_t area_entries(Workspace w, std::int32_t area);

// TRTARG: the current token names an assignment target; the result in
// CMNTLC.RESULT (0 after a failure).
void find_target(Workspace w, bool must_exist);
// TRNEWS, TRNEWN: a string (format being compiled) or numeric variable named
// by the current token; the result in CMNTLC.RESULT.
void new_string_variable(Workspace w);
void new_numeric_variable(Workspace w);
// TRNEWN or TRNEWS for a variable named NAME rather than by the current
// token (the token is borrowed and put back); the result in CMNTLC.RESULT.
void new_named_variable(Workspace w, std::string_view name, bool string);
// TRSCRN: COUNT anonymous scratch variables; returns the first entry.
std::int32_t new_scratch_variables(Workspace w, std::int32_t count);
// TRLSTV: the name of the last variable of the active dictionary.
std::string_view last_variable_name(Workspace w);
// QTRAFT: the format type is a string type (A or AHEX).
bool string_format(std::int32_t type);

// The names FIRST + 1 .. SECOND of a checked TO range of new names as JOIN
// forms them (trailing blanks dropped). When AREA's dictionary already has
// one of them, none is returned and EXISTING is its entry (else 0).
std::vector<std::string> new_range_names(Workspace w, std::int32_t area, const command::NameRange& range,
                                         std::int32_t& existing);

// Whether NAME (8 characters) is an anonymous scratch variable's: "# " and
// a number. A user's "#" alone is not.
bool anonymous_scratch(std::string_view name);

}  // namespace zevo::transform
