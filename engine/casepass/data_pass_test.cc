// The data pass end to end: cases written to an engine work file, read
// through OBINIT, OBPINI, OBSERV and OBPEND with programs emitted by TRGENO,
// and the work files, split groups, rejections, weights and the end of a
// procedure that follow.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/casepass/program_test_support.h"
#include "engine/kernel/file_layer_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"

namespace zevo::casepass {
namespace {

namespace o = testing::op_codes;
using testing::kSysmis;

constexpr std::int32_t kF8_2 = (5 << 16) + (8 << 8) + 2;

// What one OBSERV call gave: a case (its slots), a group end or the end.
struct Delivery {
  enum Kind { kCase, kGroupEnd, kEnd } kind;
  std::vector<double> values;
  double casenum = 0;
};

class DataPassTest : public testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    saved_tim_ = CMNTIM;
    saved_mcs_ = CMNMCS;
    fresh_program(0, 4);
    describe(path("data1.wrk"), 2);
    data1_ = define("DATA1");
    describe(path("data2.wrk"), 2);
    data2_ = define("DATA2");
    CMNSYS.INHDL = CMNSYS.SPRHDL = data2_;
    CMNSYS.OUTHDL = data1_;
    CMNSYS.EXTPOS = 0;
    describe("", 3, 0, 0, 1);
    CMNGLB.LABFIL = define("LABELS");
    std::int32_t write = 2, rc = -1;
    FOPEN2(&CMNGLB.LABFIL, &write, &rc);
    CMNSYS.ATTACH.set(false);
    CMNSYS.PSEHDL = 0;
    CMNSYS.CMPOUT.set(true);
    CMNSYS.CMPWRK.set(true);
    CMNSYS.CASPRG.set(true);
    CMNGLB.NOPASS.set(false);
    CMNGLB.WGTVAR = 0;
    CMNGLB.NSPLIT = 0;
    CMNGLB.NCASLM = -1;
    CMNGLB.KEEPBW.set(false);
    CMNGLB.ANOTHR.set(false);
    CMNGLB.FORCRW.set(false);
    CMNGLB.NPCRT = 0;
    blocks::set_text(CMASYS.CMDWRD, "FREQUENCIES");
    blocks::set_text(CMASYS.CMDNAM, "FREQUENCIES");
    CMNTIM = {};
  }
  void TearDown() override {
    CMNTIM = saved_tim_;
    CMNMCS = saved_mcs_;
    ProgramTest::TearDown();
  }

  void variable(const std::string& name, std::int32_t width = 0) {
    blocks::set_text(CMADIC.NAME, name);
    CMNDIC.WIDTH = width;
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = width > 0 ? (1 << 16) + (width << 8) : kF8_2;
    CMNDIC.MISCOD = 0;
    CMNDIC.VRLPOS = 0;
    CMNDIC.VLSNUM = 0;
    std::int32_t n = 0, expected = 0;
    DICPUT(&n, &expected, w());
  }

  // The active file: CASES of as many slots as the dictionary has entries,
  // written compressed to the input work file.
  void active_file(const std::vector<std::vector<double>>& cases) {
    DICGNV(w());
    const std::int32_t slots = CMNDIC.NENTRY;
    std::int32_t handle = CMNSYS.INHDL, mode = 2, rc = -1;
    CMNIO.KIND = 2;
    FOPEN2(&handle, &mode, &rc);
    ASSERT_EQ(rc, 0);
    for (const auto& c : cases) {
      std::vector<double> record(c);
      record.resize(static_cast<std::size_t>(slots), 0.0);
      std::int32_t count = slots, size = 8;
      std::uint8_t compressed = 1;
      ASSERT_EQ(FBWRTR(&handle, record.data(), &count, &size, &compressed), 0);
    }
    ASSERT_EQ(FBFLSH(&handle), 0);
    FRWIND(&handle);
    CMNSYS.DATDEF.set(true);
    CMNSYS.WRKFIL.set(true);
    CMNSYS.NVPC = CMNSYS.NVDICT = CMNSYS.RECLEN = slots;
    CMNSYS.NCASES = static_cast<std::int32_t>(cases.size());
    CMNOBV.NOCASE.set(cases.empty());
  }

  // Closes the program (sections present as a closed program marks them).
  void close_program() {
    store();
    CMNOBV.READY.set(true);
    CMNOBV.HASMAI.set(CMNOBV.FILPOS[blocks::kMainSection - 1] != 0);
    CMNOBV.HASECS.set(CMNOBV.FILPOS[blocks::kEndCaseSection - 1] != 0);
    CMNOBV.HASEFL.set(CMNOBV.FILPOS[blocks::kEndFileSection - 1] != 0);
    CMNGLB.ENDDAT.set(false);
  }

