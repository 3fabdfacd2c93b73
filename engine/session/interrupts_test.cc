// Interrupt and stop requests inside a session of the scripted front end:
// arming and the dropping of early requests, the interrupt point of long
// loops and its return to the job loop, the stop request that ends the
// session from a wait for a line, and the working-state restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/memory/workspace_state.h"
#include "engine/session/interrupts.h"
#include "engine/kernel/listing_test_support.h"
#include "engine/memory/pooled_heap.h"
#include "engine/memory/workspace_memory.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"
#include "zevo/parsing.h"
#include "zevo/session.h"

namespace zevo::testing {
namespace {

using frontend::ScriptedFrontEnd;

std::int32_t* workspace() {
  return reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area());
}

std::vector<std::string> console_lines(const ScriptedFrontEnd& fe) {
  std::vector<std::string> out;
  for (const auto& m : fe.of_type(IPCT_CONSOLE)) out.emplace_back(m.text());
  return out;
}

class InterruptTest : public FileLayerTest {};

TEST_F(InterruptTest, PollingCollectsRequestsOnlyWhileArmed) {
  struct Case {
    const char* what;
    int before_arming;  // requests queued before ATNSET
    bool arm;
    bool disarm;
    int after_arming;   // requests queued after
    std::int32_t state;
  };
  const Case cases[] = {
      {"requests before arming are dropped", 2, true, false, 0, 0},
      {"an armed request is pending", 0, true, false, 1, 1},
      {"several requests count as one", 0, true, false, 3, 1},
      {"unarmed requests are dropped", 0, false, false, 2, 0},
      {"disarmed requests are dropped", 0, true, true, 1, 0},
  };
  for (const Case& c : cases) {
    ScriptedFrontEnd fe;
    std::int32_t state = -1, again = -1;
    inside_session(fe, [&] {
      CMNSYS.INTRPT.set(false);
      for (int i = 0; i < c.before_arming; ++i) fe.queue_answer(IPCT_ATTN, {0, {}});
      if (c.arm) ATNSET();
      if (c.disarm) ATNOFF();
      for (int i = 0; i < c.after_arming; ++i) fe.queue_answer(IPCT_ATTN, {0, {}});
      ATNCHK(&state);
      CMNSYS.INTRPT.set(false);
      ATNCHK(&again);
    });
    EXPECT_EQ(state, c.state) << c.what;
    EXPECT_EQ(again, 0) << c.what << ": every queued request was taken";
    EXPECT_GE(fe.yields + static_cast<int>(fe.gets.size()), 1) << c.what;
  }
}

TEST_F(InterruptTest, InterruptPointWithNothingPendingReturnsAndPrintsNothing) {
  ScriptedFrontEnd fe;
  bool after = false;
  inside_session(fe, [&] {
    ATNSET();
    ATNJMP(workspace());
    after = true;
  });
  EXPECT_TRUE(after);
  EXPECT_TRUE(fe.of_type(IPCT_FAILED).empty());
  EXPECT_TRUE(console_lines(fe).empty());
}

TEST_F(InterruptTest, InterruptDuringAProcedureRestoresAndGoesToTheNextCommand) {
  ScriptedFrontEnd fe;
  bool after = false;
  // Start-up reads the first line; the second is read by the job loop, and
  // there the body stands for a procedure reaching its interrupt point.
  fe.queue_line("TITLE 'first'.");
  fe.queue_line("TITLE 'second'.");
  int line_reads = 0;
  bool done = false;
  fe.on_get = [&](std::int32_t type) {
    if (done || type != IPCT_LINE || ++line_reads < 2) return;
    done = true;
    ATNSET();
    fe.queue_answer(IPCT_ATTN, {0, {}});
    ATNJMP(workspace());
    after = true;
  };
  fe.run();
  ASSERT_TRUE(done);
  EXPECT_FALSE(after) << "the code after the interrupt point never runs";
  auto lines = console_lines(fe);
  auto interrupted = std::find(lines.begin(), lines.end(), "Interrupted..");
  ASSERT_NE(interrupted, lines.end());
  ASSERT_NE(interrupted + 1, lines.end());
  EXPECT_EQ(*(interrupted + 1), " ");
  // The job loop then went on to the next command: here the end of input,
  // whose summary an attached session shows.
  EXPECT_NE(std::find_if(interrupted, lines.end(),
                         [](const std::string& l) { return l.starts_with("End of job:"); }),
            lines.end());
  ASSERT_EQ(fe.of_type(IPCT_FAILED).size(), 1u);
  EXPECT_TRUE(fe.of_type(IPCT_FAILED)[0].data.empty());
  EXPECT_EQ(fe.of_type(IPCT_FAILED)[0].extra, -1);
  // The restore starts the progress displays again: the case counter and
  // the odometer at -1, before anything else it sends.
  auto failed = std::find_if(fe.messages.begin(), fe.messages.end(),
                             [](const frontend::Message& m) { return m.type == IPCT_FAILED; });
  std::vector<frontend::Message> after_failed;
  std::copy_if(failed + 1, fe.messages.end(), std::back_inserter(after_failed),
               [](const frontend::Message& m) { return m.type != IPCT_CONSOLE; });
  ASSERT_GE(after_failed.size(), 2u);
  EXPECT_EQ(after_failed[0].type, IPCT_CASES);
  EXPECT_EQ(after_failed[0].text(), "-1");
  EXPECT_EQ(after_failed[1].type, IPCT_ODOMETER);
  EXPECT_EQ(after_failed[1].text(), "-1");
  // The job loop went on: it asked for the next line after the restore.
  std::int32_t line_gets = 0;
  for (std::int32_t type : fe.gets) line_gets += type == IPCT_LINE;
  EXPECT_GE(line_gets, 1);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{35}) << "no return point was ever saved";
  EXPECT_EQ(capture.errors[0], (kernel::ReportedError{35, 1, 1}));
  EXPECT_EQ(CMNSYS.PSTATE, 1);
  EXPECT_FALSE(static_cast<bool>(CMNSYS.INTRPT));
  EXPECT_EQ(fe.messages.back().type, IPCT_END);
}

