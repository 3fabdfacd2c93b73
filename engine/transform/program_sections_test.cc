// Program sections through the emitter: blocks and labels, counted ops,
// refused opcodes, jumps and patches, reading back, constants, freeing,
// and the listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/program_state.h"
#include "engine/transform/transform_test_support.h"
#include "zevo/transform.h"

namespace zevo::transform {
namespace {

using kernel::ErrorCapture;
using kernel::ReportedError;

using Sections = ProgramTest;

// Emits OPCODE with OPERANDS through the exported emitter.
void emit_raw(std::int32_t* w, std::int32_t opcode, std::vector<std::int32_t> operands = {}) {
  CMNTLC.NXTOPC = opcode;
  for (int k = 0; k < 10; ++k)
    CMNTLC.NXTOPR[k] = k < static_cast<int>(operands.size()) ? operands[static_cast<std::size_t>(k)] : 0;
  TRGENO(w);
}

TEST_F(Sections, FirstOpOfAnEmptySectionOpensA64CellBlock) {
  EXPECT_EQ(TRGLAB(), 1);
  emit_raw(raw(), code(Op::NOOP));
  const std::int32_t block = CMNOBV.FSTBLK[1];
  ASSERT_NE(block, 0);
  EXPECT_EQ(CMNTLC.LSTLAB, 1);
  EXPECT_EQ(CMNTLC.LSTPOS, block + 3);
  EXPECT_EQ(cell(block), 0);       // link
  EXPECT_EQ(cell(block + 1), 1);   // cells used
  EXPECT_EQ(cell(block + 2), 64);  // size
  EXPECT_EQ(CMNOBV.CLEFT[1], 60);
  EXPECT_EQ(CMNOBV.LABCNT[1], 2);
}

TEST_F(Sections, The62ndOneCellOpStartsANewBlock) {
  std::vector<std::int32_t> blocks_used;
  for (int i = 1; i <= 62; ++i) {
    emit_raw(raw(), code(Op::NOOP));
    EXPECT_EQ(CMNTLC.LSTLAB, i);
  }
  const std::int32_t first = CMNOBV.FSTBLK[1];
  const std::int32_t second = cell(first);
  ASSERT_NE(second, 0);
  EXPECT_EQ(cell(first + 1), 61);
  EXPECT_EQ(CMNOBV.CURBLK[1], second);
  EXPECT_EQ(CMNTLC.LSTPOS, second + 3);
  EXPECT_EQ(cell(second + 1), 1);
  EXPECT_EQ(TRGLAB(), 63);
}

TEST_F(Sections, OpLengthsAndBlockSizes) {
  struct Case {
    std::int32_t opcode;
    std::vector<std::int32_t> operands;
    std::int32_t cells;       // cells the op takes
    std::int32_t block_size;  // size of the block it opens in an empty section
  } cases[] = {
      {code(Op::LDDA), {1, 3}, 3, 64},
      {code(Op::LEAV), {8}, 2, 64},                // the list's items are ops of their own
      {code(Op::GETF), {70}, 70, 73},              // a counted op of 70 cells
      {code(Op::CLCN), {6, 1, 2, 3, 4}, 6, 64},
      {code(Op::DUPE), {1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, 64},
      {code(Op::FT), {1, 20}, 3, 64},
  };
  for (const Case& c : cases) {
    reset();
    emit_raw(raw(), c.opcode, c.operands);
    EXPECT_EQ(CMNOBV.LABCNT[1], 1 + c.cells) << c.opcode;
    EXPECT_EQ(cell(CMNOBV.FSTBLK[1] + 2), c.block_size) << c.opcode;
    EXPECT_EQ(cell(CMNTLC.LSTPOS), c.opcode);
    EXPECT_EQ(cell(CMNTLC.LSTPOS + 1), c.operands.empty() ? 0 : c.operands[0]);
  }
}

TEST_F(Sections, RefusedOpcodesWriteNothing) {
  struct Case {
    std::int32_t opcode;
    std::int32_t p1;
    std::int32_t error;
  } cases[] = {
      {0, 0, 4180}, {211, 0, 4180}, {-5, 0, 4180},
      {13, 0, 4181}, {210, 0, 4181}, {137, 0, 4181},
      {code(Op::GETF), 1, 4181}, {code(Op::XSAV), 0, 4181},  // a counted op shorter than 2 cells
  };
  emit_raw(raw(), code(Op::NOOP));
  for (const Case& c : cases) {
    ErrorCapture capture;
    CMNTLC.LSTPOS = 99;
    CMNTLC.LSTLAB = 99;
    emit_raw(raw(), c.opcode, {c.p1});
    EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{c.error, 2, 5}})) << c.opcode;
    EXPECT_EQ(CMNTLC.LSTPOS, 0);
    EXPECT_EQ(CMNTLC.LSTLAB, 0);
    EXPECT_EQ(CMNOBV.LABCNT[1], 2) << "nothing reserved for " << c.opcode;
    EXPECT_EQ(CMNTPM.CMDERR, 1);
  }
  // A patch of the failed op writes nothing.
  const std::vector<std::int32_t> before = cells_;
  fix_operand(w(), CMNTLC.LSTPOS, 1, 77);
  EXPECT_EQ(cells_, before);
}

