// The data pass end to end: cases written to an engine work file, read
// through OBINIT, OBPINI, OBSERV and OBPEND with programs emitted by TRGENO,
// and the work files, split groups, rejections, weights and the end of a
// procedure that follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/casepass/data_pass.h"
#include "engine/casepass/data_pass_test_support.h"
#include "engine/dictionary/earlier_product_fixtures.h"
#include "engine/files/file_handles.h"
#include "engine/files/file_layer_test_support.h"
#include "engine/kernel/session_record.h"
#include "engine/memory/workspace_memory.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"

namespace zevo::casepass {
namespace {

namespace o = testing::op_codes;
using testing::DataPassTest;
using testing::Delivery;

TEST_F(DataPassTest, EmptyFileShowsTheEndFirstAsAGroupEnd) {
  variable("X");
  active_file({});
  OBINIT(w());
  OBPINI(w());
  const Delivery first = observe();
  EXPECT_EQ(first.kind, Delivery::kGroupEnd);
  EXPECT_EQ(observe().kind, Delivery::kEnd);
  OBPEND(w());
  EXPECT_TRUE(numbers().empty());
}

TEST_F(DataPassTest, CallAfterTheEndIsCatastrophic) {
  variable("X");
  active_file({{1}});
  OBINIT(w());
  OBPINI(w());
  while (!CMNGLB.ENDDAT) OBSERV(w());
  OBSERV(w());
  ASSERT_FALSE(reported().empty());
  EXPECT_EQ(reported().back().number, 547);
  EXPECT_EQ(reported().back().level, 5);
}

struct SplitCase {
  const char* what;
  std::int32_t width;  // 0 numeric
  std::vector<std::string> values;
  std::vector<Delivery::Kind> expected;
};

TEST_F(DataPassTest, SplitGroupsEndBeforeTheirNextCase) {
  const SplitCase cases[] = {
      {"numeric A, A, B", 0, {"1", "1", "2"},
       {Delivery::kCase, Delivery::kCase, Delivery::kGroupEnd, Delivery::kCase, Delivery::kGroupEnd, Delivery::kEnd}},
      {"strings differing after eight characters", 12, {"ABCDEFGHIJ01", "ABCDEFGHIJ01", "ABCDEFGHIJ02"},
       {Delivery::kCase, Delivery::kCase, Delivery::kGroupEnd, Delivery::kCase, Delivery::kGroupEnd, Delivery::kEnd}},
      {"strings equal over their whole width", 12, {"ABCDEFGHIJ01", "ABCDEFGHIJ01"},
       {Delivery::kCase, Delivery::kCase, Delivery::kGroupEnd, Delivery::kEnd}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program(0, 4);
    DIINIT();
    std::vector<std::vector<double>> file;
    if (c.width == 0) {
      variable("G");
      for (const auto& v : c.values) file.push_back({std::stod(v)});
    } else {
      variable("G", c.width);
      for (const auto& v : c.values) {
        std::vector<double> slots(2);
        std::string text = v;
        text.resize(16, ' ');
        std::memcpy(slots.data(), text.data(), 16);
        file.push_back(slots);
      }
    }
    CMNGLB.NSPLIT = 1;
    CMNGLB.SPLVAR[0] = 1;
    active_file(file);
    OBINIT(w());
    const auto got = pass();
    std::vector<Delivery::Kind> kinds;
    for (const auto& d : got) kinds.push_back(d.kind);
    EXPECT_EQ(kinds, c.expected);
    if (got.size() > 3 && got[3].kind == Delivery::kCase) {
      EXPECT_EQ(got[3].casenum, 3.0) << "the held case keeps its number";
    }
    std::uint8_t due = 0;
    TRENDP(w(), &due);
  }
}

TEST_F(DataPassTest, EndCaseRunsAfterAnOrdinaryFileDefinition) {
  // COMPUTE Y = X * 2 in End Case, no input program: the pass runs it on
  // every case and rewrites the file with the results.
  start_doubling_procedure();
  CMNGLB.ANOTHR.set(true);  // a second pass of the same procedure follows
  auto got = pass();
  ASSERT_EQ(got.size(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)].values.at(1), 2.0 * (i + 1));
  EXPECT_TRUE(CMNOBV.WRKCHG) << "the file was rewritten";
  // The next pass reads the rewritten file without the program.
  got = pass();
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[2].values.at(1), 6.0);
  EXPECT_TRUE(numbers().empty());
}

// Yields of the file layer to the front end, counted by the test's yield
// callback.
int yields = 0;
void count_yield() { ++yields; }

// A pass over a plain work file whose cases need only the usual steps runs
// them without testing for the others at every case: it delivers, numbers,
// rejects and rewrites exactly what the same pass taking every step gives,
// and so does the next pass, which reads the rewritten file. So it does when
// the consumer stops early and OBPEND reads on through the rest in one loop,
// when the files' buffers end inside a case, and when End Case holds an
// operation that may work on other files (each copy then finds its file's
// block again), and when Main leaves its common path in the middle of a run
// of cases (a missing value goes to the operation's handler), whether or not
// the yields at the file layer's every tenth call let the front end run. The
// counters a pass leaves and the file layer's count of calls and yields to
// the front end are the same too.
TEST_F(DataPassTest, APlainPassGivesWhatEveryStepGives) {
  struct PlainCase {
    const char* what;
    bool reset;     // Case Init sets Z, a variable not on the file, missing
    bool select;    // SELECT IF X > 1 before COMPUTE Y = X * 2
    int cases;      // on the file: 1, 2, 3 ...
    int observed;   // deliveries the consumer takes from the first pass (-1: all)
    bool function;  // End Case also evaluates a function, an operation that
                    // does not keep to the workspace
    bool range = false;  // Case Init's list sets Y to Z as a range, then Z
    bool gaps = false;   // every seventh X is missing
    bool main = false;   // COMPUTE in Main, where OBPEND takes runs of cases in one loop
  };
  // 6,000 cases of 3 values: the 128 KB buffers end inside a case.
  const PlainCase cases[] = {
      {"COMPUTE", false, false, 4, -1, false},
      {"COMPUTE after Case Init", true, false, 4, -1, false},
      {"SELECT IF and COMPUTE after Case Init", true, true, 4, -1, false},
      {"ended by OBPEND at once", true, true, 4, 0, false},
      {"ended by OBPEND after two cases", true, true, 4, 2, false},
      {"buffers ending inside a case, through OBSERV", true, true, 6000, -1, false},
      {"buffers ending inside a case, ended by OBPEND", true, true, 6000, 1, false},
      {"a function in End Case, through OBSERV", true, true, 30, -1, true},
      {"a function in End Case, ended by OBPEND", true, true, 6000, 3, true},
      {"a reset of a range and a cell, through OBSERV", true, true, 6000, -1, false, true},
      {"a reset of a range and a cell, ended by OBPEND", true, true, 6000, 2, false, true},
      {"a reset of a range and a cell without SELECT IF, ended by OBPEND", true, false, 6000, 0, false, true},
      {"missing values, through OBSERV", false, false, 6000, -1, false, false, true},
      {"missing values after Case Init, ended by OBPEND", true, false, 6000, 5, false, false, true},
      {"COMPUTE in Main, ended by OBPEND", false, false, 6000, 0, false, false, false, true},
      {"COMPUTE in Main after a reset of a range and a cell, ended by OBPEND", true, false, 6000, 2, false, true,
       false, true},
      {"missing values in Main, ended by OBPEND", false, false, 6000, 5, false, false, true, true},
      {"missing values in Main after Case Init, ended by OBPEND", true, false, 6000, 1, false, false, true, true},
      {"missing values in Main after Case Init, through OBSERV", true, false, 30, -1, false, false, true, true},
  };
  auto gap = [](const PlainCase& c, int i) { return c.gaps && i % 7 == 0; };
  using Summary = std::vector<std::tuple<int, std::vector<double>, double>>;
  auto summary = [](const std::vector<Delivery>& ds) {
    Summary out;
    for (const Delivery& d : ds) out.emplace_back(static_cast<int>(d.kind), d.values, d.casenum);
    return out;
  };
  // What a pass leaves: cases read, passed and delivered, the file layer's
  // count towards its next yield and the yields made.
  using Counters = std::tuple<std::int32_t, std::int32_t, std::int32_t, int, int>;
  // With a yield of the front end's own, which runs at every yield, and
  // with none: then a yield drains the task's empty queue and nothing runs.
  const zevo_cbkyld saved_yield = kernel::session().callbacks.yield;
  for (const bool own_yield : {true, false})
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(own_yield ? "the front end's own yield" : "no yield of the front end's own");
    kernel::session().callbacks.yield = own_yield ? count_yield : nullptr;
    Summary results[2][2];
    Counters counters[2][2];
    std::int32_t written[2] = {};
    for (const bool every_step : {false, true}) {
      fresh_program(0, 4);
      DIINIT();
      variable("X");
      variable("Y");
      CMNSYS.CMPOUT.set(false);
      std::vector<std::vector<double>> file;
      for (int i = 1; i <= c.cases; ++i) file.push_back({gap(c, i) ? testing::kSysmis : static_cast<double>(i), 0});
      active_file(file, false);
      variable("Z");
      if (c.reset) {
        const std::int32_t list = emit(5, o::LEAV, {0});
        if (c.range) emit(5, o::RNGV, {2, 3});
        emit(5, o::SNGV, {3});
        patch(5, list, 1, next_label(5) - list);
      }
      if (c.select) {
        emit(blocks::kEndCaseSection, o::LDDV, {1, 1});
        emit(blocks::kEndCaseSection, o::LDCN, {constant(1)});
        emit(blocks::kEndCaseSection, o::GT);
        emit(blocks::kEndCaseSection, o::LGCL);
        emit(blocks::kEndCaseSection, o::SELC);
      }
      if (c.function) {
        emit(blocks::kEndCaseSection, o::LDCN, {constant(-3)});
        emit(blocks::kEndCaseSection, o::FUNC, {1, 1, 0});
        emit(blocks::kEndCaseSection, o::LGCL);
      }
      compute_product(2, 1, 2, c.main ? blocks::kMainSection : blocks::kEndCaseSection);
      close_program();
      CMNGLB.ANOTHR.set(true);  // a second pass reads the rewritten file
      OBINIT(w());
      for (int k = 0; k < 2; ++k) {
        if (k == 1) CMNGLB.ANOTHR.set(false);
        files::file_layer().call_counter = 0;
        yields = 0;
        results[every_step][k] = summary(pass(
            [&] {
              EXPECT_TRUE(kernel::session().pass_plan.plain) << "pass " << k;
              if (every_step) forget_pass_plan();
            },
            k == 0 ? c.observed : -1));
        counters[every_step][k] = {CMNOBV.NCREAD, CMNGLB.NPASSD, CMNOBV.DELIVD, files::file_layer().call_counter,
                                   yields};
        if (k == 0) written[every_step] = CMNSYS.NCASES;
      }
      std::uint8_t due = 0;
      TRENDP(w(), &due);
    }
    EXPECT_EQ(results[0][0], results[1][0]);
    EXPECT_EQ(results[0][1], results[1][1]);
    // The function's stand-in writes to the listing, whose calls depend on
    // where the page stands: with it only the yields are compared.
    for (int k = 0; k < 2; ++k) {
      if (c.function) std::get<3>(counters[0][k]) = std::get<3>(counters[1][k]) = 0;
      EXPECT_EQ(counters[0][k], counters[1][k]) << "pass " << k;
    }
    EXPECT_EQ(written[0], written[1]);
    if (written[0] >= 10 && own_yield) {
      EXPECT_GT(std::get<4>(counters[0][0]), 0) << "the rewriting pass yields";
    }
    // Y is X * 2 and Z missing after Case Init (else as the pass's start
    // cleared it) in both passes, for the cases SELECT IF keeps; the first
    // pass delivers those its consumer took.
    std::vector<double> kept;
    auto keep = [&] {
      for (int i = c.select ? 2 : 1; i <= c.cases; ++i) kept.push_back(gap(c, i) ? testing::kSysmis / 2 : i);
    };
    keep();
    for (int k = 0; k < 2; ++k) {
      std::vector<double> doubled;
      for (const auto& [kind, values, casenum] : results[0][k]) {
        if (kind != Delivery::kCase) continue;
        doubled.push_back(values.at(1) / 2);
        EXPECT_EQ(values.at(2), c.reset ? testing::kSysmis : 0.0) << "pass " << k;
      }
      if (k == 0 && c.observed >= 0) kept.resize(std::min(kept.size(), static_cast<std::size_t>(c.observed)));
      EXPECT_EQ(doubled, kept) << "pass " << k;
      kept.clear();
      keep();
    }
    EXPECT_EQ(written[0], static_cast<std::int32_t>(kept.size()));
  }
  kernel::session().callbacks.yield = saved_yield;
}

