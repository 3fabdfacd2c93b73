// The program state between commands: closing the program (the Case Init
// merge, the lag updates moved last, the sections written so that the case
// pass's loader runs them), the roll-back of a failed command under
// interactive error handling, EXECUTE and BEGIN DATA, the dictionary-lock
// notices, and the reset that keeps the label file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <functional>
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
#include "engine/memory/workspace_memory.h"
#include "engine/transform/command_entry.h"
#include "engine/transform/compiler_services.h"
#include "engine/transform/operations.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/program_state.h"
#include "engine/transform/transform_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/parsing.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"

namespace zevo::transform {
namespace {

class ProgramState : public testing::CommandInputTest {
 protected:
  static constexpr std::int32_t kCells = 400000;

  void SetUp() override {
    CommandInputTest::SetUp();
    saved_obv_ = CMNOBV;
    saved_glb_ = CMNGLB;
    saved_sys_ = CMNSYS;
    previous_ = kernel::set_error_hook([this](std::int32_t number, std::int32_t, std::int32_t level) {
      reported_.push_back(number);
      // As the error service does: a report of level 3 or more stops the pass.
      if (level >= 3) CMNGLB.NOPASS.set(true);
    });
    open_virtual_file("LABELS", CMNGLB.LABFIL);
    fresh();
  }
  void TearDown() override {
    kernel::set_error_hook(previous_);
    CMNOBV = saved_obv_;
    CMNGLB = saved_glb_;
    CMNSYS = saved_sys_;
    reset_program_state();
    CommandInputTest::TearDown();
  }

  // A new workspace, an empty program and the active file A, B, X.
  void fresh() {
    reported_.clear();
    fresh_compiler_workspace(cells_, kCells);
    CMNSYS.PSTATE = 3;
    for (const char* name : {"A", "B", "X"}) add_variable(name);
    CMNOBV.AREA[0] = CMNDIC.HANDLE;
    CMNOBV.NVINPT = 3;
  }
  std::int32_t* w() { return cells_.data(); }
  Workspace ws() { return Workspace(cells_.data()); }

  void add_variable(const std::string& name) { define_test_variable(w(), name, 0); }
  std::int32_t entries() {
    DICGNV(w());
    return CMNDIC.NENTRY;
  }

  // Reads TEXT as one command of CODE and hands it to command entry, as the
  // job driver does.
  void enter(const std::string& text, std::int32_t code) {
    batch_input(text + "\n");
    SSCONC(w());
    CMNGLB.NOPASS.set(false);
    enter_assembled_command(w(), code, 1);
  }
  // Reads TEXT as one command and leaves the tokenizer after its name.
  void command(const std::string& text) {
    batch_input(text + "\n");
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
  }

  void emit_op(std::int32_t section, Op op, std::initializer_list<std::int32_t> operands = {}) {
    CMNTPM.CURSEC = section;
    emit(ws(), op, operands);
  }
  std::string listing(std::int32_t s) { return list_section(ws(), s); }

