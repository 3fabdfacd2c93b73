// Tests of the owner marks of private scratch directories: which leftovers
// a starting session removes, and which it must leave alone.
#include "engine/files/scratch_directories.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zevo::files {
namespace {

namespace fs = std::filesystem;

class ScratchDirectoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zevo-marks-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern + "/";
  }
  void TearDown() override { fs::remove_all(base_); }

  // A directory NAME under the base holding one scratch file.
  std::string directory(const std::string& name) {
    const std::string path = base_ + name + "/";
    fs::create_directory(path);
    std::ofstream(path + "zevob0.tmp") << "cases";
    return path;
  }
  void write_mark(const std::string& path, const std::string& text) {
    std::ofstream(path + kSessionMarkName) << text;
  }

  std::string base_;
};

TEST_F(ScratchDirectoriesTest, RemovesOnlyMarkedDirectoriesWhoseOwnerIsGone) {
  struct Case {
    const char* what;
    const char* name;
    const char* mark;  // nullptr: no mark
    bool removed;
  };
  const Case cases[] = {
      {"a session's mark, no lock held", "zevo-dead01", "zevo session 99999\n", true},
      {"no mark", "zevo-nomark", nullptr, false},
      {"a mark still being written", "zevo-empty1", "", false},
      {"a mark of something else", "zevo-other1", "something 12\n", false},
      {"a name sessions do not make", "zevo-toolong1", "zevo session 99999\n", false},
  };
  for (const Case& c : cases) {
    const std::string path = directory(c.name);
    if (c.mark) write_mark(path, c.mark);
  }
  remove_dead_session_directories(base_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(!fs::exists(base_ + c.name), c.removed);
  }
}

TEST_F(ScratchDirectoriesTest, LeavesTheDirectoryOfALiveSession) {
  const std::string path = directory("zevo-live01");
  const int lock = mark_session_directory(path);
  ASSERT_GE(lock, 0);
  remove_dead_session_directories(base_);
  EXPECT_TRUE(fs::exists(path + "zevob0.tmp"));
  // Once the owner lets go (as the system does when it dies) it goes.
  close(lock);
  remove_dead_session_directories(base_);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(ScratchDirectoriesTest, FollowsNoLinkAndKeepsWhatItDidNotMake) {
  // A link under a session's name to a directory with a dead mark.
  const std::string target = directory("elsewhere");
  write_mark(target, "zevo session 99999\n");
  fs::create_directory_symlink(target, base_ + "zevo-link01");
  // A dead session's directory holding a subdirectory: emptied of its
  // files, but kept, marked still, with what no session makes.
  const std::string nested = directory("zevo-nest01");
  write_mark(nested, "zevo session 99999\n");
  fs::create_directory(nested + "inner");
  remove_dead_session_directories(base_);
  EXPECT_TRUE(fs::exists(target + "zevob0.tmp"));
  EXPECT_TRUE(fs::exists(nested + "inner"));
  EXPECT_FALSE(fs::exists(nested + "zevob0.tmp"));
  EXPECT_TRUE(fs::exists(nested + kSessionMarkName));
}

TEST_F(ScratchDirectoriesTest, AMarkIsMadeOnceAndNamesItsOwner) {
  const std::string path = directory("zevo-mine01");
  const int lock = mark_session_directory(path);
  ASSERT_GE(lock, 0);
  EXPECT_EQ(mark_session_directory(path), -1);  // never over another's
  std::ifstream mark(path + kSessionMarkName);
  std::string word1, word2;
  long pid = 0;
  mark >> word1 >> word2 >> pid;
  EXPECT_EQ(word1 + " " + word2, "zevo session");
  EXPECT_EQ(pid, static_cast<long>(getpid()));
  close(lock);
}

}  // namespace
}  // namespace zevo::files
