// The function table, the aliases and the word-suffix tables that the
// expression scanner reads, with the splitting of a dotted function name.
// The numbers are the contract with the function evaluator of the case pass.
#include "engine/transform/expression_functions.h"

#include <algorithm>
#include <cctype>

#include "engine/kernel/text_utilities.h"

namespace zevo::transform {
namespace {

using R = FunctionRule;

// A row's place is its function number, counted from 1: ABS is 1 and MBLEN is 60. Rows therefore
// can't be reordered or inserted in the middle without renumbering the switch in suffix_words and
// the alias targets. The two numbers are fixed_count and suffix_minimum. For a row marked
// kInternal, reduce_function answers a direct call with error 4320.
constexpr std::array<FunctionEntry, kFunctionCount> kFunctions = {{
    {"ABS", 1, 0, R::kOneNumeric, false},
    {"S LAG", 0, 0, R::kInternal, true},
    {"ANY", 0, 0, R::kListCompare, false},
    {"ARSIN", 1, 0, R::kOneNumeric, false},
    {"ATAN", 1, 0, R::kOneNumeric, false},
    {"CFVAR", 0, 2, R::kNumericList, false},
    {"CONCAT", 0, 0, R::kConcat, true},
    {"COS", 1, 0, R::kOneNumeric, false},
    {"EXP", 1, 0, R::kOneNumeric, false},
    {"INDEX", 0, 0, R::kStringSearch, false},
    {"LAG", 0, 0, R::kLag, false},
    {"LG10", 1, 0, R::kOneNumeric, false},
    {"LN", 1, 0, R::kOneNumeric, false},
    {"MAX", 0, 1, R::kExtreme, false},
    {"MEAN", 0, 1, R::kNumericList, false},
    {"MIN", 0, 1, R::kExtreme, false},
    {"MISSING", 1, 0, R::kMissingTest, false},
    {"MOD", 2, 0, R::kNumericList, false},
    {"UPCASE", 1, 0, R::kCaseChange, true},
    {"NMISS", 0, 0, R::kNumericList, false},
    {"CDFNORM", 0, 0, R::kOneNumeric, false},
    {"NUMBER", 2, 0, R::kNumber, false},
    {"NVALID", 0, 0, R::kNumericList, false},
    {"LPAD", 0, 0, R::kPad, true},
    {"RPAD", 0, 0, R::kPad, true},
    {"PROBIT", 1, 0, R::kOneNumeric, false},
    {"RANGE", 0, 0, R::kListCompare, false},
    {"RND", 1, 0, R::kOneNumeric, false},
    {"SD", 0, 2, R::kNumericList, false},
    {"SIN", 1, 0, R::kOneNumeric, false},
    {"SQRT", 1, 0, R::kOneNumeric, false},
    {"STRING", 2, 0, R::kString, true},
    {"SUBSTR", 0, 0, R::kSubstr, true},
    {"SUM", 0, 1, R::kNumericList, false},
    {"SYSMIS", 1, 0, R::kRawTest, false},
    {"LTRIM", 0, 0, R::kTrim, true},
    {"RTRIM", 0, 0, R::kTrim, true},
    {"TRUNC", 1, 0, R::kNumericList, false},
    {"UNIFORM", 1, 0, R::kOneNumeric, false},
    {"VALUE", 1, 0, R::kRawValue, false},
    {"VARIANCE", 0, 2, R::kNumericList, false},
    {"YRMODA", 3, 0, R::kNumericList, false},
    {"NORMAL", 1, 0, R::kOneNumeric, false},
    {"S ANY", 0, 0, R::kInternal, false},
    {"S RANGE", 0, 0, R::kInternal, false},
    {"S MAX", 0, 0, R::kInternal, true},
    {"S MIN", 0, 0, R::kInternal, true},
    {"L SUBSTR", 0, 0, R::kSubstrTarget, true},
    {"RINDEX", 0, 0, R::kStringSearch, false},
    {"LENGTH", 1, 0, R::kLength, false},
    {"LOWER", 1, 0, R::kCaseChange, true},
    {"DATE", 0, 0, R::kDatePart, false},
    {"TIME", 0, 0, R::kTimePart, false},
    {"XDATE", 1, 0, R::kOneNumeric, false},
    {"CTIME", 1, 0, R::kOneNumeric, false},
    {"CDF", 0, 0, R::kDistribution, false},
    {"IDF", 0, 0, R::kDistribution, false},
    {"RV", 0, 0, R::kDistribution, false},
    {"NCDF", 0, 0, R::kNoncentral, false},
    {"MBLEN", 0, 0, R::kCharacterLength, false},
}};

struct Alias {
  std::string_view name;
  std::int32_t number;
};
// The numbers are rows of kFunctions: ASIN leads to ARSIN (4) and ARTAN to ATAN (5).
constexpr std::array<Alias, 2> kAliases = {{{"ASIN", 4}, {"ARTAN", 5}}};

// A suffix word with the argument count it calls for.
struct SuffixWord {
  std::string_view word;
  // An exact count under the rules kDatePart, kDistribution and kNoncentral, but an upper limit
  // under kTimePart and kCharacterLength, where reduce_function rejects only a larger count.
  std::int32_t count;
};

// In this and the following tables a word's place, counted from 1, becomes the call's suffix, so
// DATE.YRDAY carries suffix 3. Changing the order changes the emitted code.
constexpr SuffixWord kDateParts[] = {{"DMY", 3},  {"MDY", 3},  {"YRDAY", 2},
                                     {"WKYR", 2}, {"MOYR", 2}, {"QYR", 2}};
constexpr SuffixWord kTimeParts[] = {{"HMS", 3}, {"DAYS", 1}};
// XDATE and CTIME fall under kOneNumeric, which tests for one argument itself, so reduce_function
// does not consult the counts in these two tables.
constexpr SuffixWord kXdateParts[] = {{"MDAY", 1},   {"MONTH", 1},  {"YEAR", 1}, {"HOUR", 1},
                                      {"MINUTE", 1}, {"SECOND", 1}, {"WKDAY", 1}, {"JDAY", 1},
                                      {"QUARTER", 1}, {"WEEK", 1},  {"TDAY", 1}, {"TIME", 1},
                                      {"DATE", 1}};
constexpr SuffixWord kCtimeParts[] = {{"DAYS", 1}, {"HOURS", 1}, {"MINUTES", 1}, {"SECONDS", 1}};
// The distributions, with their argument counts for CDF and IDF; IDF knows
// the first 14 (the continuous ones).
constexpr SuffixWord kDistributions[] = {
    {"BETA", 3},     {"CAUCHY", 3}, {"CHISQ", 2},  {"EXP", 2},    {"F", 3},
    {"GAMMA", 3},    {"LAPLACE", 3}, {"LOGISTIC", 3}, {"LNORMAL", 3}, {"NORMAL", 3},
    {"PARETO", 3},   {"T", 2},      {"UNIFORM", 3}, {"WEIBULL", 3}, {"BERNOULL", 2},
    {"BINOM", 3},    {"GEOM", 2},   {"HYPER", 4},  {"NEGBIN", 3}, {"POISSON", 2}};
// IDF takes a prefix of kDistributions, which keeps a word's suffix the same for CDF, IDF and RV.
// A new continuous distribution must go before BERNOULL and raise this number, and it shifts the
// suffixes of those after it.
constexpr std::int32_t kContinuousDistributions = 14;
// Suffixes here are separate from those of kDistributions: CHISQ is 2 for NCDF but 3 for CDF.
constexpr SuffixWord kNoncentral[] = {{"BETA", 4}, {"CHISQ", 3}, {"F", 4}, {"T", 3}};
constexpr SuffixWord kCharacterParts[] = {{"BYTE", 2}};

// The spans refer to constant tables of static lifetime, so they stay valid after the return. A
// function without word suffixes gets an empty span, which the callers treat as no match.
std::span<const SuffixWord> suffix_words(std::int32_t number) {
  switch (number) {
    case 52: return kDateParts;
    case 53: return kTimeParts;
    case 54: return kXdateParts;
    case 55: return kCtimeParts;
    case 56: case 58: return kDistributions;
    case 57: return std::span(kDistributions).first(kContinuousDistributions);
    case 59: return kNoncentral;
    case 60: return kCharacterParts;
    default: return {};
  }
}

// N names of 8 characters, blank-padded, in one run: the layout that the
// three-character search of the kernel reads.
template <std::size_t N, typename T>
constexpr std::array<char, N * 8> name_run(const std::array<T, N>& entries) {
  std::array<char, N * 8> run{};
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t k = 0; k < 8; ++k) run[i * 8 + k] = k < entries[i].name.size() ? entries[i].name[k] : ' ';
  return run;
}

constexpr auto kFunctionNames = name_run(kFunctions);
constexpr auto kAliasNames = name_run(kAliases);

template <std::size_t M>
std::int32_t find_in(std::string_view word, const std::array<char, M>& run) {
  // The run holds 8 characters a name, so the 16 characters of kAliasNames give a count of 2. The
  // result is used as a place counted from 1, with 0 or less taken as not found.
  return kernel::find_abbreviation(word, run.data(), static_cast<std::int32_t>(M / 8));
}

}  // namespace

