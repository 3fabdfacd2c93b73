// The date and time functions of the transformation language: DATE.part and
// TIME.part build a number of seconds from its parts, XDATE.part and
// CTIME.part take one apart. The expression function evaluator calls them
// with the part keyword's number (the FUNC operation's third operand).
#pragma once

#include <cstdint>
#include <span>

#include "engine/casepass/function_numbers.h"

namespace zevo::casepass {

struct DateFunctionResult {
  double value;          // the result, the system-missing value after a warning
  std::int32_t warning;  // 0, or the warning to report: 608, 609, 610, 613, 616, 629
};

// OBDATF: FAMILY is DATE, TIME, XDATE or CTIME, KEYWORD its part's number,
// ARGUMENTS the function's one to three arguments. A system-missing
// argument gives the system-missing value and no warning.
DateFunctionResult date_function(Function family, std::int32_t keyword,
                                 std::span<const double> arguments);

}  // namespace zevo::casepass
