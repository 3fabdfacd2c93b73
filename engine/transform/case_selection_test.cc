// N OF CASES, SPLIT FILE, WEIGHT, FILTER, SAMPLE and TEMPORARY: each
// command entered as the job driver enters it, checked by the settings it
// leaves, the operations it emits and the messages it reports; and whole
// sessions of the scripted front end for the notices the front end gets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/command_entry.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/transform_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/parsing.h"

namespace zevo::transform {
namespace {

using kernel::ReportedError;

// The codes under which enter() hands each command over; they match the command codes listed in
// case_selection.h, so a change there has to be made here too.
constexpr std::int32_t kFilter = 17, kNOfCases = 22, kSample = 28, kTemporary = 31, kWeight = 35,
                       kSplitFile = 37;

// The compilers take their input from global blocks and leave their results there, so the fixture
// saves four of those blocks and puts them back after each test. A test calls fresh() to start a
// new program, sets the state it needs, enters commands with enter() and then reads the blocks or
// a section's listing. Entering several commands without fresh() between them makes them one
// program, which the tests of repeated commands depend on.
class CaseSelection : public testing::CommandInputTest {
 protected:
  void SetUp() override {
    CommandInputTest::SetUp();
    saved_obv_ = CMNOBV;
    saved_glb_ = CMNGLB;
    saved_sys_ = CMNSYS;
    saved_tim_ = CMNTIM;
    fresh();
  }
  void TearDown() override {
    CMNOBV = saved_obv_;
    CMNGLB = saved_glb_;
    CMNSYS = saved_sys_;
    CMNTIM = saved_tim_;
    reset_program_state();
    CommandInputTest::TearDown();
  }

  // A new workspace and program; the active file has numeric X and W, a
  // string S of width 4, and two strings L1, L2 of width 40.
  void fresh() {
    // Starting again here for each table row keeps a setting, a constant number or a "given" byte
    // of one row from changing the result of the next.
    fresh_compiler_workspace(cells_, 200000);
    // In state 2, inside an input program, TEMPORARY would be refused with 4425.
    CMNSYS.PSTATE = 3;
    CMNGLB.NSPLIT = CMNGLB.NSPLCM = 0;
    std::fill(std::begin(CMNGLB.SPLVAR), std::end(CMNGLB.SPLVAR), 0);
    std::fill(std::begin(CMNGLB.SPLCOM), std::end(CMNGLB.SPLCOM), 0);
    CMNGLB.WGTVAR = CMNGLB.WGTCOM = 0;
    // -1 is also what UNKNOWN stores.
    CMNGLB.NCASLM = -1;
    // With the USE flags cleared, FILTER reports 4878 or 4879 only in the test that sets them.
    CMNTIM = blocks::CmnTim{};
    // The order fixes the entry numbers used throughout the tests. A string takes one entry for
    // each 8 characters begun, so X is 1, W is 2, S is 3, L1 is 4 to 8 and L2 is 9 to 13.
    for (const auto& [name, width] : std::vector<std::pair<const char*, int>>{
             {"X", 0}, {"W", 0}, {"S", 4}, {"L1", 40}, {"L2", 40}})
      define_test_variable(w(), name, width);
    CMNOBV.AREA[0] = CMNDIC.HANDLE;
    capture.errors.clear();
  }

  std::int32_t* w() { return cells_.data(); }

  // Reads TEXT as one command whose name has WORDS words and enters it as
  // code CODE; the errors it reported.
  std::vector<ReportedError> enter(const std::string& text, std::int32_t code, int words = 1) {
    // Cleared first, so that the result holds this command's errors alone, even when several
    // commands are entered in a row.
    capture.errors.clear();
    batch_input(text + "\n");
    // The dictionary's images go to the label file.
    open_virtual_file("LABELS", CMNGLB.LABFIL);
    SSCONC(w());
    // WORDS must cover the whole command name, 3 for N OF CASES and 2 for SPLIT FILE, because the
    // compilers expect the read position just after it.
    enter_assembled_command(w(), code, words);
    return capture.errors;
  }

