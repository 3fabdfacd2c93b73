// Raw-text readers: command text that is not made of tokens (titles and
// labels, document lines, the rest of a line, in-line data lines and the
// text of a user procedure), taken straight from the command source and
// handed over as one token in CMNSYM/CMASYM or as whole lines.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zevo::command {

// SSUPTC and SSUPTN: the text up to one of STOPS or the end of the line as
// one token of type 0 (type 1 when the command has ended). DROP_TRAILING:
// trailing blanks are not counted in the token's length.
void read_raw_token(std::string_view stops, bool drop_trailing);

// SSLABL: a quoted string (joined with "+") or the raw text up to one of
// STOPS, case kept; returns its length (trailing blanks not counted).
std::int32_t read_label(std::string_view stops);

// SSLINE: the next source line whole as one token; when it begins the next
// command CMNSYS.CMDRDY is set and the token is not to be taken.
void read_whole_line();

// SSRLIN: the rest of the current line as one token; returns its length.
std::int32_t read_rest_of_line();

// SSCON2: copies the lines up to END USER to the opened file FILE.
void copy_user_text(std::int32_t file);

}  // namespace zevo::command
