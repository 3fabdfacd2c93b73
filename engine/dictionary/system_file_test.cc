// System files through the exported interface: the bytes the writer puts
// down, the reader's view of them, and files cut short or with impossible
// counts, which must end in a message number with the session going on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/label_test_support.h"
#include "engine/files/binary_records.h"
#include "engine/kernel/error_report.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/system_files.h"

namespace zevo::dict::testing {
namespace {

using Bytes = std::vector<unsigned char>;

std::int32_t word_at(const Bytes& b, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

class SystemFileTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    kernel::set_error_hook([this](std::int32_t number, std::int32_t, std::int32_t) { errors.push_back(number); });
  }
  void TearDown() override {
    kernel::set_error_hook({});
    LabelTest::TearDown();
  }

  std::string path(const std::string& name) const { return dir + "/" + name; }

  // Writes the active dictionary (and no cases) to NAME; SVDICR's RC.
  std::int32_t save(const std::string& name, bool compress = false, bool docs = true) {
    describe(path(name), 2);
    std::int32_t handle = define("OUT");
    std::int32_t mode = 2, rc = 0;
    FOPEN2(&handle, &mode, &rc);
    EXPECT_EQ(rc, 0);
    std::uint8_t c = compress, nodocs = docs ? 0 : 1, sets = 0, date = 0;
    SVDICR(&handle, &c, &nodocs, &sets, &date, &rc, w());
    FICLOS(&handle);
    FUNDEF(&handle);
    return rc;
  }
  Bytes bytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void write(const std::string& name, const Bytes& b) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // Reads NAME's dictionary into a new active dictionary; SFDICR's RC.
  std::int32_t read(const std::string& name, std::int32_t* hdr, bool store = true) {
    std::int32_t none = 0;
    if (CMNDIC.HANDLE != 0) DICTRU(&none, w());
    std::uint8_t fail = 0;
    DICNEW(w(), &fail);
    describe(path(name), 2);
    std::int32_t handle = define("IN");
    std::int32_t mode = 1, rc = 0;
    FOPEN2(&handle, &mode, &rc);
    EXPECT_EQ(rc, 0);
    std::uint8_t st = store, fresh = 0, issys = 0;
    std::int32_t spare = 0;
    char texts[84];
    SFDICR(&handle, &st, &fresh, &spare, &issys, hdr, texts, &rc, w());
    FUNDEF(&handle);
    return rc;
  }

  // AGE (F8.0, missing 99, label "Age in years", value label 1 "One") and
  // NAME (A10).
  void age_and_name() {
    put("AGE");
    std::int32_t one = 1, e = 0;
    DICGET(&one, w());
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = 5 * 65536 + 8 * 256;
    CMNDIC.MISCOD = 1;
    CMNDIC.MISVAL[0] = 99;
    std::int32_t len = 12;
    VRLBLC("Age in years", 12, &len, &CMNDIC.VRLPOS);
    DICPUT(&one, &e, w());
    give_value_labels(w(), 1, {{num(1), "One"}});
    put("NAME", 10);
  }

  std::vector<std::int32_t> errors;
};

TEST_F(SystemFileTest, WritesTheRecordsOfItsDictionary) {
  put("X");
  ASSERT_EQ(save("one.sav", false, false), 0);
  Bytes b = bytes("one.sav");
  EXPECT_EQ(b.size(), 304u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "$FL2");
  EXPECT_EQ(word_at(b, 64), 2);
  EXPECT_EQ(word_at(b, 68), 1);
  EXPECT_EQ(word_at(b, 72), 0);
  EXPECT_EQ(word_at(b, 80), -1);
  EXPECT_EQ(word_at(b, 176), 2);
  EXPECT_EQ(word_at(b, b.size() - 8), 999);

  DICTRU(std::array<std::int32_t, 1>{0}.data(), w());
  age_and_name();
  ASSERT_EQ(save("two.sav"), 0);
  Bytes t = bytes("two.sav");
  EXPECT_EQ(t.size(), 428u);
  // AGE's record: has label, one missing value, then the label's length.
  EXPECT_EQ(word_at(t, 176 + 8), 1);
  EXPECT_EQ(word_at(t, 176 + 12), 1);
  EXPECT_EQ(word_at(t, 176 + 32), 12);
  EXPECT_EQ(std::string(t.begin() + 176 + 36, t.begin() + 176 + 48), "Age in years");
  // NAME and its continuation entry.
  EXPECT_EQ(word_at(t, 232 + 4), 10);
  EXPECT_EQ(word_at(t, 264 + 4), -1);
  // The set (3, 1 pair) and its user (4, 1, entry 1).
  EXPECT_EQ(word_at(t, 296), 3);
  EXPECT_EQ(word_at(t, 300), 1);
  EXPECT_EQ(word_at(t, 320), 4);
  EXPECT_EQ(word_at(t, 328), 1);
}

TEST_F(SystemFileTest, TheCaseCountChangesOnlyItsFourBytes) {
  put("X");
  ASSERT_EQ(save("count.sav"), 0);
  const Bytes before = bytes("count.sav");
  describe(path("count.sav"), 2);
  std::int32_t handle = define("C"), ten = 10;
  SVNCAS(w(), &handle, &ten);
  const Bytes after = bytes("count.sav");
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i >= 80 && i <= 83) continue;
    ASSERT_EQ(after[i], before[i]) << i;
  }
  EXPECT_EQ(word_at(after, 80), 10);
}

