// The function vocabulary: names matched on three characters, aliases,
// numeric and word suffixes, the dotted-name splitter, and the format
// specification reader that NUMBER and STRING use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/expression_functions.h"
#include "engine/transform/format_specification.h"

namespace zevo::transform {
namespace {

// Function N sits at index N - 1, so function_entry(56) reads element 55. The two spot checks
// catch a row inserted or dropped further up, which would shift the numbers after it without
// changing the size.
TEST(ExpressionFunctions, TableHasSixtyNamesOfAtMostEightCharacters) {
  const auto& table = function_table();
  ASSERT_EQ(table.size(), 60u);
  for (const auto& f : table) EXPECT_LE(f.name.size(), 8u) << f.name;
  EXPECT_EQ(function_entry(56).name, "CDF");
  // The blank keeps this entry out of reach of a written name, so it has to be addressed by its
  // number.
  EXPECT_EQ(function_entry(48).name, "L SUBSTR");
}

// Each text goes through the splitter first and the resolver second, the order a written call
// takes. The rows must all split without error, because the assertion on split.error ends the
// whole test.
TEST(ExpressionFunctions, NamesResolveToNumbersFixedCountsAndSuffixes) {
  // A fixed count of 0 means that the function's rule checks the arguments, so MEAN expects 0 and
  // ABS expects 1.
  struct Case {
    std::string text;
    std::int32_t number, fixed, suffix, error;
  };
  const Case cases[] = {
      {"ABS", 1, 1, 0, 0},
      {"ABSOLUTE", 1, 1, 0, 0},       // three characters decide
      {"ASINE", 4, 1, 0, 0},          // through the alias table
      {"ARTAN", 5, 1, 0, 0},
      {"ARTANGEN", 5, 1, 0, 0},
      {"CDFNORM", 21, 0, 0, 0},
      {"CDF.NORMAL", 56, 0, 10, 0},   // CDFNORM with a word is CDF
      {"CDF.NORM", 56, 0, 10, 0},
      {"IDF.WEIBULL", 57, 0, 14, 0},
      {"IDF.BINOM", 57, 0, 0, 4033},  // not among the continuous ones
      {"RV.POISSON", 58, 0, 20, 0},
      {"NCDF.T", 59, 0, 4, 0},
      {"MEAN", 15, 0, 1, 0},
      {"MEAN.3", 15, 0, 3, 0},
      {"SD.1", 29, 0, 2, 0},          // raised to the minimum
      {"SD.0", 29, 0, 2, 0},
      {"VARIANCE.5", 41, 0, 5, 0},
      {"MAX.2", 14, 0, 2, 0},
      {"LG10.2", 12, 1, 0, 4025},
      {"ABS.X", 1, 1, 0, 4031},
      {"DATE", 52, 0, 0, 4032},
      {"DATE.MDY", 52, 0, 2, 0},
      {"XDATE.QUARTER", 54, 1, 9, 0},
      {"XDATE.QUA", 54, 1, 9, 0},
      {"CTIME.SECONDS", 55, 1, 4, 0},
      {"TIME.HMS", 53, 0, 1, 0},
      {"MBLEN.BYTE", 60, 0, 1, 0},
      {"MBLEN", 60, 0, 0, 4032},
      {"XDATE.FORTNIGHT", 54, 1, 0, 4033},
      {"NOSUCH", 0, 0, 0, 4023},
      {"SLAG", 0, 0, 0, 4023},        // an internal form cannot be written
  };
  for (const Case& c : cases) {
    const SplitName split = split_function_name(c.text);
    ASSERT_EQ(split.error, 0) << c.text;
    const ResolvedFunction f = resolve_function(split);
    EXPECT_EQ(f.error, c.error) << c.text;
    // With 4023 no function was found, so there is no number or count to compare.
    if (c.error == 4023) continue;
    EXPECT_EQ(f.number, c.number) << c.text;
    EXPECT_EQ(f.fixed_count, c.fixed) << c.text;
    // Other refusals still identify the function: LG10.2 must report number 12 and fixed count 1
    // beside error 4025. Its suffix is left unchecked.
    if (c.error == 0) {
      EXPECT_EQ(f.suffix, c.suffix) << c.text;
    }
  }
}

TEST(ExpressionFunctions, DottedNamesSplitOrAreRefused) {
  struct Case {
    std::string text;
    std::string name, word;
    std::int32_t numeric, error;
  };
  // The rows sit on both sides of the limits: five digits in 12345 split, six in 123456 give 4434.
  // One word and one number may stand together when the word comes first, so CDF.NORMAL.3 splits
  // while MEAN.3.X gives 4433.
  const Case cases[] = {
      {"MEAN", "MEAN", "", 0, 0},
      {"MEAN.3", "MEAN", "", 3, 0},
      {"CDF.NORMAL", "CDF", "NORMAL", 0, 0},
      {"CDF.BERNOULLI", "CDF", "BERNOULL", 0, 0},  // the word's first 8 characters
      {"CDF.NORMAL.3", "CDF", "NORMAL", 3, 0},
      {"MEAN.12345", "MEAN", "", 12345, 0},
      {"VERYLONGNAME", "", "", 0, 4430},
      {"MEAN.3A", "", "", 0, 4431},
      {"MEAN..3", "", "", 0, 4432},
      {"MEAN.", "", "", 0, 4432},
      {"MEAN.3.X", "", "", 0, 4433},
      {"MEAN.123456", "", "", 0, 4434},
      {"CDF.NORMAL.BETA", "", "", 0, 4435},
  };
  for (const Case& c : cases) {
    const SplitName s = split_function_name(c.text);
    EXPECT_EQ(s.error, c.error) << c.text;
    if (c.error != 0) continue;
    EXPECT_EQ(s.name, c.name) << c.text;
    EXPECT_EQ(s.word, c.word) << c.text;
    EXPECT_EQ(s.numeric, c.numeric) << c.text;
  }
}

// The word is first turned into its position in the function's own table, and that position is
// what the count is asked for. NORMAL therefore gives 3 under function 56 but 2 under 58.
TEST(ExpressionFunctions, WordSuffixesCallForTheirArgumentCounts) {
  struct Case {
    std::int32_t function;
    std::string word;
    std::int32_t count;
  };
  const Case cases[] = {
      {52, "DMY", 3}, {52, "YRDAY", 2}, {53, "HMS", 3}, {53, "DAYS", 1},
      {56, "NORMAL", 3}, {56, "HYPER", 4}, {57, "CHISQ", 2}, {58, "NORMAL", 2},  // RV: one fewer
      {58, "POISSON", 1}, {59, "BETA", 4}, {59, "CHISQ", 3}, {60, "BYTE", 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(suffix_argument_count(c.function, find_word_suffix(c.function, c.word)), c.count)
        << c.function << " " << c.word;
}

// The two flags after the text are passed straight to the reader: whether the format is for input,
// and whether positional items are allowed. T10 is accepted as type 13 with the second flag on,
// while X5 gives 4356 with it off.
TEST(FormatSpecification, WordsBecomeCheckedFormats) {
  struct Case {
    std::string text;
    bool input, positional;
    std::int32_t type, width, decimals, error;
    bool string_format;
  };
  const Case cases[] = {
      {"F8.2", true, false, 5, 8, 2, 0, false},
      {"F8", true, false, 5, 8, 0, 0, false},
      {"F", true, false, 5, 8, 0, 0, false},  // the default width of F
      {"A10", true, false, 1, 10, 0, 0, true},
      {"AHEX8", true, false, 2, 8, 0, 0, true},
      {"DATE11", false, false, 20, 11, 0, 0, false},
      {"PCT6", false, false, 31, 6, 0, 0, false},
      {"F8.2.1", true, false, 0, 0, 0, 4361, false},
      {"F8.", true, false, 0, 0, 0, 4362, false},
      {"F8X", true, false, 0, 0, 0, 4360, false},
      {"F.2", true, false, 0, 0, 0, 4361, false},
      {"F8-2", true, false, 0, 0, 0, 4357, false},
      {"NOSUCH8", true, false, 0, 0, 0, 4356, false},
      {"X5", true, false, 0, 0, 0, 4356, false},  // X and T only in format lists
      {"T10", true, true, 13, 10, 0, 0, false},
      {"T", true, true, 0, 0, 0, 4365, false},
      {"X", true, true, 14, 0, 0, 0, false},
      {"A8.2", true, false, 0, 0, 0, 4358, false},
      {"DATE11.2", false, false, 0, 0, 0, 4358, false},
  };
  for (const Case& c : cases) {
    const FormatSpecification f = read_format_specification(c.text, c.input, c.positional);
    EXPECT_EQ(f.error, c.error) << c.text;
    // A refused word is judged by its message number alone.
    if (c.error != 0) continue;
    EXPECT_EQ(f.type, c.type) << c.text;
    EXPECT_EQ(f.width, c.width) << c.text;
    EXPECT_EQ(f.decimals, c.decimals) << c.text;
    EXPECT_EQ(f.string_format, c.string_format) << c.text;
  }
}

TEST(FormatSpecification, TheFormatChecksRefuseImpossibleWidths) {
  // A width the format table does not allow comes back with the check's
  // own message number.
  const FormatSpecification f = read_format_specification("F99", true, false);
  EXPECT_GE(f.error, 1001);
  EXPECT_LE(f.error, 1016);
}

// The reader takes its word from the global token blocks, so each row fills CMNSYM and CMASYM by
// hand, calls it, and then looks at the format left in CMNTLC.
TEST(FormatSpecification, TheCurrentTokenBecomesTheFormatBeingCompiled) {
  struct Case {
    std::int32_t token_type;
    std::string text;
    bool ok;
    std::int32_t type, width, decimals;
    bool string_format;
    std::int32_t error;
  };
  const Case cases[] = {
      {blocks::kName, "F8.2", true, 5, 8, 2, false, 0},
      {blocks::kName, "A12", true, 1, 12, 0, true, 0},
      {blocks::kString, "F8.2", false, 0, 0, 0, false, 4355},
      {blocks::kNumber, "8", false, 0, 0, 0, false, 4355},
      {blocks::kName, "F8.", false, 0, 0, 0, false, 4362},
  };
  CMNGLB.EDMODE.set(true);
  for (const Case& c : cases) {
    kernel::ErrorCapture capture;
    // Cleared for each row, so that a nonzero CMDERR at the end comes from this row's refusal and
    // not from an earlier one.
    CMNTPM.CMDERR = 0;
    CMNTPM.EDITOR = 0;
    // No row expects -7, so finding it afterwards shows that a refused word did not touch the
    // format.
    CMNTLC.FMTTYP = CMNTLC.FMTWID = CMNTLC.FMTDEC = -7;
    CMNSYM.TYPE = c.token_type;
    CMNSYM.LENGTH = static_cast<std::int32_t>(c.text.size());
    // Blanks go in first because the rows differ in length: A12 copied straight over F8.2 would
    // leave A122 in the buffer.
    std::fill(std::begin(CMASYM.TEXT), std::end(CMASYM.TEXT), ' ');
    std::memcpy(CMASYM.TEXT, c.text.data(), c.text.size());
    // Starting from the opposite of the expected value makes the later comparison prove that the
    // call set the flag.
    bool string_format = !c.string_format;
    EXPECT_EQ(read_token_format(true, false, string_format), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(capture.errors.size(), 0u) << c.text;
      EXPECT_EQ(CMNTLC.FMTTYP, c.type) << c.text;
      EXPECT_EQ(CMNTLC.FMTWID, c.width) << c.text;
      EXPECT_EQ(CMNTLC.FMTDEC, c.decimals) << c.text;
      EXPECT_EQ(string_format, c.string_format) << c.text;
    } else {
      // This has to be an assertion that stops the test, since the next line reads errors[0].
      ASSERT_EQ(capture.errors.size(), 1u) << c.text;
      EXPECT_EQ(capture.errors[0], (kernel::ReportedError{c.error, 3, 3})) << c.text;
      EXPECT_EQ(CMNTLC.FMTTYP, -7) << c.text;  // left as it was
      EXPECT_NE(CMNTPM.CMDERR, 0) << c.text;
    }
  }
}

}  // namespace
}  // namespace zevo::transform