TEST_F(Sections, DataChangingOpsSetTheFlag) {
  struct Case {
    Op op;
    bool changes;
  } cases[] = {{Op::ASGN, true}, {Op::COUN, true}, {Op::RECD, true}, {Op::CNVR, true},
               {Op::ASGS, false}, {Op::LDDA, false}, {Op::SELC, false}};
  for (const Case& c : cases) {
    CMNPDE.DATCHG = 0;
    emit(w(), c.op);
    EXPECT_EQ(CMNPDE.DATCHG, c.changes ? 1 : 0) << operation(code(c.op)).name;
  }
}

TEST_F(Sections, ForwardJumpPatchedToTheFollowingTarget) {
  CMNTLC.CMDLIN = 12;
  CMNTLC.CMDCOD = 7;
  emit_jump(w(), 0);
  const std::int32_t jump = CMNTLC.LSTPOS;
  emit(w(), Op::LDDV, {1, 2});
  emit_jump_target(w());
  fix_operand(w(), jump, 1, CMNTLC.LSTLAB);
  emit_conditional_jump(w(), -1, 4);
  emit_three_way(w(), 1, 2, 3);
  EXPECT_EQ(list_section(w(), 2),
            "GOTO 6\n"
            "LDDV 1 2\n"
            "TRGT 1 12 7\n"
            "CNGO -1 4\n"
            "BCSM 1 0 2 3\n");
  EXPECT_EQ(CMNTPM.TGTSER, 1);
}

TEST_F(Sections, PatchesDoNothingInErrorScan) {
  emit(w(), Op::GOTO, {0});
  const std::int32_t pos = CMNTLC.LSTPOS;
  CMNGLB.NOPASS.set(true);
  fix_operand(w(), pos, 1, 9);
  EXPECT_EQ(cell(pos + 1), 0);
  CMNGLB.NOPASS.set(false);
  fix_operand(w(), pos, 1, 9);
  EXPECT_EQ(cell(pos + 1), 9);
}

TEST_F(Sections, OpsReadBackAcrossBlocks) {
  // 30 two-cell ops and one counted op: the reader follows the chain.
  for (int i = 1; i <= 30; ++i) emit(w(), Op::GOTO, {i});
  emit(w(), Op::CLCN, {6, 1, 2, 10, 11});
  emit(w(), Op::LEAV, {4});
  emit(w(), Op::SNGV, {3});
  std::int32_t block = CMNOBV.FSTBLK[1];
  std::int32_t next = block + 3;
  std::int32_t end = 0;
  std::vector<std::string> got;
  while (std::int32_t op = read_op(w(), next, block, end)) {
    std::string line(operation(op).name);
    for (int k = 0; k < 5; ++k) line += " " + std::to_string(CMNTLC.NXTOPR[k]);
    got.push_back(line);
  }
  ASSERT_EQ(got.size(), 33u);
  EXPECT_EQ(got[0], "GOTO 1 0 0 0 0");
  EXPECT_EQ(got[29], "GOTO 30 0 0 0 0");
  EXPECT_EQ(got[30], "CLCN 6 0 0 0 0");  // a counted op gives its length only
  EXPECT_EQ(got[31], "LEAV 4 0 0 0 0");
  EXPECT_EQ(got[32], "SNGV 3 0 0 0 0");
  EXPECT_EQ(block, 0);
  EXPECT_EQ(read_op(w(), next, block, end), 0);
  EXPECT_EQ(CMNTLC.NXTOPC, 0);
}

