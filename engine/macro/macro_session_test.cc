// Macro definitions and expansions in whole attached sessions of the
// scripted front end: an interrupt during a procedure restores the working
// state through a workspace clear, and the definitions made before it are
// still there; argument lines are prompted for; an interrupt inside an
// expansion leaves no expansion open.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"

namespace zevo::macro {
namespace {

// A session in a scratch directory of its own.
class ScratchSession {
 public:
  ScratchSession() {
    char pattern[] = "/tmp/zevo-macro-test-XXXXXX";
    dir_ = mkdtemp(pattern) != nullptr ? pattern : "";
    setenv("ZEVOTMP", dir_.c_str(), 1);
  }
  ~ScratchSession() {
    unsetenv("ZEVOTMP");
    std::filesystem::remove_all(dir_);
  }
  std::vector<std::string> texts(const frontend::ScriptedFrontEnd& fe, std::int32_t type, std::size_t from = 0) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < fe.messages.size(); ++i)
      if (fe.messages[i].type == type) out.emplace_back(fe.messages[i].text());
    return out;
  }

 private:
  std::string dir_;
};

std::string listing(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

bool contains(const std::vector<std::string>& lines, std::string_view start) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
}

// Answers the third interrupt poll made while the given line is the last
// one read, once; interrupted_at is how many messages there were by then.
struct InterruptOnLine {
  InterruptOnLine(frontend::ScriptedFrontEnd& fe, int line) {
    fe.on_get = [this, &fe, line](std::int32_t type) {
      if (type == IPCT_LINE) ++line_gets_;
      if (type == IPCT_ATTN && line_gets_ == line && !fired && ++polls_ == 3) {
        fired = true;
        interrupted_at = fe.messages.size();
        fe.queue_answer(IPCT_ATTN, {0, {}});
      }
    };
  }
  InterruptOnLine(const InterruptOnLine&) = delete;
  InterruptOnLine& operator=(const InterruptOnLine&) = delete;
  bool fired = false;
  std::size_t interrupted_at = 0;

 private:
  int line_gets_ = 0, polls_ = 0;
};

TEST(MacroSession, DefinitionsSurviveTheRestoreAfterAnInterruptedProcedure) {
  ScratchSession scratch;
  frontend::ScriptedFrontEnd fe;
  std::vector<std::string> lines = {"DEFINE !keep () x !ENDDEFINE.", "DATA LIST FREE /A.", "BEGIN DATA."};
  for (int k = 1; k <= 200; ++k) lines.push_back(std::to_string(k));
  lines.push_back("END DATA.");
  // A transformation, so that EXECUTE reads the file again.
  lines.push_back("COMPUTE B = A.");
  const int execute_line = static_cast<int>(lines.size()) + 1;
  lines.push_back("EXECUTE.");
  lines.push_back("DEFINE !keep () y !ENDDEFINE.");
  lines.push_back("DISPLAY MACROS.");
  for (const std::string& line : lines) fe.queue_line(line);
  // The third poll of the pass that EXECUTE runs.
  InterruptOnLine interrupt(fe, execute_line);
  fe.run();

  ASSERT_TRUE(interrupt.fired);
  const std::vector<std::string> after = scratch.texts(fe, IPCT_CONSOLE, interrupt.interrupted_at);
  EXPECT_TRUE(contains(after, "Any changes made to the working file since")) << "the working state was restored";
  EXPECT_TRUE(contains(after, ">Warning # 6804")) << "the definition made before the interrupt is still there";
  EXPECT_TRUE(contains(after, "!KEEP"));
}

TEST(MacroSession, ArgumentLinesArePromptedWithWhatIsStillMissing) {
  ScratchSession scratch;
  frontend::ScriptedFrontEnd fe;
  for (const char* line : {"DEFINE !MYMAC (!POSITIONAL !TOKENS(2)) STRING S (A8).", "COMPUTE S = !QUOTE(!1).",
                           "!ENDDEFINE.", "DATA LIST FREE / X.", "BEGIN DATA.", "1", "END DATA.", "!MYMAC", "a",
                           "b.", "DUMP."})
    fe.queue_line(line);
  fe.run();
  const std::vector<std::string> prompts = scratch.texts(fe, IPCT_STATUS);
  const auto first = std::find(prompts.begin(), prompts.end(), "!MYMAC parameter  1  requires  2 tokens>");
  ASSERT_NE(first, prompts.end());
  EXPECT_NE(std::find(first, prompts.end(), "!MYMAC    parameter  1  requires  1 token>"), prompts.end());
  const std::vector<std::string> console = scratch.texts(fe, IPCT_CONSOLE);
  EXPECT_TRUE(std::any_of(console.begin(), console.end(),
                          [](const std::string& l) { return l.find("a b") != std::string::npos; }))
      << "the argument joins its two tokens";
  EXPECT_FALSE(contains(console, ">Error")) << "the expansion runs\n" << listing(console);
}

TEST(MacroSession, AnInterruptInsideAnExpansionLeavesNoneOpen) {
  ScratchSession scratch;
  frontend::ScriptedFrontEnd fe;
  // With MNEST 1 a call is refused while two expansions count as open:
  // the interrupt comes while !inner's output, read inside !long's, runs.
  std::vector<std::string> lines = {"SET MNEST 1.", "DEFINE !inner () EXECUTE.", "COMPUTE Q = 1.", "!ENDDEFINE.",
                                    "DEFINE !long () !inner !ENDDEFINE.",
                                    "DEFINE !ok () 7 !ENDDEFINE.", "DATA LIST FREE /A.", "BEGIN DATA."};
  for (int k = 1; k <= 200; ++k) lines.push_back(std::to_string(k));
  lines.push_back("END DATA.");
  lines.push_back("PRESERVE.");
  lines.push_back("SET MITERATE 10.");
  const int call_line = static_cast<int>(lines.size()) + 1;
  lines.push_back("!long.");
  lines.push_back("SHOW MITERATE.");
  lines.push_back("COMPUTE R = !ok.");
  lines.push_back("DUMP 1.");
  for (const std::string& line : lines) fe.queue_line(line);
  InterruptOnLine interrupt(fe, call_line);
  fe.run();
  ASSERT_TRUE(interrupt.fired);
  const std::vector<std::string> after = scratch.texts(fe, IPCT_CONSOLE, interrupt.interrupted_at);
  EXPECT_TRUE(contains(after, ">Note # 236")) << "the expansion and the PRESERVE level were closed";
  EXPECT_TRUE(std::any_of(after.begin(), after.end(),
                          [](const std::string& l) { return l.find("MITERATE") != std::string::npos &&
                                                            l.find("1,000") != std::string::npos; }))
      << "RESTORE's values are back";
  EXPECT_FALSE(contains(after, ">Warning # 231")) << "the next call expands";
  EXPECT_TRUE(std::any_of(after.begin(), after.end(),
                          [](const std::string& l) { return l.find("R            7.00") != std::string::npos; }))
      << listing(after);
  EXPECT_FALSE(contains(after, ">Error")) << listing(after);
}

}  // namespace
}  // namespace zevo::macro
