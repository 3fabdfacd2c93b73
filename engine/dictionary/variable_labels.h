// Variable labels on the dictionary virtual file (the label file,
// CMNGLB.LABFIL): a label is an int32 length followed by its characters in
// whole 4-byte words; an entry keeps only the position of that record.
#pragma once

#include <cstdint>
#include <span>

namespace zevo::dict {

// The longest label stored; longer texts are cut without a message.
inline constexpr std::int32_t kLongestVariableLabel = 1024;

// Appends a label of the first LEN characters of TEXT (at most 1024) and
// returns its position, 0 when LEN <= 0 (nothing stored). WHOLE_WORDS: the
// text is a numeric buffer whose words are copied as they stand, padding
// included; otherwise the padding after the last character is blanks.
std::int32_t store_variable_label(const char* text, std::int32_t len, bool whole_words);

// The current variable's label (CMNDIC.VRLPOS) into BUF: its first
// BUF.size() characters, upper-cased unless CMNGLB.LOWCAS is set, and blanks
// after them. Result: the stored length, which may exceed BUF.size(); -1
// when the variable has no label. A stored length outside 0..1024 is fatal
// 436.
std::int32_t fetch_variable_label(std::span<char> buf);

}  // namespace zevo::dict
