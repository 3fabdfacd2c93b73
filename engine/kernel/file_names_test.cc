// File-name normalisation, the name checks and the path search.
#include <unistd.h>

#include "engine/kernel/file_layer_test_support.h"
#include "engine/kernel/file_names.h"

namespace zevo::testing {
namespace {

using kernel::full_path;
using kernel::normalise_name;

// A relative name is placed under the working directory. Of a variable that holds a list, only the
// part before the first ";" is used. An unset variable keeps its percent signs and counts as an
// ordinary relative name. The slash with 255 letters has 256 characters, one more than fits, and
// gives no name.
TEST_F(FileLayerTest, NormalisationTable) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string here = cwd;
  setenv("ZEVO_TEST_DIR", "/srv/Data;/other", 1);
  // Removed in case the environment of the test run happens to define it.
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
  for (const Case& c : cases) EXPECT_EQ(normalise_name(c.text), c.want) << c.text;
  unsetenv("ZEVO_TEST_DIR");
}

// In "/a/../../x" the first ".." removes "a" and the second finds nothing left. "/a/b" needs 4
// characters and is given 3. The root keeps its slash, unlike "/tmp/" above.
TEST_F(FileLayerTest, FullPathFailsWhenDotDotHasNothingToRemove) {
  EXPECT_EQ(full_path("/a/../../x", 255), std::nullopt);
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
    // The value 9 shows whether the call sets both flags, also when the answer is no.
    std::uint8_t exists = 9, valid = 9;
    char full[255];
    FSPEXP(c.name.c_str(), &len, full, &exists, &valid);
    EXPECT_EQ(exists != 0, c.exists) << c.name;
    EXPECT_EQ(valid != 0, c.valid) << c.name;
    if (c.valid) {
      // A valid name comes back padded with blanks to 255 characters; otherwise the whole field is
      // blank.
      EXPECT_EQ(kernel::trim_field(std::string_view(full, 255)), c.name);
    } else {
      EXPECT_EQ(std::string(full, 255), std::string(255, ' '));
    }
  }
  EXPECT_FALSE(std::filesystem::exists(path("new.txt")));
}

TEST_F(FileLayerTest, SearchTakesTheFirstListedDirectoryHoldingTheFile) {
  std::filesystem::create_directories(path("one"));
  std::filesystem::create_directories(path("two"));
  write_contents(path("two/prof.zvc"), "x");
  // The list holds a directory without the file, an empty entry and one with a closing slash. The
  // search must pass over the first two and not double the slash of the third.
  std::string list = path("one") + ";;" + path("two") + "/";
  setenv("ZEVO_TEST_PATH", list.c_str(), 1);
  char found[255];
  std::int32_t wlen = 14, nlen = 8, plen = 255;
  EXPECT_EQ(FNAMEX("ZEVO_TEST_PATH", &wlen, "prof.zvc", &nlen, found, &plen), 0);
  EXPECT_EQ(kernel::trim_field(std::string_view(found, 255)), path("two/prof.zvc"));
  EXPECT_EQ(FNAMEX("ZEVO_TEST_PATH", &wlen, "none.zvc", &nlen, found, &plen), 1);
  unsetenv("ZEVO_TEST_PATH");
}

}  // namespace
}  // namespace zevo::testing
