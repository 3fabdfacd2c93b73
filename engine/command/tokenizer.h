// The command tokenizer: the text of the live command, one token per call,
// into the current-token record CMNSYM with its text in CMASYM. Its
// character reader pulls continuation lines from the command source
// (command_source.h) and reports the end of the command as a token.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::command {

// Character classes of the reader that the raw-text readers test too.
inline constexpr std::int32_t kBlankClass = 1;
inline constexpr std::int32_t kEndClass = 5;         // the command has ended
inline constexpr std::int32_t kApostropheClass = 6;
inline constexpr std::int32_t kCommaClass = 18;
inline constexpr std::int32_t kQuoteClass = 30;
inline constexpr std::int32_t kLineEndClass = 31;

// SSNCHR: the next character of the live command into CMNSTK (CHAR, CHCLS,
// CHLINE, CHCOL); past the end of a line the next line is read, and a line
// that starts a new command gives the end class.
void read_character();
// SSCCHR: read_character with "/*" comments read as one blank.
void read_character_skipping_comments();
// The next read returns the current character again.
void keep_character();

// SSNXT2 (and SSNXT3): the next token. LIST_MODE skips and counts commas
// and takes a sign before a number as part of it.
void next_token(bool list_mode);

// SSTCHR: appends the current character to the token text; returns 205 the
// first time the text would pass the maximum length, else 0.
std::int32_t append_token_character();

// SSMKEY: the code of the macro keyword WORD (the characters after "!"),
// 0 when it is none.
std::int32_t macro_keyword_code(std::string_view word);
// True when the first N characters of WORD, blank-padded, equal the first N
// of a word of the macro keyword table.
bool equals_macro_keyword(std::string_view word, std::size_t n);

// The text every diagnosed token is followed by in the listing.
inline constexpr std::string_view kInvalidSymbolLine =
    ">The symbol will be treated as an invalid special character.";

}  // namespace zevo::command
