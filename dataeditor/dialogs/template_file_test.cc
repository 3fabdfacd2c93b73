// The template file: its byte layout, the first use with and without a
// seed beside the program, damaged and foreign files kept aside, and a write
// that fails leaving the old file whole.
#include "dataeditor/dialogs/template_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/zevolink/zevolink.h"

namespace zevo::grid::dialogs {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector rather than an error, so a missing file shows
// up in the tests as a size of 0.
std::vector<std::uint8_t> slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The parent directory is made first because a test may put a file in the configuration directory
// before the code under test has created it. Old contents are replaced, not added to.
void spit(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// Little-endian and signed: the bytes fd ff ff ff give -3. The top byte is widened to unsigned
// before the shift so that a set high bit does not overflow an int. The caller must make sure that
// four bytes are there.
std::int32_t at32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                   static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// A private configuration and program directory per test.
class TemplateFile : public ::testing::Test {
 protected:
  // Both directories are set before the path is forgotten, so the next call works it out from this
  // test's directories and not from those of the test before.
  void SetUp() override {
    char pattern[] = "/tmp/zevo-tpl-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "program");
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1), 0);
    link::set_program_dir((root_ / "program").string());
    tpl_forget_path();
  }
  // Write permission comes back first, since remove_all cannot empty a directory that lacks it.
  // Errors go into a code that is dropped, as the directory may not exist.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root_ / "config" / "zevo", fs::perms::owner_all, ignored);
    fs::remove_all(root_, ignored);
    tpl_forget_path();
  }
  fs::path file() const { return root_ / "config" / "zevo" / "ZEVO.TPL"; }
  fs::path root_;
};

// Column width, alignment, missing code and texts all differ from those of DEFAULT, so a field
// lost on the way through the file cannot pass for a default value.
VariableDefinition labelled() {
  VariableDefinition t;
  t.name = "LIKERT";
  t.type = {0, 0, 1, 0};
  t.values = {"1", "2", "3"};
  t.labels = {"low", "mid", "high"};
  t.missing_code = -3;
  t.missing = {"LO", "0", "9"};
  t.column_width = 5;
  t.alignment = 2;
  return t;
}

// Result 1 tells that there was no file, yet the list is usable and the file has been written,
// which is why the second read gives 0.
TEST_F(TemplateFile, FirstUseWithoutAnyFileWritesDefault) {
  std::vector<VariableDefinition> list;
  EXPECT_EQ(tpl_read(list), kTplCannotOpen);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "DEFAULT");
  const std::vector<std::uint8_t> b = slurp(file());
  // 12 header bytes, 26 of directory, 193 of block and 3 for the missing-value texts, which are
  // empty and take one zero byte each.
  ASSERT_EQ(b.size(), 234u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "TEMPLATE");
  EXPECT_EQ(at32(b, 8), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[12])), "DEFAULT");
  // The record follows the header and the single entry, 12 + 26 = 38, and its length is the block
  // with the three zero bytes, 193 + 3 = 196.
  EXPECT_EQ(at32(b, 12 + 16), 38);
  EXPECT_EQ(at32(b, 12 + 20), 196);
  // Zero marks a valid entry; AnInvalidEntryIsSkipped sets this flag to 1.
  EXPECT_EQ(b[12 + 24] | b[12 + 25] << 8, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[38])), "DEFAULT");
  // Class, subclass, width, decimals, labels, missing code, column width, alignment.
  const std::pair<std::size_t, std::int32_t> fields[] = {
      {141, 0}, {145, 0}, {149, 8}, {153, 2}, {157, 0}, {169, 0}, {185, 8}, {189, 1}};
  for (const auto& [offset, value] : fields) EXPECT_EQ(at32(b, 38 + offset), value) << offset;
  EXPECT_EQ(b[231], 0);
  EXPECT_EQ(b[232], 0);
  EXPECT_EQ(b[233], 0);
  // Read again: the file now holds one valid template.
  EXPECT_EQ(tpl_read(list), kTplOk);
  ASSERT_EQ(list.size(), 1u);
}

