// The expression function evaluator through OBFUNC: each case lays its
// arguments on a value stack in a test workspace (strings as descriptors of
// texts placed in the same memory), runs one FUNC operation and checks the
// result cell, the stack pointer left behind and the warning reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/function_evaluator.h"
#include "engine/casepass/function_numbers.h"
#include "engine/casepass/inverse_normal.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_test_support.h"
#include "engine/transform/expression_functions.h"
#include "zevo/distributions.h"

namespace zevo::casepass {
namespace {

// Stored and compared as an ordinary double, so the tables below use it both as a missing argument
// and as the exact result expected from a failed or undefined function.
const double M = -DBL_MAX;  // the system-missing value

// An argument: a number, or a text that the fixture places in the workspace.
struct Arg {
  // An engaged but empty string is still a text argument: the fixture pushes descriptor 0 for it.
  // With nullopt the cell is filled from the number instead.
  std::optional<std::string> text;
  double number = 0.0;
};
Arg N(double x) { return {std::nullopt, x}; }
Arg S(std::string s) { return {std::move(s), 0.0}; }

// These are the codes that program() adds to 170 to form the operation code of a format item, so
// kF gives 175.
enum : std::int32_t { kA = 1, kF = 5, kCB = 18 };  // format types

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// Workspace layout (positions from 1): the value stack at value position
// kStackBase, texts from text position kTextArea, the string work area at
// kWorkArea, the program at program position kProgram.
constexpr std::int32_t kStackBase = 100;
// The areas share one block of memory and must not meet. In bytes from 0, the stack base lies at
// 99 * 8 = 792, the texts at 4000, the work area at 40000 and the program at 12000 * 4 = 48000.
// That leaves 36000 bytes for the texts of one test and 8000 bytes for work slots of 256 bytes
// each.
constexpr std::int32_t kTextArea = 4001;
constexpr std::int32_t kWorkArea = 40001;
constexpr std::int32_t kProgram = 12001;
// 8192 doubles are 65536 bytes, which covers the program area at byte 48000 and what follows it.
// Moving an area means checking this size as well.
constexpr std::int32_t kWorkspaceDoubles = 8192;

// A test workspace with a value stack, and one FUNC operation run on it
// through OBFUNC; the executor's blocks are restored afterwards.
class StackHarness {
 protected:
  // The evaluator communicates through global blocks, so both blocks that run_number() writes are
  // copied before a test touches them. A test that changes further blocks must save and restore
  // those itself.
  StackHarness() : saved_olc_(CMNOLC), saved_obv_(CMNOBV) {
    // The vector is sized once and not resized afterwards, so pointers taken from data() stay
    // valid for the whole test. Zero filling also leaves NUL bytes between the texts placed later.
    memory_.assign(kWorkspaceDoubles, 0.0);
  }
  ~StackHarness() {
    CMNOLC = saved_olc_;
    CMNOBV = saved_obv_;
  }

  memory::Cells cells() { return memory::Cells(memory_.data()); }
  char* bytes() { return reinterpret_cast<char*>(memory_.data()); }

  // Places TEXT in the text area and returns its descriptor.
  double place(const std::string& text) {
    // An empty text takes no room and has no position. Its descriptor is 0, the same cell value
    // that the string functions are expected to leave for an empty result.
    if (text.empty()) return 0.0;
    const std::int32_t position = next_text_;
    std::memcpy(bytes() + position - 1, text.data(), text.size());
    // The 8 spare bytes separate neighbouring texts, so that reading past the end of one does not
    // run straight into the next. The position keeps growing across runs within a test, so
    // arguments of earlier runs are not overwritten.
    next_text_ += static_cast<std::int32_t>(text.size()) + 8;
    // A descriptor packs position and length into one double: "abc" at position 4001 gives 4001 *
    // 256 + 3 = 1024259. The length must stay below 256, or it would carry into the position.
    return static_cast<double>(position) * 256.0 + static_cast<double>(text.size());
  }

  // The text a descriptor describes.
  std::string text_of(double descriptor) {
    // Truncation drops the length and keeps the position: 1024259 / 256 is 4001.01, hence 4001,
    // and the remainder 3 is the length. Dividing by a power of two loses no bits here.
    const auto position = static_cast<std::int64_t>(descriptor / 256.0);
    const auto length = static_cast<std::int64_t>(descriptor - static_cast<double>(position) * 256.0);
    // Besides giving the empty string, this keeps descriptor 0 away from the pointer arithmetic
    // below, where position 0 would point one byte before the workspace.
    if (length <= 0) return {};
    return std::string(bytes() + position - 1, static_cast<std::size_t>(length));
  }

  // A snapshot of what one call left behind. It is taken by value, so a later run() that reuses
  // the same stack cells and blocks does not change it.
  struct Outcome {
    double value;                  // the result cell
    std::int32_t stack_pointer;    // left by the call
    std::int32_t program_counter;  // left by the call
    std::int32_t count;            // the operand count left by the call
    std::vector<kernel::ReportedError> errors;
  };

  // Runs FUNCTION on ARGS pushed from the stack base, with operand 3 THIRD.
  Outcome run(Function function, const std::vector<Arg>& args, std::int32_t third = 1,
              std::int32_t case_number = 1) {
    return run_number(static_cast<std::int32_t>(function), args, third, case_number);
  }
  // Takes a raw number so that the dispatch test can pass values which name no function, such as
  // 0, 61 and -1. The other tests come here through run().
  Outcome run_number(std::int32_t function, const std::vector<Arg>& args, std::int32_t third = 1,
                     std::int32_t case_number = 1) {
    std::int32_t sp = kStackBase;
    // Pushes upward from the stack base. After the loop sp is the first free cell: three arguments
    // fill 100 to 102 and leave 103, the value the evaluator expects in ISP.
    for (const Arg& a : args) cells().set_real(sp++, a.text ? place(*a.text) : a.number);
    CMNOLC.FNCNUM = function;
    CMNOLC.FNCARG = static_cast<std::int32_t>(args.size());
    CMNOLC.obnmis = third;
    CMNOLC.ISP = sp;
    CMNOLC.IPC = kProgram;
    // Operand 3 picks a slot relative to this position when a function builds a string: slot 1
    // starts at 40001 and slot 2 at 40257.
    CMNOBV.STRPOS = kWorkArea;
    CMNOBV.NCREAD = case_number;
    // FUNC itself carries three operands, which is the count the executor would hold on entry.
    std::int32_t count = 3;
    // Must be in scope before the call so that it collects what the evaluator reports, and until
    // the return below has copied its list into the outcome.
    kernel::ErrorCapture capture;
    // One storage is passed three times, as the executor does; the evaluator counts in 8-byte
    // cells, bytes and 32-bit cells respectively.
    OBFUNC(memory_.data(), memory_.data(), memory_.data(), &count);
    return {cells().real(kStackBase), CMNOLC.ISP, CMNOLC.IPC, count, capture.errors};
  }

