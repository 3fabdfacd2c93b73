// The vocabulary of expression functions: the one table of the 60 functions
// whose numbers the FUNC operation carries (the function evaluator of the
// case pass dispatches on them), the aliases, the word-suffix tables, and the
// splitting and resolution of a written name such as MEAN.3 or CDF.NORMAL.
// The argument rules applied when a call is reduced are in
// expression_function_rules.cc.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zevo::transform {

// How a function checks its arguments when its call is reduced.
enum class FunctionRule : std::uint8_t {
  kOneNumeric,     // exactly one numeric argument
  kNumericList,    // every argument numeric
  kListCompare,    // ANY, RANGE: a value and candidates of one type
  kConcat,         // strings, at least two
  kCaseChange,     // one string, string result
  kLength,         // one string, numeric result
  kStringSearch,   // INDEX, RINDEX
  kLag,            // LAG: a lag buffer kept by operations in other sections
  kExtreme,        // MAX, MIN: numbers or strings
  kMissingTest,    // MISSING
  kRawTest,        // SYSMIS: the raw value of a variable
  kRawValue,       // VALUE: the raw load alone, no FUNC
  kNumber,         // NUMBER: string and input format
  kString,         // STRING: number and output format
  kPad,            // LPAD, RPAD
  kTrim,           // LTRIM, RTRIM
  kSubstr,         // SUBSTR
  kSubstrTarget,   // SUBSTR as an assignment target
  kDatePart,       // DATE.xxx: exact count of the part
  kTimePart,       // TIME.xxx: at most the part's count
  kDistribution,   // CDF, IDF, RV
  kNoncentral,     // NCDF
  kCharacterLength,  // MBLEN
  kInternal,       // a form reached only through another function's rule
};

struct FunctionEntry {
  std::string_view name;       // at most 8 characters; a blank makes it unmatchable
  std::int32_t fixed_count;    // 0: the rule checks the count
  std::int32_t suffix_minimum;  // 0: no numeric suffix allowed
  FunctionRule rule;
  bool string_result;          // takes a temporary string number in P3
};

inline constexpr std::int32_t kFunctionCount = 60;

// Function numbers the compiler itself refers to.
enum FunctionNumber : std::int32_t {
  kStringLag = 2,
  kAny = 3,
  kLagFunction = 11,
  kMax = 14,
  kMin = 16,
  kCdfNorm = 21,
  kNumberFunction = 22,
  kRange = 27,
  kSdFunction = 29,
  kStringFunction = 32,
  kSubstrFunction = 33,
  kStringAny = 44,
  kStringRange = 45,
  kStringMax = 46,
  kStringMin = 47,
  kSubstrTargetFunction = 48,
  kFirstWordSuffixFunction = 52,
  kCdfFunction = 56,
  kIdfFunction = 57,
  kRvFunction = 58,
};

// The function table, entry N - 1 for function N.
const std::array<FunctionEntry, kFunctionCount>& function_table();
const FunctionEntry& function_entry(std::int32_t number);

// The function a name begins with: the table, then the aliases, matched on
// the first three characters; 0 when none.
std::int32_t find_function(std::string_view name);

// A word suffix of function NUMBER (52..60): its position in the function's
// own table (the suffix value), 0 when unknown.
std::int32_t find_word_suffix(std::int32_t number, std::string_view word);

// The argument count that word-suffix value SUFFIX of function NUMBER calls
// for (exact for DATE, CDF, IDF, NCDF; the upper bound for TIME and MBLEN;
// one fewer than the distribution's for RV).
std::int32_t suffix_argument_count(std::int32_t number, std::int32_t suffix);

// A written function name split at its periods (TRFNAM).
struct SplitName {
  std::string name;          // the first part, upper case as written
  std::string word;          // the word suffix, at most 8 characters
  bool has_word = false;
  std::int32_t numeric = 0;  // the numeric suffix, 0 none
  bool has_numeric = false;
  std::int32_t error = 0;    // 4430..4435, 0 when the name splits
};
SplitName split_function_name(std::string_view text);

// A function call as the scanner resolves it: the function number, its fixed
// argument count and its suffix value, or the message number that refuses it.
struct ResolvedFunction {
  std::int32_t number = 0;
  std::int32_t fixed_count = 0;
  std::int32_t suffix = 0;
  std::int32_t error = 0;  // 4023, 4025, 4031, 4032, 4033
};
ResolvedFunction resolve_function(const SplitName& split);

}  // namespace zevo::transform
