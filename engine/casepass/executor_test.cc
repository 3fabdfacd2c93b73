// The transformation executor end to end: programs stored as the compiler
// stores them, loaded with OBREPL and run with OBEXEC on case values set by
// the test. Operators and their missing-value rules, the refused
// operations, the section run with END CASE, the warning limit with its
// context lines, vectors, strings, lags and the loop machinery.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/casepass/executor.h"
#include "engine/casepass/program_test_support.h"

namespace zevo::casepass {
namespace {

using testing::kSysmis;
using testing::ProgramTest;
namespace o = testing::op_codes;

// Section numbers count from 1, while the section arrays in CMNOBV are indexed from 0, so the
// tests read them at the number less one: the resume point of section 2 is RESUME[1].
constexpr int kEndCase = 3;
constexpr int kMain = 2;
constexpr int kEndFile = 4;

// Fixture for the tests that need no dictionary. The builder pushes the target address before the
// operands, because ASGN takes two cells, the value on top and the address below it. For a unary
// operation B is not pushed; an extra operand would stay on the stack and take the place of the
// address.
class Executor : public ProgramTest {
 protected:
  // Section 3: X1 := A op B (or op A for a unary operation).
  void compile_binary(std::int32_t code, double a, double b, bool unary = false) {
    emit(kEndCase, o::LDDA, {1, 1});
    emit(kEndCase, o::LDCN, {constant(a)});
    if (!unary) emit(kEndCase, o::LDCN, {constant(b)});
    emit(kEndCase, code);
    emit(kEndCase, o::ASGN);
  }
};

// One row of the operator table. B is ignored when the operation is unary, and EXPECTED is
// compared exactly, without a tolerance, so the rows use results that floating point represents
// exactly or that are system-missing.
struct OperatorCase {
  const char* what;
  std::int32_t code;
  double a;
  double b;
  bool unary;
  double expected;
  std::int32_t warning;  // 0 none
};

// Runs one operator per program and checks both the stored result and the warning. A zero operand
// decides a product, and a 0 decides AND, even against system-missing; a 1 decides OR in the same
// way. Division by zero warns with 511 even when the dividend is missing.
TEST_F(Executor, OperatorsFollowTheMissingValueRules) {
  // A logical operand other than 0 and 1 gives its warning and then counts as missing. So 2 AND 0
  // is still 0, since the 0 decides, while 2 OR 0 is system-missing and 1 OR 2 is 1, all three
  // with warning 532.
  const OperatorCase cases[] = {
      {"0 x SYSMIS", o::MULT, 0, kSysmis, false, 0, 0},
      {"SYSMIS x 0", o::MULT, kSysmis, 0, false, 0, 0},
      {"SYSMIS x 2", o::MULT, kSysmis, 2, false, kSysmis, 0},
      {"3 x 4", o::MULT, 3, 4, false, 12, 0},
      {"0 / SYSMIS", o::DIV, 0, kSysmis, false, 0, 0},
      {"SYSMIS / 0", o::DIV, kSysmis, 0, false, kSysmis, 511},
      {"5 / 0", o::DIV, 5, 0, false, kSysmis, 511},
      {"6 / 4", o::DIV, 6, 4, false, 1.5, 0},
      {"SYSMIS / 2", o::DIV, kSysmis, 2, false, kSysmis, 0},
      {"0 ** 0", o::EXPN, 0, 0, false, kSysmis, 512},
      {"0 ** -1", o::EXPN, 0, -1, false, kSysmis, 512},
      {"0 ** 2", o::EXPN, 0, 2, false, 0, 0},
      {"(-2) ** 3", o::EXPN, -2, 3, false, -8, 0},
      {"(-8) ** 0.5", o::EXPN, -8, 0.5, false, kSysmis, 523},
      {"10 ** 400", o::EXPN, 10, 400, false, kSysmis, 524},
      {"2 ** -2000", o::EXPN, 2, -2000, false, 0, 0},
      {"2 ** -2", o::EXPN, 2, -2, false, 0.25, 0},
      {"1e7 ** 2 (large base, integer power)", o::EXPN, 1e7, 2, false, 1e14, 0},
      {"4 ** 0.5", o::EXPN, 4, 0.5, false, 2, 0},
      {"(-1) ** 1e12 (whole power beyond int32)", o::EXPN, -1, 1e12, false, 1, 0},
      {"SYSMIS ** 0", o::EXPN, kSysmis, 0, false, kSysmis, 0},
      {"2 + SYSMIS", o::ADD, 2, kSysmis, false, kSysmis, 0},
      {"2 + 3", o::ADD, 2, 3, false, 5, 0},
      {"7 - 2", o::SUB, 7, 2, false, 5, 0},
      {"SYSMIS - 1", o::SUB, kSysmis, 1, false, kSysmis, 0},
      {"SYSMIS EQ SYSMIS", o::EQ, kSysmis, kSysmis, false, kSysmis, 0},
      {"1 LT 2", o::LT, 1, 2, false, 1, 0},
      {"2 LT 1", o::LT, 2, 1, false, 0, 0},
      {"2 GT 1", o::GT, 2, 1, false, 1, 0},
      {"2 EQ 2", o::EQ, 2, 2, false, 1, 0},
      {"2 LE 2", o::LE, 2, 2, false, 1, 0},
      {"1 GE 2", o::GE, 1, 2, false, 0, 0},
      {"1 NE 2", o::NE, 1, 2, false, 1, 0},
      {"1 LT SYSMIS", o::LT, 1, kSysmis, false, kSysmis, 0},
      {"1 AND SYSMIS", o::AND, 1, kSysmis, false, kSysmis, 0},
      {"0 AND SYSMIS", o::AND, 0, kSysmis, false, 0, 0},
      {"SYSMIS AND 0", o::AND, kSysmis, 0, false, 0, 0},
      {"1 AND 1", o::AND, 1, 1, false, 1, 0},
      {"1 OR SYSMIS", o::OR, 1, kSysmis, false, 1, 0},
      {"0 OR 0", o::OR, 0, 0, false, 0, 0},
      {"SYSMIS OR 0", o::OR, kSysmis, 0, false, kSysmis, 0},
      {"2 AND 0", o::AND, 2, 0, false, 0, 532},
      {"2 OR 0", o::OR, 2, 0, false, kSysmis, 532},
      {"0 OR 2", o::OR, 0, 2, false, kSysmis, 532},
      {"1 OR 2", o::OR, 1, 2, false, 1, 532},
      {"opcode 30 runs as AND: 1 and 0", 30, 1, 0, false, 0, 0},
      {"opcode 30 runs as AND: 1 and 1", 30, 1, 1, false, 1, 0},
      {"NOT 0", o::NOT, 0, 0, true, 1, 0},
      {"NOT 1", o::NOT, 1, 0, true, 0, 0},
      {"NOT SYSMIS", o::NOT, kSysmis, 0, true, kSysmis, 0},
      {"NOT 2", o::NOT, 2, 0, true, kSysmis, 533},
      {"- 3", o::UNMI, 3, 0, true, -3, 0},
      {"- SYSMIS", o::UNMI, kSysmis, 0, true, kSysmis, 0},
  };
  for (const OperatorCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    compile_binary(c.code, c.a, c.b, c.unary);
    ASSERT_EQ(load(), 0);
    // Cleared after loading, so that the list holds only what the run reports. The target then
    // starts at 99, a value that no row expects, so a store that did not happen shows as a
    // failure.
    reported().clear();
    set_slot(1, 1, 99.0);
    run(kEndCase);
    EXPECT_EQ(slot(1, 1), c.expected);
    EXPECT_EQ(numbers(), c.warning == 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{c.warning});
    for (const auto& e : reported()) {
      EXPECT_EQ(e.kind, 1);
      EXPECT_EQ(e.level, 2);
    }
  }
}

// Operations in a chain hand the top of the stack on whether each runs in
// the instruction cycle or by its handler (a missing value, a zero, a
// warning): X1 := the chain over A = X2.
TEST_F(Executor, ChainsMixingEveryPathKeepTheStack) {
  // One link of a chain: an operation and the right operand pushed just before it. The left
  // operand is whatever the previous link left on top of the stack.
  struct Step {
    std::int32_t code;
    double constant;  // pushed before CODE (none for UNMI)
  };
  struct Case {
    const char* what;
    double a;
    std::vector<Step> steps;
    double expected;
    std::int32_t warning;
  };
  // In the first row A = 5 gives 6, 12, 3 and then -3. In the third, 5 / 0 is system-missing with
  // warning 511, the product with 0 turns it back into 0, and adding 1 gives 1. A stale copy of
  // the stack top between two links would change such a result.
  const Case cases[] = {
      {"-(((A + 1) * 2) / 4)", 5, {{o::ADD, 1}, {o::MULT, 2}, {o::DIV, 4}, {o::UNMI, 0}}, -3, 0},
      {"(A / 0) + 1", 5, {{o::DIV, 0}, {o::ADD, 1}}, kSysmis, 511},
      {"((A / 0) * 0) + 1", 5, {{o::DIV, 0}, {o::MULT, 0}, {o::ADD, 1}}, 1, 511},
      {"((A ** 2) + 1) LT 30", 5, {{o::EXPN, 2}, {o::ADD, 1}, {o::LT, 30}}, 1, 0},
      {"((A + 1) ** 2) - 6", 5, {{o::ADD, 1}, {o::EXPN, 2}, {o::SUB, 6}}, 30, 0},
      {"(A AND 1) + 2", 1, {{o::AND, 1}, {o::ADD, 2}}, 3, 0},
      {"-(A * 0) - 1 with A missing", kSysmis, {{o::MULT, 0}, {o::UNMI, 0}, {o::SUB, 1}}, -1, 0},
      {"(A - 1) * 3 with A missing", kSysmis, {{o::SUB, 1}, {o::MULT, 3}}, kSysmis, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    emit(kEndCase, o::LDDA, {1, 1});
    emit(kEndCase, o::LDDV, {1, 2});
    for (const Step& step : c.steps) {
      // UNMI takes a single operand. A constant pushed for it would be negated in place of the
      // running result and leave one cell too many for ASGN.
      if (step.code != o::UNMI) emit(kEndCase, o::LDCN, {constant(step.constant)});
      emit(kEndCase, step.code);
    }
    emit(kEndCase, o::ASGN);
    ASSERT_EQ(load(), 0);
    reported().clear();
    set_slot(1, 1, 99.0);
    set_slot(1, 2, c.a);
    run(kEndCase);
    EXPECT_EQ(slot(1, 1), c.expected);
    EXPECT_EQ(numbers(), c.warning == 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{c.warning});
  }
}

// One opcode that the executor refuses, with the error it ends on: 528 for numbers and list items
// that are no operation of their own, 530 for the three named operations at the end of the table.
struct RefusedCase {
  const char* what;
  std::int32_t code;
  std::int32_t error;
};

// Each refused opcode is followed by an assignment of 5 to X1. X1 keeps its 1 and exactly one
// error of level 5 is reported, which shows that nothing behind the refused opcode ran. Ordinary
// warnings in these tests carry level 2 instead.
TEST_F(Executor, RefusedOperationsEndTheSession) {
  const RefusedCase cases[] = {
      {"22", 22, 528}, {"44", 44, 528}, {"150", 150, 528}, {"13", 13, 528},
      {"list item SNGV", o::SNGV, 528}, {"format item 175", 175, 528}, {"opcode 0", 0, 528},
      {"opcode 211", 211, 528}, {"RDKY", o::RDKY, 530}, {"POIN", o::POIN, 530},
      {"LGVL", o::LGVL, 530},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    emit(kEndCase, c.code, {0, 0, 0});
    // Never reached: the session has ended.
    emit(kEndCase, o::LDDA, {1, 1});
    emit(kEndCase, o::LDCN, {constant(5)});
    emit(kEndCase, o::ASGN);
    ASSERT_EQ(load(), 0);
    reported().clear();
    set_slot(1, 1, 1.0);
    run(kEndCase);
    EXPECT_EQ(reported(), (std::vector<kernel::ReportedError>{{c.error, 1, 5}}));
    EXPECT_EQ(slot(1, 1), 1.0);
  }
}

// The bounds are tried just outside on both sides, 0 and 13, and with a negative number. The check
// has to come before the section number is used as an index into the section arrays.
TEST_F(Executor, SectionOutsideOneToTwelveIsError526) {
  ASSERT_EQ(load(), 0);
  for (std::int32_t section : {0, 13, -1}) {
    reported().clear();
    run(section);
    EXPECT_EQ(reported(), (std::vector<kernel::ReportedError>{{526, 1, 5}})) << section;
  }
}

// Stops a run between the computation of a value and its store, then resumes it. The address of X1
// and the value 5 must survive on the stack, while the logical register must not: it was 1 at the
// stop and is 0 again on resumption.
TEST_F(Executor, EndCaseResumesAfterItselfWithTheStackKept) {
  // LDDA X1; LDCN 5; LDCN 1; LGCL; ENDC; CNGO 1 -> skip; ASGN; skip: END
  emit(kMain, o::LDDA, {1, 1});
  emit(kMain, o::LDCN, {constant(5)});
  emit(kMain, o::LDCN, {constant(1)});
  emit(kMain, o::LGCL);
  emit(kMain, o::ENDC);
  // Branches past the assignment when the register equals 1. Had the register kept its 1 over END
  // CASE, the resumed run would skip ASGN and X1 would stay 0 instead of becoming 5.
  const std::int32_t branch = emit(kMain, o::CNGO, {1, 0});
  emit(kMain, o::ASGN);
  // The branch target is known only once the operation it points to has been emitted, so the label
  // is filled in afterwards; 2 is the operand's number, counted from 1.
  patch(kMain, branch, 2, emit(kMain, o::END));
  CMNOBV.ENDCAS.set(true);
  ASSERT_EQ(load(), 0);
  set_slot(1, 1, 0.0);
  run(kMain);
  EXPECT_EQ(slot(1, 1), 0.0) << "the first run stops at the END CASE";
  EXPECT_NE(CMNOBV.RESUME[kMain - 1], 0);
  // LGCL has already taken the condition off, so two cells remain above the stack's base when END
  // CASE saves the pointer.
  EXPECT_EQ(CMNOBV.SAVSTK[kMain - 1], CMNOBV.CURBLK[kMain - 1] + 2) << "target and value saved";
  run(kMain);
  EXPECT_EQ(slot(1, 1), 5.0) << "resumed with the stack kept and a register of 0 again";
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
}

TEST_F(Executor, InputProgramRunningOffItsEndStartsOver) {
  // X2 := X2 + 1; END CASE. Each call counts once: the second call resumes
  // at the end, starts over within the call and stops at END CASE again.
  emit(kMain, o::LDDA, {1, 2});
  emit(kMain, o::LDDV, {1, 2});
  emit(kMain, o::LDCN, {constant(1)});
  emit(kMain, o::ADD);
  emit(kMain, o::ASGN);
  emit(kMain, o::ENDC);
  CMNOBV.ENDCAS.set(true);
  ASSERT_EQ(load(), 0);
  set_slot(1, 2, 0.0);
  // X2 equals the number of calls made so far: 1, 2, 3. If the second call only ran off the end
  // without starting over, X2 would still be 1 after it; if it started over more than once, X2
  // would be past 2.
  for (int call = 1; call <= 3; ++call) {
    run(kMain);
    EXPECT_EQ(slot(1, 2), call);
    EXPECT_EQ(CMNOLC.ISP, CMNOBV.CURBLK[kMain - 1]) << "the restart empties the stack";
  }
}

// The check is mainly that run returns at all, since the restart rule for input programs must not
// apply to a section without operations.
TEST_F(Executor, AnEmptyInputProgramWithTheEndCaseFlagReturns) {
  // Starting an empty section over would never end.
  CMNOBV.ENDCAS.set(true);
  ASSERT_EQ(load(), 0);
  run(kMain);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
}

// With no END CASE in the section no resume point is left, so RESUME stays 0 and the second run
// counts again from the first operation: 0, 1, 2.
TEST_F(Executor, WithoutEndCaseEveryRunStartsAtTheStart) {
  emit(kMain, o::LDDA, {1, 2});
  emit(kMain, o::LDDV, {1, 2});
  emit(kMain, o::LDCN, {constant(1)});
  emit(kMain, o::ADD);
  emit(kMain, o::ASGN);
  ASSERT_EQ(load(), 0);
  set_slot(1, 2, 0.0);
  run(kMain);
  run(kMain);
  EXPECT_EQ(slot(1, 2), 2.0);
  EXPECT_EQ(CMNOBV.RESUME[kMain - 1], 0);
}

// One shape of the end-of-file section. Without END_FIRST and EMPTY the section is a single NOOP;
// MARKS_END_OF_DATA says whether the run must set ENDDAT and bring ENDSLT back to 0.
struct EndFileCase {
  const char* what;
  bool end_first;  // END before the section's last operation
  bool empty;
  bool marks_end_of_data;
};

// Reaching the end of the section is what marks the end of the data, not the run as such. An END
// ahead of the NOOP leaves ENDDAT off and ENDSLT at its 3, while an empty section counts as run to
// its end.
TEST_F(Executor, EndFileSectionMarksEndOfDataAtItsEndOnly) {
  const EndFileCase cases[] = {
      {"ran to its end", false, false, true},
      {"END before the end", true, false, false},
      {"empty section", false, true, true},
  };
  for (const EndFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    if (c.end_first) emit(kEndFile, o::END);
    if (!c.empty) emit(kEndFile, o::NOOP);
    ASSERT_EQ(load(), 0);
    CMNGLB.ENDDAT.set(false);
    CMNOBV.ENDSLT = 3;
    run(kEndFile);
    EXPECT_EQ(static_cast<bool>(CMNGLB.ENDDAT), c.marks_end_of_data);
    EXPECT_EQ(CMNOBV.ENDSLT, c.marks_end_of_data ? 0 : 3);
  }
}

// The SETZ behind the tested operation serves as a probe: X3 goes from 9 to 0 only if the run
// continues. A missing condition rejects the case just as a false one does.
TEST_F(Executor, SelectIfAndEndFileEndTheRun) {
  struct Case {
    const char* what;
    double condition;
    bool rejected;
  };
  const Case cases[] = {{"true", 1, false}, {"false", 0, true}, {"missing", kSysmis, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    emit(kEndCase, o::LDCN, {constant(c.condition)});
    emit(kEndCase, o::LGCL);
    emit(kEndCase, o::SELC);
    emit(kEndCase, o::SETZ, {1, 3});
    ASSERT_EQ(load(), 0);
    set_slot(1, 3, 9.0);
    CMNOBV.REJECT.set(false);
    run(kEndCase);
    EXPECT_EQ(static_cast<bool>(CMNOBV.REJECT), c.rejected);
    EXPECT_EQ(slot(1, 3), c.rejected ? 9.0 : 0.0) << "no later operation runs for a rejected case";
  }
  // ENDF needs no condition. It sets ENDDAT and ends the run at once, so the SETZ behind it leaves
  // X3 at 9.
  fresh_program();
  emit(kMain, o::ENDF);
  emit(kMain, o::SETZ, {1, 3});
  ASSERT_EQ(load(), 0);
  set_slot(1, 3, 9.0);
  run(kMain);
  EXPECT_TRUE(CMNGLB.ENDDAT);
  EXPECT_EQ(slot(1, 3), 9.0);
}

// Four warnings meet a limit of 2. The first two are shown with their context lines, the third
// gives message 92 in its place and the fourth gives nothing. Only the messages are limited:
// system-missing is still stored in all four targets.
TEST_F(Executor, WarningLimitInTheInteractiveErrorMode) {
  // Four divisions by zero on command line 9 of case 2.
  emit(kEndCase, o::CARD, {9, 1});
  for (std::int32_t k = 1; k <= 4; ++k) {
    emit(kEndCase, o::LDDA, {1, k});
    emit(kEndCase, o::LDCN, {constant(1)});
    emit(kEndCase, o::LDCN, {constant(0)});
    emit(kEndCase, o::DIV);
    emit(kEndCase, o::ASGN);
  }
  ASSERT_EQ(load(), 0);
  CMNGLB.EDMODE.set(true);
  CMNSYS.WRNLIM = 2;
  CMNOBV.NCREAD = 2;
  CMNOBV.SPLGRP = 1;
  for (std::int32_t k = 1; k <= 4; ++k) set_slot(1, k, 7.0);
  reported().clear();
  const std::size_t from = mark();
  run(kEndCase);
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{511, 511, 92})) << "two shown, then 92 once, then silence";
  for (std::int32_t k = 1; k <= 4; ++k) EXPECT_EQ(slot(1, k), kSysmis) << "fallback stored for " << k;
  std::vector<std::string> context;
  // Context lines are picked out of the listing by their text, and the first character of each
  // record is dropped before the comparison. Two lines are expected, one for each warning shown;
  // message 92 adds none.
  for (const std::string& r : records_since(from)) {
    if (r.find(">Command line:") != std::string::npos) context.push_back(r.substr(1));
  }
  EXPECT_EQ(context, (std::vector<std::string>{
                         ">Command line: 9  Current case: 2  Current splitfile group: 1",
                         ">Command line: 9  Current case: 2  Current splitfile group: 1"}));

  // Outside the interactive error mode every warning is shown.
  CMNGLB.EDMODE.set(false);
  // The counter is already past the limit from the first run, yet all four warnings appear, so the
  // limit has no effect while EDMODE is off.
  reported().clear();
  run(kEndCase);
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{511, 511, 511, 511}));
}