const std::array<FunctionEntry, kFunctionCount>& function_table() { return kFunctions; }

const FunctionEntry& function_entry(std::int32_t number) {
  // Clamping keeps the index inside the table, but hides a bad number: 0 yields the row of ABS. A
  // caller must test for 0 first, as resolve_function does.
  return kFunctions[static_cast<std::size_t>(std::clamp(number, 1, kFunctionCount) - 1)];
}

// The function table is searched before the aliases, so a function name wins over an alias. An
// alias returns its target's number, and later steps see no difference between ASIN and ARSIN.
std::int32_t find_function(std::string_view name) {
  if (const std::int32_t n = find_in(name, kFunctionNames); n > 0) return n;
  if (const std::int32_t a = find_in(name, kAliasNames); a > 0) return kAliases[static_cast<std::size_t>(a - 1)].number;
  return 0;
}

std::int32_t find_word_suffix(std::int32_t number, std::string_view word) {
  const auto words = suffix_words(number);
  for (std::size_t i = 0; i < words.size(); ++i)
    if (kernel::abbreviation_equal(word, words[i].word)) return static_cast<std::int32_t>(i + 1);
  return 0;
}

std::int32_t suffix_argument_count(std::int32_t number, std::int32_t suffix) {
  const auto words = suffix_words(number);
  // Suffix 0 means no word was found and must not reach the index below, where it would become -1.
  // The 0 returned makes any call with arguments fail the count test in reduce_function.
  if (suffix < 1 || static_cast<std::size_t>(suffix) > words.size()) return 0;
  const std::int32_t count = words[static_cast<std::size_t>(suffix - 1)].count;
  // RV draws a value, so it lacks the leading argument that CDF and IDF take: NORMAL calls for 3
  // arguments there but 2 under RV.
  return number == kRvFunction ? count - 1 : count;
}