TEST_F(SystemFileTest, DocumentsGoAsOneRecordOfTheirLines) {
  put("X");
  std::int32_t file = CMNGLB.LABFIL;
  for (int i = 0; i < 25; ++i) {
    std::string line = "line " + std::to_string(i + 1);
    line.resize(80, ' ');
    std::int32_t count = 80, one = 1, pos = 0, len = 80;
    FVLODN(&file, line.data(), &count, &one, &pos);
    DICDSV(&pos, &len, w());
  }
  ASSERT_EQ(save("docs.sav"), 0);
  const Bytes b = bytes("docs.sav");
  EXPECT_EQ(b.size(), 304u + 8 + 2000);
  EXPECT_EQ(word_at(b, 208), 6);
  EXPECT_EQ(word_at(b, 212), 25);
  EXPECT_EQ(std::string(b.begin() + 216 + 24 * 80, b.begin() + 216 + 24 * 80 + 7), "line 25");
  std::int32_t hdr[7];
  ASSERT_EQ(read("docs.sav", hdr), 0);
  std::int32_t n = 25, pos = 0, len = 0;
  EXPECT_TRUE(QDIDGT(&n, &pos, &len, w()));
  n = 26;
  EXPECT_FALSE(QDIDGT(&n, &pos, &len, w()));
}

TEST_F(SystemFileTest, ReadsBackWhatItWrote) {
  age_and_name();
  ASSERT_EQ(save("rt.sav", true), 0);
  std::int32_t hdr[7];
  ASSERT_EQ(read("rt.sav", hdr), 0);
  EXPECT_EQ(hdr[0], 2);   // variables
  EXPECT_EQ(hdr[1], -1);  // cases not counted yet
  EXPECT_EQ(hdr[3], 1);   // compressed
  EXPECT_EQ(hdr[4], 3);   // entries
  std::int32_t one = 1, two = 2;
  DICGET(&one, w());
  EXPECT_EQ(std::string(CMADIC.NAME, 8), "AGE     ");
  EXPECT_EQ(CMNDIC.MISCOD, 1);
  EXPECT_EQ(CMNDIC.MISVAL[0], 99);
  char label[20];
  std::int32_t room = 20, len = 0;
  VRLABG(&room, label, 20, &len);
  EXPECT_EQ(std::string(label, static_cast<std::size_t>(len)), "Age in years");
  EXPECT_EQ(labels_of(1), (std::vector<Label>{{num(1), "One"}}));
  DICGET(&two, w());
  EXPECT_EQ(CMNDIC.WIDTH, 10);
}

// The file of the other byte order: every number of the file reversed, the
// texts not.
Bytes reversed(const Bytes& b) {
  Bytes r = b;
  auto flip = [&](std::size_t at, std::size_t n) { std::reverse(r.begin() + at, r.begin() + at + n); };
  flip(64, 4), flip(68, 4), flip(72, 4), flip(76, 4), flip(80, 4), flip(84, 8);
  const std::int32_t entries = word_at(b, 68);
  std::size_t at = 176;
  std::vector<std::int32_t> widths;
  for (std::int32_t v = 0; v < entries; ++v) {
    const std::int32_t width = word_at(b, at + 4), has = word_at(b, at + 8), code = word_at(b, at + 12);
    widths.push_back(width);
    for (int k = 0; k < 6; ++k) flip(at + 4 * k, 4);
    at += 32;
    if (has) {
      const std::int32_t n = word_at(b, at);
      flip(at, 4);
      at += 4 + (n + 3) / 4 * 4;
    }
    for (std::int32_t k = 0; k < std::abs(code); ++k, at += 8)
      if (width == 0) flip(at, 8);
  }
  for (;;) {
    const std::int32_t type = word_at(b, at);
    flip(at, 4);
    at += 4;
    if (type == 999) {
      flip(at, 4);
      break;
    }
    if (type == 3) {
      const std::int32_t m = word_at(b, at);
      flip(at, 4);
      at += 4;
      std::vector<std::size_t> values;
      for (std::int32_t i = 0; i < m; ++i) {
        values.push_back(at);
        at += 8 * (1 + (b[at + 8] + 8) / 8);
      }
      flip(at, 4), flip(at + 4, 4);
      const std::int32_t v = word_at(b, at + 4), first = word_at(b, at + 8);
      at += 8;
      for (std::int32_t i = 0; i < v; ++i, at += 4) flip(at, 4);
      if (widths[static_cast<std::size_t>(first - 1)] == 0)
        for (std::size_t p : values) flip(p, 8);
    } else if (type == 7) {
      const std::int32_t size = word_at(b, at + 4), count = word_at(b, at + 8);
      flip(at, 4), flip(at + 4, 4), flip(at + 8, 4);
      at += 12;
      for (std::int32_t i = 0; i < count; ++i, at += static_cast<std::size_t>(size))
        if (size == 4 || size == 8) flip(at, static_cast<std::size_t>(size));
    } else {
      ADD_FAILURE() << "record " << type;
      break;
    }
  }
  return r;
}

