// Macro definitions in whole attached sessions of the scripted front end:
// an interrupt during a procedure restores the working state through a
// workspace clear, and the definitions made before it are still there.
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

TEST(MacroSession, DefinitionsSurviveTheRestoreAfterAnInterruptedProcedure) {
  char pattern[] = "/tmp/zevo-macro-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  setenv("ZEVOTMP", dir.c_str(), 1);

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

  int line_gets = 0, polls = 0;
  bool fired = false;
  std::size_t interrupted_at = 0;
  fe.on_get = [&](std::int32_t type) {
    if (type == IPCT_LINE) ++line_gets;
    // The third poll of the pass that EXECUTE runs.
    if (type == IPCT_ATTN && line_gets == execute_line && !fired && ++polls == 3) {
      fired = true;
      interrupted_at = fe.messages.size();
      fe.queue_answer(IPCT_ATTN, {0, {}});
    }
  };
  fe.run();
  unsetenv("ZEVOTMP");
  std::filesystem::remove_all(dir);

  ASSERT_TRUE(fired);
  std::vector<std::string> after;
  for (std::size_t i = interrupted_at; i < fe.messages.size(); ++i)
    if (fe.messages[i].type == IPCT_CONSOLE) after.emplace_back(fe.messages[i].text());
  auto has = [&](std::string_view start) {
    return std::any_of(after.begin(), after.end(), [&](const std::string& l) { return l.starts_with(start); });
  };
  EXPECT_TRUE(has("Any changes made to the working file since")) << "the working state was restored";
  EXPECT_TRUE(has(">Warning # 6804")) << "the definition made before the interrupt is still there";
  EXPECT_TRUE(has("!KEEP"));
}

}  // namespace
}  // namespace zevo::macro