TEST_F(DataPassTest, EveryPassOfAProcedureReadsTheFileFromItsStart) {
  // A rewriting pass, then two passes that only read the new file.
  start_doubling_procedure();
  for (int k = 0; k < 3; ++k) {
    CMNGLB.ANOTHR.set(k < 2);
    const auto got = pass();
    EXPECT_EQ(firsts(got), (std::vector<double>{1, 2, 3})) << "pass " << k;
  }
  std::uint8_t due = 0;
  TRENDP(w(), &due);
}

struct RejectCase {
  const char* what;
  int rejecter;  // 1 SELECT IF X > 1, 2 FILTER BY F, 3 WEIGHT BY F
  std::vector<double> delivered;
  std::vector<double> casenums;
};

TEST_F(DataPassTest, OnlyPermanentRejectionsLeaveTheCaseNumber) {
  // X = 1, 2, 3; F = 0, 1, 1; on a compressed work file and on a plain one,
  // whose pass would otherwise take only the usual steps.
  const RejectCase cases[] = {
      {"SELECT IF X > 1", 1, {2, 3}, {1, 2}},
      {"FILTER BY F", 2, {2, 3}, {2, 3}},
      {"WEIGHT BY F", 3, {2, 3}, {2, 3}},
  };
  for (const bool compressed : {true, false})
  for (const RejectCase& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    fresh_program(0, 4);
    DIINIT();
    variable("X");
    variable("F");
    CMNSYS.CMPOUT.set(compressed);
    active_file({{1, 0}, {2, 1}, {3, 1}}, compressed);
    CMNOBV.PASFLT = c.rejecter == 2 ? 2 : 0;
    CMNGLB.WGTVAR = c.rejecter == 3 ? 2 : 0;
    if (c.rejecter == 1) {
      emit(blocks::kEndCaseSection, o::LDDV, {1, 1});
      emit(blocks::kEndCaseSection, o::LDCN, {constant(1)});
      emit(blocks::kEndCaseSection, o::GT);
      emit(blocks::kEndCaseSection, o::LGCL);
      emit(blocks::kEndCaseSection, o::SELC);
    }
    close_program();
    OBINIT(w());
    const auto got = pass();
    EXPECT_EQ(firsts(got), c.delivered);
    std::vector<double> numbers_seen;
    for (const auto& d : got)
      if (d.kind == Delivery::kCase) numbers_seen.push_back(d.casenum);
    EXPECT_EQ(numbers_seen, c.casenums);
    reported().clear();
    std::uint8_t due = 0;
    TRENDP(w(), &due);
    const bool bad_weight_reported = !numbers().empty() && numbers().back() == 3211;
    EXPECT_EQ(bad_weight_reported, c.rejecter == 3) << "3211 after the procedure, for bad weights only";
    CMNGLB.WGTVAR = 0;
    CMNOBV.PASFLT = 0;
  }
}