TEST_F(Sections, NumericConstantsArePooled) {
  struct Case {
    double value;
    std::int32_t number;
  } cases[] = {{3.5, 1}, {-1, 2}, {3.5, 1}, {0.0, 3}, {-0.0, 3}, {1e300, 4}, {-1, 2}, {0.1, 5}};
  CMNTPM.CURSEC = 3;
  for (const Case& c : cases) {
    CMNSYM.VALUE = c.value;
    numeric_constant(w());
    EXPECT_EQ(CMNTLC.RESULT, c.number) << c.value;
    EXPECT_EQ(CMNTPM.CURSEC, 3);
  }
  EXPECT_EQ(numeric_constant_count(), 5);
  EXPECT_EQ(numeric_constant_value(w(), 4), 1e300);
  EXPECT_EQ(list_section(w(), 15), "1 3.5\n2 -1\n3 0\n4 1.0000000000000001e+300\n5 0.10000000000000001\n");
  // Another section, the same pool.
  CMNTPM.CURSEC = 1;
  EXPECT_EQ(numeric_constant(w(), 0.1), 5);
}

TEST_F(Sections, ManyConstantsKeepTheirNumbers) {
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(numeric_constant(w(), i * 0.5), i + 1);
  for (int i = 4999; i >= 0; i -= 7) ASSERT_EQ(numeric_constant(w(), i * 0.5), i + 1);
  EXPECT_EQ(numeric_constant_count(), 5000);
  EXPECT_EQ(numeric_constant_value(w(), 4000), 3999 * 0.5);
}

TEST_F(Sections, ConstantPoolAfterARollBack) {
  numeric_constant(w(), 1);
  numeric_constant(w(), 2);
  blocks::CmnObv saved = CMNOBV;
  numeric_constant(w(), 3);
  numeric_constant(w(), 4);
  // A roll-back puts the section table back; the blocks stay allocated.
  CMNOBV = saved;
  EXPECT_EQ(numeric_constant(w(), 4), 3);
  EXPECT_EQ(numeric_constant_value(w(), 3), 4);
  EXPECT_EQ(numeric_constant(w(), 3), 4);
  EXPECT_EQ(numeric_constant(w(), 2), 2);
}

TEST_F(Sections, FreeingSectionsStartsThemAgain) {
  emit(w(), Op::NOOP);
  numeric_constant(w(), 8);
  string_constant(w(), "abc");
  for (std::int32_t k : {2, 13, 15}) {
    free_section(w(), k);
    EXPECT_EQ(CMNOBV.FSTBLK[k - 1], 0);
    EXPECT_EQ(CMNOBV.CURBLK[k - 1], 0);
    EXPECT_EQ(CMNOBV.NEXTPS[k - 1], 0);
    EXPECT_EQ(CMNOBV.CLEFT[k - 1], 0);
    EXPECT_EQ(CMNOBV.LABCNT[k - 1], 1);
  }
  EXPECT_EQ(CMNTPM.NCINDX, 0);
  EXPECT_EQ(numeric_constant(w(), 9), 1);
  // Everything freed: the workspace is one free block again but for the new
  // constant's block and index.
  free_section(w(), 15);
  EXPECT_EQ(w().free_cells(), w().usable_cells());
}

TEST_F(Sections, StringConstants) {
  struct Case {
    std::string text;
    std::int32_t label;
    std::int32_t cells;
  } cases[] = {{"", 1, 1}, {"hello", 2, 3}, {"abcd", 5, 2}, {"It's", 7, 2}};
  CMNTPM.CURSEC = 4;
  for (const Case& c : cases) {
    const std::int32_t before = CMNOBV.LABCNT[12];
    blocks::set_text(CMASYM.TEXT, c.text);
    CMNSYM.LENGTH = static_cast<std::int32_t>(c.text.size());
    string_constant(w());
    EXPECT_EQ(CMNTLC.RESULT, c.label) << c.text;
    EXPECT_EQ(CMNOBV.LABCNT[12] - before, c.cells) << c.text;
    EXPECT_EQ(CMNTPM.CURSEC, 4);
  }
  EXPECT_EQ(list_section(w(), 13), "1 ''\n2 'hello'\n5 'abcd'\n7 'It's'\n");
  // Blank-filled to the last cell.
  const std::int32_t first = CMNOBV.FSTBLK[12] + 3;
  EXPECT_EQ(w().byte(static_cast<std::int64_t>(first + 1) * 4 + 6), ' ');
  EXPECT_EQ(w().byte(static_cast<std::int64_t>(first + 1) * 4 + 5), 'o');
}

TEST_F(Sections, ConstantsDoNotMoveTheCommandsFirstOp) {
  CMNTLC.CMDPOS = 0;
  numeric_constant(w(), 4);
  string_constant(w(), "x");
  EXPECT_EQ(CMNTLC.CMDPOS, 0);
  emit(w(), Op::LDCN, {1});
  EXPECT_EQ(CMNTLC.CMDPOS, CMNTLC.LSTPOS);
  EXPECT_EQ(CMNTLC.CMDBLK, CMNOBV.FSTBLK[1]);
}

