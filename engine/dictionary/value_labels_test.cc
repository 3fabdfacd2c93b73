// Value-label sets through the exported interface: stored, looked up and
// shared by identical sets, a shared set left alone when one of its
// variables gets other labels, string values, sets stored in pieces, the
// slot tables, the hash and the sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/dictionary/label_test_support.h"
#include "zevo/files.h"

namespace zevo::dict {
namespace {

using testing::Label;
using testing::LabelTest;
using testing::num;
using testing::str;

using ValueLabels = LabelTest;

// The pairs are in ascending order of value, and the case that sorts a swapped copy with VLBSRT
// depends on it: only then does the sorted copy equal this set again.
const std::vector<Label> kSex = {{num(1), "Male"}, {num(2), "Female"}};

TEST_F(ValueLabels, AStoredSetIsReadBack) {
  put("X");
  give(1, store_set(kSex));
  EXPECT_EQ(labels_of(1), kSex);
  EXPECT_TRUE(capture.errors.empty());
}

// Stores kSex for X, then a second set for Y through VLBPTL and VLBPDE, and compares the two set
// numbers. Sharing needs the same pairs in the same order and no request for a new set.
TEST_F(ValueLabels, IdenticalSetsShareOneNumber) {
  struct Case {
    const char* what;
    std::vector<Label> second;
    bool sort_first;
    // Passed to VLBPTL as its last argument; when it is set, an equal set already stored is not
    // reused.
    bool new_set;
    bool shared;
  };
  // Swapping the two pairs is enough to get a second set, while sorting them first restores the
  // order 1, 2 and with it the sharing. "Femal" checks that a label which is only a prefix of the
  // stored one does not match.
  const Case cases[] = {
      {"the same labels in the same order", kSex, false, false, true},
      {"the same labels in another order", {kSex[1], kSex[0]}, false, false, false},
      {"the same labels in another order, sorted first", {kSex[1], kSex[0]}, true, false, true},
      {"the same labels stored as a new set", kSex, false, true, false},
      {"a label that differs", {{num(1), "Male"}, {num(2), "Femal"}}, false, false, false},
      {"a value that differs", {{num(1), "Male"}, {num(3), "Female"}}, false, false, false},
      {"one pair fewer", {kSex[0]}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The loop runs inside one test, so the fixture is cycled by hand; sets left from an earlier
    // case would upset the count of 1 or 2 expected below. The fixture's own final TearDown pairs
    // with the last SetUp.
    TearDown();  // each case in a fresh workspace and label file
    SetUp();
    put("X");
    put("Y");
    const std::int32_t first = store_set(kSex);
    give(1, first);
    std::vector<Label> second = c.second;
    // Each pair takes nine units of 8 bytes, 72 in all: 8 for the value, 1 for the length and up
    // to 63 for the label.
    std::vector<unsigned char> b = pairs(second);
    if (c.sort_first) {
      std::int32_t n = static_cast<std::int32_t>(second.size()), units = 9;
      VLBSRT(b.data(), &n, &units);
    }
    // VLSCNT counts the pairs stored so far, so zero tells VLBPTL that a set begins here.
    CMNDIC.VLSCNT = 0;
    std::int32_t n = static_cast<std::int32_t>(second.size()), units = 9;
    std::uint8_t fresh = c.new_set ? 1 : 0;
    // Total and piece count are both n, so the whole set is in this one call and can be compared
    // with the stored ones. The set number is taken from VLSNUM only after VLBPDE has dealt with
    // the directory entry.
    VLBPTL(w(), &n, &n, &units, b.data(), &fresh);
    VLBPDE(w());
    give(2, CMNDIC.VLSNUM);
    EXPECT_EQ(CMNDIC.VLSNUM == first, c.shared);
    EXPECT_EQ(sets(), c.shared ? 1 : 2);
    EXPECT_EQ(labels_of(1), kSex);
    // The expected labels are put in VLBSRT's order as well, by the value's eight bytes read as a
    // double.
    if (c.sort_first) std::sort(second.begin(), second.end(), [](const Label& a, const Label& z) {
        double x, y;
        std::memcpy(&x, a.value.data(), 8);
        std::memcpy(&y, z.value.data(), 8);
        return x < y;
      });
    EXPECT_EQ(labels_of(2), second);
    EXPECT_TRUE(capture.errors.empty());
  }
}

// 0.0 and -0.0 differ in their bytes, so comparing the pairs byte by byte would give a second set
// here.
TEST_F(ValueLabels, ZeroAndMinusZeroAreTheSameValue) {
  put("X");
  put("Y");
  const std::int32_t zero = store_set({{num(0.0), "None"}});
  give(1, zero);
  // Values compare as doubles, and the hash drops the one bit they differ in.
  EXPECT_EQ(store_set({{num(-0.0), "None"}}), zero);
  EXPECT_EQ(sets(), 1);
}

// New labels go into a set of their own and only entry 2's set number changes, which is why entry
// 1 still reads the old ones.
TEST_F(ValueLabels, ASharedSetIsNotChangedForTheOtherVariable) {
  put("X");
  put("Y");
  const std::int32_t shared = store_set(kSex);
  give(1, shared);
  give(2, shared);
  const std::vector<Label> changed = {{num(1), "M"}, {num(2), "F"}, {num(9), "Unknown"}};
  const std::int32_t own = store_set(changed);
  give(2, own);
  EXPECT_NE(own, shared);
  EXPECT_EQ(labels_of(1), kSex) << "X keeps the labels it shared";
  EXPECT_EQ(labels_of(2), changed);
  // Going back to the first labels shares the first set again.
  give(2, store_set(kSex));
  // DICGET brings entry 2's fields into CMNDIC, so VLSNUM is then the number the dictionary keeps
  // for Y and not one left over from the store.
  std::int32_t two = 2;
  DICGET(&two, w());
  EXPECT_EQ(CMNDIC.VLSNUM, shared);
  // Three stores give two sets: the third found the first again, and the set with the changed
  // labels still counts although neither variable uses it now.
  EXPECT_EQ(sets(), 2);
}

TEST_F(ValueLabels, StringValues) {
  put("S", 12);  // S and one continuation entry
  put("T", 4);
  // The values are not in ascending order and must come back as stored; "ABCDEFGH" fills all eight
  // bytes of a value.
  const std::vector<Label> s = {{str("A"), "Alpha"}, {str("BRAVO"), "Bravo"}, {str("ABCDEFGH"), "Eight"}};
  give(1, store_set(s));
  const std::vector<Label> t = {{str("a"), "lower-case a"}};
  // T is entry 3 because the continuation of S takes entry 2.
  give(3, store_set(t));
  EXPECT_EQ(labels_of(1), s);
  EXPECT_EQ(labels_of(3), t) << "\"a\" is not \"A\"";
  EXPECT_EQ(sets(), 2);
}

// A pair's extent is 1 + (length + 8) / 8 units: 2 for a label of 7 characters, 3 for 8 and 33 for
// 255. Running through all the lengths crosses each of these steps, where a wrong extent would
// misplace the pairs that follow.
TEST_F(ValueLabels, LabelsOfEveryLength) {
  put("X");
  std::vector<Label> all;
  for (std::int32_t len = 0; len <= 255; ++len)
    all.push_back({num(len), std::string(static_cast<std::size_t>(len), static_cast<char>('A' + len % 26))});
  // Stored with a stride that holds the longest.
  std::vector<unsigned char> b = pairs(all, 33);
  CMNDIC.VLSCNT = 0;
  // 33 units are 264 bytes: 8 for the value, 1 for the length and 255 characters, the most a
  // length byte can state.
  std::int32_t n = 256, units = 33;
  std::uint8_t fresh = 0;
  VLBPTL(w(), &n, &n, &units, b.data(), &fresh);
  VLBPDE(w());
  give(1, CMNDIC.VLSNUM);
  EXPECT_EQ(labels_of(1), all) << "each pair is read to its end and the next one found";
  std::int32_t one = 1;
  EXPECT_EQ(VLBLNG(&one, w()), 255);
}

// The buffer is exactly as long as the stride, so copying by the length byte alone would read far
// past its end.
TEST_F(ValueLabels, ALengthBeyondTheStrideIsCutToWhatTheStrideHolds) {
  put("X");
  // Two units hold a label of seven characters; the length byte claims 200.
  std::vector<unsigned char> b(16, 'x');
  const double v = 4;
  std::memcpy(b.data(), &v, 8);
  b[8] = 200;
  CMNDIC.VLSCNT = 0;
  std::int32_t n = 1, units = 2;
  std::uint8_t fresh = 0;
  VLBPTL(w(), &n, &n, &units, b.data(), &fresh);
  VLBPDE(w());
  give(1, CMNDIC.VLSNUM);
  // 16 bytes less 8 for the value and 1 for the length leave 7, so the claimed 200 becomes 7.
  EXPECT_EQ(labels_of(1), (std::vector<Label>{{num(4), "xxxxxxx"}}));
}

// Several VLBPTL calls can build one set: VLSCNT grows with each piece, VLSPOS stays at the first
// pair, and VLBPDE follows once, after the last piece.
TEST_F(ValueLabels, ASetStoredInPiecesIsOneSet) {
  put("X");
  put("Y");
  std::vector<Label> all;
  for (int i = 0; i < 200; ++i) all.push_back({num(i), "L" + std::to_string(i)});
  give(1, store_set(all));
  const std::int32_t first_position = CMNDIC.VLSPOS;
  // The same pairs again, in two pieces of 100: no search, a set of its own.
  std::vector<unsigned char> b = pairs(all);
  CMNDIC.VLSCNT = 0;
  // The total is larger than the piece, so the first call does not have the whole set to compare
  // with the stored ones.
  std::int32_t total = 200, piece = 100, units = 9;
  std::uint8_t fresh = 0;
  VLBPTL(w(), &total, &piece, &units, b.data(), &fresh);
  const std::int32_t piece_position = CMNDIC.VLSPOS;
  // VLSCNT is not reset between the pieces, or this call would begin another set. The second piece
  // starts at pair 100, which is byte 100 * 9 * 8 = 7200 of the buffer.
  VLBPTL(w(), &total, &piece, &units, b.data() + 100 * 9 * 8, &fresh);
  EXPECT_EQ(CMNDIC.VLSPOS, piece_position) << "positioned at the first pair of the first piece";
  EXPECT_NE(CMNDIC.VLSPOS, first_position);
  EXPECT_EQ(CMNDIC.VLSCNT, 200);
  VLBPDE(w());
  give(2, CMNDIC.VLSNUM);
  EXPECT_EQ(CMNDIC.VLSNUM, 2);
  EXPECT_EQ(labels_of(2), all);
}

TEST_F(ValueLabels, TheHashFindsTheEqualSetAmongMany) {
  for (int i = 1; i <= 60; ++i) put("V" + std::to_string(i));
  std::vector<std::vector<Label>> distinct;
  for (int i = 1; i <= 50; ++i) {
    // The first pair is the same in all fifty sets, so a search has to look at the second pair to
    // tell them apart.
    distinct.push_back({{num(1), "yes"}, {num(2), "no " + std::to_string(i)}});
    // Sets are numbered from 1 in the order they are stored, so distinct[i - 1] is set i. The
    // checks below rely on this, hence the ASSERT.
    ASSERT_EQ(store_set(distinct.back()), i);
  }
  EXPECT_EQ(store_set(distinct[16]), 17);
  EXPECT_EQ(store_set(distinct[49]), 50);
  EXPECT_EQ(sets(), 50) << "the directory grew past 32 entries and kept them all";
  // The directory entry's hash is SYSHSH over each pair's full extent.
  std::int32_t set = 17;
  // VLBGDE reads the directory entry of the set named in VLSNUM, and with it the stored hash in
  // VLSHSH.
  CMNDIC.VLSNUM = set;
  VLBGDE(w());
  std::vector<unsigned char> b = pairs(distinct[16]);
  // The hash starts at 0 and is carried from one pair into the next. SYSHSH hashes count times
  // size bytes, so passing 8 and the number of units covers 8 * units bytes.
  std::int32_t hash = 0, size = 8;
  for (int i = 0; i < 2; ++i) {
    // For "yes" this is 1 + (3 + 8) / 8 = 2 units. Its 16 bytes are hashed whole, including the 4
    // after the text, so the filler has to match too.
    std::int32_t units = 1 + (b[static_cast<std::size_t>(i * 72 + 8)] + 8) / 8;
    SYSHSH(&hash, b.data() + i * 72, &size, &units);
  }
  EXPECT_EQ(CMNDIC.VLSHSH, hash);
}

TEST_F(ValueLabels, TheListedVariablesGetTheSet) {
  for (const char* name : {"A", "B", "C", "D"}) put(name);
  const std::int32_t set = store_set(kSex);
  // VLBPVL has no argument for the set; it attaches the one whose number is in VLSNUM.
  CMNDIC.VLSNUM = set;
  // Only 4 and 1 are entries of this dictionary. 99, -2 and 0 are passed over without an error,
  // and the order of the list does not matter.
  std::int32_t list[] = {4, 1, 99, -2, 0}, n = 5;
  VLBPVL(list, &n, w());
  struct Case {
    std::int32_t entry;
    std::int32_t set;
  };
  for (const Case& c : {Case{1, set}, Case{2, 0}, Case{3, 0}, Case{4, set}}) {
    std::int32_t e = c.entry;
    // This overwrites VLSNUM with the entry's own set number, which is why the expected number was
    // saved in a local; 0 means the entry has no labels.
    DICGET(&e, w());
    EXPECT_EQ(CMNDIC.VLSNUM, c.set) << c.entry;
  }
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(ValueLabels, LongestLabel) {
  put("X");
  put("Y");
  // The longest label stands in the middle, so an answer taken from the first or the last pair
  // would be wrong.
  give(1, store_set({{num(1), "ab"}, {num(2), "abcdefghijkl"}, {num(3), "abc"}}));
  struct Case {
    std::int32_t entry, longest;
  };
  for (const Case& c : {Case{1, 12}, Case{2, 0}}) {
    std::int32_t e = c.entry;
    EXPECT_EQ(VLBLNG(&e, w()), c.longest) << c.entry;
  }
}

// An empty set still gets a positive number, unlike a variable without labels, whose number is 0.
// Readers must therefore cope with a set that has no first pair.
TEST_F(ValueLabels, AnEmptySetIsReadAsNoLabels) {
  put("X");
  CMNDIC.VLSCNT = 0;
  std::int32_t zero = 0, units = 9;
  std::uint8_t fresh = 0;
  // With a total of 0 there is no pair to read, so a null buffer is accepted.
  VLBPTL(w(), &zero, &zero, &units, nullptr, &fresh);
  VLBPDE(w());
  ASSERT_GT(CMNDIC.VLSNUM, 0);
  give(1, CMNDIC.VLSNUM);
  std::int32_t one = 1;
  EXPECT_EQ(VLBLNG(&one, w()), 0);
  // The stars show that VLBINT blanks the slot even when there is no label to put in it.
  char table[8] = {'*', '*', '*', '*', '*', '*', '*', '*'};
  std::int32_t slots = 1, width = 8;
  double base = 1;
  VLBINT(&slots, &base, table, &width, w());
  EXPECT_EQ(std::string(table, 8), std::string(8, ' '));
  EXPECT_TRUE(capture.errors.empty()) << "nothing is positioned at a set without pairs";
}

// One call of VLBINT or VLBLST and the table it must leave. VLBINT gives slot k to the value BASE
// + k; VLBLST gives one slot to each listed value.
struct SlotCase {
  const char* what;
  bool listed;                 // VLBLST, else VLBINT
  std::vector<Label> labels;
  double base;                 // VLBINT
  std::vector<double> values;  // VLBLST
  // VLBLST is not told the number of slots, so in its cases this equals the number of values and
  // only sizes the table. The width is in characters and is rounded up to whole units for the
  // stride.
  std::int32_t slots, width;
  bool lower_kept;
  std::vector<std::string> expected;  // each slot's stride bytes; empty: table untouched
};

TEST_F(ValueLabels, SlotTables) {
  const std::vector<Label> four = {{num(0), "zero"}, {num(1), "one"}, {num(2.5), "two and a half"}, {num(3), "three"}};
  // With BASE 1 and three slots, 0 falls before the table, while 1 and 3 take the first and third
  // slots. The second stays blank: 2.5 - 1 truncates to 1, but VLBINT gives no slot to a value
  // that is not whole. VLBLST does find 2.5, because it matches listed values.
  const SlotCase cases[] = {
      {"whole values from BASE 1", false, four, 1, {}, 3, 8, true, {"one     ", "        ", "three   "}},
      {"a label is cut to the width; the stride is whole units", false, four, 1, {}, 3, 3, true,
       {"one     ", "        ", "thr     "}},
      {"upper-cased unless lower case is kept", false, four, 0, {}, 2, 8, false, {"ZERO    ", "ONE     "}},
      {"a fractional BASE: value - BASE truncated toward zero", false, four, -0.5, {}, 4, 8, true,
       {"zero    ", "one     ", "        ", "three   "}},
      {"values far from BASE have no slot", false, {{num(1e300), "huge"}, {num(-1e300), "tiny"}, {num(2), "two"}}, 0,
       {}, 3, 8, true, {"        ", "        ", "two     "}},
      {"a listed value twice is labelled once", true, {{num(5), "five"}}, 0, {5, 5}, 2, 8, true,
       {"five    ", "        "}},
      {"listed values in any order", true, four, 0, {3, 7, 0, 2.5}, 4, 16, true,
       {"three           ", "                ", "zero            ", "two and a half  "}},
      {"no slots", false, four, 0, {}, 0, 8, true, {}},
      {"no width", true, four, 0, {1}, 1, 0, true, {}},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();  // each case in a fresh workspace and label file
    SetUp();
    put("X");
    give(1, store_set(c.labels));
    std::int32_t one = 1;
    // VLBINT and VLBLST take no entry number, so X has to be made the current variable first.
    DICGET(&one, w());
    CMNGLB.LOWCAS.set(c.lower_kept);
    // A width of 3 gives (3 + 7) / 8 * 8 = 8 bytes and a width of 16 stays 16; a width of 0 still
    // gets 8 so that there is something to watch.
    const std::size_t stride = c.width > 0 ? static_cast<std::size_t>((c.width + 7) / 8 * 8) : 8;
    // At least one slot is allocated even for zero slots, so that a stray write would show against
    // the stars.
    std::vector<char> table(std::max<std::size_t>(1, static_cast<std::size_t>(std::max(c.slots, 1)) * stride), '*');
    const std::vector<char> untouched = table;
    std::int32_t slots = c.slots, width = c.width;
    if (c.listed) {
      std::int32_t nvals = static_cast<std::int32_t>(c.values.size());
      VLBLST(&nvals, c.values.data(), table.data(), &width, w());
    } else {
      double base = c.base;
      VLBINT(&slots, &base, table.data(), &width, w());
    }
    if (c.expected.empty()) {
      EXPECT_EQ(table, untouched);
    } else {
      std::vector<std::string> got;
      for (std::size_t k = 0; k < c.expected.size(); ++k) got.emplace_back(table.data() + k * stride, stride);
      EXPECT_EQ(got, c.expected);
    }
    EXPECT_TRUE(capture.errors.empty());
  }
}

TEST_F(ValueLabels, DamagedOrMissingDictionariesAreReported) {
  struct Case {
    const char* what;
    std::int32_t number;
  };
  const std::vector<unsigned char> b = pairs(kSex);
  // Stores the pairs without the directory entry, so that VLBPTL and VLBPDE can be made to fail
  // separately.
  auto store = [&] {
    CMNDIC.VLSCNT = 0;
    std::int32_t n = 2, units = 9;
    std::uint8_t fresh = 0;
    VLBPTL(w(), &n, &n, &units, b.data(), &fresh);
  };
  // No dictionary: the attach is refused; the directory entry creates one.
  CMNDIC.HANDLE = 0;
  CMNDIC.VLSNUM = 1;
  std::int32_t list = 1, n = 1;
  VLBPVL(&list, &n, w());
  EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{418, 1, 5}}));
  capture.errors.clear();
  store();
  // The entry is what brings the dictionary into being: HANDLE was 0 up to here, and the pairs
  // stored just before become its set 1.
  VLBPDE(w());
  EXPECT_TRUE(capture.errors.empty());
  EXPECT_NE(CMNDIC.HANDLE, 0);
  EXPECT_EQ(CMNDIC.VLSNUM, 1);
  // A damaged identity word.
  put("X");
  // The cell at HANDLE gives the extension's place counted from 1, hence the - 1 when its word at
  // offset 9 is overwritten.
  const std::int32_t extension = cells[static_cast<std::size_t>(CMNDIC.HANDLE)];
  cells[static_cast<std::size_t>(extension - 1 + 9)] = 1;
  for (const Case& c : {Case{"VLBPTL", 415}, Case{"VLBPDE", 416}, Case{"VLBPVL", 418}}) {
    // Cleared for each routine, because each must notice the damage by itself and report it under
    // its own number.
    capture.errors.clear();
    const std::string what = c.what;
    if (what == "VLBPTL") store();
    if (what == "VLBPDE") VLBPDE(w());
    if (what == "VLBPVL") VLBPVL(&list, &n, w());
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{c.number, 1, 5}})) << c.what;
  }
}

