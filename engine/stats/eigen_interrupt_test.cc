// The interrupt polls of the eigen routines in an attached session of the
// scripted front end: an interrupt pending at the first poll of TQLREX,
// TRED2D, REDUC and REBAK abandons the call with "Interrupted..", nothing
// after the poll runs, and the next command runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/files/file_layer_test_support.h"
#include "engine/memory/workspace_state.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"
#include "zevo/linear_algebra.h"
#include "zevo/session.h"

namespace zevo::stats {
namespace {

using frontend::Message;
using frontend::ScriptedFrontEnd;

// The area is looked up when the call is made, inside a running session. Passing it, where other
// tests pass null, is what makes the routines poll.
std::int32_t* workspace() {
  return reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area());
}

class EigenInterruptTest : public zevo::testing::ScratchDirectoryTest {};

TEST_F(EigenInterruptTest, AnInterruptAtTheFirstPollListsInterruptedAndTheNextCommandRuns) {
  const std::int32_t n = 3;
  const std::vector<double> a = {2, 1, 0, 1, 2, 1, 0, 1, 2};
  // The diagonal 4 outweighs the off-diagonal sums of at most 2, so this matrix is positive
  // definite and REDUC has no reason to stop with an error of its own.
  const std::vector<double> b = {4, 1, 0, 1, 4, 1, 0, 1, 4};
  struct Case {
    const char* what;
    // The second argument receives a result after the routine comes back, so an abandoned call
    // leaves it empty.
    std::function<void(std::int32_t*, std::vector<double>&)> call;
  };
  const Case cases[] = {
      {"TQLREX",
       [&](std::int32_t* w, std::vector<double>& out) {
         std::vector<double> d = {2, 2, 2}, e = {0, 1, 1}, z = {1, 0, 0, 0, 1, 0, 0, 0, 1};
         std::int32_t ierr = 0;
         TQLREX(&n, &n, d.data(), e.data(), z.data(), &ierr, w);
         out = d;
       }},
      {"TRED2D",
       [&](std::int32_t* w, std::vector<double>& out) {
         std::vector<double> d(3), e(3), z(9);
         TRED2D(&n, &n, a.data(), d.data(), e.data(), z.data(), w);
         out = d;
       }},
      {"REDUC",
       [&](std::int32_t* w, std::vector<double>& out) {
         std::vector<double> ra = a, rb = b, dl(3);
         std::int32_t ierr = 0;
         REDUC(&n, &n, ra.data(), rb.data(), dl.data(), &ierr, w);
         out = dl;
       }},
      {"REBAK",
       [&](std::int32_t* w, std::vector<double>& out) {
         std::vector<double> dl = {2, 2, 2}, z = {1, 0, 0, 0, 1, 0, 0, 0, 1};
         const std::int32_t m = 3;
         REBAK(&n, &n, b.data(), dl.data(), &m, z.data(), w);
         out = z;
       }},
  };
  for (const Case& c : cases) {
    ScriptedFrontEnd fe;
    // The session's sync requests are answered here.
    fe.on_put = [&](const Message& m) {
      if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
    };
    // The first two lines bring the session to the point of the call; the third shows that it
    // still accepts commands afterwards.
    fe.queue_line("TITLE 'first'.");
    fe.queue_line("TITLE 'second'.");
    fe.queue_line("ECHO 'next command'.");
    int line_reads = 0;
    bool called = false;
    bool returned = false;
    std::vector<double> out;
    // The second line is read by the job loop: there the call stands for a
    // procedure's, with an interrupt already pending.
    fe.on_get = [&](std::int32_t type) {
      // The first line read only raises the count to 1; the second goes on. `called` keeps later
      // reads, including those made during the call, from starting it again.
      if (called || type != IPCT_LINE || ++line_reads < 2) return;
      called = true;
      // The interrupt is raised before the call so that the very first poll finds it.
      ATNSET();
      fe.queue_answer(IPCT_ATTN, {0, {}});
      c.call(workspace(), out);
      returned = true;
    };
    fe.run();
    // Without this check, `returned` being false would also pass if the call had never been made.
    ASSERT_TRUE(called) << c.what;
    EXPECT_FALSE(returned) << c.what << ": the call is abandoned at its first poll";
    std::vector<std::string> console;
    for (const Message& m : fe.messages)
      if (m.type == IPCT_CONSOLE) console.emplace_back(m.text());
    const auto interrupted = std::find(console.begin(), console.end(), "Interrupted..");
    ASSERT_NE(interrupted, console.end()) << c.what;
    // The search starts at the "Interrupted.." line, so the echo must come after it.
    EXPECT_NE(std::find_if(interrupted, console.end(),
                           [](const std::string& l) {
                             return l.find("next command") != std::string::npos;
                           }),
              console.end())
        << c.what << ": the next command ran";
    // The interrupt must fail exactly one command.
    EXPECT_EQ(fe.of_type(IPCT_FAILED).size(), 1u) << c.what;
  }
}

}  // namespace
}  // namespace zevo::stats