// The seed holds two templates so that it cannot be confused with the DEFAULT fallback, and the
// copy has to match it byte for byte.
TEST_F(TemplateFile, FirstUseCopiesTheProgramsFile) {
  std::vector<std::uint8_t> seed;
  ASSERT_EQ(tpl_encode({labelled(), default_template()}, seed), kTplOk);
  spit(root_ / "program" / "ZEVO.TPL", seed);
  std::vector<VariableDefinition> list;
  EXPECT_EQ(tpl_read(list), kTplOk);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "LIKERT");
  EXPECT_EQ(slurp(file()), seed);
}

TEST_F(TemplateFile, LabelsAndMissingValuesGoBothWays) {
  const VariableDefinition t = labelled();
  ASSERT_EQ(tpl_write({t}), kTplOk);
  const std::vector<std::uint8_t> b = slurp(file());
  // 193 bytes, three missing-value texts, then three value and label pairs.
  const std::size_t texts = 3 + 2 + 2 + (2 + 4) + (2 + 4) + (2 + 5);
  // Each text counts its closing zero, so "LO" takes 3 bytes and the pair "3", "high" takes 2 + 5.
  // The texts come to 26, the record to 219 and the file to 257.
  EXPECT_EQ(static_cast<std::size_t>(at32(b, 12 + 20)), kTplBlockSize + texts);
  EXPECT_EQ(b.size(), 12 + 26 + kTplBlockSize + texts);
  std::vector<VariableDefinition> list;
  ASSERT_EQ(tpl_read(list), kTplOk);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, t.name);
  EXPECT_EQ(list[0].type, t.type);
  EXPECT_EQ(list[0].values, t.values);
  EXPECT_EQ(list[0].labels, t.labels);
  EXPECT_EQ(list[0].missing_code, -3);
  EXPECT_EQ(list[0].missing, t.missing);
  EXPECT_EQ(list[0].column_width, 5);
  EXPECT_EQ(list[0].alignment, 2);
}

// The header still counts two templates. A flagged entry is left out without making the file a
// damaged one, and the template after it is still read.
TEST_F(TemplateFile, AnInvalidEntryIsSkipped) {
  std::vector<std::uint8_t> b;
  ASSERT_EQ(tpl_encode({labelled(), default_template()}, b), kTplOk);
  b[12 + 24] = 1;  // the first entry's flag
  std::vector<VariableDefinition> list;
  ASSERT_EQ(tpl_decode(b, list), kTplOk);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "DEFAULT");
}