  // The FUNC operation at kProgram followed by its format item.
  void program(Function f, std::int32_t type, std::int32_t width, std::int32_t decimals) {
    // Each operation is a code followed by three operands, so FUNC fills cells 0 to 3 and the
    // format item starts at kProgram + 4. The operands of FUNC here are filler for the layout:
    // run_number() passes the ones that count through CMNOLC, which is why a STRING run with slot
    // 2 works although this cell says 1.
    const std::int32_t ops[8] = {21, static_cast<std::int32_t>(f), 1, 1, 170 + type, 0, width,
                                 decimals};
    for (std::int32_t i = 0; i < 8; ++i) cells().set_cell(kProgram + i, ops[i]);
  }

  // Reduces the captured errors to one number, 0 meaning silence, and checks on the way that there
  // was a single report of kind 1 and level 2. EXPECT is needed because the fatal ASSERT macros
  // work only in functions returning void; reading the first entry is possible since the empty
  // list has returned already.
  static std::int32_t warning_of(const Outcome& o) {
    if (o.errors.empty()) return 0;
    EXPECT_EQ(o.errors.size(), 1u);
    EXPECT_EQ(o.errors[0].kind, 1);
    EXPECT_EQ(o.errors[0].level, 2);
    return o.errors[0].number;
  }