  std::vector<std::int32_t> cells_;
  std::vector<std::int32_t> reported_;
  kernel::ErrorHook previous_;
  blocks::CmnObv saved_obv_;
  blocks::CmnGlb saved_glb_;
  blocks::CmnSys saved_sys_;
};

// Entries 1..3 come from the input file; new ones follow.
TEST_F(ProgramState, CaseInitIsMergedFromTheInitialisationLists) {
  struct Case {
    const char* what;
    std::int32_t new_entries;
    std::vector<std::vector<std::int32_t>> section14;  // opcode, operands...
    const char* section5;
  } cases[] = {
      {"no new entries: nothing merged", 0, {}, ""},
      {"every new numeric entry set missing", 3, {}, "LEAV 5\nRNGV 4 6\n"},
      {"one new entry: a single item", 1, {}, "LEAV 4\nSNGV 4\n"},
      {"LEAVE keeps entries 5 and 6 of 4..8",
       5,
       {{code(Op::LEAV), 4}, {code(Op::RNGV), 5, 6}},
       "LEAV 7\nSNGV 4\nRNGV 7 8\n"},
      {"a blanked string slot run and a kept one",
       4,
       {{code(Op::BLNK), 1, 4, 5}, {code(Op::BLNK), 1, 7, 7}, {code(Op::LEAV), 4}, {code(Op::SNGV), 7}},
       "LEAV 4\nSNGV 6\nBLNK 1 4 5\n"},
      {"a string named by DYST keeps its slots", 3,
       {{code(Op::LEAV), 5}, {code(Op::DYST), 1, 4, 16}},
       "LEAV 4\nSNGV 6\n"},
      {"entries of the input file are never marked", 1,
       {{code(Op::LEAV), 4}, {code(Op::RNGV), 1, 3}},
       "LEAV 4\nSNGV 4\n"},
  };
  for (const Case& c : cases) {
    fresh();
    for (std::int32_t k = 0; k < c.new_entries; ++k) add_variable("N" + std::to_string(k + 1));
    CMNTPM.CURSEC = blocks::kInitListSection;
    for (const auto& op : c.section14) {
      CMNTLC.NXTOPC = op[0];
      std::fill(std::begin(CMNTLC.NXTOPR), std::end(CMNTLC.NXTOPR), 0);
      std::copy(op.begin() + 1, op.end(), CMNTLC.NXTOPR);
      emit(ws());
    }
    const std::int32_t section14_blocks = CMNOBV.FSTBLK[blocks::kInitListSection - 1];
    CMNTPM.CURSEC = blocks::kMainSection;
    merge_initialisation(ws());
    EXPECT_EQ(listing(blocks::kCaseInitSection), c.section5) << c.what;
    EXPECT_TRUE(reported_.empty()) << c.what;
    EXPECT_EQ(CMNTPM.CURSEC, blocks::kMainSection) << c.what;
    if (c.new_entries == 0)
      EXPECT_EQ(CMNOBV.FSTBLK[blocks::kInitListSection - 1], section14_blocks) << c.what;
    else
      EXPECT_EQ(CMNOBV.FSTBLK[blocks::kInitListSection - 1], 0) << "section 14 freed: " << c.what;
  }
}

// No room for the marks: reported, and section 14 is left as it is.
TEST_F(ProgramState, CaseInitWithoutRoomForTheMarks) {
  add_variable("N1");
  CMNTPM.CURSEC = blocks::kInitListSection;
  emit(ws(), Op::LEAV, {4});
  emit(ws(), Op::SNGV, {4});
  const std::string section14 = listing(blocks::kInitListSection);
  // Take every free cell of the workspace.
  while (memory::allocate(ws(), 4, 1 << 30, 4).index != 0) {
  }
  CMNTPM.CURSEC = blocks::kMainSection;
  merge_initialisation(ws());
  EXPECT_EQ(reported_, std::vector<std::int32_t>{4225});
  EXPECT_EQ(listing(blocks::kCaseInitSection), "");
  EXPECT_EQ(listing(blocks::kInitListSection), section14);
}

// Room for the marks but not for Case Init's block: the merge fails, Case
// Init is dropped and the initialisation lists stay.
TEST_F(ProgramState, CaseInitThatCannotBeEmitted) {
  add_variable("N1");
  CMNTPM.CURSEC = blocks::kInitListSection;
  emit(ws(), Op::BLNK, {1, 4, 4});
  const std::string section14 = listing(blocks::kInitListSection);
  // Every free cell taken, then a few given back: enough for the marks.
  memory::Allocation last;
  for (memory::Allocation a; (a = memory::allocate(ws(), 4, 1 << 30, 4)).index != 0;) last = a;
  ASSERT_GT(last.got, 8);
  memory::keep_first(ws(), last.index, 4, last.got - 8, 4, last.got);
  CMNTPM.CURSEC = blocks::kMainSection;
  merge_initialisation(ws());
  EXPECT_EQ(reported_, std::vector<std::int32_t>{4185});
  EXPECT_EQ(CMNOBV.FSTBLK[blocks::kCaseInitSection - 1], 0);
  EXPECT_EQ(listing(blocks::kInitListSection), section14);
  EXPECT_EQ(ws().free_cells(), 8) << "the marks were given back";
}

TEST_F(ProgramState, LagUpdatesMoveLastInTheirOrder) {
  struct Case {
    const char* what;
    std::int32_t filler;  // NOOPs before the first op
    const char* before;
    const char* after;
  } cases[] = {
      {"two updates among other code", 0,
       "LDDM 1 1 0\nLAGV 1 1 2\nLDDA 1 3\nLDDM 1 2 0\nLAGV 1 2 3\nASGN\n",
       "NOOP\nNOOP\nNOOP\nNOOP\nNOOP\nNOOP\nNOOP\nNOOP\nLDDA 1 3\nNOOP\nNOOP\nNOOP\nNOOP\nNOOP\nNOOP\nNOOP\nNOOP\n"
       "ASGN\nLDDM 1 1 0\nLAGV 1 1 2\nLDDM 1 2 0\nLAGV 1 2 3\n"},
      // The first block ends exactly after the update: the moved ops go into
      // a new block and are not met again.
      {"the block is full when the move starts", 53, "", ""},
  };
  for (const Case& c : cases) {
    fresh();
    for (std::int32_t k = 0; k < c.filler; ++k) emit_op(3, Op::NOOP);
    if (c.filler == 0) {
      emit_op(3, Op::LDDM, {1, 1, 0});
      emit_op(3, Op::LAGV, {1, 1, 2});
      emit_op(3, Op::LDDA, {1, 3});
      emit_op(3, Op::LDDM, {1, 2, 0});
      emit_op(3, Op::LAGV, {1, 2, 3});
      emit_op(3, Op::ASGN);
      EXPECT_EQ(listing(3), c.before);
    } else {
      emit_op(3, Op::LDDM, {1, 1, 0});
      emit_op(3, Op::LAGV, {1, 1, 2});
      ASSERT_EQ(CMNOBV.CLEFT[2], 0) << "the case needs a full block";
    }
    CMNTPM.CURSEC = blocks::kMainSection;
    move_lag_updates(ws());
    if (c.filler == 0) {
      EXPECT_EQ(listing(3), c.after) << c.what;
    } else {
      std::string expected;
      for (std::int32_t k = 0; k < c.filler + 8; ++k) expected += "NOOP\n";
      EXPECT_EQ(listing(3), expected + "LDDM 1 1 0\nLAGV 1 1 2\n") << c.what;
    }
    EXPECT_TRUE(reported_.empty()) << c.what;
    EXPECT_EQ(CMNTPM.CURSEC, blocks::kMainSection) << c.what;
  }
}

// The closed program is what the case pass's loader reads: COMPUTE compiled
// here, closed by TRFINL, laid out and run by the case pass.
TEST_F(ProgramState, ClosedProgramLoadsAndRuns) {
  CMNGLB.EDMODE.set(false);
  enter("COMPUTE B = X * 2 + A.", 4);
  enter("COMPUTE NEWV = 7.", 4);
  // Reading a command starts the file layer afresh: the files come after.
  open_virtual_file("PROGRAM", CMNGLB.PRGHDL);
  open_virtual_file("LABELS", CMNGLB.LABFIL);
  std::int32_t rc = -1;
  ASSERT_TRUE(reported_.empty());
  ASSERT_EQ(entries(), 4);
  const std::int32_t main_labels = CMNOBV.LABCNT[blocks::kMainSection - 1];
  CMNSYS.TRDICH.set(true);
  CMNSYS.CASPRG.set(false);
  TRFINL(w());
  TRRDIC(w());
  ASSERT_TRUE(reported_.empty()) << ::testing::PrintToString(reported_);
  EXPECT_TRUE(CMNSYS.CASPRG) << "the pass of the closed program polls, a session's first pass too";
  EXPECT_EQ(entries(), 4) << "the dictionary is back from its image";
  EXPECT_FALSE(CMNSYS.TRDICH);
  for (std::int32_t k = 1; k <= blocks::kProgramSections; ++k)
    EXPECT_EQ(CMNOBV.FSTBLK[k - 1], 0) << "no block left of section " << k;
  EXPECT_NE(CMNOBV.FILPOS[blocks::kMainSection - 1], 0);
  EXPECT_NE(CMNOBV.FILPOS[blocks::kCaseInitSection - 1], 0);
  EXPECT_EQ(CMNOBV.LABCNT[blocks::kMainSection - 1], main_labels);
  EXPECT_TRUE(CMNOBV.HASMAI);
  EXPECT_FALSE(CMNOBV.HASECS);
  EXPECT_TRUE(CMNOBV.CLOSED);
  EXPECT_EQ(CMNSYS.NVFIN, 4);

  CMNGLB.NEXTRA = 0;
  CMNOBV.MAXSTK = std::max(CMNOBV.MAXSTK, 16);
  CMNOBV.NCREAD = 1;
  CMNOBV.SPLGRP = 1;
  OBREPL(w(), &rc);
  ASSERT_EQ(rc, 0);
  ASSERT_TRUE(reported_.empty());
  auto slot = [&](std::int32_t k) -> double* {
    return reinterpret_cast<double*>(reinterpret_cast<char*>(w()) + (CMNGLB.CASVEC + k - 2) * 8);
  };
  *slot(1) = 1;
  *slot(3) = 20;
  *slot(4) = 99;
  std::int32_t section = blocks::kCaseInitSection;
  OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section);
  EXPECT_EQ(*slot(4), -DBL_MAX) << "a new variable starts each case missing";
  section = blocks::kMainSection;
  OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section);
  EXPECT_EQ(*slot(2), 41);
  EXPECT_EQ(*slot(4), 7);
  std::uint8_t keep = 0;
  OBPFRE(w(), &keep, &keep);
}

