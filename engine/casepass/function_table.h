// The table of the transformation language's functions, by the number that
// the FUNC operation carries: the name the compiler looks up (8 characters,
// blank-padded; rows beginning "S " or "L " are chosen by the compiler by
// argument type or position) and whether a missing last argument makes the
// result missing before the function runs. The evaluator dispatches on it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zevo::casepass {

#define ZEVO_EXPRESSION_FUNCTIONS(X) \
  X(1, ABS, "ABS", true)             \
  X(2, STRING_LAG, "S LAG", false)   \
  X(3, ANY, "ANY", false)            \
  X(4, ARSIN, "ARSIN", true)         \
  X(5, ATAN, "ATAN", true)           \
  X(6, CFVAR, "CFVAR", false)        \
  X(7, CONCAT, "CONCAT", false)      \
  X(8, COS, "COS", true)             \
  X(9, EXP, "EXP", true)             \
  X(10, INDEX, "INDEX", false)       \
  X(11, LAG, "LAG", false)           \
  X(12, LG10, "LG10", true)          \
  X(13, LN, "LN", true)              \
  X(14, MAX, "MAX", false)           \
  X(15, MEAN, "MEAN", false)         \
  X(16, MIN, "MIN", false)           \
  X(17, MISSING, "MISSING", false)   \
  X(18, MOD, "MOD", false)           \
  X(19, UPCASE, "UPCASE", false)     \
  X(20, NMISS, "NMISS", false)       \
  X(21, CDFNORM, "CDFNORM", true)    \
  X(22, NUMBER, "NUMBER", false)     \
  X(23, NVALID, "NVALID", false)     \
  X(24, LPAD, "LPAD", false)         \
  X(25, RPAD, "RPAD", false)         \
  X(26, PROBIT, "PROBIT", true)      \
  X(27, RANGE, "RANGE", false)       \
  X(28, RND, "RND", true)            \
  X(29, SD, "SD", false)             \
  X(30, SIN, "SIN", true)            \
  X(31, SQRT, "SQRT", true)          \
  X(32, STRING, "STRING", false)     \
  X(33, SUBSTR, "SUBSTR", false)     \
  X(34, SUM, "SUM", false)           \
  X(35, SYSMIS, "SYSMIS", false)     \
  X(36, LTRIM, "LTRIM", false)       \
  X(37, RTRIM, "RTRIM", false)       \
  X(38, TRUNC, "TRUNC", true)        \
  X(39, UNIFORM, "UNIFORM", true)    \
  X(40, VALUE, "VALUE", false)       \
  X(41, VARIANCE, "VARIANCE", false) \
  X(42, YRMODA, "YRMODA", false)     \
  X(43, NORMAL, "NORMAL", true)      \
  X(44, STRING_ANY, "S ANY", false)  \
  X(45, STRING_RANGE, "S RANGE", false) \
  X(46, STRING_MAX, "S MAX", false)  \
  X(47, STRING_MIN, "S MIN", false)  \
  X(48, TARGET_SUBSTR, "L SUBSTR", false) \
  X(49, RINDEX, "RINDEX", false)     \
  X(50, LENGTH, "LENGTH", false)     \
  X(51, LOWER, "LOWER", false)       \
  X(52, DATE, "DATE", false)         \
  X(53, TIME, "TIME", false)         \
  X(54, XDATE, "XDATE", false)       \
  X(55, CTIME, "CTIME", false)       \
  X(56, CDF, "CDF", false)           \
  X(57, IDF, "IDF", false)           \
  X(58, RV, "RV", false)             \
  X(59, NCDF, "NCDF", false)         \
  X(60, MBLEN, "MBLEN", false)

enum class Function : std::int32_t {
#define ZEVO_FUNCTION_ENUM(number, id, name, missing_last) id = number,
  ZEVO_EXPRESSION_FUNCTIONS(ZEVO_FUNCTION_ENUM)
#undef ZEVO_FUNCTION_ENUM
};

inline constexpr std::int32_t kFunctionCount = 60;

struct FunctionRow {
  std::string_view name;
  // The result is the system-missing value whenever the last (and only)
  // argument is: the function does not run.
  bool missing_if_last_missing;
};

// Row N - 1 describes function number N.
inline constexpr std::array<FunctionRow, kFunctionCount> kFunctionTable{{
#define ZEVO_FUNCTION_ROW(number, id, name, missing_last) {name, missing_last},
    ZEVO_EXPRESSION_FUNCTIONS(ZEVO_FUNCTION_ROW)
#undef ZEVO_FUNCTION_ROW
}};

}  // namespace zevo::casepass