  std::vector<double> memory_;
  std::int32_t next_text_ = kTextArea;
  blocks::CmnOlc saved_olc_;
  blocks::CmnObv saved_obv_;
};

// GoogleTest builds a new fixture object for each TEST_F, so the workspace, the text position and
// the saved blocks start afresh, and the destructor restores the blocks even when an expectation
// has failed.
class FunctionEvaluatorTest : public ::testing::Test, public StackHarness {};


// ---- Numeric functions ----------------------------------------------------

struct NumericCase {
  const char* what;
  Function function;
  std::vector<double> args;
  std::int32_t third;  // .n for the statistics
  double expected;
  std::int32_t warning;
  // Zero, the default, asks for exact equality; a positive value allows that absolute difference.
  // Rows expecting the missing value keep the default.
  double tolerance = 0.0;
};

// Table test of the functions that take and return numbers. Each row fixes a result together with
// its warning, so a row expecting the missing value with warning 0 also demands that the evaluator
// stays silent.
TEST_F(FunctionEvaluatorTest, NumericFunctions) {
  using F = Function;
  const double e = std::numbers::e;
  // Some rows fix the order of checks. MOD(0, missing) is 0 because a zero dividend settles the
  // answer, and MOD(missing, 0) warns because the zero divisor is seen first. RANGE warns about
  // reversed bounds only if no earlier pair matched: 5 in 1..9 ends the search, 5 in 6..7 does
  // not. The rounding rows defeat adding 0.5 and truncating: 0.49999999999999994 + 0.5 rounds to
  // 1, and 2^52 + 1 would become 2^52 + 2. YRMODA takes month 13 as January of the next year,
  // hence day 152385.
  const NumericCase cases[] = {
      // Statistics and their minimum counts.
      {"MEAN.3 of two valid", F::MEAN, {1, 2, M}, 3, M, 0},
      {"MEAN of two valid", F::MEAN, {1, 2, M}, 1, 1.5, 0},
      {"SD.1 raised to 2", F::SD, {5, 7}, 2, std::sqrt(2.0), 0, 1e-15},
      {"SD of one valid value", F::SD, {5, M}, 2, M, 0},
      {"SD of one valid value, minimum below 2", F::SD, {5, M}, 1, M, 0},
      {"VARIANCE of one valid value, minimum 0", F::VARIANCE, {5}, 0, M, 0},
      {"CFVAR of one valid value, minimum 1", F::CFVAR, {5, M}, 1, M, 0},
      {"VARIANCE", F::VARIANCE, {1, 2, 3, 4}, 2, 5.0 / 3.0, 0, 1e-15},
      {"SUM", F::SUM, {1, M, 2, 3}, 1, 6, 0},
      {"SUM of all missing", F::SUM, {M, M}, 1, M, 0},
      {"SUM of all missing, minimum 0", F::SUM, {M, M}, 0, M, 0},
      {"MEAN of all missing, minimum 0", F::MEAN, {M}, 0, M, 0},
      {"NVALID of all missing", F::NVALID, {M, M, M}, 0, 0, 0},
      {"NMISS of all missing", F::NMISS, {M, M, M}, 0, 3, 0},
      {"NVALID", F::NVALID, {1, M, 0}, 0, 2, 0},
      {"CFVAR with zero mean", F::CFVAR, {-1, 1}, 2, M, 615},
      {"CFVAR", F::CFVAR, {2, 4}, 2, std::sqrt(2.0) / 3.0, 0, 1e-15},
      {"MAX", F::MAX, {3, M, 7, -2}, 1, 7, 0},
      {"MIN", F::MIN, {3, M, 7, -2}, 1, -2, 0},
      {"MAX.3 of two valid", F::MAX, {3, M, 7}, 3, M, 0},
      {"MIN.2 of two valid", F::MIN, {3, M, 7}, 2, 3, 0},
      {"MAX of all missing", F::MAX, {M, M}, 1, M, 0},
      {"MAX of all missing, minimum 0", F::MAX, {M, M}, 0, M, 0},
      {"MAX of the lowest storable value", F::MAX, {M, CMNMCH.LOWEST}, 1, CMNMCH.LOWEST, 0},
      {"MIN of the highest value", F::MIN, {DBL_MAX, M}, 1, DBL_MAX, 0},
      {"MAX ties", F::MAX, {2, 2}, 1, 2, 0},
      // MOD.
      {"MOD negative dividend", F::MOD, {-7, 3}, 0, -1, 0},
      {"MOD negative divisor", F::MOD, {7, -3}, 0, 1, 0},
      {"MOD of zero by missing", F::MOD, {0, M}, 0, 0, 0},
      {"MOD of missing by zero", F::MOD, {M, 0}, 0, M, 614},
      {"MOD by missing", F::MOD, {5, M}, 0, M, 0},
      {"MOD of a large dividend", F::MOD, {1e17, 3}, 0, 1, 0},
      {"MOD of fractions", F::MOD, {5.5, 2}, 0, 1.5, 0},
      // Rounding.
      {"RND half up", F::RND, {2.5}, 0, 3, 0},
      {"RND half down", F::RND, {-2.5}, 0, -3, 0},
      {"RND small negative", F::RND, {-0.4}, 0, 0, 0},
      {"RND just below a half", F::RND, {0.49999999999999994}, 0, 0, 0},
      {"RND odd beyond 2^52", F::RND, {4503599627370497.0}, 0, 4503599627370497.0, 0},
      {"RND of missing", F::RND, {M}, 0, M, 0},
      {"TRUNC", F::TRUNC, {-2.7}, 0, -2, 0},
      {"TRUNC huge", F::TRUNC, {1e300}, 0, 1e300, 0},
      // Exponentials, logarithms, roots.
      {"EXP below -708", F::EXP, {-800}, 0, 0, 0},
      {"EXP above 709", F::EXP, {710}, 0, M, 612},
      {"EXP at 709", F::EXP, {709}, 0, std::exp(709.0), 0},
      {"EXP", F::EXP, {1}, 0, e, 0, 1e-15},
      {"EXP of missing", F::EXP, {M}, 0, M, 0},
      {"LG10", F::LG10, {1000}, 0, 3, 0, 1e-15},
      {"LG10 of zero", F::LG10, {0}, 0, M, 601},
      {"LN", F::LN, {e}, 0, 1, 0, 1e-15},
      {"LN of negative", F::LN, {-1}, 0, M, 602},
      {"SQRT", F::SQRT, {2.25}, 0, 1.5, 0},
      {"SQRT of negative", F::SQRT, {-1}, 0, M, 603},
      {"SQRT of zero", F::SQRT, {0}, 0, 0, 0},
      // Trigonometry.
      {"ABS", F::ABS, {-3}, 0, 3, 0},
      {"ATAN", F::ATAN, {1}, 0, std::numbers::pi / 4, 0, 1e-15},
      {"ARSIN", F::ARSIN, {1}, 0, std::numbers::pi / 2, 0, 1e-15},
      {"ARSIN outside -1..1", F::ARSIN, {-1.5}, 0, M, 600},
      {"SIN", F::SIN, {std::numbers::pi / 2}, 0, 1, 0, 1e-15},
      {"SIN too large", F::SIN, {3e9}, 0, M, 625},
      {"COS", F::COS, {0}, 0, 1, 0},
      {"COS too large", F::COS, {-3e9}, 0, M, 626},
      // Normal distribution.
      // The piecewise polynomial: 0.5 only to 2.4e-12 at 0, exact 1 and 0
      // beyond |Z| = 6.5337.
      {"CDFNORM at 0", F::CDFNORM, {0}, 0, 0.5 + 2.4e-12, 0, 1e-14},
      {"CDFNORM at 1.96", F::CDFNORM, {1.96}, 0, 0.9750021048, 0, 5e-11},
      {"CDFNORM at 7", F::CDFNORM, {7}, 0, 1, 0},
      {"CDFNORM at -7", F::CDFNORM, {-7}, 0, 0, 0},
      {"CDFNORM of missing", F::CDFNORM, {M}, 0, M, 0},
      {"PROBIT", F::PROBIT, {0.975}, 0, 1.959963985, 0, 5e-6},
      {"PROBIT at 1", F::PROBIT, {1}, 0, M, 628},
      {"PROBIT at 0", F::PROBIT, {0}, 0, M, 628},
      {"NORMAL with zero deviation", F::NORMAL, {0}, 0, M, 611},
      {"NORMAL of missing", F::NORMAL, {M}, 0, M, 0},
      {"UNIFORM of missing", F::UNIFORM, {M}, 0, M, 0},
      // ANY and RANGE.
      {"ANY, every list value missing", F::ANY, {3, M, M}, 0, M, 0},
      {"ANY, no match", F::ANY, {3, M, 4}, 0, 0, 0},
      {"ANY, match", F::ANY, {3, 4, 3}, 0, 1, 0},
      {"ANY of missing", F::ANY, {M, 3}, 0, M, 0},
      {"RANGE with reversed bounds", F::RANGE, {5, 10, 1}, 0, M, 634},
      {"RANGE inside", F::RANGE, {5, 1, 10}, 0, 1, 0},
      {"RANGE on a bound", F::RANGE, {10, 1, 10}, 0, 1, 0},
      {"RANGE outside, missing bound skipped", F::RANGE, {5, M, 10, 6, 7}, 0, 0, 0},
      {"RANGE, every pair skipped", F::RANGE, {5, M, 3}, 0, M, 0},
      {"RANGE reaching reversed bounds", F::RANGE, {5, 6, 7, 10, 1}, 0, M, 634},
      {"RANGE stops at the first match", F::RANGE, {5, 1, 9, 10, 1}, 0, 1, 0},
      {"RANGE of missing", F::RANGE, {M, 1, 9}, 0, M, 0},
      // Missing-value tests.
      {"MISSING of missing", F::MISSING, {M}, 0, 1, 0},
      {"SYSMIS of a value", F::SYSMIS, {3}, 0, 0, 0},
      // Dates.
      {"YRMODA of the first day", F::YRMODA, {1582, 10, 15}, 0, 1, 0},
      {"YRMODA with month 13", F::YRMODA, {1999, 13, 1}, 0, 152385, 0},
      {"YRMODA with month 14", F::YRMODA, {2000, 14, 1}, 0, M, 608},
      {"YRMODA of missing", F::YRMODA, {M, 1, 1}, 0, M, 0},
  };
  for (const NumericCase& c : cases) {
    std::vector<Arg> args;
    for (double x : c.args) args.push_back(N(x));
    const Outcome o = run(c.function, args, c.third);
    if (c.tolerance > 0.0) {
      EXPECT_NEAR(o.value, c.expected, c.tolerance) << c.what;
    } else {
      // Equality of doubles treats -0.0 and 0.0 as the same, so RND(-0.4) may return either.
      EXPECT_EQ(o.value, c.expected) << c.what;
    }
    EXPECT_EQ(warning_of(o), c.warning) << c.what;
    // Whatever the number of arguments, one cell remains: RANGE with five arguments enters with
    // the pointer at 105 and must leave it at 101.
    EXPECT_EQ(o.stack_pointer, kStackBase + 1) << c.what;
  }
}

// ---- String functions -----------------------------------------------------

struct StringCase {
  const char* what;
  Function function;
  std::vector<Arg> args;
  // Selects the comparison. An engaged value, even an empty one, is compared with the text behind
  // the returned descriptor; nullopt means that the cell itself holds the number below.
  std::optional<std::string> text;  // the expected string, or
  double number;                    // the expected number
  std::int32_t warning;
};

// Table test of the functions that work on descriptors. A failing string function yields the empty
// string with a warning, while a failing one with a numeric result, such as INDEX or MBLEN, yields
// the missing value.
TEST_F(FunctionEvaluatorTest, StringFunctions) {
  using F = Function;
  // Long enough that 55 more bytes reach the limit of 255. Joined with the 100 bytes of b100 the
  // text is cut after 55 of them, and an argument that follows the cut adds nothing.
  const std::string a200 = repeat('a', 200);
  const std::string b100 = repeat('b', 100);
  const std::string none;
  // With a third argument INDEX splits the sought text into chunks of that length and looks for
  // the first place where one of them occurs: "xyab" by 2 gives "xy" and "ab", found in "abcabc"
  // at 1, while RINDEX finds the last at 4. Comparisons pad the shorter text with blanks, so "ab"
  // ties with "ab  " and the first argument wins, but "ab!" is greater since '!' sorts above the
  // blank. The NUL row gives std::string an explicit length, as the literal would otherwise end at
  // the NUL.
  const StringCase cases[] = {
      // SUBSTR and its target form.
      {"SUBSTR past the end", F::SUBSTR, {S("abc"), N(4)}, none, 0, 607},
      {"SUBSTR of length 0", F::SUBSTR, {S("abc"), N(2), N(0)}, none, 0, 0},
      {"SUBSTR too long", F::SUBSTR, {S("abc"), N(2), N(3)}, none, 0, 606},
      {"SUBSTR to the end", F::SUBSTR, {S("abc"), N(2)}, "bc", 0, 0},
      {"SUBSTR inside", F::SUBSTR, {S("abcdef"), N(2), N(3)}, "bcd", 0, 0},
      {"SUBSTR at the last byte", F::SUBSTR, {S("abc"), N(3), N(1)}, "c", 0, 0},
      {"SUBSTR at 0", F::SUBSTR, {S("abc"), N(0)}, none, 0, 607},
      {"SUBSTR at a fraction", F::SUBSTR, {S("abc"), N(1.5)}, none, 0, 607},
      {"SUBSTR at missing", F::SUBSTR, {S("abc"), N(M)}, none, 0, 607},
      {"SUBSTR far beyond int32", F::SUBSTR, {S("abc"), N(1e15)}, none, 0, 607},
      {"SUBSTR length missing", F::SUBSTR, {S("abc"), N(1), N(M)}, none, 0, 606},
      {"SUBSTR length negative", F::SUBSTR, {S("abc"), N(1), N(-1)}, none, 0, 606},
      {"SUBSTR of the empty string", F::SUBSTR, {S(""), N(1)}, none, 0, 607},
      {"target SUBSTR", F::L_SUBSTR, {S("abcd"), N(2), N(2)}, "bc", 0, 0},
      {"target SUBSTR position", F::L_SUBSTR, {S("abc"), N(4)}, none, 0, 632},
      {"target SUBSTR length", F::L_SUBSTR, {S("abc"), N(1), N(4)}, none, 0, 631},
      // Padding.
      {"LPAD already long enough", F::LPAD, {S("abc"), N(2)}, "abc", 0, 0},
      {"LPAD with blanks", F::LPAD, {S("abc"), N(5)}, "  abc", 0, 0},
      {"LPAD with a character", F::LPAD, {S("abc"), N(5), S("*")}, "**abc", 0, 0},
      {"LPAD of the empty string", F::LPAD, {S(""), N(2), S("*")}, "**", 0, 0},
      {"RPAD with two characters", F::RPAD, {S("ab"), N(4), S("xy")}, none, 0, 621},
      {"RPAD with blanks", F::RPAD, {S("ab"), N(4)}, "ab  ", 0, 0},
      {"RPAD to 255", F::RPAD, {S("a"), N(255), S("-")}, "a" + repeat('-', 254), 0, 0},
      {"LPAD to 256", F::LPAD, {S("a"), N(256)}, none, 0, 620},
      {"LPAD to 0", F::LPAD, {S("a"), N(0)}, none, 0, 620},
      {"LPAD to missing", F::LPAD, {S("a"), N(M)}, none, 0, 620},
      {"RPAD to a fraction", F::RPAD, {S("a"), N(2.5)}, none, 0, 622},
      {"LPAD with an empty character", F::LPAD, {S("a"), N(3), S("")}, none, 0, 619},
      {"LPAD bad length before bad character", F::LPAD, {S("a"), N(0), S("")}, none, 0, 620},
      // CONCAT.
      {"CONCAT beyond 255", F::CONCAT, {S(a200), S(b100)}, a200 + repeat('b', 55), 0, 605},
      {"CONCAT cut drops later arguments", F::CONCAT, {S(a200), S(b100), S("c")},
       a200 + repeat('b', 55), 0, 605},
      {"CONCAT of two", F::CONCAT, {S("ab"), S("cd")}, "abcd", 0, 0},
      {"CONCAT of one", F::CONCAT, {S("ab")}, "ab", 0, 0},
      {"CONCAT to exactly 255", F::CONCAT, {S(a200), S(repeat('b', 55)), S("")},
       a200 + repeat('b', 55), 0, 0},
      {"CONCAT with an empty first", F::CONCAT, {S(""), S("x")}, "x", 0, 0},
      {"CONCAT of empty strings", F::CONCAT, {S(""), S("")}, "", 0, 0},
      // INDEX and RINDEX.
      {"INDEX", F::INDEX, {S("abcabc"), S("ca")}, std::nullopt, 3, 0},
      {"RINDEX", F::RINDEX, {S("abcabc"), S("bc")}, std::nullopt, 5, 0},
      {"INDEX by chunks", F::INDEX, {S("abcabc"), S("xyab"), N(2)}, std::nullopt, 1, 0},
      {"RINDEX by chunks", F::RINDEX, {S("abcabc"), S("xyab"), N(2)}, std::nullopt, 4, 0},
      {"INDEX, chunks in either order", F::INDEX, {S("xxbc"), S("abbc"), N(2)}, std::nullopt, 3, 0},
      {"INDEX longer than the string", F::INDEX, {S("ab"), S("abc")}, std::nullopt, M, 618},
      {"INDEX chunk not dividing", F::INDEX, {S("abc"), S("abcd"), N(3)}, std::nullopt, M, 617},
      {"INDEX chunk 0", F::INDEX, {S("abc"), S("ab"), N(0)}, std::nullopt, M, 617},
      {"INDEX chunk missing", F::INDEX, {S("abc"), S("ab"), N(M)}, std::nullopt, M, 617},
      {"INDEX chunk beyond int32", F::INDEX, {S("abc"), S("ab"), N(1e12)}, std::nullopt, M, 617},
      {"INDEX of the empty string", F::INDEX, {S("abc"), S("")}, std::nullopt, M, 627},
      {"INDEX in the empty string", F::INDEX, {S(""), S("a")}, std::nullopt, M, 618},
      {"INDEX not found", F::INDEX, {S("abc"), S("x")}, std::nullopt, 0, 0},
      {"INDEX at the end", F::INDEX, {S("abc"), S("c")}, std::nullopt, 3, 0},
      {"RINDEX at the start", F::RINDEX, {S("abc"), S("ab")}, std::nullopt, 1, 0},
      // Trimming.
      {"LTRIM of blanks", F::LTRIM, {S("   ")}, "", 0, 0},
      {"RTRIM of the character", F::RTRIM, {S("xx"), S("x")}, "", 0, 0},
      {"LTRIM keeps trailing blanks", F::LTRIM, {S("  ab ")}, "ab ", 0, 0},
      {"RTRIM keeps leading blanks", F::RTRIM, {S(" ab  ")}, " ab", 0, 0},
      {"LTRIM of a character", F::LTRIM, {S("xxab"), S("x")}, "ab", 0, 0},
      {"LTRIM with two characters", F::LTRIM, {S("ab"), S("xy")}, none, 0, 623},
      {"RTRIM with the empty string", F::RTRIM, {S("ab"), S("")}, none, 0, 624},
      {"LTRIM of the empty string", F::LTRIM, {S("")}, "", 0, 0},
      // Case, length.
      {"UPCASE", F::UPCASE, {S("aBc")}, "ABC", 0, 0},
      {"UPCASE of a CP1252 letter", F::UPCASE, {S("\xe9t\xe9")}, "\xc9T\xc9", 0, 0},
      {"LOWER", F::LOWER, {S("AbC")}, "abc", 0, 0},
      {"UPCASE of the empty string", F::UPCASE, {S("")}, "", 0, 0},
      {"LENGTH counts trailing blanks", F::LENGTH, {S("ab  ")}, std::nullopt, 4, 0},
      {"LENGTH of the empty string", F::LENGTH, {S("")}, std::nullopt, 0, 0},
      // Comparisons of strings.
      {"S MAX", F::S_MAX, {S("b"), S("c"), S("a")}, "c", 0, 0},
      {"S MIN", F::S_MIN, {S("b"), S("c"), S("a")}, "a", 0, 0},
      {"S MAX tie keeps the first", F::S_MAX, {S("ab"), S("ab  ")}, "ab", 0, 0},
      {"S MIN tie keeps the first", F::S_MIN, {S("ab  "), S("ab")}, "ab  ", 0, 0},
      {"S MAX of a longer text", F::S_MAX, {S("ab"), S("ab!")}, "ab!", 0, 0},
      {"S MIN, blank-padded", F::S_MIN, {S("ab!"), S("ab")}, "ab", 0, 0},
      {"S ANY", F::S_ANY, {S("b"), S("a"), S("b")}, std::nullopt, 1, 0},
      {"S ANY, blank-padded", F::S_ANY, {S("b  "), S("b")}, std::nullopt, 1, 0},
      {"S ANY, no match", F::S_ANY, {S("b"), S("a")}, std::nullopt, 0, 0},
      {"S RANGE inside", F::S_RANGE, {S("b"), S("a"), S("c")}, std::nullopt, 1, 0},
      {"S RANGE outside", F::S_RANGE, {S("d"), S("a"), S("c")}, std::nullopt, 0, 0},
      {"S RANGE reversed", F::S_RANGE, {S("b"), S("c"), S("a")}, std::nullopt, M, 630},
      {"S RANGE second pair", F::S_RANGE, {S("m"), S("a"), S("c"), S("l"), S("n")},
       std::nullopt, 1, 0},
      // Characters.
      {"MBLEN", F::MBLEN, {S("abc")}, std::nullopt, 1, 0},
      {"MBLEN at 3", F::MBLEN, {S("abc"), N(3)}, std::nullopt, 1, 0},
      {"MBLEN past the end", F::MBLEN, {S("abc"), N(4)}, std::nullopt, M, 636},
      {"MBLEN at 0", F::MBLEN, {S("abc"), N(0)}, std::nullopt, M, 636},
      {"MBLEN of the empty string", F::MBLEN, {S("")}, std::nullopt, M, 636},
      {"MBLEN of a NUL byte", F::MBLEN, {S(std::string("a\0", 2)), N(2)}, std::nullopt, M, 0},
  };
  for (const StringCase& c : cases) {
    // Operand 3 is 2, so results that have to be built go to the second work slot. Functions that
    // return part of their argument give the same text whatever the slot.
    const Outcome o = run(c.function, c.args, 2);
    if (c.text) {
      EXPECT_EQ(text_of(o.value), *c.text) << c.what;
    } else {
      EXPECT_EQ(o.value, c.number) << c.what;
    }
    EXPECT_EQ(warning_of(o), c.warning) << c.what;
    EXPECT_EQ(o.stack_pointer, kStackBase + 1) << c.what;
  }
}

// String results that point into their argument copy nothing; those that
// are built live in the operation's own work slot.
TEST_F(FunctionEvaluatorTest, WhereStringResultsLive) {
  using F = Function;
  struct Case {
    const char* what;
    Function function;
    std::vector<Arg> args;
    // Each slot is 256 bytes, so slot 3 starts at 40001 + 512 = 40513.
    std::int32_t slot;         // operand 3
    std::int32_t in_argument;  // the result starts at this byte of argument 1, or 0
  };
  // Rows with a nonzero last field check the sharing of storage: SUBSTR("abcdef", 3) on a text at
  // 4001 must return position 4003. RTRIM keeps the start and shortens the length, so its position
  // is that of the argument. A caller that overwrites the argument therefore changes such a result
  // too.
  const Case cases[] = {
      {"SUBSTR", F::SUBSTR, {S("abcdef"), N(3)}, 1, 3},
      {"LTRIM", F::LTRIM, {S("  ab")}, 1, 3},
      {"RTRIM", F::RTRIM, {S("ab  ")}, 1, 1},
      {"LPAD reached", F::LPAD, {S("abc"), N(3)}, 1, 1},
      {"S MAX", F::S_MAX, {S("b"), S("a")}, 1, 1},
      {"CONCAT of one", F::CONCAT, {S("ab")}, 1, 1},
      {"CONCAT in slot 1", F::CONCAT, {S("ab"), S("c")}, 1, 0},
      {"CONCAT in slot 3", F::CONCAT, {S("ab"), S("c")}, 3, 0},
      {"UPCASE in slot 2", F::UPCASE, {S("ab")}, 2, 0},
      {"RPAD in slot 2", F::RPAD, {S("ab"), N(4)}, 2, 0},
  };
  for (const Case& c : cases) {
    // Read before run(), which places the first argument at exactly this position and then moves
    // next_text_ on.
    const std::int32_t first_text = next_text_;
    const Outcome o = run(c.function, c.args, c.slot);
    const auto position = static_cast<std::int32_t>(o.value / 256.0);
    const std::int32_t expected =
        c.in_argument > 0 ? first_text + c.in_argument - 1 : kWorkArea + 256 * (c.slot - 1);
    EXPECT_EQ(position, expected) << c.what;
  }
}

// In the interactive error mode the pass's warnings stop at the limit, with
// message 92 once; the fallback results are stored all the same.
TEST_F(FunctionEvaluatorTest, WarningsStopAtTheLimitOfThePass) {
  // The harness restores CMNOLC and CMNOBV but not these two blocks, so the test puts them back
  // itself at its end. The loop uses EXPECT, which does not return early and so cannot skip the
  // restoring.
  const blocks::CmnGlb saved_glb = CMNGLB;
  const blocks::CmnSys saved_sys = CMNSYS;
  CMNGLB.EDMODE.set(true);
  CMNSYS.WRNLIM = 2;
  // The count of warnings lives in CMNOLC and carries over from call to call. It starts from zero
  // so that the limit of 2 is reached at a known row; the harness restores it with the rest of the
  // block.
  CMNOLC.WRNCNT = 0;
  struct Case {
    const char* what;
    Function function;
    std::vector<Arg> args;
    std::vector<std::int32_t> reported;
    double fallback;
  };
  // The order of the rows matters, since they share one warning count. The first two report their
  // own numbers, the third reports 92 in place of the logarithm's 602, and the last two report
  // nothing.
  const Case cases[] = {
      {"first warning shown", Function::EXP, {N(710)}, {612}, M},
      {"second warning shown", Function::SUBSTR, {S("abc"), N(4)}, {607}, 0.0},
      {"the limit is reported instead", Function::LN, {N(0)}, {92}, M},
      {"then silence", Function::SQRT, {N(-1)}, {}, M},
      {"silence for a string function", Function::LPAD, {S("a"), N(0)}, {}, 0.0},
  };
  for (const Case& c : cases) {
    cells().set_real(kStackBase, 1234.0);
    const Outcome o = run(c.function, c.args);
    std::vector<std::int32_t> reported;
    for (const kernel::ReportedError& e : o.errors) reported.push_back(e.number);
    EXPECT_EQ(reported, c.reported) << c.what;
    // The fallback is a missing value for numeric functions and descriptor 0, the empty string,
    // for string functions. It must be stored even when the message is suppressed, because the
    // expression goes on with this cell.
    EXPECT_EQ(o.value, c.fallback) << c.what;
  }
  CMNGLB = saved_glb;
  CMNSYS = saved_sys;
}

// The evaluator's numbers are the compiler's: each identifier names the
// compiler's table entry of that number.
TEST(FunctionNumbers, AgreeWithTheCompilersTable) {
  struct Row {
    std::int32_t number;
    std::string identifier;
  };
  // The function list is expanded into number and name pairs, the name by stringizing the
  // identifier. A function added to the list is covered here without touching the test.
  const Row rows[] = {
#define ZEVO_FUNCTION_ROW(number, id, missing_last) {number, #id},
      ZEVO_FUNCTION_NUMBERS(ZEVO_FUNCTION_ROW)
#undef ZEVO_FUNCTION_ROW
  };
  // Equal sizes catch an entry that exists on one side alone. The assertion is fatal, so the
  // lookups below do not run when the tables differ in length.
  ASSERT_EQ(std::size(rows), static_cast<std::size_t>(transform::kFunctionCount));
  for (const Row& r : rows) {
    std::string name = r.identifier;
    // An identifier cannot contain a blank, so the list writes S_MAX where the compiler's table
    // has "S MAX".
    std::replace(name.begin(), name.end(), '_', ' ');
    EXPECT_EQ(transform::function_entry(r.number).name, name) << r.number;
  }
}

// ---- Dispatch -------------------------------------------------------------

TEST_F(FunctionEvaluatorTest, FunctionNumbersOutsideTheTable) {
  struct Case {
    const char* what;
    std::int32_t function;
    std::int32_t stack_pointer;  // after the call, relative to the stack base
  };
  // Numbers beyond the table are refused before the arguments are popped, which leaves the pointer
  // at 103. Number 40 is refused only after popping, at 101. In neither case is a result stored.
  const Case cases[] = {
      {"61 changes nothing", 61, 3},
      {"0 changes nothing", 0, 3},
      {"-1 changes nothing", -1, 3},
      {"VALUE after the pointer was lowered", 40, 1},
  };
  for (const Case& c : cases) {
    const Outcome o = run_number(c.function, {N(7), N(8), N(9)});
    ASSERT_EQ(o.errors.size(), 1u) << c.what;
    // Compared as a whole rather than through warning_of(), which insists on level 2.
    EXPECT_EQ(o.errors[0], (kernel::ReportedError{4002, 1, 5})) << c.what;
    EXPECT_EQ(o.stack_pointer, kStackBase + c.stack_pointer) << c.what;
    // Still the first argument, also for number 40: the pointer moved but the cell was not
    // overwritten.
    EXPECT_EQ(cells().real(kStackBase), 7.0) << c.what;
    EXPECT_EQ(cells().real(kStackBase + 2), 9.0) << c.what;
  }
}

// Functions handed to later routines keep the stack rule: the result in the
// first argument's cell, the pointer just above it. A missing argument gives
// the system-missing value without a message.
TEST_F(FunctionEvaluatorTest, HandedOnFunctionsLeaveTheStackByTheRule) {
  using F = Function;
  // One call shape serves all these functions because the missing second argument settles the
  // result before their individual meanings matter. The first cell goes in as 1, so finding the
  // missing value there shows that the result was stored.
  for (Function f : {F::DATE, F::TIME, F::XDATE, F::CTIME, F::CDF, F::IDF, F::RV, F::NCDF}) {
    const Outcome o = run(f, {N(1), N(M), N(3)}, 1);
    EXPECT_EQ(o.value, M) << static_cast<int>(f);
    EXPECT_EQ(o.stack_pointer, kStackBase + 1) << static_cast<int>(f);
    EXPECT_TRUE(o.errors.empty()) << static_cast<int>(f);
  }
}

// ---- LAG ------------------------------------------------------------------

TEST_F(FunctionEvaluatorTest, LagReadsTheEntryOfTheCaseNumber) {
  // Value position 2000 is byte 15992, inside the text area. That is harmless here because the
  // test passes numbers only and places no texts.
  constexpr std::int32_t kBuffer = 2000;  // value position of the lag buffer
  for (std::int32_t k = 0; k < 3; ++k) cells().set_real(kBuffer + k, 10.0 * (k + 1));
  struct Case {
    const char* what;
    std::vector<double> args;
    std::int32_t case_number;
    double expected;
  };
  // The entry read is the case number modulo the depth, counted from 0. With depth 3, case 1 reads
  // index 1 (20), case 2 index 2 (30), case 3 index 0 (10) and case 4 index 1 again. Depth 1
  // leaves index 0 for any case, and 3.9 is cut to 3. A depth that is zero, missing or too large
  // for an integer gives the missing value without a message.
  const Case cases[] = {
      {"depth 3, case 1: entry 2", {kBuffer, 3}, 1, 20},
      {"depth 3, case 2: entry 3", {kBuffer, 3}, 2, 30},
      {"depth 3, case 3: entry 1", {kBuffer, 3}, 3, 10},
      {"depth 3, case 4: the entry of case 1", {kBuffer, 3}, 4, 20},
      {"one argument: depth 1", {kBuffer}, 5, 10},
      {"depth truncated", {kBuffer, 3.9}, 2, 30},
      {"depth 0", {kBuffer, 0}, 2, M},
      {"depth missing", {kBuffer, M}, 2, M},
      {"depth beyond int32", {kBuffer, 1e12}, 2, M},
  };
  for (const Case& c : cases) {
    std::vector<Arg> args;
    for (double x : c.args) args.push_back(N(x));
    const Outcome o = run(Function::LAG, args, 0, c.case_number);
    EXPECT_EQ(o.value, c.expected) << c.what;
    EXPECT_TRUE(o.errors.empty()) << c.what;
    EXPECT_EQ(o.stack_pointer, kStackBase + 1) << c.what;
  }
}

TEST_F(FunctionEvaluatorTest, StringLagStepsByWholeCells) {
  struct Case {
    const char* what;
    std::int32_t length;
    std::vector<double> depth;  // empty: one argument
    std::int32_t case_number;
    std::int32_t offset;  // bytes from the first entry
  };
  // Entries start on 8-byte boundaries, so a width of 5 takes 8 bytes and a width of 9 takes 16.
  // Case 2 at depth 3 reads index 2, which is 2 * 8 = 16 bytes on; case 1 at depth 2 with width 9
  // reads index 1, which is 16 bytes on.
  const Case cases[] = {
      {"width 5, depth 3, case 2: entry 3", 5, {3}, 2, 16},
      {"width 8, depth 3, case 1: entry 2", 8, {3}, 1, 8},
      {"width 9, depth 2, case 1: entry 2", 9, {2}, 1, 16},
      {"one argument", 5, {}, 7, 0},
  };
  constexpr std::int32_t kFirst = 30001;
  for (const Case& c : cases) {
    // The descriptor is written by hand, since the function is judged by the descriptor it returns
    // and no text needs to exist at that position.
    std::vector<Arg> args{N(kFirst * 256.0 + c.length)};
    for (double d : c.depth) args.push_back(N(d));
    const Outcome o = run(Function::S_LAG, args, 0, c.case_number);
    // Only the position part may move; the length is carried over. The first row gives (30001 +
    // 16) * 256 + 5 = 7684357.
    EXPECT_EQ(o.value, (kFirst + c.offset) * 256.0 + c.length) << c.what;
  }
}

// ---- NUMBER and STRING ----------------------------------------------------

class ConversionFunctionTest : public FunctionEvaluatorTest {};

TEST_F(ConversionFunctionTest, NumberReadsByTheFormat) {
  struct Case {
    const char* what;
    std::string text;
    std::int32_t type, width, decimals;
    // NAN marks a row whose value is left unchecked; that row is about the neighbouring cell.
    double expected;
    std::int32_t warning;
  };
  // The format's decimals apply only when the text has no point: "125" with one decimal is 12.5,
  // and "12.5" stays 12.5. The field is the shorter of text and width, so "123" read with width 2
  // is 12. Blanks give the missing value silently, whereas an empty text warns.
  const Case cases[] = {
      {"F8.1 of a shorter text", "12.5", kF, 8, 1, 12.5, 0},
      {"implied decimals", "125", kF, 3, 1, 12.5, 0},
      {"width below the text", "123", kF, 2, 0, 12, 0},
      {"blank text", "   ", kF, 3, 0, M, 0},
      {"empty text", "", kF, 8, 0, M, 635},
      {"invalid character", "1x", kF, 2, 0, M, 1102},
      {"format without input conversion", "12", kCB, 2, 0, M, 1105},
      {"text format: no cells beyond the result", repeat('q', 200), kA, 200, 0, NAN, 0},
  };
  for (const Case& c : cases) {
    program(Function::NUMBER, c.type, c.width, c.decimals);
    // A guard against writing beyond the result: 200 characters would cover 25 cells. One argument
    // is pushed, at kStackBase, so run() leaves this cell alone.
    cells().set_real(kStackBase + 1, 4242.0);  // the cell above the result
    const Outcome o = run(Function::NUMBER, {S(c.text)}, 1);
    // NAN compares unequal even to itself, so the marker has to be tested with isnan.
    if (!std::isnan(c.expected)) {
      EXPECT_EQ(o.value, c.expected) << c.what;
    }
    EXPECT_EQ(warning_of(o), c.warning) << c.what;
    EXPECT_EQ(o.stack_pointer, kStackBase + 1) << c.what;
    // The counter moves past the code and three operands of FUNC and rests on the format item,
    // which the executor then steps over as an operation of its own.
    EXPECT_EQ(o.program_counter, kProgram + 4) << c.what;
    EXPECT_EQ(o.count, 3) << c.what;
    EXPECT_EQ(cells().real(kStackBase + 1), 4242.0) << c.what;
  }
}

TEST_F(ConversionFunctionTest, StringWritesTheFormatWidthIntoTheSlot) {
  struct Case {
    const char* what;
    double value;
    std::int32_t type, width, decimals;
    std::string expected;
  };
  constexpr std::int32_t kDollar = 4, kDate = 20;
  // The result fills the whole format width, with numbers set to the right: 7 in three columns is
  // two blanks and a digit, and the missing value is a point in the last column. "-$1,234.50" uses
  // all 10 columns. Dates count in seconds, and 86400, one full day, is 15 October 1582.
  const Case cases[] = {
      {"F6.2", 12.5, kF, 6, 2, " 12.50"},
      {"F3", 7, kF, 3, 0, "  7"},
      {"missing", M, kF, 4, 0, "   ."},
      {"DOLLAR10.2", -1234.5, kDollar, 10, 2, "-$1,234.50"},
      {"DATE11", 86400, kDate, 11, 0, "15-OCT-1582"},
  };
  for (const Case& c : cases) {
    program(Function::STRING, c.type, c.width, c.decimals);
    const Outcome o = run(Function::STRING, {N(c.value)}, 2);
    EXPECT_EQ(text_of(o.value), c.expected) << c.what;
    // Slot 2 begins at 40001 + 256 = 40257. The slot comes from operand 3 as passed in CMNOLC, not
    // from the program cells.
    EXPECT_EQ(static_cast<std::int32_t>(o.value / 256.0), kWorkArea + 256) << c.what;
    EXPECT_EQ(o.program_counter, kProgram + 4) << c.what;
    EXPECT_EQ(o.count, 3) << c.what;
    EXPECT_TRUE(o.errors.empty()) << c.what;
  }
}

// A failed NUMBER conversion is followed on the listing by the context line
// without its empty line, the field's contents (at most 61 characters) and
// an empty line.
class NumberFieldContentsTest : public testing::ListingTest, public StackHarness {};

TEST_F(NumberFieldContentsTest, TheFieldFollowsTheWarning) {
  struct Case {
    const char* what;
    std::string text;
    std::int32_t width;
    std::string shown;
  };
  // What is shown is cut twice, first to the format width and then to 61 characters: width 2 turns
  // "1x2" into "1x", and 100 characters at width 100 still show 61.
  const Case cases[] = {
      {"short field", "1x2", 8, "1x2"},
      {"field cut to the format width", "1x2", 2, "1x"},
      {"long field cut to 61", repeat('x', 100), 100, repeat('x', 61)},
  };
  for (const Case& c : cases) {
    program(Function::NUMBER, kF, c.width, 0);
    // Taken just before the call, so that the records compared below are those of this conversion
    // and not of earlier rows.
    const std::size_t from = mark();
    const Outcome o = run(Function::NUMBER, {S(c.text)});
    EXPECT_EQ(o.value, M) << c.what;
    EXPECT_EQ(warning_of(o), 1102) << c.what;
    const std::vector<std::string> lines = records_since(from);
    // The warning itself is checked through the captured errors, so three listing records remain.
    // The assertion is fatal because the lines below index them.
    ASSERT_EQ(lines.size(), 3u) << c.what;
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for the prefix. The command text after it is left open.
    EXPECT_EQ(lines[0].rfind("+>Command line: ", 0), 0u) << c.what;
    EXPECT_EQ(lines[1], " >Field contents: '" + c.shown + "'") << c.what;
    EXPECT_EQ(lines[2], " ") << c.what;
  }
}

// ---- Random numbers -------------------------------------------------------

TEST_F(FunctionEvaluatorTest, RandomFunctionsFollowTheSeed) {
  struct Case {
    const char* what;
    Function function;
    double argument;
  };
  const Case cases[] = {{"UNIFORM(10)", Function::UNIFORM, 10.0},
                        {"NORMAL(2)", Function::NORMAL, 2.0}};
  for (const Case& c : cases) {
    // The generator's state is in CMNOBV, so the harness restores the seed after the test.
    CMNOBV.SEED = 2000000;
    const double first = run(c.function, {N(c.argument)}).value;
    const double second = run(c.function, {N(c.argument)}).value;
    // Setting the same seed again must reproduce the first draw exactly, while the two draws
    // above, made without resetting, must differ because each moves the seed on.
    CMNOBV.SEED = 2000000;
    EXPECT_EQ(run(c.function, {N(c.argument)}).value, first) << c.what;
    EXPECT_NE(first, second) << c.what;
    EXPECT_TRUE(std::isfinite(first)) << c.what;
    if (c.function == Function::UNIFORM) {
      // Both ends are excluded: UNIFORM(10) must lie strictly between 0 and 10.
      EXPECT_GT(first, 0.0) << c.what;
      EXPECT_LT(first, c.argument) << c.what;
    }
  }
  // Taken after the draws above. A call with a missing argument must leave it untouched, or a
  // missing value in the data would shift the random numbers of the cases that follow.
  const std::int32_t seed = CMNOBV.SEED;
  run(Function::UNIFORM, {N(M)});
  EXPECT_EQ(CMNOBV.SEED, seed) << "a missing argument draws nothing";
}

// ---- PROBIT through its exported interface --------------------------------

TEST(Probit, QuantilesOfTheStandardNormal) {
  struct Case {
    double p;
    double z;
    // Zero asks for an exact match and marks the rows whose probability is outside the open
    // interval from 0 to 1, or missing.
    double tolerance;
  };
  const Case cases[] = {
      {0.5, 0.0, 1e-6},
      // The tail polynomial is good to about 7.5e-8 in probability, which
      // is 1.3e-6 in z at 1.96 and grows as the density falls off.
      {0.975, 1.959963984540054, 5e-6},
      {0.025, -1.959963984540054, 5e-6},
      {0.8413447460685429, 1.0, 5e-6},
      {1e-10, -6.361340902404056, 1e-3},
      // Below about 1e-16 the step still sees the tail: Q is not lost to
      // forming 1 - (1 - Q), which had left an error of 0.05 here.
      {1e-20, -9.262340089798408, 5e-3},
      {0.0, M, 0.0},
      {1.0, M, 0.0},
      {-0.5, M, 0.0},
      {M, M, 0.0},
  };
  // Spans all the calls, because PROBIT called directly reports nothing for a bad probability.
  // Warning 628, expected in the numeric table, appears when the same function is reached through
  // the evaluator.
  kernel::ErrorCapture capture;
  for (const Case& c : cases) {
    const double z = PROBIT(&c.p);
    if (c.tolerance == 0.0) {
      EXPECT_EQ(z, c.z) << c.p;
    } else {
      EXPECT_NEAR(z, c.z, c.tolerance) << c.p;
    }
  }
  EXPECT_TRUE(capture.errors.empty());
}

// Phi(PROBIT(p)) returns p, and PROBIT is odd about 1/2.
TEST(Probit, InvertsTheDistributionFunction) {
  for (double p = 0.001; p < 1.0; p += 0.001) {
    const double z = PROBIT(&p);
    // The distribution function is computed here from the standard library's erfc, as Phi(z) =
    // erfc(-z / sqrt(2)) / 2, so the check does not lean on the engine's own CDFNORM.
    EXPECT_NEAR(0.5 * std::erfc(-z / std::numbers::sqrt2), p, 1e-7) << p;
    const double q = 1.0 - p;
    // The symmetry is not asked for exactly, since forming 1 - p rounds and the two calls may then
    // see slightly different tails.
    EXPECT_NEAR(PROBIT(&q), -z, 1e-12) << p;
  }
}

// The central tail probabilities are read from polynomials fitted to the
// formula: across every piece, at its ends and on both sides of where the
// table stops (2^-10 and 0.4999), the table answers what the formula does.
TEST(Probit, TheCentralTableAnswersWhatTheFormulaDoes) {
  double worst = 0.0, worst_q = 0.0;
  const auto check = [&](double q) {
    // For a tail q below one half the first function gives the negative quantile and the second
    // the positive one, so agreement makes the sum zero. At q = 0.025 they are about -1.96 and
    // 1.96.
    const double d = std::fabs(inverse_normal(q, M) + tail_quantile(q));
    if (d > worst) {
      worst = d;
      worst_q = q;
    }
  };
  // Steps grow with q, so each doubling gets the same density, about ln 2 / 1e-5 = 69000 points.
  // Starting at 2^-11 puts a whole octave below the table's lower stop at 2^-10 under test.
  for (double q = 0x1p-11; q < 0.5; q *= 1.0 + 1e-5) check(q);
  for (int octave = 1; octave <= 11; ++octave) {
    for (int quarter = 0; quarter < 4; ++quarter) {
      // The pieces end at quarter steps within each octave: octave 2 gives 0.25, 0.3125, 0.375 and
      // 0.4375. In octave 1 only 0.5 is checked, as 0.625 is no tail probability and ends the
      // inner loop.
      const double end = std::ldexp(1.0 + quarter / 4.0, -octave);
      if (end > 0.5) break;
      check(end);
      // The largest double below the end belongs to the neighbouring piece, so both polynomials
      // are tried where they meet.
      check(std::nextafter(end, 0.0));
    }
  }
  // Even steps of 1e-9, about 200000 points, cross the table's upper stop at 0.4999 closely; the
  // relative steps above would be about 5e-6 wide there.
  for (double q = 0.4998; q < 0.5; q += 1e-9) check(q);
  // One check at the end, on the largest difference found, keeps a bad fit from printing a failure
  // for each of the many points; the message names where it occurred.
  EXPECT_LT(worst, 1e-12) << "at q = " << worst_q;
}

}  // namespace
}  // namespace zevo::casepass