TEST_F(InterruptTest, RestoreClearsTheWorkspaceAndPoolsOneAndTwo) {
  ScriptedFrontEnd fe;
  std::int32_t free_before = -1, free_after = -1;
  std::size_t pool_one = 99, pool_two = 99, pool_three = 0;
  bool after = false;
  fe.on_get = [&](std::int32_t type) {
    if (type != IPCT_LINE) return;
    if (free_before < 0) {
      memory::Workspace w(workspace());
      free_before = w.free_cells();
      memory::allocate(w, 1, 100, 1);
      memory::heap_allocate(1, 10, 8);
      memory::heap_allocate(2, 10, 8);
      memory::heap_allocate(3, 10, 8);
      RESTRT(workspace());
      after = true;
    } else if (free_after < 0) {
      free_after = memory::Workspace(workspace()).free_cells();
      pool_one = memory::heap_pool_layout(1).size();
      pool_two = memory::heap_pool_layout(2).size();
      pool_three = memory::heap_pool_layout(3).size();
    }
  };
  fe.run();
  EXPECT_FALSE(after);
  EXPECT_EQ(free_after, free_before);
  EXPECT_EQ(pool_one, 0u);
  EXPECT_EQ(pool_two, 0u);
  EXPECT_GT(pool_three, 0u) << "other pools are kept";
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{35});
}

TEST_F(InterruptTest, StopWhileWaitingForALineEndsTheSessionAndLeavesNoScratchFiles) {
  ScriptedFrontEnd fe;
  bool after = false;
  std::string scratch_path;
  inside_session(fe, [&] {
    describe("", 1, 1, 0, 0, 0, "stdin");
    std::int32_t input = define("IN");
    std::int32_t mode = 1, rc = -1;
    FOPEN2(&input, &mode, &rc);
    ASSERT_EQ(rc, 0);
    CMNSYS.INUNIT = input;
    CMNGLB.INTACT.set(true);
    CMNSYS.ATTACH.set(true);
    SSINIT();
    describe("", 1, 0, 0, 1);
    std::int32_t scratch = define("WORK");
    mode = 2;
    FOPEN2(&scratch, &mode, &rc);
    ASSERT_EQ(rc, 0);
    std::int32_t n = 5;
    FCPMV(&scratch, "cases", &n);
    fe.queue_answer(IPCT_STOP, {0, {}});
    SSCONC(nullptr);  // an interactive source starts with a command boundary
    SSCONC(nullptr);  // waits for the next command line
    after = true;
  });
  EXPECT_FALSE(after);
  EXPECT_EQ(fe.messages.back().type, IPCT_END);
  EXPECT_TRUE(console_lines(fe).empty()) << "no end-of-job lines";
  EXPECT_TRUE(fe.of_type(IPCT_FAILED).empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/scratch")) << "scratch files were left";
}

class RestoreReportTest : public ListingTest {};

TEST_F(RestoreReportTest, RestoreLinesGoToUnitTwo) {
  session::report_restored_state("10:11:12");
  auto lines = records();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "0Any changes made to the working file since 10:11:12 have been lost.");
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(" The time now is \\d\\d:\\d\\d:\\d\\d\\.")))
      << lines[1];
  EXPECT_EQ(lines[2], " ");
  EXPECT_EQ(records(true), lines) << "unit 2 is the error stream and the listing in batch";
}

}  // namespace
}  // namespace zevo::testing
