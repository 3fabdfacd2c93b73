// File-name normalisation, the name checks and the path search.
#include <unistd.h>

#include "engine/files/file_layer_test_support.h"
#include "engine/files/file_names.h"
#include "zevo/pooled_heap.h"

namespace zevo::testing {
namespace {

using files::full_path;
using files::normalise_name;

// Tests the name functions both directly and through the exported C routines, mostly as tables of
// input and wanted result. Relative names are compared with the current directory read at run
// time, so the tests do not depend on where they are started. Environment variables are set for
// the one test that needs them and removed at its end, because the environment is shared by the
// whole process.
TEST_F(FileLayerTest, NormalisationTable) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string here = cwd;
  setenv("ZEVO_TEST_DIR", "/srv/Data;/other", 1);
  unsetenv("ZEVO_TEST_UNSET");
  struct Case {
    std::string text;
    std::optional<std::string> want;
  } cases[] = {
      {"  data/X.sav  ", here + "/data/X.sav"},
      {"/a/./b/../C.dat", "/a/C.dat"},
      {"%ZEVO_TEST_DIR%/a.dat", "/srv/Data/a.dat"},
      {"%ZEVO_TEST_UNSET%/a.dat", here + "/%ZEVO_TEST_UNSET%/a.dat"},
      {"/x/%%/y", "/x/%%/y"},
      {"/x/%open", "/x/%open"},
      {"/..", "/.."},  // no full path: the text as expanded
      {"   ", std::nullopt},
      {"/" + std::string(255, 'a'), std::nullopt},
      {"/tmp/", "/tmp"},
  };
  // The row of 255 letters is 256 characters long with its slash, one over the limit. The unset
  // reference stays as text and does not begin with "/", so that row gains the current directory.
  for (const Case& c : cases) EXPECT_EQ(normalise_name(c.text), c.want) << c.text;
  unsetenv("ZEVO_TEST_DIR");
}

TEST_F(FileLayerTest, FullPathFailsWhenDotDotHasNothingToRemove) {
  // The first ".." removes "a" and the second finds nothing left.
  EXPECT_EQ(full_path("/a/../../x", 255), std::nullopt);
  // A limit below 4 is refused before the path is even split.
  EXPECT_EQ(full_path("/a/b", 3), std::nullopt);
  EXPECT_EQ(full_path("/", 255), "/");
}

TEST_F(FileLayerTest, NameChecksCreateNothing) {
  write_contents(path("there.txt"), "x");
  struct Case {
    std::string name;
    bool exists, valid;
  } cases[] = {
      {path("there.txt"), true, true},
      {path("new.txt"), false, true},
      {path("no/such/dir/x"), false, false},
      {dir, false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    std::int32_t len = static_cast<std::int32_t>(c.name.size());
    // 9 is neither flag value, so a flag the call fails to write would show up as true in the rows
    // that want false.
    std::uint8_t exists = 9, valid = 9;
    char full[255];
    FSPEXP(c.name.c_str(), &len, full, &exists, &valid);
    EXPECT_EQ(exists != 0, c.exists) << c.name;
    EXPECT_EQ(valid != 0, c.valid) << c.name;
    if (c.valid) {
      EXPECT_EQ(files::trim_field(std::string_view(full, 255)), c.name);
    } else {
      // The directory row belongs here as well: check_name makes a path for it, yet the caller's
      // field must come back blank.
      EXPECT_EQ(std::string(full, 255), std::string(255, ' '));
    }
  }
  // The row for new.txt was found valid by creating the file, so this shows that the trial file
  // was removed.
  EXPECT_FALSE(std::filesystem::exists(path("new.txt")));
}

TEST_F(FileLayerTest, SearchTakesTheFirstListedDirectoryHoldingTheFile) {
  std::filesystem::create_directories(path("one"));
  std::filesystem::create_directories(path("two"));
  write_contents(path("two/prof.zvc"), "x");
  // The list has a directory without the file, an empty entry to be skipped, and an entry that
  // already ends in "/" and must not get a second one.
  std::string list = path("one") + ";;" + path("two") + "/";
  setenv("ZEVO_TEST_PATH", list.c_str(), 1);
  char found[255];
  std::int32_t wlen = 14, nlen = 8, plen = 255;
  EXPECT_EQ(FNAMEX("ZEVO_TEST_PATH", &wlen, "prof.zvc", &nlen, found, &plen), 0);
  EXPECT_EQ(files::trim_field(std::string_view(found, 255)), path("two/prof.zvc"));
  // Both file names have 8 characters, so nlen serves for each call.
  EXPECT_EQ(FNAMEX("ZEVO_TEST_PATH", &wlen, "none.zvc", &nlen, found, &plen), 1);
  unsetenv("ZEVO_TEST_PATH");
}

TEST_F(FileLayerTest, FullPathThroughTheCInterface) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // 302 characters: more than kMaxPath, yet accepted with a MAX of 400, since full_path obeys only
  // the limit it is given.
  const std::string long_name = "/" + std::string(200, 'a') + "/" + std::string(100, 'b');
  struct Case {
    const char* name;
    std::int32_t max;
    std::optional<std::string> want;
  } cases[] = {
      {"/a/./b/../c", 255, "/a/c"},
      {"x/y", 255, std::string(cwd) + "/x/y"},
      {"/a/../../x", 255, std::nullopt},  // ".." with nothing to remove
      {"/abc", 5, "/abc"},                // four characters and the zero
      {"/abc", 4, std::nullopt},
      {"/", 3, std::nullopt},             // MAX below 4
      {"/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t", 255, "/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t"},
      {"/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u", 255, std::nullopt},  // 21 components
      {long_name.c_str(), 400, long_name},
      {nullptr, 255, std::nullopt},
  };
  for (const Case& c : cases) {
    // The buffer is exactly MAX bytes, as the routine is told, and starts without any zero, so the
    // terminator read back must come from the call.
    std::vector<char> buf(static_cast<std::size_t>(std::max(c.max, 1)), '#');
    char* got = __FULLPATH(buf.data(), c.name, c.max);
    if (!c.want) {
      EXPECT_EQ(got, nullptr) << (c.name ? c.name : "null");
      continue;
    }
    ASSERT_EQ(got, buf.data()) << c.name;
    EXPECT_EQ(std::string(got), *c.want) << c.name;
  }
  // Without a buffer: one of 260 bytes is made, whatever MAX says.
  char* made = __FULLPATH(nullptr, "/a/b", 1000);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(std::string(made), "/a/b");
  // The buffer made by the call belongs to the caller, who releases it here.
  _ZEVOFREE(made);
  EXPECT_EQ(__FULLPATH(nullptr, long_name.c_str(), 1000), nullptr) << "longer than 259";
}

TEST_F(FileLayerTest, RootNameAndEnvironmentThroughTheCInterface) {
  struct RootCase {
    std::string path;
    std::size_t offset;
  } roots[] = {{"/a/b/c.sav", 5}, {"c.sav", 0}, {"/dir/", 5}, {"", 0}};
  // For "/dir/" the last component is empty, so the pointer lands on the terminating zero at
  // offset 5.
  for (RootCase& c : roots) EXPECT_EQ(_FINDROOTNAME(c.path.data()), c.path.data() + c.offset) << c.path;
  EXPECT_EQ(_FINDROOTNAME(nullptr), nullptr);

  setenv("ZEVO_TEST_ENV", "first;second", 1);
  unsetenv("ZEVO_TEST_NONE");
  struct EnvCase {
    const char* name;
    const char* want;
  } envs[] = {
      {"ZEVO_TEST_ENV", "first;second"},
      {"zevo_test_env", "first;second"},  // case does not matter
      {"ZEVO_TEST_NONE", nullptr},
      {"", nullptr},
      {"ZEVO_TEST_ENV=first", nullptr},
      {nullptr, nullptr},
  };
  for (const EnvCase& c : envs) {
    const char* got = _GETENV(c.name);
    if (c.want) {
      ASSERT_NE(got, nullptr) << c.name;
      // The whole value is wanted; the cut at ";" applies only when a "%NAME%" reference is
      // expanded.
      EXPECT_STREQ(got, c.want) << c.name;
    } else {
      EXPECT_EQ(got, nullptr) << (c.name ? c.name : "null");
    }
  }
  unsetenv("ZEVO_TEST_ENV");
}

}  // namespace
}  // namespace zevo::testing