TEST_F(ProgramState, ClosingInErrorScanWritesNothing) {
  enter("COMPUTE B = 1.", 4);
  open_virtual_file("PROGRAM", CMNGLB.PRGHDL);
  CMNGLB.NOPASS.set(true);
  TRFINL(w());
  for (std::int32_t k = 1; k <= blocks::kProgramSections; ++k) {
    EXPECT_EQ(CMNOBV.FILPOS[k - 1], 0) << k;
    EXPECT_EQ(CMNOBV.FSTBLK[k - 1], 0) << k;
  }
  EXPECT_FALSE(CMNOBV.HASMAI);
}

// Under interactive error handling a failed command leaves no trace.
TEST_F(ProgramState, FailedCommandIsRolledBack) {
  struct Case {
    const char* what;
    const char* first;  // compiles cleanly, or empty
    const char* failing;
  } cases[] = {
      {"into an empty program", "", "COMPUTE NEWV = 1 + ."},
      {"after a command that stays", "COMPUTE B = 2.", "COMPUTE NEW2 = (A."},
      {"a failed IF", "COMPUTE B = 3.", "IF (A GT) NEW3 = 1."},
  };
  for (const Case& c : cases) {
    fresh();
    CMNGLB.EDMODE.set(true);
    if (*c.first) enter(c.first, 4);
    ASSERT_TRUE(reported_.empty()) << c.what;
    const std::string main = listing(blocks::kMainSection);
    const std::string constants = listing(blocks::kNumericConstantSection);
    const std::int32_t first_block = CMNOBV.FSTBLK[blocks::kMainSection - 1];
    const std::int32_t labels = CMNOBV.LABCNT[blocks::kMainSection - 1];
    const std::int32_t before = entries();
    const std::int32_t free_cells = ws().free_cells();
    enter(c.failing, std::string(c.failing).starts_with("IF") ? 16 : 4);
    EXPECT_FALSE(reported_.empty()) << c.what;
    EXPECT_EQ(listing(blocks::kMainSection), main) << c.what;
    EXPECT_EQ(listing(blocks::kNumericConstantSection), constants) << c.what;
    EXPECT_EQ(CMNOBV.FSTBLK[blocks::kMainSection - 1], first_block) << c.what;
    EXPECT_EQ(CMNOBV.LABCNT[blocks::kMainSection - 1], labels) << c.what;
    EXPECT_EQ(entries(), before) << "the new variable is gone: " << c.what;
    EXPECT_EQ(ws().free_cells(), free_cells) << "every block given back: " << c.what;
    // The program goes on from where it stood.
    reported_.clear();
    enter("COMPUTE B = 5.", 4);
    EXPECT_TRUE(reported_.empty()) << c.what;
  }
}

