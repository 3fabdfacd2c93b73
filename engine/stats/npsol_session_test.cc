// NPSOL in attached sessions of the scripted front end, through the
// stand-in CNLR: an interrupt at a major iteration abandons the procedure
// with "Interrupted..", the next command runs, and the sanitizers of the
// test build find nothing of the solve left behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/transform_blocks.h"
#include "engine/files/file_layer_test_support.h"
#include "engine/memory/workspace_state.h"
#include "engine/memory/workspace_memory.h"
#include "engine/stats/npsol_hooks.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"
#include "zevo/workspace.h"

namespace zevo::stats {
namespace {

using frontend::Message;
using frontend::ScriptedFrontEnd;

class NpsolSessionTest : public zevo::testing::ScratchDirectoryTest {
 protected:
  // The console lines of a session running LINES, with an interrupt
  // delivered at the engine's poll of major iteration INTERRUPT_AT of the
  // first solve (-1: none). The polls of the solve are those after its
  // heading was shown, one per major iteration.
  std::vector<std::string> run(const std::vector<std::string>& lines, int interrupt_at) {
    ScriptedFrontEnd fe;
    bool sent = false;
    int polls = 0;
    fe.on_put = [&](const Message& m) {
      if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
    };
    fe.on_get = [&](std::int32_t type) {
      if (type != IPCT_ATTN || sent || interrupt_at < 0) return;
      bool solving = false;
      for (const Message& m : fe.messages) {
        solving = solving || (m.type == IPCT_CONSOLE && m.text().find("Iteration") != std::string::npos);
      }
      if (solving && polls++ == interrupt_at) {
        sent = true;
        fe.queue_answer(IPCT_ATTN, {0, {}});
      }
    };
    for (const std::string& line : lines) fe.queue_line(line);
    fe.run();
    EXPECT_EQ(sent, interrupt_at >= 0);
    std::vector<std::string> console;
    for (const Message& m : fe.messages) {
      if (m.type == IPCT_CONSOLE) console.emplace_back(m.text());
    }
    return console;
  }
  static std::size_t find(const std::vector<std::string>& console, const std::string& text,
                          std::size_t from = 0) {
    for (std::size_t k = from; k < console.size(); ++k) {
      if (console[k].find(text) != std::string::npos) return k;
    }
    return console.size();
  }
};

const std::vector<std::string> kJob = {
    "DATA LIST FREE / X.", "BEGIN DATA", "1", "END DATA", "MODEL PROGRAM A=0 B=0.",
    "COMPUTE PRED = A + B * X.", "CNLR.", "CNLR.",
};

TEST_F(NpsolSessionTest, TheSolveListsItsIterationsAndItsResult) {
  const std::vector<std::string> console = run(kJob, -1);
  const std::size_t heading = find(console, "Iteration Residual SS");
  ASSERT_LT(heading, console.size());
  EXPECT_EQ(console[heading], "  Iteration Residual SS           A           B  Lin Con  1");
  EXPECT_LT(find(console, "Inform 0 after", heading), console.size());
}

TEST_F(NpsolSessionTest, AnInterruptAtIteration2AbandonsTheSolveAndTheNextCommandRuns) {
  const std::vector<std::string> console = run(kJob, 2);
  const std::size_t second = find(console, "     2 ");
  ASSERT_LT(second, console.size());
  const std::size_t interrupted = find(console, "Interrupted..", second);
  ASSERT_LT(interrupted, console.size());
  for (std::size_t k = second + 1; k < interrupted; ++k) {
    EXPECT_EQ(console[k], " ") << "no iteration after the interrupt at iteration 2";
  }
  EXPECT_EQ(find(console, "Inform"), find(console, "Inform", interrupted))
      << "the interrupted procedure lists no result";
  // The next CNLR runs to its end (the parameters ended with the
  // interrupted procedure: P1 and P2).
  const std::size_t next = find(console, "Iteration Residual SS", interrupted);
  ASSERT_LT(next, console.size());
  EXPECT_NE(console[next].find("P1"), std::string::npos);
  EXPECT_LT(find(console, "Inform 0 after", next), console.size());
}

// The listing names its items from the session's dictionary: parameters
// from CMNMDL's first parameter on, nonlinear constraints by the numbers a
// list in the workspace holds.
TEST_F(NpsolSessionTest, TheListingNamesItsItemsFromTheDictionary) {
  ScriptedFrontEnd fe;
  fe.on_put = [&](const Message& m) {
    if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
  };
  int line_gets = 0;
  fe.on_get = [&](std::int32_t type) {
    if (type != IPCT_LINE || ++line_gets != 6) return;
    // The session is at the command after the data: X, Y, Z defined.
    auto* w = reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area());
    std::int32_t index = 0, unit = 8, count = 1, elsize = 8, got = 0;
    GETMEM(&index, &unit, &count, &elsize, &got, w);
    ASSERT_GT(index, 0);
    const std::int32_t numbers[2] = {3, 2};  // Z, Y
    std::memcpy(reinterpret_cast<char*>(w) + (static_cast<std::int64_t>(index) - 1) * 8, numbers, 8);
    const blocks::CmnMdl saved = CMNMDL;
    CMNMDL.FSTPAR = 1;
    const std::int32_t iter = 0, minor = 0, n = 2, nclin = 0, ncnln = 2, lossflag = 1, printflag = 1;
    const double objf = 1, x[2] = {1, 2}, cval[2] = {3, 4}, lincon[1] = {0};
    const std::int32_t istate[4] = {};
    NPITLS(w, &iter, &minor, &n, &nclin, &ncnln, &objf, x, istate, lincon, cval, &index, &lossflag,
           &printflag);
    CMNMDL = saved;
    FREMEM(&index, &unit, &elsize, &count, w);
  };
  for (const char* line : {"DATA LIST FREE / X Y Z.", "BEGIN DATA", "1 2 3", "END DATA", "TITLE 'a'.",
                           "TITLE 'b'."}) {
    fe.queue_line(line);
  }
  fe.run();
  std::vector<std::string> console;
  for (const Message& m : fe.messages) {
    if (m.type == IPCT_CONSOLE) console.emplace_back(m.text());
  }
  const std::size_t heading = find(console, "Loss funct");
  ASSERT_LT(heading, console.size());
  EXPECT_EQ(console[heading], "  Iteration  Loss funct           X           Y           Z           Y");
}

}  // namespace
}  // namespace zevo::stats