TEST_F(DataPassTest, TwoWritingPassesLeaveTheWorkFilesAsTheyStarted) {
  variable("X");
  active_file({{1}, {2}});
  const std::int32_t input = CMNSYS.INHDL, output = CMNSYS.OUTHDL;
  for (int k = 0; k < 2; ++k) {
    CMNGLB.FORCRW.set(true);
    emit(blocks::kEndCaseSection, o::NOOP);
    close_program();
    OBINIT(w());
    const auto got = pass();
    EXPECT_EQ(firsts(got), (std::vector<double>{1, 2})) << "pass " << k;
    EXPECT_EQ(CMNSYS.INHDL, k == 0 ? output : input) << "pass " << k;
    EXPECT_EQ(CMNSYS.OUTHDL, k == 0 ? input : output) << "pass " << k;
    EXPECT_EQ(CMNSYS.SPRHDL, CMNSYS.INHDL);
    std::uint8_t due = 0;
    TRENDP(w(), &due);
    fresh_program(0, 4);
  }
}

// A pass that rewrites the work file after the info record described a
// user's file: the work file stays a scratch file, written in place, not
// beside its name for a rename over it (which sends the cases to the disk).
TEST_F(DataPassTest, AWritingPassKeepsTheWorkFileAScratchFile) {
  describe(path("scratch.wrk"), 2, 0, 0, 1);
  CMNSYS.OUTHDL = define("SCRATCH");
  variable("X");
  active_file({{1}, {2}});
  describe(path("user.sav"), 2, 0, 0, -1);
  CMNGLB.FORCRW.set(true);
  emit(blocks::kEndCaseSection, o::NOOP);
  close_program();
  OBINIT(w());
  EXPECT_EQ(firsts(pass()), (std::vector<double>{1, 2}));
  std::int32_t written = CMNSYS.INHDL;
  char name[8];
  FINFO2(&written, name);
  EXPECT_EQ(CMNIO.SCRTCH, 1);
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_NE(entry.path().extension(), ".zvtmp") << entry.path();
}