TEST_F(ProgramState, FailedCommandStaysInABatchJob) {
  CMNGLB.EDMODE.set(false);
  enter("COMPUTE NEWV = 1 + .", 4);
  EXPECT_FALSE(reported_.empty());
  EXPECT_NE(listing(blocks::kMainSection), "");
}

TEST_F(ProgramState, ExecuteAndBeginData) {
  struct Case {
    const char* text;
    bool begin_data;
    bool inline_data;  // the pending data definition reads in-line data
    bool program;      // a program section holds ops
    bool edit;
    std::vector<std::int32_t> errors;
    bool opened;  // a pass was started
    bool due;     // and is left open for the end-of-procedure step
  } cases[] = {
      {"EXECUTE X.", false, false, false, false, {3220}, false, false},
      {"EXECUTE.", false, false, false, false, {}, true, true},
      {"EXECUTE.", false, false, true, true, {}, false, false},
      {"BEGIN DATA.", true, false, false, false, {3221}, false, false},
      {"BEGIN DATA.", true, true, false, false, {}, true, true},
      {"BEGIN DATA.", true, true, false, true, {}, false, false},
  };
  for (const Case& c : cases) {
    fresh();
    command(c.text);
    if (c.begin_data) {
      std::uint8_t list = 0;
      SSNXT2(&list, w());  // DATA
    }
    if (c.program) emit_op(2, Op::NOOP);
    CMNGLB.NOPASS.set(false);
    CMNGLB.SYNCHK.set(c.edit);
    CMNOBV.INLINE.set(c.inline_data);
    blocks::set_text(CMASYS.CMDNAM, c.begin_data ? "BEGIN DATA" : "EXECUTE");
    CMNSYS.DATDEF.set(true);
    // The two case work files, as start-up defines them.
    for (auto [handle, name] : {std::pair{&CMNSYS.OUTHDL, "DATA1"}, std::pair{&CMNSYS.INHDL, "DATA2"}}) {
      describe("", 0, 0, 0, 1);
      *handle = define(name);
    }
    CMNSYS.SPRHDL = CMNSYS.INHDL;
    // The job driver closes the program first.
    open_virtual_file("PROGRAM", CMNGLB.PRGHDL);
    TRFINL(w());
    CMNOBV.PSTART.set(false);
    CMNOBV.PASOPN.set(false);
    std::uint8_t begin = c.begin_data ? 1 : 0;
    EXECTL(&begin, w());
    EXPECT_EQ(reported_, c.errors) << c.text;
    EXPECT_EQ(static_cast<bool>(CMNOBV.PSTART), c.opened) << c.text;
    EXPECT_EQ(static_cast<bool>(CMNOBV.PASOPN), c.due) << c.text;
    if (c.begin_data) {
      EXPECT_TRUE(CMNOBV.INLCPY) << "the lines that follow are data: " << c.text;
    } else {
      EXPECT_TRUE(CMNSYS.CMDRDY || CMNSYM.TYPE == blocks::kEndOfCommand) << "rest skipped: " << c.text;
    }
    CMNGLB.SYNCHK.set(false);
    if (CMNOBV.AREADY) {
      std::uint8_t keep = 0;
      OBPFRE(w(), &keep, &keep);
    }
  }
}

