// The checks the format-list compilers apply before they accept a format:
// is it valid for input or for output, and which print format goes with an
// input format. Both read the format table CMNTFR.
#pragma once

#include <cstdint>

namespace zevo::kernel {

enum class FormatUse { kInput, kOutput };

// 0 when the format is valid for USE, else the message number 1001..1016 of
// the first check that fails.
std::int32_t check_format(std::int32_t type, std::int32_t width, std::int32_t decimals,
                          FormatUse use);

// The FormatWord of the print and write format for a variable read with the
// input format; a type outside 1..39 is an assertion failure (result 0).
std::int32_t print_format_for_input(std::int32_t type, std::int32_t width,
                                    std::int32_t decimals);

}  // namespace zevo::kernel