TEST_F(DataPassTest, LengthIsThePageLengthPlusSix) {
  variable("X");
  active_file({{1}});
  CMNGLB.PAGLEN = 54;
  OBINIT(w());
  EXPECT_EQ(slot(3, 3), 60.0);
  std::uint8_t due = 0;
  TRENDP(w(), &due);
}

TEST_F(DataPassTest, TheEndOfAProcedureMakesThePendingPass) {
  // After COMPUTE, a procedure that never read the data: the end of the
  // procedure runs the pass and the rewritten file becomes the active file.
  variable("X");
  variable("Y");
  active_file({{4}, {5}});
  emit(blocks::kEndCaseSection, o::LDDA, {1, 2});
  emit(blocks::kEndCaseSection, o::LDDV, {1, 1});
  emit(blocks::kEndCaseSection, o::ASGN);
  close_program();
  const std::int32_t output = CMNSYS.OUTHDL;
  std::uint8_t due = 1;
  TRENDP(w(), &due);
  EXPECT_EQ(CMNSYS.INHDL, output);
  EXPECT_EQ(CMNSYS.NCASES, 2);
  EXPECT_FALSE(CMNOBV.AREADY);
  OBINIT(w());
  const auto got = pass();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1].values, (std::vector<double>{5, 5}));
}

