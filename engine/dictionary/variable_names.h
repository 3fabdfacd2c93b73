// Variable names and format words: the check of a proposed name, names
// formed from a root and numbers, sets of new names that clash with nothing,
// and the unpacking of a FormatWord (packing is the kernel's DIFENC).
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
