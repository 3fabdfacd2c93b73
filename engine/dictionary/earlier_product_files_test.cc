// FILPC over files the tests write byte by byte in the earlier product's
// layouts: a data file, version-2 and version-3 system files, and damaged
// ones, which must end in their message number with the handle closed.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/earlier_product_fixtures.h"
#include "engine/dictionary/label_test_support.h"
#include "engine/files/earlier_product_records.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/system_files.h"

namespace zevo::dict::testing {
namespace {

class EarlierFileTest : public LabelTestWithErrors {
 protected:
  // FILPC over BYTES into a new active dictionary; FAILED.
  bool read(const Bytes& bytes) {
    errors.clear();
    if (handle_ != 0) {
      FICLOS(&handle_);
      FUNDEF(&handle_);
    }
    {
      std::ofstream out(dir + "/pc.sys", std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::int32_t none = 0;
    if (CMNDIC.HANDLE != 0) DICTRU(&none, w());
    std::uint8_t fail = 0;
    DICNEW(w(), &fail);
    describe(dir + "/pc.sys", 2);
    std::int32_t handle = define("PCIN");
    std::int32_t mode = 1, rc = 0;
    FOPEN2(&handle, &mode, &rc);
    EXPECT_EQ(rc, 0);
    CMNFIL.HANDLE = handle;
    std::uint8_t failed = 9;
    FILPC(&failed, w());
    handle_ = handle;
    return failed != 0;
  }
  std::string name_of(std::int32_t n) {
    DICGET(&n, w());
    return std::string(CMADIC.NAME, 8);
  }
  std::vector<double> next_case(std::int32_t n, bool& eof) {
    std::vector<double> out(static_cast<std::size_t>(n));
    std::int32_t size = 8, handle = handle_;
    std::uint8_t compress = 1, e = 0;
    FPCRD(&handle, out.data(), &n, &size, &compress, &e);
    eof = e != 0;
    return out;
  }
  std::int32_t handle_ = 0;
};

TEST_F(EarlierFileTest, DataFileWithTwoCases) {
  const Bytes stream = cases_stream({{107, 1}, {1, 1}}, {"bob     ", std::string("\0\0\0\0\0\0\x04@", 8), "\x81ve     "});
  ASSERT_FALSE(read(data_file({{"1abc", 5, 8, 2}, {"name", 1, 8, 0}}, "", stream, 2)));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(name_of(1), "@ABC    ");
  EXPECT_EQ(CMNDIC.PRTFMT, format(5, 8, 2));
  EXPECT_EQ(name_of(2), "NAME    ");
  EXPECT_EQ(CMNDIC.WIDTH, 8);
  EXPECT_EQ(CMNFIL.NCASES, 2);
  EXPECT_EQ(std::string(CMAFIL.DATE, 9), "15-JAN-90");
  EXPECT_EQ(std::string(CMAFIL.TIME, 8), "10:30:00");
  bool eof = false;
  std::vector<double> c = next_case(2, eof);
  ASSERT_FALSE(eof);
  EXPECT_EQ(c[0], 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&c[1]), 8), "bob     ");
  c = next_case(2, eof);
  ASSERT_FALSE(eof);
  EXPECT_EQ(c[0], 2.5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&c[1]), 8), "\xFCve     ");
  next_case(2, eof);
  EXPECT_TRUE(eof);
}

TEST_F(EarlierFileTest, SystemFileDictionaries) {
  Var range{"r", 5, 8, 0, 4 * 1 + 16 * 3, {0, 5, 0}, true};
  ASSERT_FALSE(read(system_file(3, {range, {"long", 1, 20, 0}, {"A.B", 5, 8, 0}, {"a-b", 5, 8, 0}}, cases_stream({}, {}))));
  EXPECT_TRUE(errors.empty());
  DICGNV(w());
  EXPECT_EQ(CMNDIC.NENTRY, 6);
  EXPECT_EQ(name_of(1), "R       ");
  EXPECT_EQ(CMNDIC.MISCOD, -2);
  EXPECT_EQ(CMNDIC.MISVAL[0], 5);
  EXPECT_EQ(CMNDIC.MISVAL[1], CMNMCH.HIGHST);
  name_of(2);
  EXPECT_EQ(CMNDIC.WIDTH, 20);
  name_of(3);
  EXPECT_EQ(CMNDIC.WIDTH, -1);
  EXPECT_EQ(CMNDIC.PRTFMT, 0);
  name_of(4);
  EXPECT_EQ(CMNDIC.WIDTH, -1);
  EXPECT_EQ(name_of(5), "A.B     ");
  EXPECT_EQ(name_of(6), "SYS1    ") << "a-b fixes to A.B, which exists";

  ASSERT_FALSE(read(system_file(2, {{"x", 5, 8, 0, 0, {9, 0, 0}, true}}, cases_stream({{1}}, {std::string(8, '\0')}))));
  EXPECT_EQ(name_of(1), "X       ");
  EXPECT_EQ(CMNDIC.MISCOD, 1);
  EXPECT_EQ(CMNDIC.MISVAL[0], 9);
}