struct LimitCase {
  const char* what;
  bool temporary;              // N OF CASES after TEMPORARY
  std::size_t delivered;       // cases the first pass delivers
  std::int32_t written;        // cases of the rewritten file
  std::size_t delivered_later;  // cases a later pass delivers
};

TEST_F(DataPassTest, NOfCasesLimitsThePassItBelongsTo) {
  const LimitCase cases[] = {
      {"permanent: the sixth case is never read", false, 5, 5, 5},
      {"after TEMPORARY: every case is read and written", true, 5, 7, 7},
  };
  // On a compressed work file and on a plain one.
  for (const bool compressed : {true, false})
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    fresh_program(0, 4);
    DIINIT();
    variable("X");
    CMNSYS.CMPOUT.set(compressed);
    active_file({{1}, {2}, {3}, {4}, {5}, {6}, {7}}, compressed);
    emit(blocks::kEndCaseSection, o::NOOP);
    close_program();
    if (c.temporary) {
      CMNOBV.NCSTMP = 1;
      CMNOBV.TMPNCS = 5;
    } else {
      CMNOBV.NCSPRM = 1;
      CMNGLB.NCASLM = 5;
    }
    OBINIT(w());
    CMNGLB.ANOTHR.set(true);
    auto got = pass();
    EXPECT_EQ(firsts(got).size(), c.delivered);
    EXPECT_EQ(CMNSYS.NCASES, c.written);
    CMNOBV.NCSTMP = 0;
    got = pass();
    EXPECT_EQ(firsts(got).size(), c.delivered_later);
    std::uint8_t due = 0;
    TRENDP(w(), &due);
    CMNGLB.NCASLM = -1;
  }
}

TEST_F(DataPassTest, ValuesAProcedureCreatesAreReadByItsNextPass) {
  // The procedure asks for one slot beyond the dictionary and fills it with
  // 10 * X in its first pass; its second pass reads the values back, and
  // its new variable T holds them after the procedure.
  variable("X");
  active_file({{1}, {2}, {3}});
  std::int32_t image = 0;
  DICSAV(&image, w());
  CMNGLB.NEXTRA = 1;
  OBINIT(w());
  CMNGLB.ANOTHR.set(true);
  CMNGLB.NPCRT = 1;
  OBPINI(w());
  EXPECT_TRUE(CMNOBV.REBLD) << "created values are written with each case";
  for (;;) {
    OBSERV(w());
    if (CMNGLB.ENDDAT) break;
    if (CMNGLB.NEWSPL) continue;
    const double ten_x = 10 * case_slot(1);
    std::memcpy(reinterpret_cast<std::byte*>(w()) + (std::int64_t{CMNGLB.CASVEC} + CMNOBV.PCRPOS - 2) * 8, &ten_x, 8);
  }
  OBPEND(w());
  EXPECT_EQ(CMNOBV.NSECND, 1);
  EXPECT_EQ(CMNSYS.RECLEN, 2);
  OBPINI(w());
  std::vector<double> second;
  for (;;) {
    OBSERV(w());
    if (CMNGLB.ENDDAT) break;
    if (!CMNGLB.NEWSPL) second.push_back(case_slot(2));
  }
  OBPEND(w());
  EXPECT_EQ(second, (std::vector<double>{10, 20, 30}));
  variable("T");
  CMNTPM.DICCPY = image;
  std::uint8_t due = 0;
  TRENDP(w(), &due);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  DICGNV(w());
  EXPECT_EQ(CMNDIC.NENTRY, 2);
}