// The counter lives in CMNOLC and is advanced by each call, not by each run. With a limit of 2 the
// first two calls allow a warning, the third refuses and gives message 92, and later calls refuse
// silently.
TEST_F(Executor, TheLimiterCountsAcrossRunsOfThePass) {
  CMNGLB.EDMODE.set(true);
  CMNSYS.WRNLIM = 2;
  CMNOLC.WRNCNT = 0;
  std::vector<std::uint8_t> allowed;
  for (int i = 0; i < 5; ++i) allowed.push_back(QOBWRN());
  EXPECT_EQ(allowed, (std::vector<std::uint8_t>{1, 1, 0, 0, 0}));
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{92});
}

struct SubscriptCase {
  const char* what;
  double index;
  double expected;
  std::int32_t warning;
};

// Reads V(index) for a vector of three scratch cells that starts at cell 4. Index 2 therefore
// reads cell 4 + 2 - 1 = 5, which holds 20. An index that is missing, not whole or outside 1 to 3
// gives system-missing and warning 513; 2.5 is not rounded to an element.
TEST_F(Executor, VectorElementsByIndex) {
  const SubscriptCase cases[] = {
      {"element 2", 2, 20, 0},     {"element 3", 3, 30, 0},     {"index 0", 0, kSysmis, 513},
      {"index 2.5", 2.5, kSysmis, 513}, {"index missing", kSysmis, kSysmis, 513},
      {"index 4 of 3", 4, kSysmis, 513},
  };
  for (const SubscriptCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    // X1 := V(index), V the scratch cells 4 to 6.
    emit(kEndCase, o::LDDA, {1, 1});
    emit(kEndCase, o::LDCN, {constant(c.index)});
    // The operands give the first cell 4, the number of elements 3 and the area 2, the scratch
    // cells. The index is taken from the stack and replaced by the element's value.
    emit(kEndCase, o::SUBS, {4, 0, 3, 2});
    emit(kEndCase, o::ASGN);
    ASSERT_EQ(load(), 0);
    for (int k = 0; k < 3; ++k) set_slot(2, 4 + k, 10.0 * (k + 1));
    reported().clear();
    run(kEndCase);
    EXPECT_EQ(slot(1, 1), c.expected);
    EXPECT_EQ(numbers(), c.warning == 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{c.warning});
  }
}