TEST_F(Sections, ListingShowsNamesAndOperands) {
  emit(w(), Op::LDDA, {1, 3});
  emit(w(), Op::LDCN, {2});
  emit(w(), Op::ASGN);
  emit(w(), Op::CLCN, {6, 1, 4, 1, 2});
  // The emitter writes a counted op's length; the compiler fills the rest.
  EXPECT_EQ(list_section(w(), 2), "LDDA 1 3\nLDCN 2\nASGN\nCLCN 6 0 0 0 0\n");
  for (std::int32_t k = 2; k <= 5; ++k) w().set_cell(CMNTLC.LSTPOS + k, k == 3 ? 4 : k == 2 ? 1 : k - 3);
  emit(w(), Op::FF, {1, 8, 2});
  EXPECT_EQ(list_section(w(), 2), "LDDA 1 3\nLDCN 2\nASGN\nCLCN 6 1 4 1 2\nF 1 8 2\n");
  EXPECT_EQ(list_section(w(), 5), "");
  EXPECT_EQ(list_section(w(), 0), "");
}

class SmallWorkspace : public ProgramTest {
 protected:
  SmallWorkspace() : ProgramTest(300) {}
};

TEST_F(SmallWorkspace, NoRoomForBlocks) {
  ErrorCapture capture;
  for (int i = 0; i < 400 && capture.errors.empty(); ++i) emit(w(), Op::NOOP);
  ASSERT_FALSE(capture.errors.empty());
  // The command fails (level 3), not the session.
  EXPECT_EQ(capture.errors.front(), (ReportedError{4185, 2, 3}));
  EXPECT_EQ(CMNTPM.CMDERR, kFailedForRoom);
  EXPECT_EQ(CMNTLC.LSTPOS, 0);
}

TEST_F(SmallWorkspace, ConstantsWithoutRoomForTheIndexStillPool) {
  ErrorCapture capture;
  // No room for an index of 256 entries: the pool scans its section.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(numeric_constant(w(), i), i + 1);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(numeric_constant(w(), i), i + 1);
  EXPECT_EQ(CMNTPM.NCINDX, 0);
  EXPECT_TRUE(capture.errors.empty());
  for (int i = 20; i < 400 && capture.errors.empty(); ++i) numeric_constant(w(), i);
  ASSERT_FALSE(capture.errors.empty());
  EXPECT_EQ(capture.errors.front(), (ReportedError{4195, 2, 3}));
  EXPECT_EQ(CMNTPM.CMDERR, kFailedForRoom);
  EXPECT_EQ(CMNTLC.RESULT, 0);
}

class LargeProgram : public ProgramTest {
 protected:
  LargeProgram() : ProgramTest(1500000) {}
  // Seconds to free a program of BLOCKS blocks in each of sections 2, 3 and
  // 15, their blocks interleaved as a job's commands leave them (the best of
  // three runs).
  double seconds_to_free(std::int32_t blocks) {
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
      reset();
      // Six ten-cell ops fill a 64-cell block; one constant slot stands for
      // the pool's growth beside them.
      for (std::int32_t op = 0; op < blocks * 6; ++op) {
        for (std::int32_t k : {2, 3}) {
          CMNTPM.CURSEC = k;
          emit(w(), Op::DUPE, {1, 2, 3, 4, 5, 6, 7, 8, 9});
        }
        if (op % 10 == 0) numeric_constant(w(), op);
      }
      EXPECT_EQ(CMNTPM.CMDERR, 0);
      CMNGLB.NOPASS.set(true);  // freed without being written
      const auto start = std::chrono::steady_clock::now();
      write_sections(w());
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      CMNGLB.NOPASS.set(false);
      best = std::min(best, took.count());
      EXPECT_EQ(w().free_cells(), w().usable_cells());
    }
    return best;
  }
};

// Freed section after section, each block of a later chain walked the free
// list past every block of the earlier ones: eight times the program took
// sixty times as long to close.
TEST_F(LargeProgram, ClosingTakesTimeInProportionToTheProgram) {
  const double small = seconds_to_free(500);
  const double large = seconds_to_free(4000);
  EXPECT_LT(large, 24 * std::max(small, 1e-4)) << small << " s against " << large << " s";
}

}  // namespace
}  // namespace zevo::transform