TEST_F(DataPassTest, TheSecondPartOfACaseContinuesAnEarlierProductsCase) {
  variable("X");
  variable("Y");
  // X, Y = 1, 10 / 2, 20 / 3, 30, each case behind its three system values.
  const dict::testing::Bytes stream = dict::testing::cases_stream({{106, 115}, {107, 125}, {108, 135}}, {});
  // The cases start behind 8 bytes of header, where the file is read in place.
  std::ofstream(path("data2.wrk"), std::ios::binary | std::ios::trunc) << std::string(8, 'H') << stream;
  std::int32_t handle = CMNSYS.INHDL, mode = 1, rc = -1, first_case = 8;
  CMNIO.KIND = 2;
  FOPEN2(&handle, &mode, &rc);
  ASSERT_EQ(rc, 0);
  FPCSET(&handle, &first_case);
  CMNSYS.PCFILE.set(true);
  CMNSYS.EXTPOS = first_case;
  CMNSYS.DATDEF.set(true);
  CMNSYS.WRKFIL.set(true);
  CMNSYS.NVPC = CMNSYS.NVDICT = CMNSYS.RECLEN = 2;
  CMNSYS.NCASES = 3;
  CMNOBV.NOCASE.set(false);
  OBINIT(w());
  // Y read as the second part of each case, as values an earlier pass of
  // the procedure kept are.
  CMNSYS.NVPC = 1;
  CMNOBV.NSECND = 1;
  OBPINI(w());
  std::vector<std::vector<double>> cases;
  for (;;) {
    OBSERV(w());
    if (CMNGLB.ENDDAT) break;
    if (!CMNGLB.NEWSPL) cases.push_back({case_slot(1), case_slot(2)});
  }
  OBPEND(w());
  EXPECT_EQ(cases, (std::vector<std::vector<double>>{{1, 10}, {2, 20}, {3, 30}}));
  EXPECT_TRUE(numbers().empty());
  CMNSYS.PCFILE.set(false);
  CMNSYS.EXTPOS = 0;
}

struct RefusalCase {
  const char* what;
  void (*arrange)();
  void (*act)(std::int32_t* w);
  std::int32_t number, level;
};

TEST_F(DataPassTest, MisusedPassesAreRefusedByNumber) {
  const RefusalCase cases[] = {
      {"no active file for OBINIT", [] { CMNSYS.DATDEF.set(false); }, [](std::int32_t* w) { OBINIT(w); }, 541, 4},
      {"OBINIT twice", [] {}, [](std::int32_t* w) { OBINIT(w); OBINIT(w); }, 542, 5},
      {"OBPINI without OBINIT", [] {}, [](std::int32_t* w) { OBPINI(w); }, 546, 4},
      {"neither a program nor a work file", [] { CMNSYS.WRKFIL.set(false); },
       [](std::int32_t* w) { OBINIT(w); OBPINI(w); }, 551, 4},
      {"procedure-created values beyond the case", [] { CMNGLB.NPCRT = 5; },
       [](std::int32_t* w) { OBINIT(w); OBPINI(w); }, 550, 4},
      {"OBPEND without a pass", [] {}, [](std::int32_t* w) { OBINIT(w); OBPEND(w); }, 549, 3},
      {"OBPEND after a refused OBPINI", [] {},
       [](std::int32_t* w) {
         OBINIT(w);
         CMNGLB.NOPASS.set(true);
         OBPINI(w);
         OBPEND(w);
         CMNGLB.NOPASS.set(false);
       },
       549, 3},
      // The data editor deleted X's neighbours: a whole record would not
      // fit the case.
      {"work-file records longer than the dictionary", [] { CMNSYS.RECLEN = 3; },
       [](std::int32_t* w) { OBINIT(w); }, 556, -4},
      // The procedure fails, not the session (the last case: the workspace
      // stays limited).
      {"no workspace for the pass areas", [] {},
       [](std::int32_t* w) {
         memory::limit_workspace(memory::Workspace(w), 2, 4);
         OBINIT(w);
       },
       545, -4},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program(0, 4);
    DIINIT();
    variable("X");
    active_file({{1}});
    reported().clear();
    c.arrange();
    c.act(w());
    ASSERT_FALSE(reported().empty());
    EXPECT_EQ(reported().back().number, c.number);
    EXPECT_EQ(reported().back().level, c.level);
    CMNGLB.NPCRT = 0;
    if (CMNOBV.AREADY) {
      std::uint8_t due = 0;
      TRENDP(w(), &due);
    }
  }
}