TEST_F(EarlierFileTest, DamagedFilesEndInTheirNumbers) {
  const Bytes good = data_file({{"x", 5, 8, 0}}, "", cases_stream({{7}}, {}), 1);
  Bytes few_values = good;
  put16(few_values, 84, 2);
  Bytes many_values = good;
  put16(many_values, 84, 32000);
  Bytes label_outside = good;
  put16(label_outside, 176 + 96 + 6, 40);  // variable label far behind the block
  Bytes cut = good.substr(0, 150);
  Bytes sys_far = system_file(2, {{"x", 5, 8, 0}}, cases_stream({}, {}));
  put32(sys_far, 8 + 8, 1 << 30);  // variable records far beyond the end
  Bytes sys_huge_labels = system_file(2, {{"x", 5, 8, 0}}, cases_stream({}, {}));
  put32(sys_huge_labels, 8 + 20, 0x7FFFFFF0);  // a label block of 2 GB is never allocated
  Bytes text = "DATA LIST FREE / X.\n";
  // A numeric and a short string; the second record's format at 176 + 128 + 24.
  const Bytes two = data_file({{"x", 5, 8, 0}, {"s", 1, 8, 0}}, "", cases_stream({{7, 1}}, {"abcdefgh"}), 1);
  Bytes string_weight = two;
  put16(string_weight, 88, 5);  // value 5: the string
  Bytes string_too_wide = two;
  string_too_wide[176 + 128 + 25] = 40;  // five values of a case where the file has one
  Bytes numeric_as_continuation = two;
  numeric_as_continuation[176 + 96 + 26] = 0;  // a value that no variable begins
  const struct {
    const char* what;
    const Bytes* bytes;
    std::int32_t number;
  } cases[] = {{"V below 3", &few_values, 9511},  {"V too large", &many_values, 9516},
               {"label outside", &label_outside, 9515}, {"header cut", &cut, 9510},
               {"position beyond", &sys_far, 9505}, {"labels beyond", &sys_huge_labels, 9504},
               {"text file", &text, 5201}, {"weight a string", &string_weight, 9511},
               {"string beyond its values", &string_too_wide, 9511},
               {"numeric as a continuation", &numeric_as_continuation, 9511}};
  for (const auto& c : cases) {
    EXPECT_TRUE(read(*c.bytes)) << c.what;
    EXPECT_EQ(errors, std::vector<std::int32_t>{c.number}) << c.what;
    EXPECT_EQ(CMNFIL.HANDLE, 0) << c.what << ": the handle is closed";
  }
}

TEST_F(EarlierFileTest, AWidthAndDecimalsThatMakeNoFormatGiveTheDefaultFormat) {
  // F0.0, F200.0, F8.200, COMMA1.5 and a string of width 0 (a numeric
  // with the format A0); then a good F8.2 and A8.
  const std::vector<Var> vars = {{"a", 5, 0, 0}, {"b", 5, 200, 0}, {"c", 5, 8, 200}, {"d", 3, 1, 5},
                                 {"e", 1, 0, 0},  {"f", 5, 8, 2},   {"g", 1, 8, 0}};
  ASSERT_FALSE(read(data_file(vars, "", cases_stream({}, {}), 0)));
  EXPECT_EQ(errors, std::vector<std::int32_t>{5255});
  for (std::int32_t n = 1; n <= 7; ++n) {
    DICGET(&n, w());
    std::int32_t type = 0, width = 0, decimals = 0;
    DIFDEC(&CMNDIC.PRTFMT, &type, &width, &decimals);
    const std::vector<std::int32_t> expected = n == 7 ? std::vector<std::int32_t>{8, 1, 8, 0}
                                                      : std::vector<std::int32_t>{0, 5, 8, 2};
    EXPECT_EQ((std::vector<std::int32_t>{CMNDIC.WIDTH, type, width, decimals}), expected) << n;
    EXPECT_EQ(CMNDIC.WRTFMT, CMNDIC.PRTFMT) << n;
  }
}