SplitName split_function_name(std::string_view text) {
  SplitName out;
  std::size_t start = 0;
  int part = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    const std::string_view piece = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    const bool last = dot == std::string_view::npos;
    if (out.error == 0) {
      // Catches an empty text, a doubled dot and a dot at the end.
      if (piece.empty()) {
        out.error = 4432;
      } else if (std::isdigit(static_cast<unsigned char>(piece[0])) && part > 0) {
        // A number must close the name, so MEAN.3.X stops with 4433.
        if (!last) {
          out.error = 4433;
        } else if (piece.size() > 5) {
          out.error = 4434;
        } else if (!std::all_of(piece.begin(), piece.end(),
                                [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
          out.error = 4431;
        } else {
          // At most 5 digits get here, so the value is no more than 99999 and std::stoi can
          // neither overflow nor meet a non-digit.
          out.numeric = std::stoi(std::string(piece));
          out.has_numeric = true;
        }
      } else if (part == 0) {
        if (piece.size() > 8) out.error = 4430;
        out.name = std::string(piece);
      } else if (!out.has_word) {
        // A long word is cut, not refused, unlike the name above: BERNOULLI becomes BERNOULL, the
        // spelling in kDistributions.
        out.word = std::string(piece.substr(0, 8));
        out.has_word = true;
      } else {
        out.error = 4435;
      }
    }
    if (last) break;
    // After a dot at the end, start equals the text's length, which substr still accepts, and the
    // next round sees an empty piece.
    start = dot + 1;
    ++part;
  }
  return out;
}

// Turns the split name into a function number and suffix. Errors found in the split itself are not
// looked at here, so the caller has to check split.error. Number and suffix may be filled in even
// when an error is set.
ResolvedFunction resolve_function(const SplitName& split) {
  ResolvedFunction out;
  std::int32_t number = find_function(split.name);
  if (number == 0) {
    out.error = 4023;
    return out;
  }
  // CDFNORM has no word table, so with a word it is read as CDF. This must come before the entry
  // is fetched, because the suffix checks below depend on the final number.
  if (number == kCdfNorm && split.has_word) number = kCdfFunction;
  const FunctionEntry& entry = function_entry(number);
  out.number = number;
  out.fixed_count = entry.fixed_count;
  if (split.has_numeric && entry.suffix_minimum == 0) out.error = 4025;
  if (number < kFirstWordSuffixFunction) {
    if (split.has_word && out.error == 0) out.error = 4031;
  } else if (!split.has_word) {
    if (out.error == 0) out.error = 4032;
  } else {
    out.suffix = find_word_suffix(number, split.word);
    if (out.suffix == 0 && out.error == 0) out.error = 4033;
  }
  // Raises a smaller number to the minimum: SD.1 yields 2, while MEAN.3 stays 3. Functions with a
  // word table all have minimum 0, so this does not overwrite a word's suffix.
  if (entry.suffix_minimum > 0) out.suffix = std::max(split.numeric, entry.suffix_minimum);
  return out;
}

}  // namespace zevo::transform
