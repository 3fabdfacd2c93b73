// System files through the exported interface: the bytes the writer puts
// down, the reader's view of them, and files cut short or with impossible
// counts, which must end in a message number with the session going on.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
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
#include "engine/files/write_pieces_test_support.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/system_files.h"

namespace zevo::dict::testing {
namespace {

using Bytes = std::vector<unsigned char>;

// Copies the word out with memcpy because AT need not be a multiple of four: the 26-byte record of
// subtype_9() leaves the end record at an odd boundary. The word is taken in this machine's byte
// order, and the caller must see that AT + 4 lies within B.
std::int32_t word_at(const Bytes& b, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Each file is reached by the same steps: describe() sets the path, define() gives a handle for
// it, and FUNDEF ends the handle. save() and read() share the active dictionary through CMNDIC, so
// a test that reads a file no longer has the dictionary it built.
class SystemFileTest : public LabelTestWithErrors {
 protected:
  // Writes the active dictionary (and no cases) to NAME; SVDICR's RC.
  std::int32_t save(const std::string& name, bool compress = false, bool docs = true) {
    describe(path(name), 2);
    std::int32_t handle = define("OUT");
    std::int32_t mode = 2, rc = 0;
    FOPEN2(&handle, &mode, &rc);
    EXPECT_EQ(rc, 0);
    // The arguments go by address as single bytes, and DOCS is turned round because the writer
    // takes a "no documents" switch. RC is used again here, so what save() returns is SVDICR's
    // number; a failed open shows only through the expectation above.
    std::uint8_t c = compress, nodocs = docs ? 0 : 1, sets = 0, date = 0;
    SVDICR(&handle, &c, &nodocs, &sets, &date, &rc, w());
    FICLOS(&handle);
    FUNDEF(&handle);
    return rc;
  }
  // A file that can't be opened gives an empty vector, so callers that index into the result check
  // its size or the save's return code first.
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
    // The old dictionary goes before DICNEW makes an empty one, so nothing found after a read can
    // be left from the dictionary that was saved. With HANDLE 0 there is none to give up.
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
    // The reader fills 84 characters of texts and seven words of HDR, so the caller's HDR must
    // have room for seven.
    char texts[84];
    SFDICR(&handle, &st, &fresh, &spare, &issys, hdr, texts, &rc, w());
    FUNDEF(&handle);
    return rc;
  }

  // AGE (F8.0, missing 99, label "Age in years", value label 1 "One") and
  // NAME (A10).
  void age_and_name() {
    // AGE must become entry 1, since the DICGET, DICPUT and value labels below all name that
    // number. NAME, 10 characters wide, then takes two entries of 8 bytes, 2 and 3, which is why
    // the tests expect two variables but three entries.
    put("AGE");
    std::int32_t one = 1, e = 0;
    DICGET(&one, w());
    // A format is one word: the type times 65536, the width times 256, then the decimals. F8.0 is
    // 5 * 65536 + 8 * 256 + 0 = 329728.
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = 5 * 65536 + 8 * 256;
    CMNDIC.MISCOD = 1;
    CMNDIC.MISVAL[0] = 99;
    std::int32_t len = 12;
    // VRLBLC leaves the stored label's position in the CMNDIC block, so it must run between the
    // DICGET that fills the block and the DICPUT that puts it back in the dictionary.
    VRLBLC("Age in years", 12, &len, &CMNDIC.VRLPOS);
    DICPUT(&one, &e, w());
    give_value_labels(w(), 1, {{num(1), "One"}});
    put("NAME", 10);
  }
};

// The offsets follow from the sizes of the records. The header ends at 176 and a variable record
// is 32 bytes, so X's records end at 208; the 96 bytes after it are the general records and the
// 8-byte end record, making 304.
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

