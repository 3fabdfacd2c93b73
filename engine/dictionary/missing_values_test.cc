// The missing-value tests through the exported interface: one value, lists
// of a case's values, the copy with missing values replaced, the codes and
// pool slots stored, and the private copy of a data pass while the pool
// grows.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/missing_values.h"
#include "engine/kernel/error_report.h"
#include "zevo/dictionary.h"
#include "zevo/workspace.h"

namespace zevo::dict {
namespace {

using kernel::ErrorCapture;
using kernel::ReportedError;

// Eight characters, blank-padded, as one 8-byte value.
double text8(const std::string& s) {
  // Blanks go in first so that a short text is padded, and a text longer than 8 characters is cut:
  // "A" becomes A and seven blanks. The result is only a carrier of 8 bytes, so it has to be
  // compared by its bits and not as a number.
  char b[8];
  std::memset(b, ' ', 8);
  std::memcpy(b, s.data(), std::min<std::size_t>(s.size(), 8));
  double d;
  std::memcpy(&d, b, 8);
  return d;
}

// The description of one entry as put stores it. Width 0 makes a number, a greater width a string.
// The code is a count of single values (1 to 3), -1 for everything missing, -2 for a range from
// values[0] to values[1], -3 for that range plus the single value values[2], and 0 for none.
struct Var {
  std::string name;
  std::int32_t width;
  std::int32_t code;
  std::array<double, 3> values;
};

class MissingValues : public ::testing::Test {
 protected:
  MissingValues() : cells_(40000, 0) {
    std::int32_t n = 40000;
    INMEM(&n, w());
    DIINIT();
    // The pass copy lives in the program and not in this object, so a pass still on from elsewhere
    // would answer from another workspace's positions.
    MSTERM();
  }
  ~MissingValues() override { MSTERM(); }
  std::int32_t* w() { return cells_.data(); }
  // Workspace positions count from 1: cell 1 is cells_[0]. Position 0 means "none" and must not be
  // passed here, since the index would wrap far outside the vector.
  std::int32_t& cell(std::int32_t i) { return cells_[static_cast<std::size_t>(i - 1)]; }

  // Stores V as entry N (0: appended).
  void put(const Var& v, std::int32_t n = 0) {
    blocks::set_text(CMADIC.NAME, v.name);
    CMNDIC.WIDTH = v.width;
    // The width of a string goes into the second byte: width 8 gives 65536 + 2048 = 67584.
    CMNDIC.PRTFMT = v.width > 0 ? (1 << 16) + (v.width << 8) : (5 << 16) + (8 << 8) + 2;
    CMNDIC.WRTFMT = CMNDIC.PRTFMT;
    CMNDIC.VRLPOS = 0;
    CMNDIC.VLSNUM = 0;
    CMNDIC.MISCOD = v.code;
    for (int i = 0; i < 3; ++i) CMNDIC.MISVAL[i] = v.values[static_cast<std::size_t>(i)];
    std::int32_t expected = 0;
    DICPUT(&n, &expected, w());
  }
  std::int32_t entry(std::int32_t n) { return DICPOS(&n, w()); }
  // K numbers the control block's cells with the extension starting at 6, so K - 6 is the offset
  // into it. 6 is the pool's position, 8 its capacity and 9 its count of used slots, the cells the
  // tests refresh at offsets 0, 2 and 3.
  std::int32_t extension_cell(std::int32_t k) { return cell(cell(CMNDIC.HANDLE + 1) + k - 6); }

  bool qamiss(double value, std::int32_t n, bool sysonly) {
    std::uint8_t s = sysonly ? 1 : 0;
    return QAMISS(&value, &n, &s, w()) != 0;
  }

