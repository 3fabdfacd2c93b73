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
#include "engine/dictionary/label_test_support.h"
#include "engine/files/earlier_product_records.h"
#include "engine/kernel/error_report.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/system_files.h"

namespace zevo::dict::testing {
namespace {

using Bytes = std::string;

void put16(Bytes& b, std::size_t at, std::int32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(Bytes& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}
void put_double(Bytes& b, std::size_t at, double v) { std::memcpy(b.data() + at, &v, 8); }
void put_sysmis(Bytes& b, std::size_t at) {
  const std::uint64_t bits = files::kEarlierSysmisBits;
  std::memcpy(b.data() + at, &bits, 8);
}
std::int32_t format(int type, int width, int decimals) { return type * 65536 + width * 256 + decimals; }

// One variable of a fixture: name, format, and for system files the
// missing-value byte and values.
struct Var {
  std::string name;
  std::int32_t type, width, decimals;
  std::int32_t spec = 0;
  double missing[3] = {0, 0, 0};
  bool has_missing = false;
};

// The common 176-byte header.
Bytes header(std::int32_t values, std::int32_t cases, bool data_file, const std::string& label) {
  Bytes h(176, '\0');
  put16(h, 0, 1);
  if (data_file) h[2] = 'P', h[3] = 'C';
  put16(h, 82, 1);
  put16(h, 84, values);
  put16(h, 86, cases);
  put32(h, 92, cases);
  std::memcpy(h.data() + 96, "01/15/9010:30:00", 16);
  Bytes text = label;
  text.resize(64, ' ');
  std::memcpy(h.data() + 112, text.data(), 64);
  return h;
}

// The values of a case, 3 system values first, in the compressed stream:
// numbers as codes, everything raw when CODE is 1.
Bytes cases_stream(const std::vector<std::vector<int>>& codes, const std::vector<Bytes>& raws) {
  Bytes out;
  std::size_t raw = 0;
  std::vector<int> all;
  for (const auto& c : codes) {
    all.insert(all.end(), {6, 6, 6});
    all.insert(all.end(), c.begin(), c.end());
  }
  all.push_back(2);
  for (std::size_t i = 0; i < all.size(); i += 8) {
    Bytes block(8, '\2');
    Bytes behind;
    for (std::size_t k = 0; k < 8 && i + k < all.size(); ++k) {
      block[k] = static_cast<char>(all[i + k]);
      if (all[i + k] == 1) behind += raws[raw++];
    }
    out += block + behind;
  }
  return out;
}

Bytes data_file(const std::vector<Var>& vars, const Bytes& labels, const Bytes& stream, std::int32_t cases) {
  std::int32_t values = 3;
  for (const Var& v : vars) values += v.type == 1 && v.width > 8 ? (v.width + 7) / 8 : 1;
  Bytes f = header(values, cases, true, "");
  for (int i = 0; i < 3; ++i) {
    Bytes r(32, '\0');
    put16(r, 0, 2);
    f += r;
  }
  for (const Var& v : vars) {
    Bytes r(32, '\0');
    put16(r, 0, 2);
    Bytes name = v.name;
    name.resize(8, ' ');
    std::memcpy(r.data() + 8, name.data(), 8);
    if (v.has_missing) put_double(r, 16, v.missing[0]); else put_sysmis(r, 16);
    put32(r, 24, format(v.type, v.width, v.decimals));
    f += r;
  }
  Bytes lr(8, '\0');
  put16(lr, 0, 3);
  put16(lr, 2, static_cast<std::int32_t>(labels.size()) + 1);
  Bytes block = labels;
  block.resize((labels.size() + 7) / 8 * 8, '\0');
  return f + lr + block + stream;
}

// A system file of VERSION with a directory, header, variables, labels
// and cases; DATA_ENTRY bytes of data-entry block.
Bytes system_file(int version, const std::vector<Var>& vars, const Bytes& stream, std::size_t data_entry = 0,
                  const std::string& label = "") {
  std::int32_t values = 3;
  for (const Var& v : vars) values += v.type == 1 && v.width > 8 ? (v.width + 7) / 8 : 1;
  const std::int32_t size = version == 2 ? 32 : 48;
  Bytes records;
  auto add = [&](const Var* v, std::int32_t fmt) {
    Bytes r(static_cast<std::size_t>(size), '\0');
    put32(r, 12, fmt | (v ? v->spec << 24 : 0));
    Bytes name = v ? v->name : "";
    name.resize(8, ' ');
    std::memcpy(r.data() + 16, name.data(), 8);
    if (v && v->has_missing) {
      for (int m = 0; m < (version == 2 ? 1 : 3); ++m) put_double(r, 24 + 8 * m, v->missing[m]);
    } else {
      put_sysmis(r, 24);
    }
    records += r;
  };
  for (int i = 0; i < 3; ++i) add(nullptr, format(5, 8, 0));
  for (const Var& v : vars) {
    add(&v, format(v.type, v.width, v.decimals));
    for (std::int32_t rest = v.type == 1 ? v.width - 8 : 0; rest >= 1; rest -= 8) add(nullptr, 0);
  }
  Bytes f(56, '\0');
  put16(f, 0, version);
  const std::int32_t head = 56, vars_at = head + 176, labels_at = vars_at + static_cast<std::int32_t>(records.size());
  const std::int32_t cases_at = labels_at + 16, de_header = cases_at + static_cast<std::int32_t>(stream.size());
  const std::int32_t de_block = de_header + 48;
  const std::int32_t dir[12] = {head, 176, vars_at, static_cast<std::int32_t>(records.size()), labels_at, 9,
                                cases_at, static_cast<std::int32_t>(stream.size()),
                                data_entry ? de_header : 0, data_entry ? 48 : 0,
                                data_entry ? de_block : 0, static_cast<std::int32_t>(data_entry)};
  for (int i = 0; i < 12; ++i) put32(f, 8 + 4 * static_cast<std::size_t>(i), dir[i]);
  Bytes h = header(values, 2, false, label);
  Bytes labels(16, '\0');
  Bytes de(data_entry ? 48 + data_entry : 0, '\0');
  return f + h + records + labels + stream + de;
}

class EarlierFileTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    kernel::set_error_hook([this](std::int32_t number, std::int32_t, std::int32_t) { errors.push_back(number); });
  }
  void TearDown() override {
    kernel::set_error_hook({});
    LabelTest::TearDown();
  }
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
  std::vector<std::int32_t> errors;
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
  Bytes text = "DATA LIST FREE / X.\n";
  const struct {
    const char* what;
    const Bytes* bytes;
    std::int32_t number;
  } cases[] = {{"V below 3", &few_values, 9511},  {"V too large", &many_values, 9516},
               {"label outside", &label_outside, 9515}, {"header cut", &cut, 9510},
               {"position beyond", &sys_far, 9505}, {"text file", &text, 5201}};
  for (const auto& c : cases) {
    EXPECT_TRUE(read(*c.bytes)) << c.what;
    EXPECT_EQ(errors, std::vector<std::int32_t>{c.number}) << c.what;
    EXPECT_EQ(CMNFIL.HANDLE, 0) << c.what << ": the handle is closed";
  }
}

}  // namespace
}  // namespace zevo::dict::testing
