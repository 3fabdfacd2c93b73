// APPLY DICTIONARY's use of the workspace: the second dictionary that
// receives the file's variables is released by the command, so that many
// uses leave as much free workspace as one. The system file is written by
// the engine's own writer (SVDICR) from the working dictionary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/command/apply_dictionary.h"
#include "engine/command/command_test_support.h"
#include "engine/dictionary/label_test_support.h"
#include "engine/memory/workspace.h"
#include "engine/memory/workspace_state.h"
#include "zevo/dictionary.h"
#include "zevo/system_files.h"

namespace zevo::testing {
namespace {

using dict::testing::give_value_labels;
using dict::testing::num;
using dict::testing::put_variable;
using dict::testing::str;

TEST_F(CommandInputTest, ApplyDictionaryGivesItsSecondDictionaryBack) {
  constexpr int kUses = 100;
  frontend::ScriptedFrontEnd fe;
  std::vector<std::int32_t> free_after;
  std::int32_t free_before = -1, handle_before = 0, handle_after = -1;
  std::vector<std::int32_t> reported;
  inside_session(fe, [&] {
    std::string commands;
    for (int i = 0; i <= kUses; ++i) commands += "APPLY DICTIONARY FROM='" + path("f.sav") + "'.\n";
    batch_input(commands);
    ASSERT_NO_FATAL_FAILURE(open_virtual_file("LABELS", CMNGLB.LABFIL));
    std::int32_t* w = reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area());
    std::uint8_t fail = 0;
    DICNEW(w, &fail);
    put_variable(w, "SCORE", 0, 1, {9});
    put_variable(w, "GRADE", 8, 1, {0});
    give_value_labels(w, 1, {{num(9), "Not asked"}, {num(1), "Low"}});
    give_value_labels(w, 2, {{str("ABCDEFGH"), "Long value"}});

    std::int32_t file = open_file("SYS", path("f.sav"), 2, 2);
    std::uint8_t compress = 0, nodocs = 1, varsets = 0, daterec = 0;
    std::int32_t rc = -1;
    SVDICR(&file, &compress, &nodocs, &varsets, &daterec, &rc, w);
    ASSERT_EQ(rc, 0);
    FICLOS(&file);

    handle_before = CMNDIC.HANDLE;
    free_before = memory::Workspace(w).free_cells();
    for (int i = 0; i <= kUses; ++i) {
      if (!CMNSYS.CMDRDY) SSCONC(w);
      CMNSYS.CMDRDY.set(false);
      // The dispatcher has read the command's first word; the stream
      // starts at its last.
      std::uint8_t list = 0;
      SSNXT2(&list, w);
      command::apply_dictionary(w);
      free_after.push_back(memory::Workspace(w).free_cells());
    }
    handle_after = CMNDIC.HANDLE;
    reported = numbers();
  });
  ASSERT_EQ(free_after.size(), std::size_t{kUses + 1});
  EXPECT_EQ(reported, std::vector<std::int32_t>{});
  EXPECT_EQ(handle_after, handle_before);
  // The file's labels and missing values equal the working file's, so the
  // shared store needs nothing new: even the first use takes nothing.
  EXPECT_EQ(free_after.front(), free_before);
  EXPECT_EQ(free_after.back(), free_after.front()) << "each use kept its second dictionary";
}

}  // namespace
}  // namespace zevo::testing