  std::vector<std::int32_t> cells_;
};

// Bits are compared because == would take -0.0 for 0.0 and would never find a NaN equal to itself.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, 8) == 0; }

TEST_F(MissingValues, OneValue) {
  // The order here gives the entry numbers used below: RANGE is entry 1 and NONE entry 7.
  const Var vars[] = {
      {"RANGE", 0, -2, {1.0, 5.0, 0.0}},      {"RANGE9", 0, -3, {1.0, 5.0, 9.0}},
      {"TWO", 0, 2, {3.0, 0.0, 0.0}},         {"LETTER", 8, 1, {text8("A"), 0.0, 0.0}},
      {"LETTERS", 8, -2, {text8("A"), text8("C"), 0.0}}, {"ALL", 0, -1, {0.0, 0.0, 0.0}},
      {"NONE", 0, 0, {0.0, 0.0, 0.0}},
  };
  for (const Var& v : vars) put(v);
  const double sysmis = CMNGLB.SYSMIS;
  // The system-missing value is tested before the entry number, so entries 0 and 99 answer yes
  // without a report; with sysonly, entry 0 is not looked at either. Numbers compare as numbers,
  // so -0.0 matches the stored 0.0 of entry 3, while strings match by their bytes, so "a" is not
  // "A". For entry 2, 9.0 lies outside 1 to 5 and is found as the extra single value.
  struct Case {
    double value;
    std::int32_t n;
    bool sysonly;
    bool missing;
    std::vector<ReportedError> errors;
  } cases[] = {
      {sysmis, 1, true, true, {}},
      {sysmis, 0, false, true, {}},
      {sysmis, 99, false, true, {}},
      {1.0, 1, false, true, {}},
      {5.0, 1, false, true, {}},
      {5.5, 1, false, false, {}},
      {0.5, 1, false, false, {}},
      {3.0, 1, false, true, {}},
      {1.0, 1, true, false, {}},
      {9.0, 1, false, false, {}},
      {9.0, 2, false, true, {}},
      {5.0, 2, false, true, {}},
      {5.5, 2, false, false, {}},
      {3.0, 3, false, true, {}},
      {-0.0, 3, false, true, {}},
      {1.0, 3, false, false, {}},
      {text8("A"), 4, false, true, {}},
      {text8("a"), 4, false, false, {}},
      {text8("B"), 4, false, false, {}},
      {text8("B"), 5, false, true, {}},
      {text8("A"), 5, false, true, {}},
      {text8("C"), 5, false, true, {}},
      {text8("D"), 5, false, false, {}},
      {123.0, 6, false, true, {}},
      {123.0, 6, true, false, {}},
      {1.0, 7, false, false, {}},
      {1.0, 0, false, false, {{423, 2, 5}}},
      {1.0, 8, false, false, {{423, 2, 5}}},
      {1.0, 0, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << " entry " << c.n);
    ErrorCapture capture;
    EXPECT_EQ(qamiss(c.value, c.n, c.sysonly), c.missing);
    EXPECT_EQ(capture.errors, c.errors);
  }
}

TEST_F(MissingValues, WithoutUserMissingValuesOrDictionary) {
  // The rows depend on their order: the first needs to run while no dictionary exists. In the
  // others the pool is empty, and one value is then answered before its entry number is checked,
  // so 0 and 50 bring no 423.
  struct Case {
    bool make_dictionary;
    std::int32_t n;
    std::vector<ReportedError> errors;
  } cases[] = {
      {false, 1, {{422, 2, 5}}},
      {true, 0, {}},
      {true, 1, {}},
      {true, 50, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    if (c.make_dictionary && CMNDIC.HANDLE == 0) put({"X", 0, 0, {0.0, 0.0, 0.0}});
    ErrorCapture capture;
    EXPECT_FALSE(qamiss(1.0, c.n, false));
    EXPECT_EQ(capture.errors, c.errors);
  }
}

TEST_F(MissingValues, CodesAndPoolSlotsStored) {
  // The stored cell is the code plus 4: -2 gives 2, none gives 4, 3 gives 7. Slots are shared
  // between entries: E adds 2.0 as slot 2 and takes 7.5 from slot 1, so the pool grows by one. The
  // counts build up from row to row, so a row cannot be moved or removed alone.
  struct Case {
    Var var;
    std::int32_t cell7;
    std::vector<std::int32_t> slots;
    std::int32_t pool_count;
  } cases[] = {
      {{"A", 0, 1, {7.5, 0.0, 0.0}}, 5, {1}, 1},
      {{"B", 0, 1, {7.5, 0.0, 0.0}}, 5, {1}, 1},  // the same value, the same slot
      {{"C", 0, 5, {8.0, 9.0, 0.0}}, 4, {}, 1},   // code 5 is stored as none
      {{"D", 0, -5, {8.0, 9.0, 0.0}}, 4, {}, 1},
      {{"E", 0, -2, {2.0, 7.5, 0.0}}, 2, {2, 1}, 2},
      {{"F", 0, 3, {2.0, 7.5, 4.0}}, 7, {2, 1, 3}, 3},
      {{"G", 0, -1, {0.0, 0.0, 0.0}}, 3, {4}, 4},  // one slot, as for code 1
  };
  std::int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.var.name);
    put(c.var);
    const std::int32_t p = entry(++n);
    // With position 0 the checks below would read cells that belong to no entry.
    ASSERT_NE(p, 0);
    EXPECT_EQ(cell(p + 6), c.cell7);
    for (std::size_t k = 0; k < c.slots.size(); ++k) EXPECT_EQ(cell(p + 7 + static_cast<std::int32_t>(k)), c.slots[k]);
    EXPECT_EQ(extension_cell(9), c.pool_count);
  }
  // code 5 answers as a variable without missing values
  ErrorCapture capture;
  // Entry 3 is C, whose 8.0 was given with the unusable code 5. Entry 2 is B, which reaches 7.5
  // through the slot that A filled.
  EXPECT_FALSE(qamiss(8.0, 3, false));
  EXPECT_TRUE(qamiss(7.5, 2, false));
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(MissingValues, Lists) {
  // 40 entries in two blocks; entry 3 has 1 to 5 missing, entry 35 the value
  // 9, entry 2 is a string with "A" missing.
  for (std::int32_t i = 1; i <= 40; ++i) {
    Var v{"V" + std::to_string(i), 0, 0, {0.0, 0.0, 0.0}};
    if (i == 2) v = {"S2", 8, 1, {text8("A"), 0.0, 0.0}};
    if (i == 3) v = {"V3", 0, -2, {1.0, 5.0, 0.0}};
    if (i == 35) v = {"V35", 0, 1, {9.0, 0.0, 0.0}};
    put(v);
  }
  // The header's first cell leads to the first block, whose own first cell links to the next. Were
  // that link 0, no list below would make the walk cross from one block to another.
  ASSERT_NE(cell(cell(CMNDIC.HANDLE)), 0);  // a second block
  const double sysmis = CMNGLB.SYSMIS;
  // 9.0 is missing for entry 35 alone, so an answer taken from the wrong entry shows up in the
  // counts.
  std::vector<double> values(40, 9.0);
  values[1] = text8("A");
  values[2] = 2.0;
  values[5] = sysmis;
  const double unset = -12345.0;
  // The list 40, 2, 36, 35 goes down as well as up, so the block walk has to start again when a
  // number lies before its current block. A bad number ends the walk but keeps what was done: 3,
  // 0, 6 counts entry 3, reports 423 for the 0, and leaves the last two outputs unwritten.
  struct Case {
    std::vector<std::int32_t> list;
    bool sysonly;
    bool any;
    std::int32_t count;
    std::vector<double> out;  // UNSET: not written
    std::vector<ReportedError> errors;
  } cases[] = {
      {{}, false, false, 0, {}, {}},
      {{1, 4, 5}, false, false, 0, {9.0, 9.0, 9.0}, {}},
      {{3, 1}, false, true, 1, {sysmis, 9.0}, {}},
      {{35, 3}, false, true, 2, {sysmis, sysmis}, {}},
      {{35, 3}, true, false, 0, {9.0, 2.0}, {}},
      {{6, 3}, true, true, 1, {sysmis, 2.0}, {}},
      {{1, 2, 3, 4, 6}, false, true, 3, {9.0, sysmis, sysmis, 9.0, sysmis}, {}},
      {{1, 3, 4, 6, 7}, false, true, 2, {9.0, sysmis, 9.0, sysmis, 9.0}, {}},
      {{40, 2, 36, 35}, false, true, 2, {9.0, sysmis, 9.0, sysmis}, {}},
      {{1, 41, 3}, false, false, 0, {9.0, unset, unset}, {{423, 2, 5}}},
      {{3, 0, 6}, false, true, 1, {sysmis, unset, unset}, {{423, 2, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "list of " << c.list.size() << ", first " << (c.list.empty() ? 0 : c.list[0]));
    std::vector<std::int32_t> list = c.list;
    // The extra 0 lies past N. A routine that walked one number too far would report 423 for it.
    list.push_back(0);
    auto n = static_cast<std::int32_t>(c.list.size());
    std::uint8_t s = c.sysonly ? 1 : 0;
    {
      ErrorCapture capture;
      EXPECT_EQ(QLMISS(values.data(), &n, list.data(), &s, w()) != 0, c.any);
      // QLMISS stops at the first missing value, before a later bad number
      if (!c.any) {
        // For the list 3, 0, 6 the row expects 423, but QLMISS has its answer at entry 3 and never
        // reaches the 0.
        EXPECT_EQ(capture.errors, c.errors);
      }
    }
    {
      ErrorCapture capture;
      EXPECT_EQ(INMISS(values.data(), &n, list.data(), &s, w()), c.count);
      EXPECT_EQ(capture.errors, c.errors);
    }
    {
      ErrorCapture capture;
      // One element more than the list, checked afterwards to show that nothing is written past N
      // values.
      std::vector<double> out(c.list.size() + 1, unset);
      // Starting from -1 shows that a count of 0 was really stored.
      std::int32_t nmiss = -1;
      MSCOPY(values.data(), out.data(), &n, list.data(), &s, &nmiss, w());
      EXPECT_EQ(nmiss, c.count);
      for (std::size_t i = 0; i < c.out.size(); ++i) EXPECT_TRUE(same_bits(out[i], c.out[i])) << i;
      EXPECT_EQ(out.back(), unset);
      EXPECT_EQ(capture.errors, c.errors);
    }
  }
}

TEST_F(MissingValues, PassCopyAndGrowingPool) {
  // Ten values fill the first pool; entry 2 gets an eleventh during the pass,
  // which moves the pool.
  put({"A", 0, 3, {1.0, 2.0, 3.0}});
  put({"B", 0, 0, {0.0, 0.0, 0.0}});
  put({"C", 0, 3, {4.0, 5.0, 6.0}});
  put({"D", 0, 3, {7.0, 8.0, 10.0}});
  // A, C and D bring three different values each, so nine slots are used; E's 20.0 takes the next,
  // and count and capacity must then be equal for B's new value to force a move.
  ASSERT_EQ(extension_cell(9), 9);
  put({"E", 0, 1, {20.0, 0.0, 0.0}});
  ASSERT_EQ(extension_cell(9), extension_cell(8));
  {
    ErrorCapture capture;
    MSINIT(w());
    EXPECT_TRUE(capture.errors.empty());
  }
  const std::int32_t old_pool = extension_cell(6);
  put({"B", 0, 1, {11.0, 0.0, 0.0}}, 2);
  ASSERT_NE(extension_cell(6), old_pool);
  // the old pool's cells handed out again and overwritten
  std::int32_t index = 0, unit = 8, count = 10, size = 8, got = 0;
  GETMEM(&index, &unit, &count, &size, &got, w());
  // Element e of 8 bytes starts at cell (e - 1) * 2 + 1, so element 11 starts at cell 21. Cells of
  // -1 read as a double give a NaN, which equals nothing, so a test still using the old pool
  // position would miss every value.
  for (std::int32_t i = 0; i < 2 * got; ++i) cell((index - 1) * 2 + 1 + i) = -1;
  put({"F", 0, 1, {30.0, 0.0, 0.0}});  // after the pass began: not in its copy

  // 11.0 is found because entry cells and the pool's position and count are read from the
  // workspace at the time of the call. The number of entries stays as copied, 5, so entry 6 is
  // refused with 423 although it is stored.
  struct Case {
    double value;
    std::int32_t n;
    bool missing;
    std::vector<ReportedError> errors;
  } cases[] = {
      {1.0, 1, true, {}},   {3.0, 1, true, {}},  {4.0, 1, false, {}}, {11.0, 2, true, {}},
      {10.0, 4, true, {}},  {20.0, 5, true, {}}, {30.0, 6, false, {{423, 2, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << " entry " << c.n);
    ErrorCapture capture;
    EXPECT_EQ(qamiss(c.value, c.n, false), c.missing);
    EXPECT_EQ(capture.errors, c.errors);
  }
  MSTERM();
  ErrorCapture capture;
  EXPECT_TRUE(qamiss(30.0, 6, false));  // outside the pass: a fresh copy
  EXPECT_TRUE(capture.errors.empty());
}

// The loads of the executor ask surely_not_missing first and QAMISS only
// when it cannot tell: it may say yes only where QAMISS answers no without
// a report, and says yes during a pass over a dictionary with no
// user-missing values. A pool that grows in the pass is seen at once.
TEST_F(MissingValues, TheShortCutOfTheLoadsAgreesWithQamiss) {
  put({"X", 0, 0, {0.0, 0.0, 0.0}});
  put({"Y", 0, 0, {0.0, 0.0, 0.0}});
  const Workspace ws(w());
  const double sysmis = CMNGLB.SYSMIS;
  EXPECT_FALSE(surely_not_missing(ws, 5.0)) << "outside a pass every test takes a fresh copy";
  MSINIT(w());
  struct Case {
    const char* when;
    double value;
    bool sure;
  };
  const Case before[] = {{"an ordinary value", 5.0, true}, {"zero", 0.0, true}, {"system-missing", sysmis, false}};
  // 5.0 is still not missing, but once the pool holds a value the short cut can no longer tell and
  // must leave the question to QAMISS.
  const Case after[] = {{"an ordinary value", 5.0, false}, {"the new missing value", 7.0, false}};
  // A "no" from the short cut claims nothing, so QAMISS is compared only after a "yes". Entry 2
  // was there when the pass began, so its number cannot cause a report.
  auto check = [&](const Case& c) {
    SCOPED_TRACE(c.when);
    EXPECT_EQ(surely_not_missing(ws, c.value), c.sure);
    ErrorCapture capture;
    if (surely_not_missing(ws, c.value)) {
      EXPECT_FALSE(qamiss(c.value, 2, false));
    }
    EXPECT_TRUE(capture.errors.empty());
  };
  for (const Case& c : before) check(c);
  // The new entry is not in the pass's copy, yet its 7.0 raises the pool count in the workspace,
  // which the short cut reads on every call.
  put({"Z", 0, 1, {7.0, 0.0, 0.0}});
  for (const Case& c : after) check(c);
  MSTERM();
  EXPECT_FALSE(surely_not_missing(ws, 5.0));
}

TEST_F(MissingValues, PassWithoutDictionary) {
  struct Case {
    bool make_dictionary;
    std::int32_t err;
    std::vector<ReportedError> errors;
  } cases[] = {
      {false, 422, {{422, 2, 5}}},
      {true, 0, {}},
  };
  for (const Case& c : cases) {
    if (c.make_dictionary) put({"X", 0, 1, {1.0, 0.0, 0.0}});
    ErrorCapture capture;
    std::int32_t err = -1;
    // MSSETP hands its failure back in err without a report; the single 422 expected for the first
    // row comes from MSINIT.
    MSSETP(w(), &err);
    EXPECT_EQ(err, c.err);
    MSINIT(w());
    EXPECT_EQ(capture.errors, c.errors);
    MSTERM();
  }
  EXPECT_TRUE(same_bits(PCINMS(), CMNGLB.SYSMIS));
}

TEST_F(MissingValues, ListsWithoutUserMissingValuesDuringAPass) {
  put({"X", 0, 0, {0.0, 0.0, 0.0}});
  put({"Y", 0, 0, {0.0, 0.0, 0.0}});
  MSINIT(w());
  const double sysmis = CMNGLB.SYSMIS;
  const double values[2] = {0.0, sysmis};
  // Unlike the test of one value, the list routines check each number they reach even when the
  // pool is empty, so entry 3 gives 423. An entry named twice counts twice: 2, 1, 2 gives 2.
  struct Case {
    std::vector<std::int32_t> list;
    bool any;
    std::int32_t count;
    std::vector<ReportedError> errors;
  } cases[] = {
      {{1}, false, 0, {}},
      {{2, 1, 2}, true, 2, {}},
      {{1, 3}, false, 0, {{423, 2, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list.size());
    std::vector<std::int32_t> list = c.list;
    auto n = static_cast<std::int32_t>(list.size());
    std::uint8_t s = 0;
    ErrorCapture capture;
    EXPECT_EQ(QLMISS(const_cast<double*>(values), &n, list.data(), &s, w()) != 0, c.any);
    EXPECT_EQ(INMISS(const_cast<double*>(values), &n, list.data(), &s, w()), c.count);
    // QLMISS and INMISS run under one capture, and in the failing row both reach the bad number,
    // so its error is expected twice.
    std::vector<ReportedError> twice = c.errors;
    twice.insert(twice.end(), c.errors.begin(), c.errors.end());
    EXPECT_EQ(capture.errors, twice);
  }
}

TEST_F(MissingValues, DamagedEntry) {
  put({"X", 0, 1, {1.0, 0.0, 0.0}});
  put({"Y", 0, 1, {2.0, 0.0, 0.0}});
  // Cell 8 is the first pool slot: two slots are in use, so 99, 0 and -7 all fall outside. Cell 7
  // is the code plus 4: 100 gives 96 and -100 gives -104, both beyond -3 to 3.
  struct Case {
    std::int32_t cell;  // entry cell (from 1) set to VALUE
    std::int32_t value;
  } cases[] = {{8, 99}, {8, 0}, {8, -7}, {7, 100}, {7, -100}};
  const std::int32_t p = entry(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.cell << " = " << c.value);
    const std::int32_t saved = cell(p + c.cell - 1);
    cell(p + c.cell - 1) = c.value;
    ErrorCapture capture;
    // 2.0 is the missing value of the undamaged entry, so the "no" comes from the damage.
    EXPECT_FALSE(qamiss(2.0, 2, false));
    EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{422, 2, 5}}));
    // Put back so that the next row meets one damaged cell and not two.
    cell(p + c.cell - 1) = saved;
  }
}

}  // namespace
}  // namespace zevo::dict