// The reset keeps the label file: variable labels survive a procedure.
TEST_F(ProgramState, ResetKeepsTheLabels) {
  const std::string label = "INCOME OF THE HOUSEHOLD";
  std::int32_t length = static_cast<std::int32_t>(label.size()), position = 0;
  VRLBLC(label.data(), length, &length, &position);
  ASSERT_NE(position, 0);
  for (std::uint8_t keep_labels : {0, 1}) {
    std::uint8_t keep_file = 0;
    TRESET(w(), &keep_file, &keep_labels);
    CMNDIC.VRLPOS = position;
    char text[120];
    std::memset(text, ' ', sizeof text);
    std::int32_t max = 120;
    VARLAB(&max, text, sizeof text);
    EXPECT_EQ(std::string(text, label.size()), label) << "keep labels " << int(keep_labels);
  }
  EXPECT_TRUE(reported_.empty());
}

TEST_F(ProgramState, LockNoticesAlternate) {
  frontend::ScriptedFrontEnd fe;
  std::vector<std::int32_t> sent;
  testing::inside_session(fe, [&] {
    fresh();
    CMNDLK.LOCKED = 0;
    struct Step {
      const char* what;
      std::function<void()> act;
      std::vector<std::int32_t> notices;
    } steps[] = {
        {"nothing pending", [] { LKDICT(); }, {}},
        {"an op pending locks", [&] { emit_op(2, Op::NOOP); LKDICT(); }, {1}},
        {"no change, no notice", [] { LKDICT(); }, {}},
        {"the reset unlocks at once", [&] {
           std::uint8_t no = 0;
           TRESET(w(), &no, &no);
         }, {2}},
        {"and stays unlocked", [] { LKDICT(); }, {}},
        {"a USE period locks an empty program", [] { CMNTIM.USE_START_SET = 1; LKDICT(); }, {1}},
        {"its end unlocks", [] { CMNTIM.USE_START_SET = 0; LKDICT(); }, {2}},
        {"TEMPORARY's section locks", [] { CMNTPM.CURSEC = 12; LKDICT(); }, {1}},
        {"back in Main", [] { CMNTPM.CURSEC = 2; LKDICT(); }, {2}},
    };
    for (const Step& s : steps) {
      const std::size_t first = fe.messages.size();
      s.act();
      std::vector<std::int32_t> got;
      for (std::size_t i = first; i < fe.messages.size(); ++i) {
        if (fe.messages[i].type != IPCT_LOCK) continue;
        ASSERT_EQ(fe.messages[i].data.size(), 4u) << s.what;
        std::int32_t v;
        std::memcpy(&v, fe.messages[i].data.data(), 4);
        got.push_back(v);
      }
      EXPECT_EQ(got, s.notices) << s.what;
    }
  });
}


