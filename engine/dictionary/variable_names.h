// Variable names and format words: the check of a proposed name, names
// formed from a root and numbers, sets of new names that clash with nothing,
// the unpacking of a FormatWord (packing is the kernel's DIFENC) and the
// check of a format word a file gives a variable.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/memory/workspace.h"

namespace zevo::dict {

using Name8 = std::array<char, 8>;

// Results of name_class.
enum NameClass : std::int32_t {
  kValidName = 0,
  kScratchName = 1,
  kSystemName = 2,
  kBadLength = 3,
  kBadCharacter = 4,
  kReservedWord = 5,
  kBadFirstCharacter = 6,
};

std::int32_t name_class(std::string_view name);

struct FormatParts {
  std::int32_t type, width, decimals;
};
FormatParts decode_format(std::int32_t word);

// True when WORD is a print or write format that the engine could give a
// variable of WIDTH (0 numeric, else the string's bytes): one FormatWord of
// a type valid for output with its width and decimals in the type's limits
// (the width up to 255, as a print format made from a wide input format
// has it), a text type only for a string, and then A of the string's width
// or AHEX of twice it. The readers of files hold every format word against
// it, and the writers of values against what it allows.
bool format_fits_variable(std::int32_t word, std::int32_t width);

// The format a variable of WIDTH gets in place of one that does not fit:
// the default format of new numeric variables, or A of the string's width.
std::int32_t default_variable_format(std::int32_t width);

// The warning of a file reader that gave variables the default format.
inline constexpr std::int32_t kFormatReplaced = 5255;

struct FormedName {
  Name8 name;
  std::int32_t flag;  // 0 done, 1 the first number does not fit, 2 the "_" part does not fit
};
// ROOT, then N1 when N1 > 0, then "_" and N2 when N2 >= 0, the root cut
// short as far as needed.
FormedName form_name(std::string_view root, std::int32_t n1, std::int32_t n2);

// The same without shortening, N1 appended when N1 >= 0; FAIL when the
// pieces do not fit in eight characters.
struct PlainName {
  Name8 name;
  bool fail;
};
PlainName form_plain_name(std::string_view root, std::int32_t n1, std::int32_t n2);

// Replaces NAMES by new names formed from their first three characters that
// occur in none of DICTS and equal none of OTHERS. Result ERR: 0, 1 or 2
// (a name could not be formed) or 3 (no workspace for the roots).
std::int32_t unique_names(memory::Workspace w, std::span<Name8> names, std::span<const std::int32_t> dicts,
                          std::span<const Name8> others, bool number_single);

}  // namespace zevo::dict
