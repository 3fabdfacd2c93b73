// STATOP on a batch command input: the OPTIONS and STATISTICS commands after
// a procedure's command set CMNGLB's flags, by number and by name of either
// list, and reading stops at the first other command. (The other parsers are
// tested from C, as procedure libraries call them: tests/c_api.)
#include <gtest/gtest.h>

#include "engine/command/command_test_support.h"
#include "engine/kernel/error_report.h"

namespace zevo::testing {
namespace {

TEST_F(CommandInputTest, OldStyleStatisticsAndOptionsSetTheirFlags) {
  batch_input("FREQUENCIES X.\nSTATISTICS 1 STDDEV 30.\nOPTIONS 3 MEAN ALL 0.\nLIST.\n");
  SSCONC(w());
  CMNSYS.CMDRDY.set(false);
  std::uint8_t list = 0;
  do SSNXT2(&list, w());
  while (CMNSYM.TYPE != blocks::kEndOfCommand);
  CMNGLB.OPTFL[9].set(true);  // cleared by the call
  kernel::ErrorCapture errors;
  int32_t options = 2, statistics = 2;
  STATOP("NOLABELSINDEX   ", 16, &options, "MEAN    STDDEV  ", 16, &statistics, w());
  std::vector<int> stats, opts;
  for (int i = 0; i < 30; ++i) {
    if (CMNGLB.STATFL[i]) stats.push_back(i + 1);
    if (CMNGLB.OPTFL[i]) opts.push_back(i + 1);
  }
  EXPECT_EQ(stats, (std::vector<int>{1, 2, 30}));
  EXPECT_EQ(opts, (std::vector<int>{3}));
  EXPECT_EQ(errors.errors, (std::vector<kernel::ReportedError>{{2903, 3, 3}, {2902, 3, 3}}));
  EXPECT_EQ(command_word(), "LIST");
}

}  // namespace
}  // namespace zevo::testing