// What a command adds at the ends of the program, the dictionaries and the
// input-file table goes at the roll-back; what was there before stays.
TEST_F(ProgramState, RollBackCutsEveryEnd) {
  struct Case {
    const char* what;
    std::int32_t ops_before;  // NOOPs in section 2 before the snapshot
    std::int32_t ops_after;   // NOOPs the command adds
  } cases[] = {
      {"an empty section loses its whole chain", 0, 5},
      {"a partly filled block is cut back", 10, 5},
      {"the filled block's later blocks are freed", 10, 200},
      {"a full block stays as it was", 61, 70},
  };
  for (const Case& c : cases) {
    fresh();
    for (std::int32_t k = 0; k < c.ops_before; ++k) emit_op(2, Op::NOOP);
    numeric_constant(ws(), 1.5);
    const std::int32_t block = CMNOBV.CURBLK[1];
    const std::int32_t left = CMNOBV.CLEFT[1];
    const std::string before = listing(2);
    const std::int32_t slots = CMNOBV.NFILES;
    TRSNAP(w());
    for (std::int32_t k = 0; k < c.ops_after; ++k) emit_op(2, Op::NOOP);
    numeric_constant(ws(), 1.5);  // found: stays
    numeric_constant(ws(), 2.5);  // new: goes
    add_variable("NEWV");
    CMNOBV.FHANDL[slots] = -2;  // an in-line slot, which is no file to close
    CMNOBV.FACCES[slots] = 1;
    CMNOBV.NFILES = slots + 1;
    TRROLL(w());
    EXPECT_EQ(listing(2), before) << c.what;
    EXPECT_EQ(listing(blocks::kNumericConstantSection), "1 1.5\n") << c.what;
    EXPECT_EQ(numeric_constant(ws(), 2.5), 2) << "the next constant takes the freed number: " << c.what;
    EXPECT_EQ(entries(), 3) << c.what;
    EXPECT_EQ(CMNOBV.NFILES, slots) << c.what;
    EXPECT_EQ(CMNOBV.FHANDL[slots], 0) << c.what;
    EXPECT_EQ(CMNOBV.CURBLK[1], block) << c.what;
    EXPECT_EQ(CMNOBV.CLEFT[1], left) << c.what;
    if (block == 0) {
      EXPECT_EQ(CMNOBV.FSTBLK[1], 0) << c.what;
    } else {
      EXPECT_EQ(ws().cell(block), 0) << "the kept block links nothing: " << c.what;
      EXPECT_EQ(ws().cell(block + 1), ws().cell(block + 2) - 3 - left) << c.what;
    }
  }
}

TEST_F(ProgramState, RollBackTruncatesTheVectorDictionary) {
  const std::int32_t active = CMNDIC.HANDLE;
  CMNDIC.HANDLE = 0;
  add_variable("V1");
  CMNTPM.VECDIC = CMNDIC.HANDLE;
  CMNDIC.HANDLE = active;
  DICGNV(w());
  TRSNAP(w());
  CMNDIC.HANDLE = CMNTPM.VECDIC;
  add_variable("V2");
  add_variable("V3");
  CMNDIC.HANDLE = active;
  DICGNV(w());
  TRROLL(w());
  CMNDIC.HANDLE = CMNTPM.VECDIC;
  DICGNV(w());
  EXPECT_EQ(CMNDIC.NENTRY, 1);
  CMNDIC.HANDLE = active;
  DICGNV(w());
  EXPECT_EQ(CMNDIC.HANDLE, CMNOBV.AREA[0]);
  EXPECT_EQ(CMNDIC.NENTRY, 3);
}

TEST_F(ProgramState, InputFilesAreClosedButTheInlineSlot) {
  CMNOBV.NFILES = 3;
  CMNOBV.FHANDL[0] = -2;
  CMNOBV.FRECLN[0] = 80;
  CMNOBV.FCOL[0] = 5;
  CMNOBV.FHANDL[2] = 0;  // a slot without a file is left alone
  CMNOBV.FRECLN[1] = 12;
  CMNOBV.FHANDL[1] = 1000;  // outside the file layer's handles: not closed
  CMNOBV.FBUF[1] = memory::allocate_exactly(ws(), 4, 3, 4);
  CMNTPM.INSLOT = 2;  // the last DATA LIST read slot 2
  const std::int32_t free_cells = ws().free_cells();
  TRREFL(w());
  EXPECT_EQ(CMNOBV.NFILES, 1);
  EXPECT_EQ(CMNTPM.INSLOT, blocks::kInlineSlot) << "a DATA LIST without FILE= reads the in-line data again";
  EXPECT_EQ(CMNOBV.FHANDL[0], -2);
  EXPECT_EQ(CMNOBV.FRECLN[0], 80);
  EXPECT_EQ(CMNOBV.FCOL[0], 0);
  EXPECT_EQ(CMNOBV.FHANDL[1], 0);
  EXPECT_EQ(CMNOBV.FRECLN[1], 0);
  EXPECT_EQ(CMNOBV.FBUF[1], 0);
  EXPECT_GT(ws().free_cells(), free_cells) << "the record buffer was given back";
  EXPECT_TRUE(reported_.empty());
}