TEST(ValueLabelHash, Folds) {
  struct Case {
    const char* what;
    std::int32_t hash;
    std::vector<unsigned char> data;
    std::int32_t n, size;
    std::int32_t expected;
  };
  // Each word turns the hash 11 bits left and is then folded in: the words 1 and 1 give 1, then
  // 2048, then 2049. In 0x00200000 bit 21 is set; moved by 11 it passes the top and comes round to
  // bit 0.
  const Case cases[] = {
      {"no bytes leave the hash", 12345, {}, 0, 4, 12345},
      {"no bytes leave even a negative hash", -7, {1, 2, 3, 4}, 0, 4, -7},
      {"a negative count is no bytes", 99, {1, 2, 3, 4}, -1, 4, 99},
      {"one word into 0", 0, {1, 0, 0, 0}, 1, 4, 1},
      {"the hash turns 11 bits left first", 1, {0, 0, 0, 0}, 1, 4, 2048},
      {"the top bit is dropped", 0, {0xFF, 0xFF, 0xFF, 0xFF}, 1, 4, 0x7FFFFFFF},
      {"the rotation brings high bits round", 0x00200000, {0, 0, 0, 0}, 1, 4, 1},
      {"two words", 0, {1, 0, 0, 0, 1, 0, 0, 0}, 2, 4, 2049},
      {"a last partial word is completed with zeros", 0, {1, 0, 0, 0, 5}, 5, 1, 2048 ^ 5},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> data = c.data;  // exactly sized: nothing beyond is read
    std::int32_t hash = c.hash, n = c.n, size = c.size;
    SYSHSH(&hash, data.data(), &n, &size);
    EXPECT_EQ(hash, c.expected) << c.what;
  }
  std::mt19937 random(7);
  std::vector<unsigned char> noise(4096);
  for (unsigned char& b : noise) b = static_cast<unsigned char>(random());
  // Whatever the start, even a negative one, the result must not be negative once bytes have been
  // folded in.
  for (std::int32_t start : {0, -1, 0x7FFFFFFF, INT32_MIN}) {
    std::int32_t hash = start, n = 1024, size = 4;
    SYSHSH(&hash, noise.data(), &n, &size);
    EXPECT_GE(hash, 0) << start;
  }
}

