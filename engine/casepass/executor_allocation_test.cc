// The executor allocates nothing per case or per operation: a program of
// loads, arithmetic, a condition, a vector element, a string assignment and
// a lag store, and one of function calls, run over many cases without a
// single heap allocation; nor does the data pass that reads, runs and
// rewrites each case. The test binary counts them by replacing the global
// allocation functions.
#include <gtest/gtest.h>

#include "engine/casepass/data_pass_test_support.h"
#include "engine/casepass/program_test_support.h"
#include "engine/memory/heap_allocations_test_support.h"

namespace zevo::casepass {
namespace {

namespace o = testing::op_codes;

class ExecutorAllocations : public testing::ProgramTest {};

TEST_F(ExecutorAllocations, NoneWhileCasesRun) {
  // X2 := (X1 + 1) * 2 when X1 > 0; X3 := V(2) of scratch cells 1-3;
  // the 8 characters of cell 5 := 'AB'; LAG store of X1 with depth 2.
  emit(3, o::LDDV, {1, 1});
  emit(3, o::LDCN, {constant(0)});
  emit(3, o::GT);
  emit(3, o::LGCL);
  const std::int32_t skip = emit(3, o::CNGO, {0, 0});
  emit(3, o::LDDA, {1, 2});
  emit(3, o::LDDV, {1, 1});
  emit(3, o::LDCN, {constant(1)});
  emit(3, o::ADD);
  emit(3, o::LDCN, {constant(2)});
  emit(3, o::MULT);
  emit(3, o::ASGN);
  patch(3, skip, 2, emit(3, o::LDDA, {1, 3}));
  emit(3, o::LDCN, {constant(2)});
  emit(3, o::SUBS, {1, 0, 3, 2});
  emit(3, o::ASGN);
  emit(3, o::LDDS, {1, 5, 8});
  emit(3, o::LDLA, {literal("AB"), 2});
  emit(3, o::ASGS);
  emit(3, o::LDDV, {1, 1});
  emit(3, o::LAGV, {2, 4, 2});
  ASSERT_EQ(load(), 0);
  set_slot(2, 2, 42.0);
  // The counter sees allocations at all.
  const long probe = heap_allocations.load();
  int* volatile probe_block = new int(1);  // volatile: the pair is not elided
  delete probe_block;
  ASSERT_EQ(heap_allocations.load() - probe, 1);
  const long before = heap_allocations.load();
  for (std::int32_t n = 1; n <= 1000; ++n) {
    CMNOBV.NCREAD = n;
    set_slot(1, 1, n % 3 == 0 ? -1.0 : n);
    run(3);
  }
  EXPECT_EQ(heap_allocations.load() - before, 0);
  EXPECT_EQ(slot(1, 2), 2.0 * (1000 + 1));
  EXPECT_EQ(slot(1, 3), 42.0);
  EXPECT_EQ(text(1, 5, 8), "AB      ");
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
}

// The function evaluator allocates nothing either: statistics, string
// functions that point into their argument or build in their work slot, a
// search, and NUMBER and STRING with their format items, over many cases.
TEST_F(ExecutorAllocations, NoneWhileFunctionsRun) {
  CMNOBV.MAXTMP = 2;  // two string work slots
  constexpr std::int32_t kFuncOp = 21, kFormatF = 175;
  // X2 := MEAN(X1, 2, 4).
  emit(3, o::LDDA, {1, 2});
  emit(3, o::LDDV, {1, 1});
  emit(3, o::LDCN, {constant(2)});
  emit(3, o::LDCN, {constant(4)});
  emit(3, kFuncOp, {15, 3, 1});
  emit(3, o::ASGN);
  // The 8 characters of cell 5 := CONCAT(SUBSTR('abcdef', 2, 3), 'xy').
  emit(3, o::LDDS, {1, 5, 8});
  emit(3, o::LDLA, {literal("abcdef"), 6});
  emit(3, o::LDCN, {constant(2)});
  emit(3, o::LDCN, {constant(3)});
  emit(3, kFuncOp, {33, 3, 0});
  emit(3, o::LDLA, {literal("xy"), 2});
  emit(3, kFuncOp, {7, 2, 1});
  emit(3, o::ASGS);
  // X3 := INDEX('abcabc', 'ca').
  emit(3, o::LDDA, {1, 3});
  emit(3, o::LDLA, {literal("abcabc"), 6});
  emit(3, o::LDLA, {literal("ca"), 2});
  emit(3, kFuncOp, {10, 2, 0});
  emit(3, o::ASGN);
  // X4 := NUMBER('12.5', F4.1).
  emit(3, o::LDDA, {1, 4});
  emit(3, o::LDLA, {literal("12.5"), 4});
  emit(3, kFuncOp, {22, 1, 0});
  emit(3, kFormatF, {1, 4, 1});
  emit(3, o::ASGN);
  // The 8 characters of cell 6 := UPCASE(LPAD(STRING(X1, F4), 6, 'q')).
  emit(3, o::LDDS, {1, 6, 8});
  emit(3, o::LDDV, {1, 1});
  emit(3, kFuncOp, {32, 1, 1});
  emit(3, kFormatF, {1, 4, 0});
  emit(3, o::LDCN, {constant(6)});
  emit(3, o::LDLA, {literal("q"), 1});
  emit(3, kFuncOp, {24, 3, 2});
  emit(3, kFuncOp, {19, 1, 1});
  emit(3, o::ASGS);
  ASSERT_EQ(load(), 0);
  const long before = heap_allocations.load();
  for (std::int32_t n = 1; n <= 1000; ++n) {
    CMNOBV.NCREAD = n;
    set_slot(1, 1, n);
    run(3);
  }
  EXPECT_EQ(heap_allocations.load() - before, 0);
  EXPECT_EQ(slot(1, 2), (1000.0 + 2 + 4) / 3);
  EXPECT_EQ(text(1, 5, 8), "bcdxy   ");
  EXPECT_EQ(slot(1, 3), 3.0);
  EXPECT_EQ(slot(1, 4), 12.5);
  EXPECT_EQ(text(1, 6, 8), "QQ1000  ");
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
}

// Nor does WRITE: each case's record of ten F8.2 fields is converted into
// the slot's buffer and handed to the file layer, which buffers the file.
TEST_F(ExecutorAllocations, NoneWhileRecordsAreWritten) {
  constexpr std::int32_t kFormatF = 175, kCases = 1000;
  describe(path("write.txt"), 1, 0, 80);
  write_file_slot(2, define("WRITE"), 80);
  emit(3, o::PBGN, {2, 2});
  const std::int32_t conversion = emit(3, o::CNVO, {0, 0});
  patch(3, conversion, 1, emit(3, o::RNGD, {1, 1, 10}));
  emit(3, kFormatF, {10, 8, 2});
  patch(3, conversion, 2, emit(3, o::RTPR));
  emit(3, o::OUTP);
  ASSERT_EQ(load(), 0);
  const long before = heap_allocations.load();
  for (std::int32_t n = 1; n <= kCases; ++n) {
    for (std::int32_t k = 1; k <= 10; ++k) set_slot(1, k, n + k / 100.0);
    run(3);
  }
  EXPECT_EQ(heap_allocations.load() - before, 0);
  std::int32_t handle = CMNOBV.FHANDL[1];
  FICLOS(&handle);
  const std::string file = contents(path("write.txt"));
  ASSERT_EQ(file.size(), static_cast<std::size_t>(kCases) * 81);
  EXPECT_EQ(file.substr(file.size() - 81), " 1000.01 1000.02 1000.03 1000.04 1000.05 1000.06 1000.07 1000.08 1000.09 1000.10\n");
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
}

class DataPassAllocations : public testing::DataPassTest {};

TEST_F(DataPassAllocations, NoneWhileThePassDeliversCases) {
  // COMPUTE Y = X * 2 in End Case over a work file that is rewritten.
  variable("X");
  variable("Y");
  std::vector<std::vector<double>> file;
  for (int k = 1; k <= 500; ++k) file.push_back({static_cast<double>(k)});
  active_file(file);
  compute_product(2, 1, 2);
  close_program();
  OBINIT(w());
  OBPINI(w());
  OBSERV(w());  // the first case may set up what the file layer keeps
  const long before = heap_allocations.load();
  std::int32_t delivered = 1;
  for (;;) {
    OBSERV(w());
    if (CMNGLB.ENDDAT) break;
    if (!CMNGLB.NEWSPL) ++delivered;
  }
  EXPECT_EQ(heap_allocations.load() - before, 0);
  EXPECT_EQ(delivered, 500);
  OBPEND(w());
  std::uint8_t due = 0;
  TRENDP(w(), &due);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
}

}  // namespace
}  // namespace zevo::casepass
