// The sweep's assertions and the interrupt polls of DSSWP and DSLINV in
// whole sessions of the scripted front end (an attached session): a
// failed assertion lists its line and error 91 ends the job; an interrupt
// pending at a routine's first poll lists "Interrupted.." and the job loop
// runs the next command. The routines are called from inside the job loop,
// where a procedure library would call them while its command runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/files/file_layer_test_support.h"
#include "engine/memory/workspace_state.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"
#include "zevo/linear_algebra.h"
#include "zevo/session.h"

namespace zevo::testing {
namespace {

using frontend::ScriptedFrontEnd;

std::int32_t* workspace() { return reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area()); }

struct Session {
  std::vector<std::string> console;
  bool returned = false;  // the code after the call ran
  bool ended = false;     // the last message ends the session
  std::int32_t line_gets = 0;
};

class SweepSession : public ScratchDirectoryTest {
 protected:
  // Runs a session whose second command line is read while BODY runs, as
  // a procedure's work would; the third line is an ECHO that shows whether
  // the job went on.
  Session run(const std::function<void(ScriptedFrontEnd&)>& body) {
    ScriptedFrontEnd fe;
    fe.queue_line("TITLE 'first'.");
    fe.queue_line("TITLE 'second'.");
    fe.queue_line("ECHO 'the next command'.");
    Session result;
    bool done = false;
    fe.on_get = [&](std::int32_t type) {
      if (type != IPCT_LINE) return;
      if (++result.line_gets != 2 || done) return;
      done = true;
      body(fe);
      result.returned = true;
    };
    fe.run();
    EXPECT_TRUE(done);
    for (const auto& m : fe.of_type(IPCT_CONSOLE)) result.console.emplace_back(m.text());
    result.ended = !fe.messages.empty() && fe.messages.back().type == IPCT_END;
    return result;
  }

  static bool listed(const Session& s, const std::string& line) {
    return std::find(s.console.begin(), s.console.end(), line) != s.console.end();
  }
  static bool echoed(const Session& s) {
    return std::any_of(s.console.begin(), s.console.end(),
                       [](const std::string& l) { return l.find("the next command") != std::string::npos; });
  }
};

TEST_F(SweepSession, AFailedAssertionListsItsLineAndEndsTheJob) {
  struct Case {
    std::int32_t k;
    bool swept_zero_pivot;
    const char* line;
  };
  // At width 80 the zero-pivot condition (73 characters) does not fit and
  // is left out.
  const Case cases[] = {
      {0, false, "_ASSERT(k .ge. 1) failed in LTRSWP"},
      {3, false, "_ASSERT(k .le. n) failed in LTRSWP"},
      {1, true, "_ASSERT() failed in LTRSWP"},
  };
  for (const Case& c : cases) {
    double a[3] = {c.swept_zero_pivot ? 0.0 : 4.0, 2.0, 3.0};
    const std::vector<double> before(a, a + 3);
    std::int32_t set[2] = {2, c.swept_zero_pivot ? 1 : 0};
    const Session s = run([&](ScriptedFrontEnd&) {
      const std::int32_t n = 2;
      LTRSWP(&n, a, &c.k, set);
    });
    EXPECT_TRUE(listed(s, c.line)) << c.line;
    auto assertion = std::find(s.console.begin(), s.console.end(), c.line);
    EXPECT_TRUE(std::any_of(assertion, s.console.end(), [](const std::string& l) {
      return l.find(">Error # 91") != std::string::npos;
    })) << "error 91 follows: " << c.line;
    EXPECT_FALSE(s.returned) << c.line;
    EXPECT_FALSE(echoed(s)) << "the job ended: " << c.line;
    EXPECT_TRUE(s.ended) << c.line;
    EXPECT_EQ(std::vector<double>(a, a + 3), before) << "no element changed: " << c.line;
    EXPECT_EQ(set[1], c.swept_zero_pivot ? 1 : 0) << c.line;
  }
}

TEST_F(SweepSession, AnInterruptAtTheFirstPollListsInterruptedAndTheNextCommandRuns) {
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  // DSSWP polls before each column of its update, DSLINV before each row.
  double lower[9] = {4, 2, 1, 0, 3, 1, 0, 0, 5};
  double strict[4] = {0, 1, 0, 0};
  double diagonal[2] = {2, 4};
  const std::vector<double> lower_before(lower, lower + 9);
  const Case cases[] = {
      {"DSSWP",
       [&] {
         const std::int32_t n = 3, k = 2;
         const float s = 1.0f;
         DSSWP(lower, &n, &k, &s, workspace());
       }},
      {"DSLINV",
       [&] {
         const std::int32_t n = 2;
         DSLINV(&n, &n, strict, diagonal, workspace());
       }},
  };
  for (const Case& c : cases) {
    const Session s = run([&](ScriptedFrontEnd& fe) {
      ATNSET();
      fe.queue_answer(IPCT_ATTN, {0, {}});
      c.call();
    });
    EXPECT_FALSE(s.returned) << c.what;
    EXPECT_TRUE(listed(s, "Interrupted..")) << c.what;
    auto interrupted = std::find(s.console.begin(), s.console.end(), "Interrupted..");
    EXPECT_TRUE(std::any_of(interrupted, s.console.end(), [](const std::string& l) {
      return l.find("the next command") != std::string::npos;
    })) << "the next command ran after the interrupt: " << c.what;
  }
  // The first poll comes before any element is changed, save the pivot
  // that DSSWP replaces first.
  EXPECT_EQ(lower[1], lower_before[1]);
  EXPECT_EQ(lower[2], lower_before[2]);
  EXPECT_EQ(lower[5], lower_before[5]);
  EXPECT_EQ(strict[1], 1.0);
  EXPECT_EQ(diagonal[0], 2.0);
  EXPECT_EQ(diagonal[1], 4.0);
}

}  // namespace
}  // namespace zevo::testing