// Elements of UNITS units keyed by KEYS, each carrying its index in its
// label so that whole elements can be followed.
std::vector<unsigned char> keyed(const std::vector<double>& keys, std::int32_t units) {
  const std::size_t stride = static_cast<std::size_t>(units) * 8;
  std::vector<unsigned char> b(keys.size() * stride, ' ');
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::memcpy(&b[i * stride], &keys[i], 8);
    // The smallest element used has 16 bytes, which leaves 7 after the length byte. The longest
    // tag, four digits for 2000 elements, does not reach the last byte set below.
    const std::string tag = std::to_string(i);
    b[i * stride + 8] = static_cast<unsigned char>(tag.size());
    std::memcpy(&b[i * stride + 9], tag.data(), tag.size());
    b[i * stride + stride - 1] = static_cast<unsigned char>(i % 251);  // the element's far end moves too
  }
  return b;
}

TEST(ValueLabelSort, SortsWholeElementsByValue) {
  struct Case {
    const char* what;
    std::int32_t n;
    std::int32_t distinct;  // keys drawn from this many values; 0 all distinct
    std::int32_t units;
  };
  // The counts lie on both sides of the points where the sort changes its method, and few distinct
  // keys give long runs of equal values.
  const Case cases[] = {
      {"one element", 1, 0, 9},
      {"two elements", 2, 0, 9},
      {"eleven: insertion after the first partition", 11, 0, 9},
      {"twelve or more partition", 12, 0, 9},
      {"thirty", 30, 0, 2},
      {"over 100: three candidates for the middle", 150, 0, 9},
      {"over 100 with many equal values", 150, 3, 9},
      {"over 500: five candidates", 700, 0, 9},
      {"over 500, all equal", 700, 1, 9},
      {"over 500 with runs of equal values", 2000, 10, 4},
      {"elements larger than 33 units", 300, 0, 40},
  };
  // One generator with a fixed seed serves all the cases, so adding or moving a case changes the
  // keys of those after it.
  std::mt19937 random(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> keys(static_cast<std::size_t>(c.n));
    // With distinct 0 the keys are reals between -1e6 and 1e6; otherwise they are whole numbers
    // from 0 to distinct - 1, so 1 makes them all equal.
    for (double& k : keys)
      k = c.distinct == 0 ? std::uniform_real_distribution<double>(-1e6, 1e6)(random)
                          : static_cast<double>(random() % static_cast<unsigned>(c.distinct));
    std::vector<unsigned char> b = keyed(keys, c.units);
    const std::vector<unsigned char> before = b;
    std::int32_t n = c.n, units = c.units;
    VLBSRT(b.data(), &n, &units);
    const std::size_t stride = static_cast<std::size_t>(c.units) * 8;
    std::vector<std::vector<unsigned char>> was, now;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      was.emplace_back(before.begin() + static_cast<std::ptrdiff_t>(i * stride),
                       before.begin() + static_cast<std::ptrdiff_t>((i + 1) * stride));
      now.emplace_back(b.begin() + static_cast<std::ptrdiff_t>(i * stride),
                       b.begin() + static_cast<std::ptrdiff_t>((i + 1) * stride));
    }
    // Only the keys are compared, so elements with equal keys may stand in any order.
    EXPECT_TRUE(std::is_sorted(now.begin(), now.end(), [](const auto& x, const auto& y) {
      double a, z;
      std::memcpy(&a, x.data(), 8);
      std::memcpy(&z, y.data(), 8);
      return a < z;
    }));
    // Sorting both lists by their bytes shows that no element was lost, doubled or torn. It has to
    // follow the order check, since it destroys the order being checked.
    std::sort(was.begin(), was.end());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, was) << "the same elements, whole";
  }
}

TEST(ValueLabelSort, KeysThatAreNotNumbersStayInsideTheArray) {
  // String values whose bytes read as NaN have no order; the sort must still
  // stay within the elements (the sanitizer watches the exactly sized array).
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (std::int32_t n : {3, 12, 40, 150}) {
    std::vector<double> keys;
    // Every third key from the first is NaN and the others fall from n - 1 downwards, so the sort
    // has real work between them.
    for (std::int32_t i = 0; i < n; ++i) keys.push_back(i % 3 == 0 ? nan : static_cast<double>(n - i));
    std::vector<unsigned char> b = keyed(keys, 2);
    std::int32_t count = n, units = 2;
    VLBSRT(b.data(), &count, &units);
    std::int32_t nans = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      double k;
      std::memcpy(&k, &b[static_cast<std::size_t>(i) * 16], 8);
      nans += std::isnan(k) ? 1 : 0;
    }
    // The indices 0, 3, 6 and so on below n number (n + 2) / 3: 14 for n = 40. No order is
    // checked, only that the NaN keys are all still there.
    EXPECT_EQ(nans, (n + 2) / 3) << n;
  }
}

}  // namespace
}  // namespace zevo::dict