// Damaged and foreign files: the bytes as they were go to ZEVO.TPL.bad, the
// list is DEFAULT and the file is made anew with it.
TEST_F(TemplateFile, DamagedFilesAreKeptAside) {
  std::vector<std::uint8_t> good;
  ASSERT_EQ(tpl_encode({labelled()}, good), kTplOk);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int result;
  };
  std::vector<Case> cases;
  cases.push_back({"foreign", std::vector<std::uint8_t>(good.size(), 'x'), kTplNotTemplates});
  std::vector<std::uint8_t> negative = good;
  // The top byte of the count: 1 becomes 0x80000001, which is negative as a signed number.
  negative[11] = 0x80;
  cases.push_back({"negative count", negative, kTplNotTemplates});
  // The beginning is right but the header is incomplete, so this is a read error and not a foreign
  // file.
  cases.push_back({"short header", {'T', 'E', 'M'}, kTplReadError});
  std::vector<std::uint8_t> huge = good;
  // The count becomes 0x7fffffff, positive but far more entries than the file can hold.
  huge[8] = huge[9] = huge[10] = 0xff;
  huge[11] = 0x7f;
  cases.push_back({"count beyond the file", huge, kTplReadError});
  cases.push_back({"cut record", std::vector<std::uint8_t>(good.begin(), good.end() - 3), kTplReadError});
  std::vector<std::uint8_t> labels = good;
  // The low byte of the label count goes from 3 to 255, while the record holds three pairs.
  labels[38 + 157] = 0xff;
  cases.push_back({"label count beyond the record", labels, kTplReadError});
  std::vector<std::uint8_t> length = good;
  // The third byte of the length adds 65536, making 219 into 65755.
  length[12 + 22] = 0x01;  // length 65536 and more
  cases.push_back({"record too long", length, kTplReadError});
  // Templates the dialogs could not have made: applied, their widths would
  // reach the grid and the engine's commands.
  auto changed = [](VariableDefinition t, auto change) {
    // The writer accepts these values, so the refusal has to come from the reader. The bad
    // template stands after a good DEFAULT, which shows that one bad record condemns the whole
    // file.
    change(t);
    std::vector<std::uint8_t> b;
    EXPECT_EQ(tpl_encode({default_template(), t}, b), kTplOk);
    return b;
  };
  cases.push_back({"string of width 40000",
                   changed(labelled(), [](VariableDefinition& t) { t.type = {kClassString, 0, 40000, 0}; }),
                   kTplReadError});
  cases.push_back({"column width 30000",
                   changed(labelled(), [](VariableDefinition& t) { t.column_width = 30000; }), kTplReadError});
  cases.push_back({"column width 0", changed(labelled(), [](VariableDefinition& t) { t.column_width = 0; }),
                   kTplReadError});
  cases.push_back({"alignment 9", changed(labelled(), [](VariableDefinition& t) { t.alignment = 9; }),
                   kTplReadError});
  cases.push_back({"missing-value mode 7", changed(labelled(), [](VariableDefinition& t) { t.missing_code = 7; }),
                   kTplReadError});
  cases.push_back({"numeric of 99 decimals",
                   changed(labelled(), [](VariableDefinition& t) { t.type = {0, 0, 8, 99}; }), kTplReadError});
  cases.push_back({"type class 12", changed(labelled(), [](VariableDefinition& t) { t.type.type_class = 12; }),
                   kTplReadError});
  cases.push_back({"currency 77",
                   changed(labelled(), [](VariableDefinition& t) { t.type = {kClassCurrency, 77, 8, 2}; }),
                   kTplReadError});
  // The cases share one directory, so ZEVO.TPL.bad must be replaced by the next damaged file. The
  // second read finds the fresh file and also clears the kept-aside flag.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spit(file(), c.bytes);
    std::vector<VariableDefinition> list;
    EXPECT_EQ(tpl_read(list), c.result);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "DEFAULT");
    EXPECT_TRUE(tpl_kept_aside());
    EXPECT_EQ(slurp(file().string() + ".bad"), c.bytes);
    EXPECT_EQ(slurp(file()).size(), 234u);
    EXPECT_EQ(tpl_read(list), kTplOk);
    EXPECT_FALSE(tpl_kept_aside());
  }
}

TEST_F(TemplateFile, AFailedWriteLeavesTheOldFile) {
  ASSERT_EQ(tpl_write({labelled()}), kTplOk);
  const std::vector<std::uint8_t> before = slurp(file());
  // Permissions do not stop root, so this part would fail for it and is left out.
  if (::geteuid() != 0) {
    // No temporary file can be made beside it.
    fs::permissions(file().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(tpl_write({default_template()}), kTplCannotOpen);
    // Put back before the next write, which must fail because of its record length and not because
    // the directory is closed.
    fs::permissions(file().parent_path(), fs::perms::owner_all);
  }
  // A record of 65536 bytes or more cannot be stored.
  VariableDefinition big = labelled();
  // 700 pairs of 41 and 61 bytes make 71400 bytes, above the limit of 65535.
  big.values.assign(700, std::string(40, '1'));
  big.labels.assign(700, std::string(60, 'a'));
  EXPECT_EQ(tpl_write({big}), kTplWriteError);
  EXPECT_EQ(slurp(file()), before);
  // The temporary file must be gone as well, or failed writes would pile up in the user's
  // directory.
  for (const fs::directory_entry& e : fs::directory_iterator(file().parent_path()))
    EXPECT_EQ(e.path().filename(), "ZEVO.TPL") << "left behind: " << e.path();
}

// Sixteen characters go in and the first twelve come back.
TEST_F(TemplateFile, NamesAreCutToTwelveCharacters) {
  VariableDefinition t = default_template();
  t.name = "ABCDEFGHIJKLMNOP";
  ASSERT_EQ(tpl_write({t}), kTplOk);
  std::vector<VariableDefinition> list;
  ASSERT_EQ(tpl_read(list), kTplOk);
  EXPECT_EQ(list[0].name, "ABCDEFGHIJKL");
}

}  // namespace
}  // namespace zevo::grid::dialogs
