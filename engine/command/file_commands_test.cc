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

class FileCommandTest : public CommandInputTest {
 protected:
  // Runs the one command TEXT through HANDLER, after the dispatcher has read
  // its NAME (one word or two); errors of level 3 or more mark the command
  // failed, as ERROR does. BEFORE runs once the command input is set up.
  void run(const std::string& text, void (*handler)(std::int32_t*), std::string_view name,
           const std::function<void()>& before = {}) {
    cells_.assign(20000, 0);
    std::int32_t n = 20000;
    INMEM(&n, cells_.data());
    batch_input(text + "\nNEXT\n");
    if (before) before();
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    if (name.find(' ') != std::string_view::npos) {
      std::uint8_t list = 0;
      SSNXT2(&list, w());
    }
    blocks::set_text(CMASYS.CMDNAM, name);
    CMNGLB.ERRCMD.set(false);
    const auto previous = kernel::set_error_hook([this](std::int32_t number, std::int32_t kind, std::int32_t level) {
      capture.errors.push_back({number, kind, level});
      if (level >= 3 || level == -4) CMNGLB.ERRCMD.set(true);
    });
    handler(cells_.data());
    kernel::set_error_hook(previous);
  }

 private:
  std::vector<std::int32_t> cells_;
};

class EraseTest : public FileCommandTest {
 protected:
  void erase(const std::string& text, const std::function<void()>& before = {}) {
    run(text, command::erase_file, "ERASE", before);
  }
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

// PROCEDURE OUTPUT names the procedures' output file; after any error
// there is none, and nothing is written to disk either way.
TEST_F(FileCommandTest, ProcedureOutputNamesTheFileOrNone) {
  struct Case {
    std::string rest;                  // after PROCEDURE OUTPUT
    std::vector<std::int32_t> errors;  // reported, in order
  };
  const std::string out = path("results.txt");
  const Case cases[] = {
      {"OUTFILE='" + out + "'.", {}},
      {"/ OUTFILE = '" + out + "'.", {}},
      {"OUT '" + out + "'.", {}},
      {"'" + out + "'.", {3101}},
      {".", {3101}},
      {"OUTFILE='" + out + "' EXTRA.", {3104}},
      {"OUTFILE=NOHANDLE.", {30}},
      {"OUTFILE=5 EXTRA.", {32}},
  };
  for (const Case& c : cases) {
    ScriptedFrontEnd fe;
    capture.errors.clear();
    std::int32_t handle = -1;
    std::string named;
    inside_session(fe, [&] {
      CMNGLB.AUXHDL = 7;  // an earlier PROCEDURE OUTPUT's handle
      run("PROCEDURE OUTPUT " + c.rest, command::name_procedure_output, "PROCEDURE OUTPUT");
      handle = CMNGLB.AUXHDL;
      if (handle > 0) {
        char name[8];
        FINFO2(&handle, name);
        named = std::string(CMNIO.FNAME, sizeof CMNIO.FNAME);
        named.erase(named.find_last_not_of(' ') + 1);
      }
    });
    EXPECT_EQ(numbers(), c.errors) << c.rest;
    if (c.errors.empty()) {
      EXPECT_GT(handle, 0) << c.rest;
      EXPECT_EQ(named, out) << c.rest;
    } else {
      EXPECT_EQ(handle, 0) << c.rest << ": a failed command leaves no procedure output file";
    }
    EXPECT_FALSE(std::filesystem::exists(out)) << c.rest << ": the file is made only when a procedure writes it";
  }
}

}  // namespace
}  // namespace zevo::testing
