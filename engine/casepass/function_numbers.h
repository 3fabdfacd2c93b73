// The numbers of the transformation language's functions as the FUNC
// operation carries them, and whether a missing last (and only) argument
// makes the result missing before the function runs. The names, argument
// rules and suffixes are the compiler's function table
// (engine/transform/expression_functions.h); an identifier here is the
// table's name with "_" for the blank of the internal rows ("S LAG").
#pragma once

#include <array>
#include <cstdint>

namespace zevo::casepass {

#define ZEVO_FUNCTION_NUMBERS(X) \
  X(1, ABS, true) \
  X(2, S_LAG, false) \
  X(3, ANY, false) \
  X(4, ARSIN, true) \
  X(5, ATAN, true) \
  X(6, CFVAR, false) \
  X(7, CONCAT, false) \
  X(8, COS, true) \
  X(9, EXP, true) \
  X(10, INDEX, false) \
  X(11, LAG, false) \
  X(12, LG10, true) \
  X(13, LN, true) \
  X(14, MAX, false) \
  X(15, MEAN, false) \
  X(16, MIN, false) \
  X(17, MISSING, false) \
  X(18, MOD, false) \
  X(19, UPCASE, false) \
  X(20, NMISS, false) \
  X(21, CDFNORM, true) \
  X(22, NUMBER, false) \
  X(23, NVALID, false) \
  X(24, LPAD, false) \
  X(25, RPAD, false) \
  X(26, PROBIT, true) \
  X(27, RANGE, false) \
  X(28, RND, true) \
  X(29, SD, false) \
  X(30, SIN, true) \
  X(31, SQRT, true) \
  X(32, STRING, false) \
  X(33, SUBSTR, false) \
  X(34, SUM, false) \
  X(35, SYSMIS, false) \
  X(36, LTRIM, false) \
  X(37, RTRIM, false) \
  X(38, TRUNC, true) \
  X(39, UNIFORM, true) \
  X(40, VALUE, false) \
  X(41, VARIANCE, false) \
  X(42, YRMODA, false) \
  X(43, NORMAL, true) \
  X(44, S_ANY, false) \
  X(45, S_RANGE, false) \
  X(46, S_MAX, false) \
  X(47, S_MIN, false) \
  X(48, L_SUBSTR, false) \
  X(49, RINDEX, false) \
  X(50, LENGTH, false) \
  X(51, LOWER, false) \
  X(52, DATE, false) \
  X(53, TIME, false) \
  X(54, XDATE, false) \
  X(55, CTIME, false) \
  X(56, CDF, false) \
  X(57, IDF, false) \
  X(58, RV, false) \
  X(59, NCDF, false) \
  X(60, MBLEN, false)

enum class Function : std::int32_t {
#define ZEVO_FUNCTION_ENUM(number, id, missing_last) id = number,
  ZEVO_FUNCTION_NUMBERS(ZEVO_FUNCTION_ENUM)
#undef ZEVO_FUNCTION_ENUM
};

inline constexpr std::int32_t kFunctionCount = 60;

// Entry N - 1: the result of function N is the system-missing value whenever
// its last (and only) argument is; the function does not run.
inline constexpr std::array<bool, kFunctionCount> kMissingIfLastMissing{
#define ZEVO_FUNCTION_FLAG(number, id, missing_last) missing_last,
    ZEVO_FUNCTION_NUMBERS(ZEVO_FUNCTION_FLAG)
#undef ZEVO_FUNCTION_FLAG
};

}  // namespace zevo::casepass