  Delivery observe() {
    OBSERV(w());
    Delivery d{Delivery::kCase, {}, 0};
    if (CMNGLB.ENDDAT) d.kind = Delivery::kEnd;
    else if (CMNGLB.NEWSPL) d.kind = Delivery::kGroupEnd;
    if (d.kind == Delivery::kCase) {
      for (std::int32_t k = 1; k <= CMNSYS.NVPC; ++k) d.values.push_back(case_slot(k));
      d.casenum = slot(3, 1);
    }
    return d;
  }

  double case_slot(std::int32_t k) const {
    double v;
    std::memcpy(&v, reinterpret_cast<const std::byte*>(cells()) + (std::int64_t{CMNGLB.CASVEC} + k - 2) * 8, 8);
    return v;
  }
  const std::int32_t* cells() const { return const_cast<DataPassTest*>(this)->w(); }

  // One whole pass: the deliveries up to and including the end.
  std::vector<Delivery> pass() {
    OBPINI(w());
    std::vector<Delivery> out;
    for (int guard = 0; guard < 1000; ++guard) {
      out.push_back(observe());
      if (out.back().kind == Delivery::kEnd) break;
    }
    OBPEND(w());
    return out;
  }

  // The slot-1 values of the delivered cases.
  static std::vector<double> firsts(const std::vector<Delivery>& ds) {
    std::vector<double> out;
    for (const auto& d : ds)
      if (d.kind == Delivery::kCase) out.push_back(d.values.at(0));
    return out;
  }

  std::int32_t data1_ = 0, data2_ = 0;
  blocks::CmnTim saved_tim_;
  blocks::CmnMcs saved_mcs_;
};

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
      variable("", -1);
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
  variable("X");
  variable("Y");
  active_file({{1}, {2}, {3}});
  emit(blocks::kEndCaseSection, o::LDDA, {1, 2});
  emit(blocks::kEndCaseSection, o::LDDV, {1, 1});
  emit(blocks::kEndCaseSection, o::LDCN, {constant(2)});
  emit(blocks::kEndCaseSection, o::MULT);
  emit(blocks::kEndCaseSection, o::ASGN);
  close_program();
  OBINIT(w());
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

struct RejectCase {
  const char* what;
  int rejecter;  // 1 SELECT IF X > 1, 2 FILTER BY F, 3 WEIGHT BY F
  std::vector<double> delivered;
  std::vector<double> casenums;
};

TEST_F(DataPassTest, OnlyPermanentRejectionsLeaveTheCaseNumber) {
  // X = 1, 2, 3; F = 0, 1, 1.
  const RejectCase cases[] = {
      {"SELECT IF X > 1", 1, {2, 3}, {1, 2}},
      {"FILTER BY F", 2, {2, 3}, {2, 3}},
      {"WEIGHT BY F", 3, {2, 3}, {2, 3}},
  };
  for (const RejectCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program(0, 4);
    DIINIT();
    variable("X");
    variable("F");
    active_file({{1, 0}, {2, 1}, {3, 1}});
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
      {"OBPEND without a pass", [] {}, [](std::int32_t* w) { OBINIT(w); OBPEND(w); }, 549, 5},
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
  // Transformations but neither a work file nor an input program: the pass
  // ends instead of waiting for a case that cannot come.
  variable("X");
  active_file({});
  CMNSYS.WRKFIL.set(false);
  CMNOBV.NOCASE.set(false);
  emit(blocks::kEndCaseSection, o::NOOP);
  close_program();
  OBINIT(w());
  const auto got = pass();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, Delivery::kGroupEnd);
  EXPECT_EQ(got[1].kind, Delivery::kEnd);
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
    blocks::set_text(CMADIC.NAME, "X");
    CMNDIC.WIDTH = 0;
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = kF8_2;
    CMNDIC.MISCOD = 0;
    std::int32_t at = 0, expected = 0;
    DICPUT(&at, &expected, cells.data());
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
    OBPEND(cells.data());
    counting = false;
    std::uint8_t due = 0;
    TRENDP(cells.data(), &due);
  });
  EXPECT_EQ(kinds, (std::vector<Delivery::Kind>{Delivery::kGroupEnd, Delivery::kEnd}));
  EXPECT_EQ(counters, 1) << "CASCTR(-1) once, at the group end";
}

}  // namespace
}  // namespace zevo::casepass