// The same subscript rules on the left side of an assignment. LDAA turns the index into an
// address, and a bad one must make ASGN drop the value rather than write somewhere. The warning is
// 525 here, against 513 for reading an element.
TEST_F(Executor, VectorTargetWithABadIndexStoresNothing) {
  for (double index : {2.0, 0.0, 7.0}) {
    SCOPED_TRACE(index);
    fresh_program();
    emit(kEndCase, o::LDCN, {constant(index)});
    emit(kEndCase, o::LDAA, {4, 0, 3, 2});
    emit(kEndCase, o::LDCN, {constant(42)});
    emit(kEndCase, o::ASGN);
    ASSERT_EQ(load(), 0);
    for (int k = 0; k < 3; ++k) set_slot(2, 4 + k, 1.0);
    reported().clear();
    run(kEndCase);
    const bool valid = index == 2.0;
    EXPECT_EQ(slot(2, 5), valid ? 42.0 : 1.0);
    EXPECT_EQ(numbers(), valid ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{525});
  }
}

// A value that cannot be stored becomes system-missing and raises the OUTRNG flag without any
// message during the run. Assigning system-missing itself is ordinary and leaves the flag off, as
// does the largest finite double.
TEST_F(Executor, AssignmentOfValuesOutsideTheStorableRange) {
  struct Case {
    const char* what;
    double value;
    double stored;
    bool out_of_range;
  };
  const Case cases[] = {
      {"ordinary", 3.5, 3.5, false},
      {"system-missing itself", kSysmis, kSysmis, false},
      {"not a number", std::nan(""), kSysmis, true},
      {"plus infinity", HUGE_VAL, kSysmis, true},
      {"minus infinity", -HUGE_VAL, kSysmis, true},
      {"highest storable", DBL_MAX, DBL_MAX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    emit(kEndCase, o::LDDA, {1, 1});
    emit(kEndCase, o::LDCN, {constant(c.value)});
    emit(kEndCase, o::ASGN);
    ASSERT_EQ(load(), 0);
    // The flag has to be off before the run, so that a true value afterwards comes from this
    // assignment alone and not from the previous row.
    CMNOBV.OUTRNG.set(false);
    run(kEndCase);
    EXPECT_EQ(slot(1, 1), c.stored);
    EXPECT_EQ(static_cast<bool>(CMNOBV.OUTRNG), c.out_of_range);
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{}) << "the flag gives its warning after the procedure";
  }
}