  // X has to go first, or it would still be entry 1 and age_and_name() would change it instead of
  // AGE. The temporary array lives until the end of this statement, long enough for the call to
  // read the 0.
  DICTRU(std::array<std::int32_t, 1>{0}.data(), w());
  age_and_name();
  ASSERT_EQ(save("two.sav"), 0);
  // AGE takes 32 bytes, 4 + 12 for its label and 8 for the missing value, so 176 + 56 = 232 is
  // NAME and 264 its continuation. The label set starts at 296, its one pair takes 16 bytes, and
  // its user record is at 320. That ends at 332, and the same 96 bytes as in X's file make 428.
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
  // The handle is only defined, not opened: SVNCAS is given a closed file and a count. The bytes
  // are compared with those from before the call, so a rewrite of the header that altered anything
  // but the word at 80 would show.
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
  // Twenty-five lines are not a multiple of ten, so the last piece written is a short one. Each
  // line is first stored in the label file, and DICDSV then enters its position and length in the
  // dictionary as a document line.
  for (int i = 0; i < 25; ++i) {
    std::string line = "line " + std::to_string(i + 1);
    line.resize(80, ' ');
    std::int32_t count = 80, one = 1, pos = 0, len = 80;
    FVLODN(&file, line.data(), &count, &one, &pos);
    DICDSV(&pos, &len, w());
  }
  // This must exist before save() so that it sees the writes. Offset 208 is where X's only
  // variable record ends and the document record begins.
  files::testing::WritePieces writes;
  ASSERT_EQ(save("docs.sav"), 0);
  const Bytes b = bytes("docs.sav");
  // The record adds two words, the type 6 and the line count 25, and then 25 * 80 = 2000
  // characters.
  EXPECT_EQ(b.size(), 304u + 8 + 2000);
  // The head, then pieces of ten lines, ten and five; the machine records follow.
  const std::vector<std::int64_t> pieces = writes.from(208, static_cast<std::int64_t>(b.size()));
  ASSERT_GE(pieces.size(), 4u);
  EXPECT_EQ(std::vector<std::int64_t>(pieces.begin(), pieces.begin() + 4),
            (std::vector<std::int64_t>{8, 10 * 80, 10 * 80, 5 * 80}));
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
  // VRLABG is passed no entry number, so it is called while AGE is the entry last fetched, before
  // the DICGET of entry 2.
  VRLABG(&room, label, 20, &len);
  EXPECT_EQ(std::string(label, static_cast<std::size_t>(len)), "Age in years");
  EXPECT_EQ(labels_of(1), (std::vector<Label>{{num(1), "One"}}));
  DICGET(&two, w());
  EXPECT_EQ(CMNDIC.WIDTH, 10);
}

// The file of the other byte order: every number of the file reversed, the
// texts not.
Bytes reversed(const Bytes& b) {
  // Only the copy R is changed. Every count, type and width that steers the walk is read from B,
  // which stays in this machine's order, so it does not matter whether a word has been flipped
  // yet.
  Bytes r = b;
  auto flip = [&](std::size_t at, std::size_t n) { std::reverse(r.begin() + at, r.begin() + at + n); };
  flip(64, 4), flip(68, 4), flip(72, 4), flip(76, 4), flip(80, 4), flip(84, 8);
  const std::int32_t entries = word_at(b, 68);
  std::size_t at = 176;
  std::vector<std::int32_t> widths;
  for (std::int32_t v = 0; v < entries; ++v) {
    const std::int32_t width = word_at(b, at + 4), has = word_at(b, at + 8), code = word_at(b, at + 12);
    widths.push_back(width);
    // The first six words of the record are numbers; the last 8 of its 32 bytes are the name,
    // which is text and stays as it is.
    for (int k = 0; k < 6; ++k) flip(at + 4 * k, 4);
    at += 32;
    if (has) {
      const std::int32_t n = word_at(b, at);
      flip(at, 4);
      // The label's text is padded to whole words: 12 characters take 12 bytes, 13 would take 16.
      at += 4 + (n + 3) / 4 * 4;
    }
    // The sign of the code marks a range, so its absolute value is the number of 8-byte values: -2
    // still means two. Only a numeric variable (width 0) has numbers here; a string's missing
    // values are text.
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
      // Whether the labelled values are numbers or text is known only from the variables in the
      // type 4 record that follows, so their offsets are kept and the flipping waits until the
      // first user's width is known.
      std::vector<std::size_t> values;
      for (std::int32_t i = 0; i < m; ++i) {
        values.push_back(at);
        // A pair is the 8-byte value, then a length byte and the text padded together to a
        // multiple of 8. "One" gives 8 * (1 + 11 / 8) = 16; a text of 8 characters gives 24. The
        // length is a single byte and needs no flipping.
        at += 8 * (1 + (b[at + 8] + 8) / 8);
      }
      flip(at, 4), flip(at + 4, 4);
      const std::int32_t v = word_at(b, at + 4), first = word_at(b, at + 8);
      at += 8;
      for (std::int32_t i = 0; i < v; ++i, at += 4) flip(at, 4);
      // Entry numbers count from 1, while WIDTHS is indexed from 0.
      if (widths[static_cast<std::size_t>(first - 1)] == 0)
        for (std::size_t p : values) flip(p, 8);
    } else if (type == 7) {
      // The type is already passed, so AT is at the subtype, with the size of an element and their
      // number after it. Elements of 4 or 8 bytes are turned round one by one; those of other
      // sizes are left as text.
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
  // The format word comes back whole only if it was reversed as one four-byte number and not field
  // by field.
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
  // Each case overwrites one word of the good file. The offsets hold only for the dictionary of
  // age_and_name(): 176 is AGE's record, 208 its label length, 268 the width of NAME's
  // continuation, 300 the pair count, 320 the user record and 332 the first general record, whose
  // element size is at 340. A change to that dictionary moves them.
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
    // A fresh copy for every case, so that one damaged word never adds to another.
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
    // The loop runs from the four bytes of "$FL2" to a cut inside the end record's type word. The
    // file is 428 bytes, so the last length tried is 423, one short of a whole 999.
    write("cut.sav", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_EQ(read("cut.sav", hdr), 5203) << n;
  }
}

// Where each record of file B (written on this machine, layout 2) starts:
// its type, a general record's subtype, and its offset.
struct Record {
  std::int32_t type, subtype;
  std::size_t at;
};
// The walk knows layout 2 only and reads lengths and counts from B itself, so it must be given a
// well-formed file. Unlike in reversed(), AT stays on the record's type, so a count there at AT is
// here at AT + 4. A type it does not know ends the walk with a failure, since the size of such a
// record cannot be told.
std::vector<Record> records(const Bytes& b) {
  std::vector<Record> out;
  std::size_t at = 176;
  for (std::int32_t v = 0; v < word_at(b, 68); ++v) {
    out.push_back({2, 0, at});
    const std::int32_t has = word_at(b, at + 8), code = word_at(b, at + 12);
    at += 32;
    if (has) at += 4 + static_cast<std::size_t>((word_at(b, at) + 3) / 4 * 4);
    at += 8 * static_cast<std::size_t>(std::abs(code));
  }
  for (;;) {
    const std::int32_t type = word_at(b, at);
    out.push_back({type, type == 7 ? word_at(b, at + 4) : 0, at});
    if (type == 999) return out;
    if (type == 3) {
      const std::int32_t m = word_at(b, at + 4);
      at += 8;
      for (std::int32_t i = 0; i < m; ++i) at += 8 * static_cast<std::size_t>(1 + (b[at + 8] + 8) / 8);
    } else if (type == 4) {
      at += 8 + 4 * static_cast<std::size_t>(word_at(b, at + 4));
    } else if (type == 6) {
      at += 8 + 80 * static_cast<std::size_t>(word_at(b, at + 4));
    } else if (type == 7) {
      at += 16 + static_cast<std::size_t>(word_at(b, at + 8)) * static_cast<std::size_t>(word_at(b, at + 12));
    } else {
      ADD_FAILURE() << "record " << type;
      return out;
    }
  }
}
// Gives the first match, so type 2 means the first variable. For a general record the subtype must
// be given, as the default 0 stands for records that have none. The offsets are good only until
// the file's length changes.
Record record(const Bytes& b, std::int32_t type, std::int32_t subtype = 0) {
  for (const Record& r : records(b))
    if (r.type == type && r.subtype == subtype) return r;
  ADD_FAILURE() << "no record " << type << "/" << subtype;
  return {0, 0, 0};
}
void put_word(Bytes& b, std::size_t at, std::int32_t v) { std::memcpy(b.data() + at, &v, 4); }
void put_double(Bytes& b, std::size_t at, double v) { std::memcpy(b.data() + at, &v, 8); }
// N of 0 only inserts and an empty WITH only removes. Everything after AT moves by the difference
// in length, so offsets found earlier must be corrected or looked up again.
void replace(Bytes& b, std::size_t at, std::size_t n, const Bytes& with) {
  b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), with.begin(), with.end());
}
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The file in layout 1: the variable label a 40-character field, each value
// label 32 bytes (the value, a 24-byte field of which 20 are the label).
// The last four characters of every field are not blank.
Bytes layout_1(Bytes b) {
  put_word(b, 64, 1);
  // Both offsets are taken before the first edit, because records() cannot step over a label in
  // layout 1, which has no length word.
  std::size_t at = record(b, 3).at + 8;
  const std::size_t label = record(b, 2).at + 32;
  const std::int32_t n = word_at(b, label);
  std::string field(b.begin() + static_cast<std::ptrdiff_t>(label) + 4,
                    b.begin() + static_cast<std::ptrdiff_t>(label) + 4 + n);
  field.resize(40, ' ');
  const std::size_t padded = 4 + static_cast<std::size_t>((n + 3) / 4 * 4);
  replace(b, label, padded, text(field));
  // The label set moved with the label above it. "Age in years" took 4 + 12 = 16 bytes and now
  // takes 40, so the pairs start 24 bytes further on; the word just before them is their count.
  at = at + 40 - padded;
  for (std::int32_t i = 0, m = word_at(b, at - 4); i < m; ++i) {
    const std::size_t length = b[at + 8], size = 8 * static_cast<std::size_t>(1 + (length + 8) / 8);
    std::string label_field(b.begin() + static_cast<std::ptrdiff_t>(at) + 9,
                            b.begin() + static_cast<std::ptrdiff_t>(at + 9 + length));
    label_field.resize(20, ' ');
    label_field += "ZZZZ";
    Bytes pair(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at) + 8);
    pair.insert(pair.end(), label_field.begin(), label_field.end());
    replace(b, at, size, pair);
    // The pair is now 32 bytes whatever its old size, so this lands on the next pair, still in the
    // old form.
    at += 32;
  }
  return b;
}