  // The listing has one operation to a line, with its operands after the name.
  std::string section(std::int32_t s) { return list_section(memory::Workspace(w()), s); }

  std::vector<std::int32_t> cells_;
  blocks::CmnObv saved_obv_;
  blocks::CmnGlb saved_glb_;
  blocks::CmnSys saved_sys_;
  blocks::CmnTim saved_tim_;
};

using Errors = std::vector<ReportedError>;

// The rows run interactively, where a failed command returns before it stores either the limit or
// its "given" byte. UNK is accepted because keywords are compared by their first three letters. In
// "5 TIMES" the 5 is read correctly, but the extra text still keeps it from being stored.
TEST_F(CaseSelection, NOfCases) {
  struct Case {
    const char* text;
    bool temporary;
    Errors errors;
    std::int32_t limit;  // the limit left in the state's word; 99 unchanged
  } cases[] = {
      {"N OF CASES 5.", false, {}, 5},
      {"N OF CASES UNKNOWN.", false, {}, -1},
      {"N OF CASES UNK.", false, {}, -1},
      {"N OF CASES 5 TIMES.", false, {{4214, 3, 3}}, 99},
      {"N OF CASES 0.", false, {{4212, 3, 3}}, 99},
      {"N OF CASES 2.5.", false, {{4212, 3, 3}}, 99},
      {"N OF CASES -3.", false, {{4212, 3, 3}}, 99},
      {"N OF CASES 'A'.", false, {{4212, 3, 3}}, 99},
      {"N OF CASES 3000000000.", false, {{4212, 3, 3}}, 99},
      {"N OF CASES 7.", true, {}, 7},
  };
  for (const Case& c : cases) {
    fresh();
    CMNOBV.TEMPON.set(c.temporary);
    // Both limits start at 99, which no row gives, so a write to the wrong state's word shows up
    // as well as a missing one.
    CMNGLB.NCASLM = CMNOBV.TMPNCS = 99;
    EXPECT_EQ(enter(c.text, kNOfCases, 3), c.errors) << c.text;
    EXPECT_EQ(c.temporary ? CMNOBV.TMPNCS : CMNGLB.NCASLM, c.limit) << c.text;
    EXPECT_EQ(c.temporary ? CMNGLB.NCASLM : CMNOBV.TMPNCS, 99) << "the other state's limit: " << c.text;
    // A failed command is rolled back interactively: no "given" byte.
    EXPECT_EQ(c.temporary ? CMNOBV.NCSTMP : CMNOBV.NCSPRM, c.errors.empty() ? 1 : 0) << c.text;
  }
  // Given twice in one state: 4210, and the second limit still read; after
  // TEMPORARY a temporary limit is accepted.
  fresh();
  // Outside interactive mode the compiler does not return after an error, so a command that failed
  // can still store its limit. fresh() leaves EDMODE alone; TearDown restores it with the rest of
  // CMNGLB.
  CMNGLB.EDMODE.set(false);
  EXPECT_EQ(enter("N OF CASES 2.", kNOfCases, 3), Errors{});
  // NCSPRM is already 1 from the first command, which gives 4210. The limit itself is valid, so 3
  // replaces 2.
  EXPECT_EQ(enter("N OF CASES 3.", kNOfCases, 3), (Errors{{4210, 2, 4}}));
  EXPECT_EQ(CMNGLB.NCASLM, 3);
  // From here the compiler looks at NCSTMP, which is still 0, and not at NCSPRM, so a third limit
  // brings no 4210.
  CMNOBV.TEMPON.set(true);
  EXPECT_EQ(enter("N OF CASES 4.", kNOfCases, 3), Errors{});
  EXPECT_EQ(CMNOBV.TMPNCS, 4);
  EXPECT_EQ(CMNGLB.NCASLM, 3);
}

TEST_F(CaseSelection, WeightAndFilterVariables) {
  // One table serves both commands because they share the reader of BY, a variable or OFF. An
  // empty command only warns, so it goes on to store 0 just as OFF does. A name outside the active
  // dictionary's area gives 4791 before any lookup, and LONGERTHAN8 has 11 characters, so it does
  // not count as a name and gives 4794.
  struct Case {
    const char* text;  // after the command word
    Errors errors;     // WEIGHT's numbers; FILTER's are 80 more
    std::int32_t variable;  // -1: the setting is not changed
  } cases[] = {
      {"BY W.", {}, 2},
      {"W.", {}, 2},
      {"OFF.", {}, 0},
      {".", {{4793, 3, 2}}, 0},
      {"BY OFF.", {{4792, 3, 3}}, -1},  // after BY, OFF is a name
      {"BY #S.", {{4791, 3, 3}}, -1},
      {"$CASENUM.", {{4791, 3, 3}}, -1},
      {"BY NOSUCH.", {{4792, 3, 3}}, -1},
      {"BY S.", {{4797, 3, 3}}, -1},
      {"'W'.", {{4794, 3, 3}}, -1},
      {"LONGERTHAN8.", {{4794, 3, 3}}, -1},
      {"BY.", {{4795, 3, 3}}, -1},
      {"BY BY W.", {{4795, 3, 3}}, -1},
      {"BY 3.", {{4795, 3, 3}}, -1},
      {"BY W X.", {{4796, 3, 3}}, -1},
      {"OFF W.", {{4796, 3, 3}}, -1},
  };
  for (const bool filter : {false, true}) {
    for (const Case& c : cases) {
      fresh();
      // Starting from entry 1 tells the three outcomes apart: 2 is W, 0 is OFF, and 1 means that
      // nothing was stored.
      CMNGLB.WGTVAR = CMNGLB.WGTCOM = 1;
      CMNOBV.PASFLT = CMNOBV.PRMFLT = 1;
      const std::string text = std::string(filter ? "FILTER " : "WEIGHT ") + c.text;
      Errors expected = c.errors;
      // The two message sets run in parallel, so 4791 of WEIGHT becomes 4871 for FILTER.
      for (ReportedError& e : expected) e.number += filter ? 80 : 0;
      EXPECT_EQ(enter(text, filter ? kFilter : kWeight), expected) << text;
      const std::int32_t now = filter ? CMNOBV.PASFLT : CMNGLB.WGTVAR;
      const std::int32_t permanent = filter ? CMNOBV.PRMFLT : CMNGLB.WGTCOM;
      EXPECT_EQ(now, c.variable < 0 ? 1 : c.variable) << text;
      // Outside TEMPORARY and model programs both copies change together, and after a failure
      // neither does.
      EXPECT_EQ(permanent, now) << text;
    }
  }
}

// Under TEMPORARY, or in a model program, only the pass's copy changes.
TEST_F(CaseSelection, TemporarySettingsLeaveThePermanentOnes) {
  struct Case {
    bool temporary, model;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    fresh();
    // The flags are set directly, without a TEMPORARY or model command, so only their effect on
    // the settings is tested.
    CMNOBV.TEMPON.set(c.temporary);
    CMNOBV.MODLON.set(c.model);
    EXPECT_EQ(enter("WEIGHT BY W.", kWeight), Errors{});
    EXPECT_EQ(enter("FILTER BY X.", kFilter), Errors{});
    EXPECT_EQ(CMNGLB.WGTVAR, 2);
    EXPECT_EQ(CMNGLB.WGTCOM, 0);
    EXPECT_EQ(CMNOBV.PASFLT, 1);
    EXPECT_EQ(CMNOBV.PRMFLT, 0);
  }
  fresh();
  CMNOBV.TEMPON.set(true);
  // SPLIT FILE looks at TEMPON alone when it decides on the permanent copy, since a model program
  // refuses the command outright, as the next check shows.
  EXPECT_EQ(enter("SPLIT FILE BY X W.", kSplitFile, 2), Errors{});
  EXPECT_EQ(CMNGLB.NSPLIT, 2);
  EXPECT_EQ(CMNGLB.NSPLCM, 0);
  fresh();
  CMNOBV.MODLON.set(true);
  EXPECT_EQ(enter("SPLIT FILE BY X.", kSplitFile, 2), (Errors{{4759, 2, 3}}));
  EXPECT_EQ(CMNGLB.NSPLIT, 0);
}

// The period is turned off only when a filter variable is set, so FILTER OFF leaves it on and
// reports nothing. USE_ONE_PASS just chooses between the two message numbers.
TEST_F(CaseSelection, FilterTurnsTheUsePeriodOff) {
  struct Case {
    const char* text;
    std::uint8_t flag;
    Errors errors;
    bool use_after;
  } cases[] = {
      {"FILTER BY X.", 0, {{4878, 1, 2}}, false},
      {"FILTER BY X.", 1, {{4879, 1, 2}}, false},
      {"FILTER OFF.", 0, {}, true},
  };
  for (const Case& c : cases) {
    fresh();
    CMNTIM.USE_START_SET = 1;
    CMNTIM.USE_ONE_PASS = c.flag;
    EXPECT_EQ(enter(c.text, kFilter), c.errors) << c.text;
    EXPECT_EQ(CMNTIM.USE_START_SET != 0, c.use_after) << c.text;
  }
}

TEST_F(CaseSelection, SplitFileLists) {
  // The list holds split places, not variables: L1, 40 wide, fills five places, 4 to 8, and X
  // after it adds 1. L1 and L2 together need ten, over the limit of eight. The list is stored only
  // after all checks, which is why the failing rows still show the old one.
  struct Case {
    const char* text;
    Errors errors;
    std::vector<std::int32_t> list;  // the split list afterwards
  } cases[] = {
      {"SPLIT FILE BY X W.", {}, {1, 2}},
      {"SPLIT FILE BY X TO S.", {}, {1, 2, 3}},
      {"SPLIT FILE X.", {{4755, 3, 2}}, {1}},
      {"SPLIT FILE BY L1 X.", {}, {4, 5, 6, 7, 8, 1}},
      {"SPLIT FILE OFF.", {}, {}},
      {"SPLIT FILE.", {{4756, 3, 2}}, {}},
      // Ten places: the list stays as it was.
      {"SPLIT FILE BY L1 L2.", {{4757, 3, 3}}, {2}},
      // The list parser's own errors (707 more than 8, 701 not found), then
      // SPLIT FILE's.
      {"SPLIT FILE BY X W X W X W X W X.", {{707, 3, 3}, {4758, 3, 3}}, {2}},
      {"SPLIT FILE BY NOSUCH.", {{701, 3, 3}, {4758, 3, 3}}, {2}},
      {"SPLIT FILE BY #S.", {{701, 3, 3}, {4758, 3, 3}}, {2}},
  };
  for (const Case& c : cases) {
    fresh();
    // A split by W, entry 2, is in force beforehand in both copies, so a list left alone differs
    // from one that was emptied.
    CMNGLB.NSPLIT = CMNGLB.NSPLCM = 1;
    CMNGLB.SPLVAR[0] = CMNGLB.SPLCOM[0] = 2;
    EXPECT_EQ(enter(c.text, kSplitFile, 2), c.errors) << c.text;
    std::vector<std::int32_t> list(CMNGLB.SPLVAR, CMNGLB.SPLVAR + CMNGLB.NSPLIT);
    EXPECT_EQ(list, c.list) << c.text;
    // Storing a list clears all eight places first, so a shorter list leaves no entries of a
    // longer one behind it.
    for (std::int32_t k = CMNGLB.NSPLIT; k < 8; ++k) EXPECT_EQ(CMNGLB.SPLVAR[k], 0) << c.text;
    EXPECT_EQ(CMNGLB.NSPLCM, CMNGLB.NSPLIT) << c.text;
  }
  // Without an active dictionary.
  fresh();
  // With no dictionary the names are passed over without a lookup, so 4760 comes alone, without
  // the list parser's 701.
  DIINIT();
  EXPECT_EQ(enter("SPLIT FILE BY X.", kSplitFile, 2), (Errors{{4760, 2, 3}}));
}

TEST_F(CaseSelection, SampleOperations) {
  // The operand of LDCN is a constant's number, not its value, and numbers are given in order of
  // first use. In the second row 1 is 10, 2 is 100, 3 is 0 and 4 is 1. LDDA 2 1 and LDDA 2 2
  // address the two scratch variables, cases still to take and cases still to look at.
  struct Case {
    const char* text;
    std::string pass_init;
    std::string current;
  } cases[] = {
      {"SAMPLE .25.", "", "LDCN 1\nFUNC 39 1 0\nLDCN 2\n.LE.\nLGCL\nSELC\n"},
      {"SAMPLE 10 FROM 100.",
       "LDDA 2 1\nLDCN 1\nASGN\nLDDA 2 2\nLDCN 2\nASGN\n",
       "LDDV 2 2\nLDCN 3\n.GT.\nLGCL\nSELC\n"
       "LDCN 4\nFUNC 39 1 0\nLDDV 2 1\nLDDV 2 2\nDIV\n.LE.\nLGCL\n"
       "LDDA 2 2\nLDDV 2 2\nLDCN 4\nSUB\nASGN\nSELC\n"
       "LDDA 2 1\nLDDV 2 1\nLDCN 4\nSUB\nASGN\n"},
  };
  for (const Case& c : cases) {
    fresh();
    EXPECT_EQ(enter(c.text, kSample), Errors{}) << c.text;
    EXPECT_EQ(section(blocks::kPassInitSection), c.pass_init) << c.text;
    // The main section opens with a CARD line holding the command's line and code; Pass Init gets
    // none, so its listing is compared bare.
    EXPECT_EQ(section(blocks::kMainSection), "CARD " + std::to_string(CMNTLC.CMDLIN) + " 28\n" + c.current)
        << c.text;
  }
  // This reads the reserve of the last row alone. If the first row's 2 cells were carried over,
  // adding 4 would give 6.
  EXPECT_EQ(CMNOBV.MAXSTK, 4) << "room for the n FROM m test's values";
}

TEST_F(CaseSelection, SampleErrors) {
  // Some rows break more than one rule and so fix the order of the checks: whole numbers first,
  // then the sign of each number, then their sizes. "2 FROM -4" gives 4236, although 2 is also
  // more than -4.
  struct Case {
    const char* text;
    std::int32_t error;
  } cases[] = {
      {"SAMPLE.", 4230},           {"SAMPLE X.", 4230},          {"SAMPLE 1.5.", 4231},
      {"SAMPLE -0.1.", 4231},      {"SAMPLE 2 OF 5.", 4232},     {"SAMPLE 2 FROM.", 4230},
      {"SAMPLE 2.5 FROM 5.", 4233}, {"SAMPLE 2 FROM 5.5.", 4233}, {"SAMPLE 5 FROM 3.", 4234},
      {"SAMPLE 0 FROM 3.", 4235},  {"SAMPLE 2 FROM -4.", 4236},  {"SAMPLE 2 FROM 5 X.", 4237},
  };
  for (const Case& c : cases) {
    fresh();
    EXPECT_EQ(enter(c.text, kSample), (Errors{{c.error, 3, 3}})) << c.text;
    // All checks come before the first operation is emitted, so a refused SAMPLE leaves no setup
    // of its counters behind.
    EXPECT_EQ(section(blocks::kPassInitSection), "") << c.text;
  }
}

TEST_F(CaseSelection, Temporary) {
  fresh();
  EXPECT_EQ(enter("TEMPORARY.", kTemporary), Errors{});
  EXPECT_TRUE(CMNOBV.TEMPON);
  EXPECT_EQ(CMNTPM.CURSEC, blocks::kTemporarySection);
  EXPECT_NE(CMNTPM.DICCPY, 0);
  EXPECT_EQ(CMNSYS.NVLAST, 13) << "X, W, S and the 5 + 5 entries of L1 and L2";
  // TEMPORARY is still in force from the first command, and that alone is enough for the refusal.
  EXPECT_EQ(enter("TEMPORARY.", kTemporary), (Errors{{4425, 2, 3}}));

  struct Case {
    const char* what;
    const char* text;
    bool structure;
    bool variables;
    Errors errors;
  } cases[] = {
      {"extra text", "TEMPORARY X.", false, true, {{4426, 3, 3}}},
      {"an open structure", "TEMPORARY.", true, true, {{4425, 2, 3}}},
      {"no variables", "TEMPORARY.", false, false, {{4427, 2, 3}}},
  };
  for (const Case& c : cases) {
    fresh();
    // A nonzero CSTOP is all the compiler looks at, so no real structure has to be opened.
    if (c.structure) CMNTPM.CSTOP = 1;
    if (!c.variables) DIINIT();
    EXPECT_EQ(enter(c.text, kTemporary), c.errors) << c.what;
    EXPECT_FALSE(CMNOBV.TEMPON) << "rolled back: " << c.what;
    // An interactive failure returns before the dictionary is saved, so no copy is held.
    EXPECT_EQ(CMNTPM.DICCPY, 0) << c.what;
    // CMNTPM is not among the blocks the fixture saves, so the mark is taken back by hand.
    CMNTPM.CSTOP = 0;
  }
}

// Whole sessions: the notices an attached front end gets.
struct Notices {
  std::vector<frontend::Message> sent;
  std::vector<std::int32_t> types_between;  // types sent while the marked lines ran
};

// Runs LINES as one session and collects the messages sent. Lines count from 1, and those after
// MARK_FROM up to and including MARK_TO are marked: 4 and 5 mark the fifth line only. The defaults
// mark nothing.
Notices run_session(const std::vector<std::string>& lines, std::size_t mark_from = 0, std::size_t mark_to = 0) {
  frontend::ScriptedFrontEnd fe;
  for (const std::string& line : lines) fe.queue_line(line);
  Notices notices;
  std::size_t read = 0;
  bool marking = false;
  // Marking changes only when the engine asks for a line, so whatever it sends before its next
  // request is credited to the line it has just read. Requests of other types do not count.
  fe.on_get = [&](std::int32_t type) {
    if (type != IPCT_LINE) return;
    ++read;
    marking = read > mark_from && read <= mark_to;
  };
  fe.on_put = [&](const frontend::Message& m) {
    if (marking) notices.types_between.push_back(m.type);
    // A pass that rewrote the work file asks the front end to synchronise.
    if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
  };
  fe.run();
  notices.sent = fe.messages;
  return notices;
}

// The data of each message of TYPE, in the order sent.
std::vector<std::vector<std::uint8_t>> payloads(const Notices& notices, std::int32_t type) {
  std::vector<std::vector<std::uint8_t>> out;
  for (const frontend::Message& m : notices.sent)
    if (m.type == type) out.push_back(m.data);
  return out;
}

// Builds the 20 bytes expected of a SAMPLE notice: three 32-bit integers and a double, lowest byte
// first, so 100 becomes 100, 0, 0, 0. Shifting makes the order independent of the machine running
// the test.
std::vector<std::uint8_t> sample_record(std::int32_t kind, std::int32_t n, std::int32_t m, double p) {
  std::vector<std::uint8_t> out;
  for (std::int32_t v : {kind, n, m})
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
  std::uint64_t bits = 0;
  std::memcpy(&bits, &p, sizeof bits);
  for (int k = 0; k < 8; ++k) out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
  return out;
}

// Read freely, the six values make three cases of X and F: 1 1, 2 0 and 3 1. X is entry 1 and F
// entry 2.
const std::vector<std::string> kData = {"DATA LIST FREE / X F.", "BEGIN DATA.", "1 1 2 0 3 1", "END DATA."};

std::vector<std::string> with_data(std::vector<std::string> commands) {
  std::vector<std::string> lines = kData;
  lines.insert(lines.end(), commands.begin(), commands.end());
  return lines;
}

TEST(CaseSelectionNotices, SampleRecords) {
  // Each kind sends zeros in the fields it does not use. The notice goes out when the command is
  // compiled, so no procedure is needed.
  const Notices n = run_session(with_data({"SAMPLE 0.25.", "SAMPLE 10 FROM 100."}));
  EXPECT_EQ(payloads(n, IPCT_SAMPLE),
            (std::vector<std::vector<std::uint8_t>>{sample_record(1, 0, 0, 0.25), sample_record(2, 10, 100, 0.0)}));
}

// SAMPLE N FROM M keeps exactly N of the first M cases, whatever follows.
TEST(CaseSelectionNotices, SampleOfNFromMKeepsExactlyN) {
  // Each row has more cases than M, so cases past the first M must be dropped. In 100 FROM 100 the
  // ratio K / R stays at 1 and every candidate is kept; after the hundredth R is 0 and the first
  // test rejects the rest.
  struct Case {
    const char* sample;
    int cases;
    const char* dumped;
  } cases[] = {
      {"SAMPLE 10 FROM 100.", 150, "total cases dumped -   10"},
      {"SAMPLE 100 FROM 100.", 120, "total cases dumped -  100"},
      {"SAMPLE 1 FROM 1.", 30, "total cases dumped -    1"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"DATA LIST FREE / X.", "BEGIN DATA."};
    // Ten values to a line, so 150 cases take 15 lines.
    for (int k = 1; k <= c.cases; k += 10) {
      std::string line;
      for (int j = k; j < k + 10 && j <= c.cases; ++j) line += std::to_string(j) + " ";
      lines.push_back(line);
    }
    lines.insert(lines.end(), {"END DATA.", c.sample, "DUMP."});
    const Notices n = run_session(lines);
    int found = 0;
    for (const frontend::Message& m : n.sent)
      if (m.type == IPCT_CONSOLE && m.text().find(c.dumped) != std::string::npos) ++found;
    // The draws are random but the count is not, so the test needs no fixed seed.
    EXPECT_EQ(found, 1) << c.sample;
  }
}

TEST(CaseSelectionNotices, FilterRecords) {
  // FILTER sends F's entry at once; under TEMPORARY it sends nothing.
  const std::vector<std::string> lines = with_data({"FILTER BY F.", "TEMPORARY.", "FILTER BY X.", "DUMP."});
  const std::size_t filter = kData.size() + 1, temporary_filter = kData.size() + 3;
  const Notices first = run_session(lines, filter - 1, filter);
  EXPECT_EQ(std::count(first.types_between.begin(), first.types_between.end(), IPCT_FILTER), 1);
  const Notices second = run_session(lines, temporary_filter - 1, temporary_filter);
  EXPECT_EQ(std::count(second.types_between.begin(), second.types_between.end(), IPCT_FILTER), 0);
  const auto sent = payloads(first, IPCT_FILTER);
  ASSERT_FALSE(sent.empty());
  // The payload is the entry number in four bytes, lowest first, so this is F, entry 2. It is
  // searched for among the session's FILTER messages, not compared with the whole list.
  EXPECT_TRUE(std::find(sent.begin(), sent.end(), std::vector<std::uint8_t>{2, 0, 0, 0}) != sent.end());
}

}  // namespace
}  // namespace zevo::transform