TEST_F(Executor, LagSlotsFollowTheCaseNumber) {
  // LAGV of depth 3 into scratch cells 1 to 3; the variable is X1.
  emit(kEndCase, o::LDDV, {1, 1});
  emit(kEndCase, o::LAGV, {2, 1, 3});
  ASSERT_EQ(load(), 0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(slot(2, k), kSysmis) << "lag slot " << k << " starts missing";
  // Case n goes to slot n mod 3 + 1: case 1 to slot 2, case 2 to slot 3, case 3 to slot 1 and case
  // 4 to slot 2 again. After four cases the slots hold 103, 104 and 102, so the value of case 1
  // has been overwritten.
  const std::int32_t expected_slot[] = {2, 3, 1, 2};
  for (std::int32_t n = 1; n <= 4; ++n) {
    CMNOBV.NCREAD = n;
    set_slot(1, 1, 100.0 + n);
    run(kEndCase);
    EXPECT_EQ(slot(2, expected_slot[n - 1]), 100.0 + n) << "case " << n;
  }
  EXPECT_EQ(slot(2, 1), 103.0);
  EXPECT_EQ(slot(2, 2), 104.0);
  EXPECT_EQ(slot(2, 3), 102.0);
}

// Ten characters need two cells of 8 bytes, so depth 2 takes four cells, or 32 bytes, and loading
// must blank all of them. Case 1 uses slot 1 mod 2 + 1 = 2, which starts at cell 3; slot 1 in
// cells 1 and 2 stays blank.
TEST_F(Executor, StringLagSlotsStartBlank) {
  // A 10-character string in case cells 2-3, lagged with depth 2 into
  // scratch cells 1 to 4 (two cells per slot).
  emit(kEndCase, o::LDDS, {1, 2, 10});
  emit(kEndCase, o::LAGS, {2, 1, 2});
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(text(2, 1, 32), std::string(32, ' '));
  set_text(1, 2, "ABCDEFGHIJ");
  CMNOBV.NCREAD = 1;
  run(kEndCase);
  EXPECT_EQ(text(2, 3, 10), "ABCDEFGHIJ") << "case 1 writes slot 2";
  EXPECT_EQ(text(2, 1, 16), std::string(16, ' '));
}

struct StringCase {
  const char* what;
  std::string a;
  std::string b;
  std::int32_t code;
  double expected;
};

// The relations compare as if the shorter text were filled up with blanks, so an empty literal
// equals three blanks and ABC sorts before ABCDE. The literals are passed with their exact
// lengths, trailing blanks included, since the padding rule is what is under test.
TEST_F(Executor, StringRelationsPadTheShorterTextWithBlanks) {
  const StringCase cases[] = {
      {"AB = AB and two blanks", "AB", "AB  ", o::SEQ, 1},
      {"A < B", "A", "B", o::SLT, 1},
      {"B > A", "B", "A", o::SGT, 1},
      {"empty = blanks", "", "   ", o::SEQ, 1},
      {"ABC < ABCDE", "ABC", "ABCDE", o::SLT, 1},
      {"ABCDE > ABC", "ABCDE", "ABC", o::SGT, 1},
      {"ABC ne ABC", "ABC", "ABC", o::SNE, 0},
      {"ABC le ABD", "ABC", "ABD", o::SLE, 1},
      {"ABD ge ABC", "ABD", "ABC", o::SGE, 1},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    const std::int32_t la = literal(c.a), lb = literal(c.b);
    emit(kEndCase, o::LDDA, {1, 1});
    emit(kEndCase, o::LDLA, {la, static_cast<std::int32_t>(c.a.size())});
    emit(kEndCase, o::LDLA, {lb, static_cast<std::int32_t>(c.b.size())});
    emit(kEndCase, c.code);
    emit(kEndCase, o::ASGN);
    ASSERT_EQ(load(), 0);
    run(kEndCase);
    EXPECT_EQ(slot(1, 1), c.expected);
  }
}

// The cell is filled with eight number signs before the run, so a target byte that was neither
// copied nor padded would show up in the comparison.
TEST_F(Executor, StringAssignment) {
  struct Case {
    const char* what;
    std::int32_t target_cell;
    std::int32_t target_length;
    std::string source;
    std::string expected;  // the target's bytes afterwards
  };
  const Case cases[] = {
      {"cut to the target", 2, 4, "ABCDEFGH", "ABCD"},
      {"padded with blanks", 2, 6, "XY", "XY    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    const std::int32_t l = literal(c.source);
    emit(kEndCase, o::LDDS, {1, c.target_cell, c.target_length});
    emit(kEndCase, o::LDLA, {l, static_cast<std::int32_t>(c.source.size())});
    emit(kEndCase, o::ASGS);
    ASSERT_EQ(load(), 0);
    set_text(1, 2, "########");
    run(kEndCase);
    EXPECT_EQ(text(1, 2, static_cast<std::size_t>(c.target_length)), c.expected);
  }
}

// Target and source share a cell, the target two bytes further on. The result ABABCDEF needs the
// source as it was before the copy; a plain copy from left to right, byte by byte, would read its
// own output and give ABABABAB.
TEST_F(Executor, OverlappingStringAssignmentCopiesTheSourcesFormerBytes) {
  // The 8 characters of case cell 2 shifted by two: target at byte 3 of the
  // cell, length 6; source at byte 1, length 6.
  emit(kEndCase, o::LDDS, {1, 2, 6});
  emit(kEndCase, o::LDDS, {1, 2, 6});
  emit(kEndCase, o::ASGS);
  ASSERT_EQ(load(), 0);
  set_text(1, 2, "ABCDEFGH");
  // Make the target start two bytes further in: adjust the loaded LDDS.
  const std::int32_t first = CMNOBV.FSTBLK[kEndCase - 1];
  // FSTBLK counts cells from 1 while w() is indexed from 0, so index FIRST is the cell just behind
  // the opcode: the loaded byte position of the target.
  w()[first] += 2;
  run(kEndCase);
  EXPECT_EQ(text(1, 2, 8), "ABABCDEF");
}

// Builds a counted loop and records which index values the body sees. The start value is stored
// before LPCK tests the loop, so a skipped loop leaves the index at its start. After a full loop
// the index is one step past the end: 4 for 1 to 3, and 0 for 3 to 1 by -1.
TEST_F(Executor, LoopMachinery) {
  struct Case {
    const char* what;
    double start, end, step;
    std::vector<double> visited;  // index values the body sees
    double index_after;
    std::int32_t warning;
  };
  const Case cases[] = {
      {"1 to 3", 1, 3, 1, {1, 2, 3}, 4, 0},
      {"3 to 1 by -1", 3, 1, -1, {3, 2, 1}, 0, 0},
      {"1 to 0: skipped silently", 1, 0, 1, {}, 1, 0},
      {"step 0: skipped with 521", 1, 3, 0, {}, 1, 521},
      {"missing end: skipped with 521", 1, kSysmis, 1, {}, 1, 521},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    // LOOP #I = start TO end BY step: X(#I) in case cells 1.. := 1;
    // frame: target, value, end, step. The body adds the index to X10.
    emit(kEndCase, o::LDDA, {2, 1});
    emit(kEndCase, o::LDCN, {constant(c.start)});
    emit(kEndCase, o::LOPA);
    emit(kEndCase, o::LDCN, {constant(c.end)});
    emit(kEndCase, o::LDCN, {constant(c.step)});
    // The check runs once, ahead of the first pass, with the end and the step on the stack. A
    // skipped loop and a finished one both leave through ENDL, because either way the loop frame
    // has to come off the stack.
    const std::int32_t check = emit(kEndCase, o::LPCK, {0});
    const std::int32_t body = emit(kEndCase, o::LDDA, {1, 10});
    emit(kEndCase, o::LDDV, {1, 10});
    emit(kEndCase, o::LDCN, {constant(10)});
    emit(kEndCase, o::MULT);
    emit(kEndCase, o::LDDV, {2, 1});
    emit(kEndCase, o::ADD);
    emit(kEndCase, o::ASGN);
    const std::int32_t step = emit(kEndCase, o::LOPI, {0});
    emit(kEndCase, o::GOTO, {body});
    const std::int32_t exit = emit(kEndCase, o::ENDL);
    patch(kEndCase, check, 1, exit);
    patch(kEndCase, step, 1, exit);
    ASSERT_EQ(load(), 0);
    set_slot(1, 10, 0.0);
    reported().clear();
    run(kEndCase);
    // The body sets X10 to X10 * 10 + index, so the visited values read as the digits of one
    // number in their order: 1, 2, 3 gives 123 and the downward loop 321. A loop whose body never
    // ran leaves 0.
    double digits = 0;
    for (double v : c.visited) digits = digits * 10 + v;
    EXPECT_EQ(slot(1, 10), digits);
    EXPECT_EQ(slot(2, 1), c.index_after);
    EXPECT_EQ(numbers(), c.warning == 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{c.warning});
    EXPECT_EQ(CMNOLC.ISP, CMNOBV.CURBLK[kEndCase - 1]) << "ENDL dropped the frame";
  }
}

// The check jumps over the SETZ when the count is not usable, so X1 keeps its 5. A zero count is
// skipped silently with kind 2 but warns with 521 with kind 1; negative and missing counts warn in
// either row shown.
TEST_F(Executor, RepeatCountCheck) {
  struct Case {
    const char* what;
    double count;
    std::int32_t kind;
    bool skipped;
    std::int32_t warning;
  };
  const Case cases[] = {
      {"positive", 2, 1, false, 0},
      {"zero, kind 2", 0, 2, true, 0},
      {"zero, kind 1", 0, 1, true, 521},
      {"negative", -1, 2, true, 521},
      {"missing", kSysmis, 2, true, 521},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    emit(kEndCase, o::LDCN, {constant(c.count)});
    const std::int32_t check = emit(kEndCase, o::CKMV, {0, 1, c.kind});
    emit(kEndCase, o::SETZ, {1, 1});
    patch(kEndCase, check, 1, emit(kEndCase, o::NOOP));
    ASSERT_EQ(load(), 0);
    set_slot(1, 1, 5.0);
    reported().clear();
    run(kEndCase);
    EXPECT_EQ(slot(1, 1), c.skipped ? 5.0 : 0.0);
    EXPECT_EQ(numbers(), c.warning == 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{c.warning});
  }
}

// Follows the register into a three-way branch. LGCL accepts 0, 1 and missing; 0.5 gives warning
// 510 and counts as missing, so it takes the same way as system-missing.
TEST_F(Executor, LogicalRegisterAndBranches) {
  struct Case {
    const char* what;
    double condition;
    double expected;  // 1 took the equal branch, 2 the missing branch, 3 neither
    std::int32_t warning;
  };
  const Case cases[] = {
      {"true", 1, 1, 0}, {"false", 0, 3, 0}, {"missing", kSysmis, 2, 0}, {"0.5", 0.5, 2, 510},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    emit(kEndCase, o::LDCN, {constant(c.condition)});
    emit(kEndCase, o::LGCL);
    // The first operand is the value that the register is compared with, the third the label taken
    // when they are equal and the fourth the label for a missing register. A false condition
    // matches neither and falls through to the assignment of 3.
    const std::int32_t branch = emit(kEndCase, o::BCSM, {1, 0, 0, 0});
    emit(kEndCase, o::LDDA, {1, 1});
    emit(kEndCase, o::LDCN, {constant(3)});
    emit(kEndCase, o::ASGN);
    // Each path has to jump over the ones behind it. Without this GOTO the fall-through path would
    // run on and overwrite its 3 with a 1.
    const std::int32_t out = emit(kEndCase, o::GOTO, {0});
    const std::int32_t equal = emit(kEndCase, o::LDDA, {1, 1});
    emit(kEndCase, o::LDCN, {constant(1)});
    emit(kEndCase, o::ASGN);
    const std::int32_t out2 = emit(kEndCase, o::GOTO, {0});
    const std::int32_t missing = emit(kEndCase, o::LDDA, {1, 1});
    emit(kEndCase, o::LDCN, {constant(2)});
    emit(kEndCase, o::ASGN);
    const std::int32_t end = emit(kEndCase, o::NOOP);
    patch(kEndCase, branch, 3, equal);
    patch(kEndCase, branch, 4, missing);
    patch(kEndCase, out, 1, end);
    patch(kEndCase, out2, 1, end);
    ASSERT_EQ(load(), 0);
    reported().clear();
    run(kEndCase);
    EXPECT_EQ(slot(1, 1), c.expected);
    EXPECT_EQ(numbers(), c.warning == 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{c.warning});
  }
}

// A LEAV list names the variables that become missing for each new case. The operation behind the
// list still runs, which SETZ on X6 shows, and the cells that are not named, X2 and X5, keep their
// 8.
TEST_F(Executor, CaseInitialisationListSetsMissingValues) {
  const std::int32_t list = emit(5, o::LEAV, {0});
  emit(5, o::SNGV, {1});
  emit(5, o::RNGV, {3, 4});
  // The operand of LEAV is the distance from the LEAV to the first operation after its items, not
  // a label. The items are data; a wrong distance would make the run take an item for an
  // operation.
  patch(5, list, 1, next_label(5) - list);
  emit(5, o::SETZ, {1, 6});
  ASSERT_EQ(load(), 0);
  for (std::int32_t k = 1; k <= 6; ++k) set_slot(1, k, 8.0);
  run(5);
  const std::vector<double> expected = {kSysmis, 8, kSysmis, kSysmis, 8, 0};
  for (std::int32_t k = 1; k <= 6; ++k) EXPECT_EQ(slot(1, k), expected[static_cast<std::size_t>(k - 1)]) << k;

  fresh_program();
  const std::int32_t bad = emit(5, o::LEAV, {0});
  emit(5, o::SNGV, {1});
  emit(5, o::SNGC, {constant(1)});
  patch(5, bad, 1, next_label(5) - bad);
  ASSERT_EQ(load(), 0);
  set_slot(1, 1, 8.0);
  reported().clear();
  run(5);
  // The foreign item ends the run with error 531, but there is no roll-back: X1, named by the item
  // before it, is already system-missing.
  EXPECT_EQ(reported(), (std::vector<kernel::ReportedError>{{531, 1, 5}}));
  EXPECT_EQ(slot(1, 1), kSysmis) << "earlier items are already set";
}

// Case Init's list is set for every case without a section run when it is
// the section's whole code; the cells, the published counter and stack
// pointer and the messages are those of the run, and any other Case Init
// is left to the run.
TEST_F(Executor, CaseInitialisationListWithoutARunMatchesTheRun) {
  enum Tail { kNothing, kSetZero, kBadItem };
  struct ListCase {
    const char* what;
    Tail tail;
    bool resumed;  // the run goes on from the section's end
    bool shortcut;
  };
  const ListCase cases[] = {
      {"the list alone", kNothing, false, true},
      {"the list and an operation after it", kSetZero, false, false},
      {"the list with an item of another kind", kBadItem, false, false},
      {"the section resumed at its end", kNothing, true, false},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    struct Outcome {
      std::vector<double> slots;
      std::int32_t ipc, isp;
      std::vector<kernel::ReportedError> errors;
      bool operator==(const Outcome&) const = default;
    };
    // Builds the same program from scratch for either way, so neither outcome can depend on the
    // other. When the shortcut declines, the ordinary run follows, and the comparison then checks
    // that the declined attempt left nothing behind.
    auto outcome = [&](bool through_shortcut, bool& took) {
      fresh_program();
      const std::int32_t list = emit(5, o::LEAV, {0});
      emit(5, o::SNGV, {1});
      emit(5, o::RNGV, {3, 5});
      if (c.tail == kBadItem) emit(5, o::SNGC, {constant(1)});
      emit(5, o::SNGV, {7});
      patch(5, list, 1, next_label(5) - list);
      if (c.tail == kSetZero) emit(5, o::SETZ, {1, 2});
      EXPECT_EQ(load(), 0);
      // Puts the resume point of section 5 on the last cell of its code. The run then has nothing
      // left to do, so the shortcut must decline instead of setting the list's variables.
      if (c.resumed) CMNOBV.RESUME[4] = CMNOBV.FSTBLK[4] + CMNOBV.LABCNT[4] - 1;
      for (std::int32_t k = 1; k <= 8; ++k) set_slot(1, k, 8.0);
      reported().clear();
      took = through_shortcut && reset_plain_section(reinterpret_cast<std::byte*>(w()), 5);
      if (!took) run(5);
      Outcome out{{}, CMNOLC.IPC, CMNOLC.ISP, reported()};
      for (std::int32_t k = 1; k <= 8; ++k) out.slots.push_back(slot(1, k));
      return out;
    };
    bool took = false, ran = false;
    const Outcome by_run = outcome(false, ran);
    const Outcome by_shortcut = outcome(true, took);
    EXPECT_EQ(took, c.shortcut);
    EXPECT_TRUE(by_shortcut == by_run);
    const double second = c.tail == kSetZero ? 0.0 : 8.0;
    if (c.resumed) {
      EXPECT_EQ(by_run.slots, std::vector<double>(8, 8.0));
    } else if (c.tail != kBadItem) {
      // The list names X1, X3 to X5 and X7. X6 and X8 keep their 8, and X2 is 8 or, where SETZ
      // follows the list, 0.
      EXPECT_EQ(by_run.slots, (std::vector<double>{kSysmis, second, kSysmis, kSysmis, kSysmis, 8, kSysmis, 8}));
    }
  }
}

// The three operands of FUNC must reach CMNOLC before the evaluator runs: the function number 34,
// the argument count 2 and the third operand 1. Both arguments come off, one result goes on, and
// ASGN then empties the stack.
TEST_F(Executor, FunctionsGoThroughTheEvaluator) {
  // The stand-in evaluator gives system-missing and pops its arguments.
  emit(kEndCase, o::LDDA, {1, 1});
  emit(kEndCase, o::LDCN, {constant(4)});
  emit(kEndCase, o::LDCN, {constant(5)});
  emit(kEndCase, o::FUNC, {34, 2, 1});
  emit(kEndCase, o::ASGN);
  ASSERT_EQ(load(), 0);
  set_slot(1, 1, 1.0);
  run(kEndCase);
  EXPECT_EQ(CMNOLC.FNCNUM, 34);
  EXPECT_EQ(CMNOLC.FNCARG, 2);
  EXPECT_EQ(CMNOLC.obnmis, 1);
  EXPECT_EQ(CMNOLC.ISP, CMNOBV.CURBLK[kEndCase - 1]) << "arguments replaced by one result, then stored";
}

}  // namespace
}  // namespace zevo::casepass

