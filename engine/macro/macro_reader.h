// The macro-aware reader between the pending-input stack and the command
// source: the character reader with its comment skipper, the macro
// tokenizer (MCNTOK) that finds macro words and the end-of-macro marker,
// the line builder (SSMLIN's macro path) that rebuilds command lines from
// its tokens and starts an expansion where a macro name stands, and the
// splitting of expansion text into lines of at most 72 characters.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zevo::macro {

inline constexpr std::string_view kEndOfMacro = "!M#1#$#2$";
inline constexpr std::int32_t kLineLimit = 72;

// MCNTOK: the next token into CMNMSY and MCSYMB. NOPOS refuses positional
// references (they become delimiters); ENDFLAG is set when the input is
// exhausted.
void next_macro_token(bool nopos, bool& endflag, std::int32_t* w);
// The current token's text.
std::string_view macro_token_text();
// A line or a call's arguments ran into the end the reader met: the next
// read meets it again. The end of the input stays met (CMNMCS.ENDMET); an
// INCLUDE file's end ends its level instead, before the next line.
void note_end_met();

// MCLKUP: the definition a name of at most 8 characters names; 0 none.
std::int32_t lookup_macro(std::int32_t* w, std::string_view name);

// MCTRIM: blanks the comment that opens two characters before POS in
// LINE and returns the position after it.
std::size_t trim_comment(std::span<char> line, std::size_t pos);

// SSMLIN's macro path: builds one command line in CMAMCS.OUTLIN.
void build_macro_line(std::int32_t mode, bool& eof, std::int32_t* w);

// MCPLNS's line cutting: TEXT as the lines it is pushed as (at most 72
// columns each, the lines after the first beginning with a blank).
std::vector<std::string> split_expansion_text(std::string_view text);
// MCPLNS: pushes TEXT as those lines, so that they are read in order.
void push_expansion_text(std::string_view text);

// The line builder's placement of a token at the output counter: false
// when the line is complete. Exposed for the routine tests.
bool place_token();

}  // namespace zevo::macro
