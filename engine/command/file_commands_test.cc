// ERASE run on commands read from a command file, with files in the test's
// own directory: a file that cannot be removed is left whole, and an open
// file of the engine found by its path as written is refused.
#include "engine/command/file_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/command/command_test_support.h"
#include "engine/kernel/error_report.h"
#include "zevo/workspace.h"

namespace zevo::testing {
namespace {

using frontend::ScriptedFrontEnd;

class EraseTest : public CommandInputTest {
 protected:
  // Runs the one command TEXT through ERASE; errors of level 3 or more mark
  // the command failed, as ERROR does.
  // BEFORE runs once the command input is set up.
  void erase(const std::string& text, const std::function<void()>& before = {}) {
    cells_.assign(20000, 0);
    std::int32_t n = 20000;
    INMEM(&n, cells_.data());
    batch_input(text + "\nNEXT\n");
    if (before) before();
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    blocks::set_text(CMASYS.CMDNAM, "ERASE");
    CMNGLB.ERRCMD.set(false);
    const auto previous = kernel::set_error_hook([this](std::int32_t number, std::int32_t kind, std::int32_t level) {
      capture.errors.push_back({number, kind, level});
      if (level >= 3 || level == -4) CMNGLB.ERRCMD.set(true);
    });
    command::erase_file(cells_.data());
    kernel::set_error_hook(previous);
  }

 private:
  std::vector<std::int32_t> cells_;
};

TEST_F(EraseTest, AFileIsDeletedAndTheHandleKept) {
  ScriptedFrontEnd fe;
  const std::string file = path("Gone.dat");
  write_contents(file, "data\n");
  inside_session(fe, [&] { erase("ERASE FILE = '" + file + "'."); });
  EXPECT_TRUE(numbers().empty());
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(EraseTest, AFileThatCannotBeRemovedIsLeftWhole) {
  if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the super-user";
  ScriptedFrontEnd fe;
  const std::string folder = path("locked");
  std::filesystem::create_directory(folder);
  const std::string file = folder + "/keep.dat";
  write_contents(file, "precious\n");
  chmod(folder.c_str(), 0500);
  inside_session(fe, [&] { erase("ERASE FILE='" + file + "'."); });
  chmod(folder.c_str(), 0700);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{2307});
  EXPECT_EQ(contents(file), "precious\n") << "the failed ERASE did not empty the file";
}

TEST_F(EraseTest, AnOpenFileOfTheEngineIsFoundByItsPathAsWritten) {
  ScriptedFrontEnd fe;
  const std::string file = path("Session.Jnl");
  inside_session(fe, [&] {
    erase("ERASE FILE='" + file + "'.", [&] {
      std::int32_t journal = open_file("JOURNAL", file, 1, 2);
      std::int32_t len = 4;
      FCPMN(&journal, "kept", &len);
      FCFLSH(&journal);
    });
  });
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{2301});
  EXPECT_TRUE(std::filesystem::exists(file)) << "the open file stays";
}

}  // namespace
}  // namespace zevo::testing