// The two value labels of the set swapped: the values descending.
Bytes descending(Bytes b) {
  const std::size_t at = record(b, 3).at + 8;
  // Each pair is 16 bytes because both labels have three characters, so turning the 32 bytes by 16
  // exchanges them.
  std::rotate(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at) + 16,
              b.begin() + static_cast<std::ptrdiff_t>(at) + 32);
  return b;
}

// A general record of subtype 9, 10 elements of one byte, before the end.
Bytes subtype_9(Bytes b) {
  Bytes rec(16 + 10, 'q');
  put_word(rec, 0, 7), put_word(rec, 4, 9), put_word(rec, 8, 1), put_word(rec, 12, 10);
  replace(b, record(b, 999).at, 0, rec);
  return b;
}

// The machine record (subtype 4) left out.
Bytes no_machine_record(Bytes b) {
  // The record is a head of four words and three 8-byte numbers, 40 bytes in all.
  replace(b, record(b, 7, 4).at, 16 + 24, {});
  return b;
}

TEST_F(SystemFileTest, ReadsTheSameDictionaryFromOtherWritersFiles) {
  age_and_name();
  give_value_labels(w(), 1, {{num(1), "One"}, {num(2), "Two"}});
  ASSERT_EQ(save("base.sav"), 0);
  const Bytes base = bytes("base.sav");
  struct Case {
    const char* what;
    Bytes (*edit)(Bytes);
    std::int32_t layout;
  };
  const Case cases[] = {
      {"as written", [](Bytes b) { return b; }, 2},
      {"layout 1", layout_1, 1},
      {"value labels in descending order", descending, 2},
      {"a general record of subtype 9", subtype_9, 2},
      {"no machine record", no_machine_record, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes edited = c.edit(base);
    // An edit that changed nothing would let its case pass without testing anything. The first
    // case is the one meant to leave the file alone.
    if (c.edit != cases[0].edit) {
      ASSERT_NE(edited, base);
    }
    write("edited.sav", edited);
    std::int32_t hdr[7];
    // The list is emptied for each case, so that it shows what this read reported and nothing
    // earlier.
    errors.clear();
    ASSERT_EQ(read("edited.sav", hdr), 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(hdr[0], 2);
    EXPECT_EQ(hdr[4], 3);
    std::int32_t one = 1, two = 2;
    DICGET(&one, w());
    EXPECT_EQ(std::string(CMADIC.NAME, 8), "AGE     ");
    EXPECT_EQ(CMNDIC.MISCOD, 1);
    EXPECT_EQ(CMNDIC.MISVAL[0], 99);
    EXPECT_EQ(CMNDIC.PRTFMT, 5 * 65536 + 8 * 256);
    char label[40];
    std::int32_t room = 40, len = 0;
    VRLABG(&room, label, 40, &len);
    EXPECT_EQ(std::string(label, static_cast<std::size_t>(len)), "Age in years");
    EXPECT_EQ(labels_of(1), (std::vector<Label>{{num(1), "One"}, {num(2), "Two"}}));
    DICGET(&two, w());
    EXPECT_EQ(std::string(CMADIC.NAME, 8), "NAME    ");
    EXPECT_EQ(CMNDIC.WIDTH, 10);
  }
}

// Labels longer than a file may hold, as another writer may have put them
// down: the variable label is kept as its first 120 characters, the value
// label as its first 60, and what follows each is read as it stands.
TEST_F(SystemFileTest, KeepsTheHeadOfAnOversizeLabel) {
  age_and_name();
  give_value_labels(w(), 1, {{num(1), "One"}, {num(2), "Two"}});
  ASSERT_EQ(save("base.sav"), 0);
  Bytes b = bytes("base.sav");
  std::string long_label;
  for (int i = 0; long_label.size() < 150; ++i) long_label += static_cast<char>('a' + i % 26);
  Bytes field = text(long_label);
  field.resize(152, ' ');
  // Room for the length word goes in front of the text: 4 + 152 bytes replace the 4 + 12 of the
  // old label. The length says 150, and the two blanks pad it to whole words.
  field.insert(field.begin(), 4, 0);
  put_word(field, 0, 150);
  const std::size_t label = record(b, 2).at + 32;
  replace(b, label, 4 + 12, field);
  std::string long_value_label(70, 'v');
  // The digits stand across the cut at 60, so the kept label ends in "01234" and a cut one
  // character off would show.
  long_value_label.replace(55, 10, "0123456789");
  // 8 bytes of value, the length byte, 70 characters and one blank make 80, a multiple of 8 as the
  // format requires.
  Bytes pair(8 + 1 + 70 + 1, ' ');
  put_double(pair, 0, 1);
  pair[8] = 70;
  std::memcpy(pair.data() + 9, long_value_label.data(), 70);
  // The set is looked up only now, since the longer variable label has moved it.
  replace(b, record(b, 3).at + 8, 16, pair);
  write("long.sav", b);
  std::int32_t hdr[7];
  ASSERT_EQ(read("long.sav", hdr), 0);
  std::int32_t one = 1;
  DICGET(&one, w());
  // The missing value stands right after the variable label in the file, so 99 shows that all 152
  // bytes were passed over and not just the 120 kept. The label "Two" does the same for the long
  // value label.
  EXPECT_EQ(CMNDIC.MISVAL[0], 99);
  char got[200];
  std::int32_t room = 200, len = 0;
  VRLABG(&room, got, 200, &len);
  EXPECT_EQ(std::string(got, static_cast<std::size_t>(len)), long_label.substr(0, 120));
  EXPECT_EQ(labels_of(1), (std::vector<Label>{{num(1), long_value_label.substr(0, 60)}, {num(2), "Two"}}));
}

// A range written from the writing machine's lowest value keeps that
// meaning here: its low end becomes this machine's lowest value. Without
// the machine record the file's lowest is taken as the reader's own.
TEST_F(SystemFileTest, ARangeFromTheWritersLowestStartsAtThisMachinesLowest) {
  const double own_lowest = CMNMCH.LOWEST, other_lowest = -1.0e300;
  ASSERT_NE(own_lowest, other_lowest);
  put("X");
  std::int32_t one = 1, e = 0;
  DICGET(&one, w());
  // A negative code with two values is a range, low end first.
  CMNDIC.MISCOD = -2;
  CMNDIC.MISVAL[0] = own_lowest;
  CMNDIC.MISVAL[1] = 5;
  DICPUT(&one, &e, w());
  ASSERT_EQ(save("range.sav"), 0);
  const Bytes base = bytes("range.sav");
  const std::size_t low_end = record(base, 2).at + 32;
  // X has no label, so its missing values follow the 32 bytes of its record directly. The check
  // makes sure that the writer put down the bits of LOWEST there, before the edits below rely on
  // that place.
  ASSERT_EQ(std::memcmp(base.data() + low_end, &own_lowest, 8), 0);

  Bytes other = base;
  put_double(other, low_end, other_lowest);
  // The lowest value is the third number of the machine record: 16 bytes of head and two numbers
  // of 8 come before it.
  put_double(other, record(other, 7, 4).at + 32, other_lowest);
  Bytes unrecorded = no_machine_record(base);
  put_double(unrecorded, low_end, other_lowest);
  const double reader_lowest = CMNOFL.LOWEST;
  struct Case {
    const char* what;
    const Bytes& file;
    double file_lowest;  // CMNOFL.LOWEST while reading
    double low_end;      // as read
  };
  const Case cases[] = {
      {"this machine's file", base, reader_lowest, own_lowest},
      {"another machine's lowest", other, reader_lowest, own_lowest},
      {"no machine record: the reader's assumption", unrecorded, other_lowest, own_lowest},
      {"no machine record: a value that is not it", unrecorded, reader_lowest, other_lowest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("edited.sav", c.file);
    // With a machine record the result must not depend on this setting: the second case leaves it
    // at the reader's own value and still expects the low end to be translated. Without the record
    // it decides, as the last two cases show with the same file.
    CMNOFL.LOWEST = c.file_lowest;
    std::int32_t hdr[7];
    ASSERT_EQ(read("edited.sav", hdr), 0);
    CMNOFL.LOWEST = reader_lowest;
    DICGET(&one, w());
    EXPECT_EQ(CMNDIC.MISCOD, -2);
    EXPECT_EQ(CMNDIC.MISVAL[0], c.low_end);
    EXPECT_EQ(CMNDIC.MISVAL[1], 5);
  }
}

// SFOPRD: a file too short to tell is refused and left closed; a text file
// is not a system file and is left open at its start.
TEST_F(SystemFileTest, OpeningTellsASystemFile) {
  put("X");
  ASSERT_EQ(save("sys.sav"), 0);
  write("short.sav", text("$FL"));
  write("text.txt", text(std::string(99, 'x') + "\n"));
  struct Case {
    const char* file;
    std::int32_t rc;
    bool issys, left_open;
  };
  const Case cases[] = {
      {"sys.sav", 0, true, true},
      {"short.sav", 5260, false, false},
      {"text.txt", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    describe(path(c.file), 2);
    std::int32_t handle = define("P"), rc = -1;
    // Neither 0 nor 1, as RC and the position start at -1, so that a value left unset does not
    // look like an answer.
    std::uint8_t issys = 2;
    SFOPRD(&handle, &issys, &rc);
    EXPECT_EQ(rc, c.rc);
    if (rc == 0) {
      EXPECT_EQ(issys != 0, c.issys);
    }
    if (c.left_open) {
      std::int32_t position = -1;
      FBNOTE(&handle, &position);
      EXPECT_EQ(position, 0);
    }
    // The second call on the same handle shows the state the first one left: a file still open
    // gives 5258, while the short one, closed again, is opened anew and refused with 5260 as
    // before.
    SFOPRD(&handle, &issys, &rc);
    EXPECT_EQ(rc, c.left_open ? 5258 : 5260);
    FUNDEF(&handle);
  }
}

TEST_F(SystemFileTest, AFailedWriteLeavesTheOldFileAsItWas) {
  put("X");
  ASSERT_EQ(save("keep.sav"), 0);
  const Bytes old = bytes("keep.sav");
  // A second variable makes the new dictionary differ from the saved one, so any part of it that
  // reached the old file would show in the comparison.
  put("Y");
  files::set_record_fault_hook([calls = 0](files::RecordCall call, std::int32_t) mutable {
    // Only writes are counted, and only the third fails, so the error comes when part of the new
    // file has already been written.
    return call == files::RecordCall::kWrite && ++calls == 3 ? ENOSPC : 0;
  });
  EXPECT_EQ(save("keep.sav"), 1209);
  // The hook is taken away at once, so that it does not act on file calls made after this save.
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