TEST_F(EarlierFileTest, DataEntryInformationIsKeptAsRead) {
  const Bytes stream = cases_stream({{112}}, {});
  const std::vector<Var> x = {{"x", 5, 8, 0}};
  // Without a request only words 4 and 6 of the block are taken.
  CMNPDE = {};
  ASSERT_FALSE(read(system_file(2, x, stream, 24)));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(CMNPDE.DEW4, 123456);
  EXPECT_EQ(CMNPDE.DEW6, 654321);
  EXPECT_EQ(CMNPDE.DELEN, 0);
  EXPECT_EQ(CMNPDE.DEPOS, 0);
  bool eof = false;
  EXPECT_EQ(next_case(1, eof)[0], 7) << "the file is still at its first case";

  // With a request the header record is kept and the whole block of 601
  // bytes is copied into the label file: a piece of 512, then one of 89
  // completed to 96 with zero bytes.
  CMNPDE = {};
  CMNPDE.DEREQ = 1;
  ASSERT_FALSE(read(system_file(3, x, stream, 601)));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(CMNPDE.DELEN, 601);
  ASSERT_GT(CMNPDE.DEPOS, 0);
  EXPECT_EQ(CMNPDE.DEW4, 123456);
  EXPECT_EQ(CMNPDE.DEW6, 654321);
  EXPECT_EQ(CMNPDE.DEHDR[0], 5);
  EXPECT_EQ(CMNPDE.DICCHG, 0) << "the dictionary is as the file gave it";
  EXPECT_EQ(CMNPDE.FILCHG, 0);
  std::string copied(608, '?');
  std::int32_t handle = CMNGLB.LABFIL, pos = CMNPDE.DEPOS, units = 76, size = 8;
  FVPNT(&handle, &pos);
  FVRDXN(&handle, copied.data(), &units, &size);
  EXPECT_EQ(copied, data_entry_records(601).substr(48) + std::string(7, '\0'));
  EXPECT_EQ(next_case(1, eof)[0], 7);

  // A damaged part is reported at level 2 and left out; the file is read.
  Bytes wrong_type = system_file(3, x, stream, 24);
  put32(wrong_type, wrong_type.size() - 72, 4);
  Bytes block_beyond = system_file(2, x, stream, 24);
  put32(block_beyond, 52, 4000);
  Bytes block_far = system_file(2, x, stream, 24);
  put32(block_far, 48, 1 << 30);
  const struct {
    const char* what;
    const Bytes* bytes;
    bool request;
    std::int32_t number;
  } damaged[] = {{"header of another type", &wrong_type, true, 9508},
                 {"block longer than the file", &block_beyond, true, 9507},
                 {"block beyond the file", &block_far, false, 9507},
                 {"block beyond the file, requested", &block_far, true, 9507}};
  for (const auto& c : damaged) {
    CMNPDE = {};
    CMNPDE.DEREQ = c.request;
    CMNPDE.DEW4 = CMNPDE.DEW6 = CMNPDE.DELEN = CMNPDE.DEPOS = 1;
    ASSERT_FALSE(read(*c.bytes)) << c.what;
    EXPECT_EQ(errors, std::vector<std::int32_t>{c.number}) << c.what;
    EXPECT_EQ(CMNPDE.DEW4, 0) << c.what;
    EXPECT_EQ(CMNPDE.DEW6, 0) << c.what;
    EXPECT_EQ(CMNPDE.DELEN, 0) << c.what;
    EXPECT_EQ(CMNPDE.DEPOS, 0) << c.what;
    EXPECT_EQ(next_case(1, eof)[0], 7) << c.what;
  }
  CMNPDE = {};
}

}  // namespace
}  // namespace zevo::dict::testing