TEST_F(DataPassTest, AProgramWithNothingToReadEndsAtOnce) {
  // Transformations but neither a work file nor an input program that reads
  // or ends the data: the pass ends instead of building cases that no
  // input ends (N OF CASES 5 bounds a pass that would not end).
  struct Case {
    const char* what;
    std::int32_t section;
    bool end_case;  // the program builds its cases with END CASE
  } cases[] = {
      {"transformations in End Case", blocks::kEndCaseSection, false},
      {"transformations in Main", blocks::kMainSection, false},
      {"an input program of END CASE without END FILE", blocks::kMainSection, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program(0, 4);
    DIINIT();
    input_program_of_x();
    emit(c.section, o::LDDA, {1, 1});
    emit(c.section, o::LDCN, {constant(1)});
    emit(c.section, o::ASGN);
    if (c.end_case) emit(c.section, o::ENDC);
    CMNOBV.ENDCAS.set(c.end_case);
    close_program();
    CMNOBV.NCSPRM = 1;
    CMNGLB.NCASLM = 5;
    OBINIT(w());
    const auto got = pass();
    CMNGLB.NCASLM = -1;
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(got.front().kind, Delivery::kGroupEnd);
    EXPECT_EQ(got.back().kind, Delivery::kEnd);
    std::uint8_t due = 0;
    TRENDP(w(), &due);
  }
}

// An input program that rereads, for every case, the record the case before
// it read never meets the end of its input: its pass ends at once, like a
// program with nothing to read. A program whose reads take a fresh record,
// whose flow can branch or end, or that N OF CASES bounds, runs as written.
TEST_F(DataPassTest, AProgramThatRereadsOneRecordForEveryCaseEndsAtOnce) {
  struct Op {
    std::int32_t opcode;
    std::vector<std::int32_t> operands;
  };
  const auto reread = [](std::int32_t slot) { return Op{o::RERD, {slot}}; };
  const auto read = [](std::int32_t slot) { return Op{o::READ, {slot}}; };
  const auto column = [](std::int32_t slot) { return Op{o::SETC, {slot, 0}}; };
  struct Case {
    const char* what;
    std::vector<Op> main;
    bool bounded;  // N OF CASES 5
    bool ends_at_once;
  } cases[] = {
      {"DATA LIST then REREAD", {read(1), reread(1)}, false, true},
      {"DATA LIST then REREAD COLUMN", {read(1), reread(1), {o::LDCN, {0}}, column(1)}, false, true},
      {"REREAD first", {reread(1), read(1)}, false, true},
      {"REREAD then END CASE", {read(1), reread(1), {o::ENDC, {}}}, false, true},
      {"a continuation record after the reread one", {read(1), {o::RDNE, {1}}, reread(1)}, false, false},
      {"a second DATA LIST takes the reread, the next case a new record", {read(1), reread(1), read(1)},
       false, false},
      {"two slots, both reread", {read(1), read(2), reread(2), reread(1)}, false, true},
      {"two slots, one read afresh", {read(1), read(2), reread(1)}, false, false},
      {"a computation", {read(1), {o::LDDA, {1, 1}}, {o::LDCN, {0}}, {o::ASGN, {}}, reread(1)}, false, true},
      {"a jump", {read(1), {o::GOTO, {0}}, reread(1)}, false, false},
      {"SELECT IF", {read(1), {o::SELC, {}}, reread(1)}, false, false},
      {"N OF CASES", {read(1), reread(1)}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program(0, 4);
    DIINIT();
    input_program_of_x();
    for (const Op& op : c.main) {
      const std::vector<std::int32_t>& p = op.operands;
      if (op.opcode == o::LDCN)
        emit(blocks::kMainSection, op.opcode, {constant(3)});
      else if (p.size() == 2)
        emit(blocks::kMainSection, op.opcode, {p[0], p[1]});
      else if (p.size() == 1)
        emit(blocks::kMainSection, op.opcode, {p[0]});
      else
        emit(blocks::kMainSection, op.opcode);
    }
    close_program();
    CMNOBV.NCSPRM = c.bounded ? 1 : 0;
    CMNGLB.NCASLM = c.bounded ? 5 : -1;
    OBINIT(w());
    OBPINI(w());
    EXPECT_EQ(static_cast<bool>(CMNOBV.NOCASE), c.ends_at_once);
    CMNGLB.NCASLM = -1;
    CMNOBV.NCSPRM = 0;
    casepass::abandon_pass();
  }
}

// A procedure that fails before any data are read (its pass refused) ends
// with the program discarded and no work file: the input program is gone
// with it and the active file holds no case. A new active file's cases are
// still to come.
TEST_F(DataPassTest, AProgramDiscardedBeforeReadingLeavesNoCases) {
  input_program_of_x();
  emit(blocks::kMainSection, o::READ, {1});
  close_program();
  CMNGLB.NOPASS.set(true);  // the procedure's own error refused the pass
  std::uint8_t due = 0;
  TRENDP(w(), &due);
  CMNGLB.NOPASS.set(false);
  EXPECT_TRUE(CMNOBV.NOCASE);
  EXPECT_TRUE(CMNSYS.DATDEF);
  TRNEWF(w());
  EXPECT_FALSE(CMNOBV.NOCASE);
}

struct CarryCase {
  const char* what;
  std::int32_t told;           // variables the front end was told of
  std::int32_t reported_after;  // CMNSYS.DICN1[0] afterwards
};

TEST_F(DataPassTest, VariablesAProcedureCreatedAreCarriedOverAndNotReportedDeleted) {
  const CarryCase cases[] = {
      {"told of the carried variable too", 3, 3},
      {"told of one more than exists", 4, 3},
  };
  for (const CarryCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program(0, 4);
    DIINIT();
    variable("X");
    variable("Y");
    active_file({});
    // The dictionary saved before the procedure, which then adds Z.
    std::int32_t image = 0;
    DICSAV(&image, w());
    ASSERT_NE(image, 0);
    variable("Z");
    CMNTPM.DICCPY = image;
    CMNSYS.NVDICT = 2;
    CMNSYS.RECLEN = 3;  // the pass wrote Z's values with each case
    CMNSYS.DICN1[0] = c.told;
    std::uint8_t due = 0;
    TRENDP(w(), &due);
    DICGNV(w());
    EXPECT_EQ(CMNDIC.NENTRY, 3);
    std::int32_t third = 3;
    DICGET(&third, w());
    EXPECT_EQ(std::string(CMADIC.NAME, 8), "Z       ");
    EXPECT_EQ(CMNSYS.DICN1[0], c.reported_after);
    EXPECT_EQ(CMNTPM.DICCPY, 0);
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  }
}

TEST(DataPassProgress, AnEmptyFileResetsTheCaseCounterOnce) {
  frontend::ScriptedFrontEnd fe;
  bool counting = false;
  std::int32_t counters = 0;
  fe.on_put = [&](const frontend::Message& m) {
    if (counting && m.type == IPCT_CASES) ++counters;
  };
  std::vector<Delivery::Kind> kinds;
  testing::inside_session(fe, [&] {
    testing::SavedRunTimeBlocks saved;
    std::vector<std::int32_t> cells(100000, 0);
    std::int32_t n = static_cast<std::int32_t>(cells.size());
    INMEM(&n, cells.data());
    DIINIT();
    transform::define_test_variable(cells.data(), "X", 0);
    CMNOBV = {};
    CMNGLB.NEXTRA = 0;
    CMNGLB.NSPLIT = 0;
    CMNGLB.WGTVAR = 0;
    CMNGLB.NOPASS.set(false);
    CMNSYS.ATTACH.set(true);
    CMNSYS.DATDEF.set(true);
    CMNSYS.WRKFIL.set(true);
    CMNSYS.NCASES = 0;
    CMNSYS.NVPC = CMNSYS.RECLEN = 1;
    CMNSYS.CASPRG.set(true);
    CMNOBV.NOCASE.set(true);
    blocks::set_text(CMASYS.CMDWRD, "FREQUENCIES");
    counting = true;
    OBINIT(cells.data());
    OBPINI(cells.data());
    for (int k = 0; k < 2; ++k) {
      OBSERV(cells.data());
      kinds.push_back(CMNGLB.ENDDAT ? Delivery::kEnd : CMNGLB.NEWSPL ? Delivery::kGroupEnd : Delivery::kCase);
    }
    // The test's work file is no file: rewinding it at the end of the pass
    // ends the session, whose end resets the counters again.
    counting = false;
    OBPEND(cells.data());
    std::uint8_t due = 0;
    TRENDP(cells.data(), &due);
  });
  EXPECT_EQ(kinds, (std::vector<Delivery::Kind>{Delivery::kGroupEnd, Delivery::kEnd}));
  EXPECT_EQ(counters, 1) << "CASCTR(-1) once, at the group end";
}

}  // namespace
}  // namespace zevo::casepass