namespace zevo::casepass {
namespace {

using testing::kSysmis;
namespace o = testing::op_codes;

// Puts the numeric variables X, Y and Z into the dictionary of the workspace
// at W; X has the user-missing value 9 when X_MISSING.
void put_x_y_z(std::int32_t* w, bool x_missing) {
  for (const char* name : {"X", "Y", "Z"}) {
    blocks::set_text(CMADIC.NAME, name);
    CMNDIC.WIDTH = 0;
    // Three numbers packed in one cell: 5 above bit 16, 8 in the byte below and 2 in the lowest
    // byte, together 329730.
    CMNDIC.PRTFMT = (5 << 16) + (8 << 8) + 2;
    CMNDIC.WRTFMT = CMNDIC.PRTFMT;
    CMNDIC.VRLPOS = 0;
    CMNDIC.VLSNUM = 0;
    CMNDIC.MISCOD = name[0] == 'X' && x_missing ? 1 : 0;
    CMNDIC.MISVAL[0] = 9.0;
    std::int32_t n = 0, expected = 0;
    DICPUT(&n, &expected, w);
  }
}

// A dictionary of three numeric variables: X with the user-missing value 9,
// Y and Z without missing values.
class ExecutorWithDictionary : public testing::ProgramTest {
 protected:
  // The variables must be in the dictionary before the program is started and loaded, since the
  // load turns references to them into tests for missing values.
  void SetUp() override {
    ProgramTest::SetUp();
    put_x_y_z(w(), true);
    fresh_program(0, 2);
  }
};

// The choice between testing and not testing lies in the opcode. With X at 9, LDDM delivers
// system-missing and LDDV the 9 itself; the valid 5 passes LDDM unchanged. No warning goes with
// the conversion.
TEST_F(ExecutorWithDictionary, UserMissingValuesWhereTheLoadAsksForThem) {
  struct Case {
    const char* what;
    std::int32_t opcode;
    double x;
    double expected;
  };
  const Case cases[] = {
      {"LDDM of a user-missing value", o::LDDM, 9, kSysmis},
      {"LDDM of a valid value", o::LDDM, 5, 5},
      {"LDDV of a user-missing value", o::LDDV, 9, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program(0, 2);
    emit(3, o::LDDA, {1, 2});
    // LDDM carries a third operand, the variable whose missing values apply, so the two loads
    // cannot share one emit.
    if (c.opcode == o::LDDM) {
      emit(3, o::LDDM, {1, 1, 1});
    } else {
      emit(3, o::LDDV, {1, 1});
    }
    emit(3, o::ASGN);
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(CMNDIC.NENTRY, 3);
    set_slot(1, 1, c.x);
    run(3);
    EXPECT_EQ(slot(1, 2), c.expected);
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  }
}

TEST_F(ExecutorWithDictionary, VectorElementOfTheCaseVectorHoldingAUserMissingValue) {
  // Y := V(1) with V = X TO Z; X holds its missing value 9.
  emit(3, o::LDDA, {1, 2});
  emit(3, o::LDCN, {constant(1)});
  // The last operand is 1, the case vector, where the scratch vectors of the other tests have 2.
  // Elements of the case vector are dictionary variables, so the user-missing value of X applies
  // although no LDDM is involved.
  emit(3, o::SUBS, {1, 0, 3, 1});
  emit(3, o::ASGN);
  ASSERT_EQ(load(), 0);
  set_slot(1, 1, 9.0);
  run(3);
  EXPECT_EQ(slot(1, 2), kSysmis);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{}) << "no warning: the index is valid";
}

// Loading collects the variables that model sections read. Of the two sections only 10 counts, so
// the list has one entry, variable 2, which is Y. MODVAR is a position counted from 1, hence the
// subtraction for w().
TEST_F(ExecutorWithDictionary, ModelSectionsListTheirVariables) {
  // Section 10 reads Y; section 3 reads Z but is no model section.
  emit(10, o::LDDV, {1, 2});
  emit(10, o::ASGN);
  emit(3, o::LDDV, {1, 3});
  emit(3, o::ASGN);
  CMNOBV.CODE1.set(true);  // SET CODE: the variables are listed
  const std::size_t from = mark();
  ASSERT_EQ(load(), 0);
  ASSERT_EQ(CMNOBV.NMODVR, 1);
  EXPECT_EQ(w()[CMNOBV.MODVAR - 1], 2);
  std::vector<std::string> lines;
  for (const std::string& r : records_since(from)) {
    if (r.find("Model Program") != std::string::npos || r.find("   Y") != std::string::npos) lines.push_back(r.substr(1));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"Model Program Variables..", "   Y"}));
}

class ExecutorOperations : public testing::ProgramTest {};

// A string element that does not exist is read as an empty string with warning 520. The assignment
// still takes place and pads it, so T becomes eight blanks and does not keep its number signs.
TEST_F(ExecutorOperations, StringVectorElements) {
  struct Case {
    const char* what;
    double index;
    std::string expected;  // the 8-character target after the assignment
    std::int32_t warning;
  };
  const Case cases[] = {
      {"element 2", 2, "BBBBBBBB", 0},
      {"index 3 of 2: an empty string", 3, "        ", 520},
      {"index 0", 0, "        ", 520},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    // T (case cell 1, width 8) := S(index), S the two 8-character cells 4-5.
    emit(3, o::LDDS, {1, 1, 8});
    emit(3, o::LDCN, {constant(c.index)});
    // The vector starts at cell 4 and has 2 elements in area 1, each 8 characters wide. Index 2
    // therefore names cell 5, which holds the Bs.
    emit(3, o::LDSA, {4, 0, 2, 1, 8});
    emit(3, o::ASGS);
    ASSERT_EQ(load(), 0);
    set_text(1, 1, "########");
    set_text(1, 4, "AAAAAAAA");
    set_text(1, 5, "BBBBBBBB");
    reported().clear();
    run(3);
    EXPECT_EQ(text(1, 1, 8), c.expected);
    EXPECT_EQ(numbers(), c.warning == 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{c.warning});
  }
}

