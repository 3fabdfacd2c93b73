// ERASE run on commands read from a command file, with files in the test's
// own directory: a file that cannot be removed is left whole, and an open
// file of the engine found by its path as written is refused.
#include "engine/command/file_commands.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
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

// Ways to keep a file in FOLDER from being removed. Each applies only where
// it binds the test's user; UNDO gives the folder back.
struct FolderLock {
  const char* how;
  bool (*apply)(const std::string& folder);
  void (*undo)(const std::string& folder);
  std::int32_t number;  // what ERASE reports
};

// The folder's inode flags changed by SET and CLEAR; false when the file
// system or the user's capabilities refuse.
bool change_folder_flags(const std::string& folder, int set, int clear) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = (flags | set) & ~clear;
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

const FolderLock kFolderLocks[] = {
    // Permissions do not bind the super-user; ERASE sees the folder's mode
    // and refuses before it tries.
    {"folder without write permission",
     [](const std::string& folder) { return geteuid() != 0 && chmod(folder.c_str(), 0500) == 0; },
     [](const std::string& folder) { chmod(folder.c_str(), 0700); }, 2307},
    // An append-only folder binds the super-user too: its names cannot be
    // removed, though its files can still be opened for writing (and so
    // would have been emptied by an ERASE that opened the file first).
    {"append-only folder", [](const std::string& folder) { return change_folder_flags(folder, FS_APPEND_FL, 0); },
     [](const std::string& folder) { change_folder_flags(folder, 0, FS_APPEND_FL); }, 1272},
};

TEST_F(EraseTest, AFileThatCannotBeRemovedIsLeftWhole) {
  int applied = 0;
  for (const FolderLock& lock : kFolderLocks) {
    SCOPED_TRACE(lock.how);
    const std::string folder = path(std::string("locked") + std::to_string(applied) + lock.how[0]);
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/keep.dat";
    write_contents(file, "precious\n");
    if (!lock.apply(folder)) continue;
    ++applied;
    struct Unlock {
      const FolderLock& lock;
      const std::string& folder;
      ~Unlock() { lock.undo(folder); }
    } unlock{lock, folder};
    ScriptedFrontEnd fe;
    capture.errors.clear();
    inside_session(fe, [&] { erase("ERASE FILE='" + file + "'."); });
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{lock.number});
    EXPECT_EQ(contents(file), "precious\n") << "the failed ERASE did not empty the file";
  }
  if (applied == 0) GTEST_SKIP() << "no way to lock a folder binds this user here";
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