TEST_F(SystemFileTest, ReadsAFileOfTheOtherByteOrder) {
  age_and_name();
  ASSERT_EQ(save("le.sav"), 0);
  write("be.sav", reversed(bytes("le.sav")));
  std::int32_t hdr[7];
  ASSERT_EQ(read("be.sav", hdr), 0);
  EXPECT_TRUE(CMNOFL.SWAPPD);
  EXPECT_EQ(hdr[4], 3);
  std::int32_t one = 1;
  DICGET(&one, w());
  EXPECT_EQ(std::string(CMADIC.NAME, 8), "AGE     ");
  EXPECT_EQ(CMNDIC.MISVAL[0], 99);
  EXPECT_EQ(CMNDIC.PRTFMT, 5 * 65536 + 8 * 256);
  EXPECT_EQ(labels_of(1), (std::vector<Label>{{num(1), "One"}}));
}

TEST_F(SystemFileTest, BadFilesEndInTheirNumbers) {
  age_and_name();
  ASSERT_EQ(save("good.sav"), 0);
  const Bytes good = bytes("good.sav");
  std::int32_t hdr[7];
  struct Case {
    const char* what;
    std::size_t at;
    std::int32_t value;
    std::int32_t rc;
  };
  const Case cases[] = {
      {"layout 3", 64, 3, 5256},
      {"entries -1", 68, -1, 5256},
      {"entries 2^31-1", 68, 0x7fffffff, 5203},
      {"weight beyond the entries", 76, 4, 5256},
      {"a record of type 5 among the entries", 176, 5, 5204},
      {"width 256", 180, 256, 5256},
      {"missing-value code 4", 188, 4, 5256},
      {"label length -1", 208, -1, 5254},
      {"label length 2^31-1", 208, 0x7fffffff, 5203},
      {"a continuation entry expected", 268, 0, 5256},
      {"label count -1", 300, -1, 5256},
      {"label count 2^31-1", 300, 0x7fffffff, 5203},
      {"no 4 after the 3", 320, 6, 5204},
      {"users 2^31-1", 324, 0x7fffffff, 5256},
      {"user entry 3 (a continuation)", 328, 3, 5256},
      {"an unknown record", 332, 8, 5204},
      {"a general record of size -1", 340, -1, 5256},
      {"a general record of size 2^31-1", 340, 0x7fffffff, 5203},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    std::memcpy(b.data() + c.at, &c.value, 4);
    write("bad.sav", b);
    EXPECT_EQ(read("bad.sav", hdr), c.rc) << c.what;
  }
  write("empty.sav", {});
  EXPECT_EQ(read("empty.sav", hdr), 5206);
  // Cut at every length: before the end record it is 5203 (4 bytes or
  // fewer of it left: 5206 or "not a system file").
  for (std::size_t n = 4; n < good.size() - 4; ++n) {
    write("cut.sav", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_EQ(read("cut.sav", hdr), 5203) << n;
  }
}

TEST_F(SystemFileTest, AFailedWriteLeavesTheOldFileAsItWas) {
  put("X");
  ASSERT_EQ(save("keep.sav"), 0);
  const Bytes old = bytes("keep.sav");
  put("Y");
  files::set_record_fault_hook([calls = 0](files::RecordCall call, std::int32_t) mutable {
    return call == files::RecordCall::kWrite && ++calls == 3 ? ENOSPC : 0;
  });
  EXPECT_EQ(save("keep.sav"), 1209);
  files::set_record_fault_hook({});
  EXPECT_EQ(bytes("keep.sav"), old);
  // Nothing else is left beside it.
  std::size_t files_here = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) ++files_here;
  EXPECT_EQ(files_here, 1u);
}

}  // namespace
}  // namespace zevo::dict::testing