// Cells 3 and 4 are checked as text because blanks are bytes: two cells make 16 characters. On the
// stack, 7 and 2 become 2 and 7 through EXCH, so SUB gives 2 - 7 = -5; without the exchange X5
// would be 5.
TEST_F(ExecutorOperations, CellFillsAndExchange) {
  emit(3, o::SETM, {1, 1, 2});
  emit(3, o::BLNK, {1, 3, 4});
  emit(3, o::SETZ, {2, 1});
  // X5 := 7 - 2 with the operands exchanged on the stack: 2 - 7.
  emit(3, o::LDDA, {1, 5});
  emit(3, o::LDCN, {constant(7)});
  emit(3, o::LDCN, {constant(2)});
  emit(3, o::EXCH);
  emit(3, o::SUB);
  emit(3, o::ASGN);
  ASSERT_EQ(load(), 0);
  for (std::int32_t k = 1; k <= 5; ++k) set_slot(1, k, 1.0);
  set_slot(2, 1, 1.0);
  run(3);
  EXPECT_EQ(slot(1, 1), kSysmis);
  EXPECT_EQ(slot(1, 2), kSysmis);
  EXPECT_EQ(text(1, 3, 16), std::string(16, ' '));
  EXPECT_EQ(slot(2, 1), 0.0);
  EXPECT_EQ(slot(1, 5), -5.0);
}

TEST_F(ExecutorOperations, ProgramReportedErrorsCarryTheCommandContext) {
  emit(3, o::TRGT, {1, 12, 7});
  emit(3, o::PRER, {4321, 1, 2});
  emit(3, o::CARD, {14, 3});
  ASSERT_EQ(load(), 0);
  CMNOBV.NCREAD = 5;
  CMNOBV.SPLGRP = 2;
  const std::size_t from = mark();
  run(3);
  EXPECT_EQ(reported(), (std::vector<kernel::ReportedError>{{4321, 1, 2}}));
  bool found = false;
  for (const std::string& r : records_since(from)) {
    found |= r.find(">Command line: 12  Current case: 5  Current splitfile group: 2") != std::string::npos;
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(CMNOLC.CMDLIN, 14);
  EXPECT_EQ(CMNOLC.CMDCOD, 3);
}

TEST_F(ExecutorOperations, OperationsOfLaterStepsEndTheRunWithANote) {
  emit(2, o::GETF, {2, 0});
  emit(2, o::SETZ, {1, 1});
  ASSERT_EQ(load(), 0);
  set_slot(1, 1, 4.0);
  const std::size_t from = mark();
  run(2);
  EXPECT_EQ(slot(1, 1), 4.0);
  bool noted = false;
  for (const std::string& r : records_since(from)) noted |= r.find("GETF") != std::string::npos;
  EXPECT_TRUE(noted);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
}

// The eight bytes of a cell value.
std::string cell_bytes(double v) {
  // Copies the bits of the value instead of converting it. The string has a fixed length of 8, so
  // zero bytes inside the value are kept.
  std::string out(8, '\0');
  std::memcpy(out.data(), &v, 8);
  return out;
}

// X1 is converted once and keeps its character image, while cells 2 to 4 go there and back. There
// 0.1 returns as the single 0.1f widened, not as the double 0.1, and the 1e300 of X4, which a
// single cannot hold, returns as system-missing.
TEST_F(ExecutorOperations, ReformatConvertsEveryCellItsItemsName) {
  // ALPHA over a single cell and a run, then NUMERIC back over the run: the
  // images are the little-endian singles with four blanks; back, the
  // singles widened. System-missing and a value beyond single range have
  // no image; a blank field is system-missing.
  emit(2, o::REFM, {1, 2});
  emit(2, o::CNSV, {1, 1});
  emit(2, o::CNMV, {1, 2, 4});
  emit(2, o::REFM, {0, 1});
  emit(2, o::RNGD, {1, 2, 4});
  emit(2, o::SETZ, {1, 5});
  ASSERT_EQ(load(), 0);
  set_slot(1, 1, 1.5);
  set_slot(1, 2, 0.1);
  set_slot(1, 3, kSysmis);
  set_slot(1, 4, 1e300);
  set_slot(1, 5, 7.0);
  run(2);
  // The single 1.5 has the bits 3FC00000, stored lowest byte first. The explicit length 8 is
  // needed because the image begins with zero bytes, at which a string built from the literal
  // alone would end.
  EXPECT_EQ(cell_bytes(slot(1, 1)), std::string("\x00\x00\xC0\x3F    ", 8));
  EXPECT_EQ(slot(1, 2), static_cast<double>(0.1f));
  EXPECT_EQ(slot(1, 3), kSysmis);
  EXPECT_EQ(slot(1, 4), kSysmis);
  EXPECT_EQ(slot(1, 5), 0.0) << "the run goes on behind the items";
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
}

// The items allowed depend on the direction: CNSV belongs to 1 and is refused with 0, while SNGD
// is refused with 1. Direction 2 also ends in error 4002. The run stops there with X1 unconverted
// and X2 still 7.
TEST_F(ExecutorOperations, ReformatWithAForeignItemIsError4002) {
  for (const std::int32_t direction : {1, 0, 2}) {
    fresh_program();
    emit(2, o::REFM, {direction, 1});
    emit(2, direction == 1 ? o::SNGD : o::CNSV, {1, 1});
    emit(2, o::SETZ, {1, 2});
    ASSERT_EQ(load(), 0);
    set_slot(1, 1, 1.5);
    set_slot(1, 2, 7.0);
    run(2);
    EXPECT_EQ(slot(1, 1), 1.5) << direction;
    EXPECT_EQ(slot(1, 2), 7.0) << "the run ends at the REFM";
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{4002}) << direction;
    reported().clear();
  }
}

// Both ends of the stack are guarded. One report per program, although more operations follow the
// faulty one, shows that the run ends at the first violation and does not go on writing outside
// the stack.
TEST_F(ExecutorOperations, StackOutsideItsBoundsIsError529) {
  // Seventeen pushes on a stack of sixteen cells.
  for (int i = 0; i < 17; ++i) emit(3, o::LDCN, {constant(1)});
  emit(3, o::LDCN, {constant(1)});
  ASSERT_EQ(load(), 0);
  run(3);
  EXPECT_EQ(reported(), (std::vector<kernel::ReportedError>{{529, 1, 5}}));
  fresh_program();
  emit(3, o::ASGN);  // pops two cells of an empty stack
  emit(3, o::NOOP);
  ASSERT_EQ(load(), 0);
  reported().clear();
  run(3);
  EXPECT_EQ(reported(), (std::vector<kernel::ReportedError>{{529, 1, 5}}));
}

// The decoded form of a section (planned_frame, the plain pass's) against
// the cell interpreter: the same program run both ways from the same
// workspace leaves the same workspace, stack cells included, the same
// message context, counter and stack pointer, the same warnings and flags.
class DecodedRuns : public ProgramTest {
 public:
  // For the programs that the cases build.
  using ProgramTest::constant;
  using ProgramTest::emit;
  using ProgramTest::patch;

 protected:
  // What one run leaves behind: the workspace image, which includes the stack cells, and the
  // published counter, stack pointer, message context and range flag. Two runs count as equal only
  // if all of these agree.
  struct Outcome {
    std::vector<std::int32_t> image;
    std::int32_t ipc, isp, line, command;
    bool out_of_range;
    std::vector<std::int32_t> warnings;
  };
  // The warnings are those reported since the list was last cleared. compare_runs clears it once
  // before each series, so after the third run the list holds the warnings of all three, on both
  // sides alike.
  Outcome outcome() {
    Outcome r{std::vector<std::int32_t>(w(), w() + kCells), CMNOLC.IPC, CMNOLC.ISP, CMNOLC.CMDLIN,
              CMNOLC.CMDCOD, static_cast<bool>(CMNOBV.OUTRNG), numbers()};
    return r;
  }
  void expect_same(const Outcome& a, const Outcome& b) const {
    EXPECT_EQ(a.ipc, b.ipc);
    EXPECT_EQ(a.isp, b.isp);
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.command, b.command);
    EXPECT_EQ(a.out_of_range, b.out_of_range);
    EXPECT_EQ(a.warnings, b.warnings);
    // Cells are compared as integers, so even two zeros of different sign differ. A failure prints
    // the number of differing cells, not the whole workspace.
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.image.size(); ++i)
      if (a.image[i] != b.image[i]) ++differ;
    EXPECT_EQ(differ, 0u) << "workspace cells differ";
  }
  // Runs section SECTION RUNS times from the workspace as it stands, by
  // the cells and then, from the same image, decoded; true when the
  // decoded form was used. DECODED, when given, takes the decoded form's
  // sizes.
  struct DecodedSizes {
    std::size_t operations = 0, index = 0;
  };
  // Runs the series twice from one starting state. The image, CMNOBV and CMNOLC are saved before
  // the first series and put back before the second, since a run changes stack cells, resume
  // points and flags. Within a series nothing is reset, so a second run may resume or find changed
  // code.
  bool compare_runs(int section, int runs = 1, DecodedSizes* decoded = nullptr) {
    const std::vector<std::int32_t> image(w(), w() + kCells);
    const auto blocks = CMNOBV;
    const auto context = CMNOLC;
    std::vector<Outcome> cells;
    reported().clear();
    for (int k = 0; k < runs; ++k) {
      run(section);
      cells.push_back(outcome());
    }
    std::memcpy(w(), image.data(), image.size() * sizeof image[0]);
    CMNOBV = blocks;
    CMNOLC = context;
    reported().clear();
    kernel::PlannedSection storage;
    // Decoding comes after the workspace is restored, because it reads the section's cells;
    // otherwise it would see code that the first series may have overwritten. The frame is made
    // once and serves for all runs of the series, and STORAGE has to live as long as it does.
    const kernel::SectionFrame frame = planned_frame(reinterpret_cast<std::byte*>(w()), section, storage);
    for (int k = 0; k < runs; ++k) {
      SCOPED_TRACE("run " + std::to_string(k + 1));
      execute_frame(reinterpret_cast<std::byte*>(w()), frame);
      expect_same(cells[static_cast<std::size_t>(k)], outcome());
    }
    if (decoded != nullptr) *decoded = {storage.operations.size(), storage.index.size()};
    // Lets the caller insist that decoding took place. Without this a section that fell back to
    // its cells would agree with itself and the comparison would prove nothing.
    return frame.planned != nullptr;
  }
};