// Closing under TEMPORARY: the pass seeds are the seed after 20 draws, the
// generator's own seed stays; the permanent counts and the scratch count
// are not updated, but the scratch area is sized for the program's scratch
// variables all the same, so that the pass has room for them.
TEST_F(ProgramState, ClosingSettlesSeedsAndCounts) {
  open_virtual_file("PROGRAM", CMNGLB.PRGHDL);
  struct Case {
    bool temporary;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    CMNOBV.SEED = 2000000;
    CMNOBV.TEMPON.set(c.temporary);
    CMNSYS.NVPC = -7;
    CMNOBV.NSCRCL = -7;
    CMNTPM.CURSEC = 2;
    ASSERT_NE(expression::new_scratch_variables(w(), 2, 5, 8, 2), 0) << c.temporary;
    TRFINL(w());
    EXPECT_EQ(CMNOBV.NSCRAR, 2) << c.temporary;
    EXPECT_EQ(CMNOBV.NSCRCL, c.temporary ? -7 : 2) << c.temporary;
    std::int32_t expected = 2000000;
    if (c.temporary)
      for (int k = 0; k < 20; ++k)
        expected = static_cast<std::int32_t>(static_cast<std::int64_t>(expected) * 397204094 % 2147483647);
    EXPECT_EQ(CMNOBV.SEED, 2000000) << c.temporary;
    EXPECT_EQ(CMNOBV.PSEED1, expected) << c.temporary;
    EXPECT_EQ(CMNOBV.PSEED2, expected) << c.temporary;
    EXPECT_EQ(CMNSYS.NVPC, c.temporary ? -7 : 3) << c.temporary;
    EXPECT_EQ(CMNSYS.NVDICT, 3) << c.temporary;
    EXPECT_TRUE(CMNOBV.READY) << c.temporary;
  }
  CMNOBV.TEMPON.set(false);
}

// A closing that fails puts the job into error scan once.
TEST_F(ProgramState, FailedClosingStartsErrorScanOnce) {
  command("COMMENT.");  // a batch listing to look at
  open_virtual_file("PROGRAM", CMNGLB.PRGHDL);
  CMNGLB.JOBERR = 2;
  // The listing shows it in upper case unless SET CASE keeps lower case.
  const std::string kLine = "NO FURTHER COMMANDS WILL BE EXECUTED.  ERROR SCAN CONTINUES.";
  for (int closing = 1; closing <= 2; ++closing) {
    // A damaged op in End Case: the reader refuses it.
    emit_op(3, Op::NOOP);
    w()[CMNTLC.LSTPOS - 1] = 999;
    reported_.clear();
    CMNTPM.CURSEC = 2;
    TRFINL(w());
    EXPECT_EQ(reported_, std::vector<std::int32_t>{4002}) << closing;
    EXPECT_EQ(CMNGLB.JOBERR, 4) << closing;
    frontend::ScriptedFrontEnd fe;
    std::int32_t lines = 0;
    for (const std::string& line : CommandInputTest::listing(fe)) lines += line.starts_with(kLine) ? 1 : 0;
    EXPECT_EQ(lines, 1) << "written at the first failed closing only; closing " << closing;
  }
}


// The message types the front end was sent by BODY, in order.
std::vector<std::int32_t> sent_types(frontend::ScriptedFrontEnd& fe, const std::function<void()>& body) {
  const std::size_t first = fe.messages.size();
  body();
  std::vector<std::int32_t> types;
  for (std::size_t i = first; i < fe.messages.size(); ++i) types.push_back(fe.messages[i].type);
  return types;
}

bool contains(const std::vector<std::int32_t>& types, std::int32_t type) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// CLEAR TRANSFORMATIONS returns to the state the last pass left: the
// dictionary, the committed weight, the counts; the front end hears of
// every change once.
TEST_F(ProgramState, RestorePointIsReturnedTo) {
  frontend::ScriptedFrontEnd fe;
  testing::inside_session(fe, [&] {
    fresh();
    std::uint8_t done = 9;
    // Without a restore point the active file is emptied.
    TRFLRS(w(), &done);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(CMNDIC.HANDLE, 0);

    fresh();
    CMNGLB.UNDO.set(true);
    CMNSYS.WRKFIL.set(true);
    CMNSYS.DATDEF.set(true);
    CMNSYS.NCASES = 12;
    CMNGLB.WGTVAR = CMNGLB.WGTCOM = 0;
    TRFLSV(w());
    EXPECT_TRUE(CMNOBV.RPVALD);
    // Pending commands: a new variable and a weight.
    add_variable("NEWV");
    CMNGLB.WGTVAR = 2;
    emit_op(2, Op::NOOP);
    LKDICT();  // as the job driver does at the end of each task
    const std::vector<std::int32_t> first = sent_types(fe, [&] { TRFLRS(w(), &done); });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(entries(), 3) << "the saved dictionary is back";
    EXPECT_EQ(CMNGLB.WGTVAR, 0);
    EXPECT_EQ(CMNSYS.NCASES, 12);
    EXPECT_EQ(CMNOBV.FSTBLK[1], 0) << "the program is gone";
    EXPECT_TRUE(CMNSYS.DATDEF);
    EXPECT_TRUE(contains(first, IPCT_WEIGHT));
    EXPECT_TRUE(contains(first, IPCT_LOCK)) << "the unlock after the pending op";
    const std::vector<std::int32_t> second = sent_types(fe, [&] { TRFLRS(w(), &done); });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(contains(second, IPCT_WEIGHT)) << "nothing changed the second time";
    EXPECT_FALSE(contains(second, IPCT_LOCK));

    // Without the return-point setting no restore point is kept.
    fresh();
    CMNGLB.UNDO.set(false);
    CMNSYS.WRKFIL.set(true);
    CMNSYS.DATDEF.set(true);
    CMNOBV.RPVALD.set(false);
    TRFLSV(w());
    EXPECT_FALSE(CMNOBV.RPVALD);
    EXPECT_TRUE(reported_.empty());
  });
}