// Each row is one program with its values of X2 and X3. No expected results are listed: the cell
// interpreter's outcome is the standard. The rows cover ordinary values, missing values, zeros,
// overflow and stores or loads that hit code, the stack or positions past the workspace.
TEST_F(DecodedRuns, RunExactlyAsTheCells) {
  const double huge = std::numeric_limits<double>::max();
  struct Case {
    const char* what;
    double x2, x3;
    std::function<void(DecodedRuns&)> emit;
    int runs = 1;
    // After loading: the value position that the first LDDA (behind a CARD)
    // stores to instead of its variable's.
    std::function<std::int32_t()> target = nullptr;
    // After loading: the value position that the first LDDV (behind the
    // CARD and the LDDA) reads instead of its variable's.
    std::function<std::int32_t()> operand = nullptr;
  };
  // Positions of the loaded program: in the decoded code, past the
  // workspace's usable cells, the stack's cells and the one below them.
  auto start = [] { return CMNOBV.FSTBLK[kEndCase - 1]; };
  // Turns a position counted in cells into one counted in doubles, two cells each. If the section
  // starts at cell 101, (101 + 1) / 2 + 1 = 52, which covers cells 103 and 104: the end of the
  // CARD and the opcode of the LDDA, so the store changes code.
  auto in_code = [&] { return [&] { return (start() + 1) / 2 + 1; }; };
  auto past_workspace = [this] { return [this] { return (w()[2] + w()[3] - 1) / 2 + 1; }; };
  // The target address is pushed first and takes the base cell, k = 0, so the first operand and
  // then the result lie at k = 1. A store to either hits a cell that the same assignment is using.
  auto stack_cell = [](std::int32_t k) { return [k] { return CMNOBV.CURBLK[kEndCase - 1] + k; }; };
  // X1 := X2 OP X3, each load by LDDM of the case vector (by LDDV when not
  // TESTED: the load needs no test for user-missing values).
  auto binary = [](std::int32_t opcode, bool tested = true) {
    return [opcode, tested](DecodedRuns& t) {
      t.emit(kEndCase, o::CARD, {7, 41});
      t.emit(kEndCase, o::LDDA, {1, 1});
      if (tested) {
        t.emit(kEndCase, o::LDDM, {1, 2, 2});
        t.emit(kEndCase, o::LDDM, {1, 3, 3});
      } else {
        t.emit(kEndCase, o::LDDV, {1, 2});
        t.emit(kEndCase, o::LDDV, {1, 3});
      }
      t.emit(kEndCase, opcode);
      t.emit(kEndCase, o::ASGN);
    };
  };
  // With X2 = 5 and X3 = 2 this gives 6, 12, 3, -2 and then 2, so X1 and X4 both end at 2. The
  // NOOP and the TRGT between the two assignments check that the message context moves on at the
  // same point in both forms.
  auto chain = [](DecodedRuns& t) {  // X1 := -(((X2 + 1) * X3) / 4 - X2); X4 := X1 + 0
    t.emit(kEndCase, o::CARD, {3, 41});
    t.emit(kEndCase, o::LDDA, {1, 1});
    t.emit(kEndCase, o::LDDV, {1, 2});
    t.emit(kEndCase, o::LDCN, {t.constant(1)});
    t.emit(kEndCase, o::ADD);
    t.emit(kEndCase, o::LDDV, {1, 3});
    t.emit(kEndCase, o::MULT);
    t.emit(kEndCase, o::LDCN, {t.constant(4)});
    t.emit(kEndCase, o::DIV);
    t.emit(kEndCase, o::LDDM, {1, 2, 2});
    t.emit(kEndCase, o::SUB);
    t.emit(kEndCase, o::UNMI);
    t.emit(kEndCase, o::ASGN);
    t.emit(kEndCase, o::NOOP);
    t.emit(kEndCase, o::TRGT, {1, 4, 41});
    t.emit(kEndCase, o::LDDA, {1, 4});
    t.emit(kEndCase, o::LDDV, {1, 1});
    t.emit(kEndCase, o::LDCN, {t.constant(0)});
    t.emit(kEndCase, o::ADD);
    t.emit(kEndCase, o::ASGN);
  };
  // EXCH stands in the middle of operations that are decoded, so the stack must be in its cells
  // when the handler takes over and be read again after it. With 5 and 2, X1 becomes 2 - 5 = -3
  // and X4 becomes -6.
  auto handler_between = [](DecodedRuns& t) {  // X1 := X3 - X2 by an EXCH, then X4 := X1 * 2
    t.emit(kEndCase, o::LDDA, {1, 1});
    t.emit(kEndCase, o::LDDV, {1, 2});
    t.emit(kEndCase, o::LDDV, {1, 3});
    t.emit(kEndCase, o::EXCH);
    t.emit(kEndCase, o::SUB);
    t.emit(kEndCase, o::ASGN);
    t.emit(kEndCase, o::LDDA, {1, 4});
    t.emit(kEndCase, o::LDDV, {1, 1});
    t.emit(kEndCase, o::LDCN, {t.constant(2)});
    t.emit(kEndCase, o::MULT);
    t.emit(kEndCase, o::ASGN);
  };
  // The address comes from the constant pool, so nothing about it is known until the run. The
  // second assignment shows whether both forms go on, or stop, at the same place after the store.
  auto store_to = [](double target) {  // the target from a constant, then X4 := 1
    return [target](DecodedRuns& t) {
      t.emit(kEndCase, o::LDCN, {t.constant(target)});
      t.emit(kEndCase, o::LDDV, {1, 2});
      t.emit(kEndCase, o::ASGN);
      t.emit(kEndCase, o::LDDA, {1, 4});
      t.emit(kEndCase, o::LDCN, {t.constant(1)});
      t.emit(kEndCase, o::ASGN);
    };
  };
  // With 5 and 2 the register is 1 and the branch leads to the assignment of 1. With a missing X2
  // the register is missing, the branch is not taken and X1 becomes 2.
  auto branches = [](DecodedRuns& t) {  // IF (X2 GT X3) X1 := 1 ELSE X1 := 2, by LGCL, CNGO, GOTO
    t.emit(kEndCase, o::LDDV, {1, 2});
    t.emit(kEndCase, o::LDDV, {1, 3});
    t.emit(kEndCase, o::GT);
    t.emit(kEndCase, o::LGCL);
    const std::int32_t branch = t.emit(kEndCase, o::CNGO, {1, 0});
    t.emit(kEndCase, o::LDDA, {1, 1});
    t.emit(kEndCase, o::LDCN, {t.constant(2)});
    t.emit(kEndCase, o::ASGN);
    const std::int32_t out = t.emit(kEndCase, o::GOTO, {0});
    t.patch(kEndCase, branch, 2, t.emit(kEndCase, o::LDDA, {1, 1}));
    t.emit(kEndCase, o::LDCN, {t.constant(1)});
    t.emit(kEndCase, o::ASGN);
    t.patch(kEndCase, out, 1, t.emit(kEndCase, o::NOOP));
  };
  auto overflow = [](DecodedRuns& t) {  // seventeen pushes on a stack of sixteen cells
    for (int i = 0; i < 17; ++i) t.emit(kEndCase, o::LDCN, {t.constant(i)});
    t.emit(kEndCase, o::NOOP);
  };
  auto underflow = [](DecodedRuns& t) {  // an ADD on one cell, then a store
    t.emit(kEndCase, o::LDDV, {1, 2});
    t.emit(kEndCase, o::ADD);
    t.emit(kEndCase, o::LDDA, {1, 1});
    t.emit(kEndCase, o::LDCN, {t.constant(3)});
    t.emit(kEndCase, o::ASGN);
  };
  // The jump lands behind the LDDA of X4, inside what could be fused into one store. The address
  // of X1 is already on the stack, so with 5 and 2 the difference 3 goes to X1, and X4 keeps its
  // 98.
  auto into_a_group = [](DecodedRuns& t) {  // X1 by a jump into the loads of X4 := X2 - X3
    t.emit(kEndCase, o::LDDA, {1, 1});
    const std::int32_t jump = t.emit(kEndCase, o::GOTO, {0});
    t.emit(kEndCase, o::LDDA, {1, 4});
    t.patch(kEndCase, jump, 1, t.emit(kEndCase, o::LDDM, {1, 2, 2}));
    t.emit(kEndCase, o::LDDM, {1, 3, 3});
    t.emit(kEndCase, o::SUB);
    t.emit(kEndCase, o::ASGN);
  };
  auto groups_around_end_case = [](DecodedRuns& t) {  // X1 := X2 + 1, END CASE, X4 := X1 * X3
    t.emit(kEndCase, o::LDDA, {1, 1});
    t.emit(kEndCase, o::LDDV, {1, 2});
    t.emit(kEndCase, o::LDCN, {t.constant(1)});
    t.emit(kEndCase, o::ADD);
    t.emit(kEndCase, o::ASGN);
    t.emit(kEndCase, o::ENDC);
    t.emit(kEndCase, o::LDDA, {1, 4});
    t.emit(kEndCase, o::LDDV, {1, 1});
    t.emit(kEndCase, o::LDDM, {1, 3, 3});
    t.emit(kEndCase, o::MULT);
    t.emit(kEndCase, o::ASGN);
  };
  auto end_case = [](DecodedRuns& t) {  // X1 := X2 + 1 around an END CASE: the second run resumes
    t.emit(kEndCase, o::LDDA, {1, 1});
    t.emit(kEndCase, o::LDDV, {1, 2});
    t.emit(kEndCase, o::ENDC);
    t.emit(kEndCase, o::LDCN, {t.constant(1)});
    t.emit(kEndCase, o::ADD);
    t.emit(kEndCase, o::ASGN);
  };
  // Zeros appear with either sign for a reason: 0 times -5 is a negative zero in floating point,
  // whose bits differ from those of 0. Half of system-missing added to itself gives system-missing
  // from two valid operands. The rows that store into the code run twice, so the second run meets
  // the changed cells.
  const Case cases[] = {
      {"ADD", 2, 3, binary(o::ADD)},
      {"ADD of system-missing", kSysmis, 3, binary(o::ADD)},
      {"SUB of system-missing", 2, kSysmis, binary(o::SUB)},
      {"MULT", 2, 3, binary(o::MULT)},
      {"MULT by 0", 0, kSysmis, binary(o::MULT)},
      {"MULT of system-missing", kSysmis, 3, binary(o::MULT)},
      {"DIV", 3, 4, binary(o::DIV)},
      {"DIV by 0", 3, 0, binary(o::DIV)},
      {"DIV of 0", 0, 5, binary(o::DIV)},
      {"relation", 2, 3, binary(o::LE)},
      {"relation of system-missing", 2, kSysmis, binary(o::NE)},
      {"a value out of range", huge, huge, binary(o::ADD)},
      {"a chain", 5, 2, chain},
      {"a chain over system-missing", 5, kSysmis, chain},
      {"a handler between decoded operations", 5, 2, handler_between},
      {"a target out of the workspace", 5, 2, store_to(1e12)},
      {"a target below the workspace", 5, 2, store_to(-3)},
      {"a system-missing target", 5, 2, store_to(kSysmis)},
      {"a branch taken", 5, 2, branches},
      {"a branch not taken", 2, 5, branches},
      {"a branch on system-missing", kSysmis, 5, branches},
      {"a push past the stack's limit", 1, 2, overflow},
      {"a pop below the stack's base", 1, 2, underflow},
      {"END CASE and its resumption", 1, 2, end_case, 3},
      // The groups of a store fused into one decoded operation.
      {"SUB", 7, 3, binary(o::SUB)},
      {"DIV of system-missing", 3, kSysmis, binary(o::DIV)},
      {"MULT of 0", 2, 0, binary(o::MULT)},
      {"DIV of 0 by 0", 0, 0, binary(o::DIV)},
      {"a result out of range", -huge, -huge, binary(o::SUB)},
      {"a result out of range by a product", huge, 2, binary(o::MULT)},
      {"a result system-missing", kSysmis / 2, kSysmis / 2, binary(o::ADD)},
      {"a target in the decoded code", 2, 3, binary(o::ADD), 2, in_code()},
      {"a target past the workspace", 2, 3, binary(o::ADD), 1, past_workspace()},
      {"a target past the workspace, the value out of range", huge, huge, binary(o::ADD), 1, past_workspace()},
      {"a target at the stack's base", 2, 3, binary(o::ADD), 1, stack_cell(0)},
      {"a target at the result's stack cell", 2, 3, binary(o::MULT), 1, stack_cell(1)},
      {"a target below the stack", 2, 3, binary(o::DIV), 1, stack_cell(-1)},
      {"a jump into a group", 5, 2, into_a_group},
      {"untested loads", 2, 3, binary(o::ADD, false)},
      {"untested loads of system-missing", kSysmis, 3, binary(o::SUB, false)},
      {"untested loads, MULT by 0", 4, 0, binary(o::MULT, false)},
      {"untested loads, a result out of range", huge, huge, binary(o::ADD, false)},
      {"untested loads, the second system-missing", 2, kSysmis, binary(o::SUB, false)},
      {"untested loads, MULT of 0 by a negative", 0, -5, binary(o::MULT, false)},
      {"untested loads, DIV by 0", 3, 0, binary(o::DIV, false)},
      {"untested loads, a target in the decoded code", 2, 3, binary(o::ADD, false), 2, in_code()},
      {"untested loads, a target past the workspace", 2, 3, binary(o::ADD, false), 1, past_workspace()},
      {"untested loads, a target at the result's stack cell", 2, 3, binary(o::ADD, false), 1, stack_cell(1)},
      {"an operand from the stack's base", 2, 3, binary(o::ADD, false), 1, nullptr, stack_cell(0)},
      {"an operand from the stack's cell above", 2, 3, binary(o::ADD, false), 1, nullptr, stack_cell(1)},
      {"groups around END CASE", 4, 3, groups_around_end_case, 3},
      {"groups around END CASE over system-missing", kSysmis, 3, groups_around_end_case, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    c.emit(*this);
    ASSERT_EQ(load(), 0);
    // Positions are replaced only after loading, since they refer to the loaded layout. CARD takes
    // three cells and LDDA the next three, so index start + 4 is the last operand of the LDDA and
    // start + 7 that of the LDDV behind it.
    if (c.target) w()[start() + 4] = c.target();
    if (c.operand) w()[start() + 7] = c.operand();  // LDDV's position
    CMNOBV.OUTRNG.set(false);
    set_slot(1, 1, 99.0);
    set_slot(1, 2, c.x2);
    set_slot(1, 3, c.x3);
    set_slot(1, 4, 98.0);
    EXPECT_TRUE(compare_runs(kEndCase, c.runs));
  }
}

// A section longer than the decoded form's bound runs its head decoded and
// the rest from its cells, as the cells run it all, and its decoded form
// stays within the bound: X1 := X2 + X3 ahead of kPlannedCells NOOPs, then
// X4 := X1 - X3, whose store may be made to hit the head's code (the next
// run then goes from the cells, as a store from the head does).
TEST_F(DecodedRuns, ASectionPastTheBoundRunsItsRestFromTheCells) {
  // The first assignment lies in the decoded head and the second behind the bound, and the second
  // reads X1, which the first has stored. Both forms must therefore hand over the stack, the
  // context and the counter at the seam.
  for (const bool into_head : {false, true}) {
    SCOPED_TRACE(into_head ? "a store into the head's code" : "stores into the case");
    fresh_program();
    auto store = [this](std::int32_t line, std::int32_t opcode, std::int32_t target, std::int32_t a,
                        std::int32_t b) {
      emit(kEndCase, o::CARD, {line, 41});
      emit(kEndCase, o::LDDA, {1, target});
      emit(kEndCase, o::LDDM, {1, a, a});
      emit(kEndCase, o::LDDM, {1, b, b});
      emit(kEndCase, opcode);
      emit(kEndCase, o::ASGN);
    };
    store(7, o::ADD, 1, 2, 3);
    // As many NOOPs as the bound allows cells, so that together with the first assignment the code
    // is longer than the bound and the second assignment lies behind it.
    for (std::int32_t i = 0; i < kPlannedCells; ++i) emit(kEndCase, o::NOOP);
    store(9, o::SUB, 4, 1, 3);
    ASSERT_EQ(load(), 0);
    const std::int32_t start = CMNOBV.FSTBLK[kEndCase - 1];
    const std::int32_t end = start + CMNOBV.LABCNT[kEndCase - 1] - 1;
    ASSERT_GT(end - start, kPlannedCells);
    if (into_head) {
      // The tail's CARD, then its LDDA's target (as RunExactlyAsTheCells).
      std::int32_t tail = start + kPlannedCells;
      while (tail < end && !(w()[tail - 1] == o::CARD && w()[tail] == 9 && w()[tail + 1] == 41)) ++tail;
      ASSERT_LT(tail, end);
      w()[tail + 4] = (start + 1) / 2 + 1;
    }
    set_slot(1, 1, 99.0);
    set_slot(1, 2, 5.0);
    set_slot(1, 3, 2.0);
    set_slot(1, 4, 98.0);
    DecodedSizes decoded;
    EXPECT_TRUE(compare_runs(kEndCase, 2, &decoded));
    // The index has one entry for each cell of the head and so reaches the bound exactly. The
    // operations may exceed it by at most two.
    EXPECT_EQ(decoded.index, static_cast<std::size_t>(kPlannedCells));
    EXPECT_LE(decoded.operations, static_cast<std::size_t>(kPlannedCells) + 2);
    if (!into_head) {
      // 5 + 2 = 7 goes to X1 in the head, and 7 - 2 = 5 to X4 in the rest. The second run repeats
      // both, as X2 and X3 do not change.
      EXPECT_EQ(slot(1, 1), 7.0);
      EXPECT_EQ(slot(1, 4), 5.0);
    }
  }
}

// Repeats the comparison with a dictionary, where LDDM has real user-missing values to look for.
class DecodedRunsWithDictionary : public DecodedRuns {
 protected:
  // X has the missing value 9 unless the pool of user-missing values is to
  // stay empty.
  virtual bool empty_pool() const { return false; }
  // The virtual call decides whether X gets its missing value. It works here because SetUp runs on
  // the finished object; in a constructor the base version would be called. No program is started
  // yet, as each comparison starts its own.
  void SetUp() override {
    ProgramTest::SetUp();
    put_x_y_z(w(), !empty_pool());
  }
  // Y := X + Z (a fused store), then Z := X, each load by LDDM.
  void compare_stores_of_x() {
    for (const double x : {9.0, 5.0, kSysmis}) {
      SCOPED_TRACE(x);
      fresh_program(0, 2);
      emit(kEndCase, o::LDDA, {1, 2});
      emit(kEndCase, o::LDDM, {1, 1, 1});
      emit(kEndCase, o::LDDM, {1, 3, 3});
      emit(kEndCase, o::ADD);
      emit(kEndCase, o::ASGN);
      emit(kEndCase, o::LDDA, {1, 3});
      emit(kEndCase, o::LDDM, {1, 1, 1});
      emit(kEndCase, o::ASGN);
      ASSERT_EQ(load(), 0);
      set_slot(1, 1, x);
      set_slot(1, 2, 0.0);
      set_slot(1, 3, 1.0);
      EXPECT_TRUE(compare_runs(kEndCase, 2));
    }
  }
};

// Here no variable has a missing value, so the 9 in X is an ordinary number and both forms must
// add and store it as such.
class DecodedRunsWithAnEmptyPool : public DecodedRunsWithDictionary {
 protected:
  bool empty_pool() const override { return true; }
};

TEST_F(DecodedRunsWithDictionary, UserMissingValuesAreAskedForAsByTheCells) { compare_stores_of_x(); }

TEST_F(DecodedRunsWithAnEmptyPool, NoValueIsAskedFor) { compare_stores_of_x(); }

}  // namespace
}  // namespace zevo::casepass