// A new active file: from nothing (TRNEWF) or from a file a procedure wrote
// (OBNEWF), with the notices the front end is sent.
TEST_F(ProgramState, NewActiveFiles) {
  frontend::ScriptedFrontEnd fe;
  testing::inside_session(fe, [&] {
    fresh();
    CMNOBV.RPVALD.set(true);
    CMNGLB.WGTVAR = CMNGLB.WGTCOM = 2;
    const std::vector<std::int32_t> empty = sent_types(fe, [&] { TRNEWF(w()); });
    EXPECT_TRUE(contains(empty, IPCT_NEWFILE));
    EXPECT_TRUE(contains(empty, IPCT_VARSETS)) << "the store rewritten empty";
    EXPECT_TRUE(contains(empty, IPCT_FILTER));
    EXPECT_EQ(CMNDIC.HANDLE, 0);
    EXPECT_FALSE(CMNOBV.RPVALD);
    EXPECT_EQ(CMNGLB.WGTVAR, 0);
    EXPECT_FALSE(CMNSYS.DATDEF);

    struct Case {
      const char* what;
      bool same_dictionary;
      bool notify;
      std::int32_t count;
    } cases[] = {
        {"a matrix file: notified", false, true, 5},
        {"no cases", false, true, 0},
        {"the time-series pass end: the same dictionary, not notified", true, false, 7},
    };
    for (const Case& c : cases) {
      fresh();
        // The engine lets go of the input once the front end has answered.
      fe.queue_answer(IPCT_SYNCACK, {});
      // The procedure has written its cases to the output work file, opened
      // as the pass opens it: a binary file.
      describe("", 2, 0, 0, 1);
      std::int32_t out = CMNSYS.OUTHDL, write = 2, rc = -1;
      FOPEN2(&out, &write, &rc);
      ASSERT_EQ(rc, 0) << c.what;
      const std::int32_t old = CMNDIC.HANDLE;
      std::int32_t dict = old;
      if (!c.same_dictionary) {
        CMNDIC.HANDLE = 0;
        add_variable("M1");
        add_variable("M2");
        dict = CMNDIC.HANDLE;
        CMNDIC.HANDLE = old;
        DICGNV(w());
      }
      std::int32_t file = 0, mode = 0, count = c.count;
      std::uint8_t compressed = 0, notify = c.notify ? 1 : 0;
      const std::vector<std::int32_t> types =
          sent_types(fe, [&] { OBNEWF(w(), &dict, &file, &mode, &compressed, &count, &notify); });
      EXPECT_TRUE(contains(types, IPCT_CHANGED)) << c.what;
      EXPECT_TRUE(contains(types, IPCT_VARSETS)) << "the sets stored: " << c.what;
      EXPECT_EQ(contains(types, IPCT_NEWFILE), c.notify) << c.what;
      EXPECT_EQ(contains(types, IPCT_DICVOID), c.notify) << "the dictionary report: " << c.what;
      EXPECT_EQ(CMNDIC.HANDLE, dict) << c.what;
      EXPECT_EQ(CMNOBV.NVINPT, c.same_dictionary ? 3 : 2) << c.what;
      EXPECT_EQ(CMNSYS.NCASES, c.count) << c.what;
      EXPECT_EQ(static_cast<bool>(CMNOBV.NOCASE), c.count == 0) << c.what;
      EXPECT_EQ(CMNSYS.PSTATE, 4) << c.what;
      EXPECT_TRUE(CMNSYS.DATDEF) << c.what;
    }
    EXPECT_TRUE(reported_.empty()) << ::testing::PrintToString(reported_);
  });
}
}  // namespace
}  // namespace zevo::transform
