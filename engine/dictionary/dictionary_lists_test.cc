// Document lines, value-label sets, names of listed entries, prefix
// searches, copies between variable lists that share an extension, and
// format texts, through the exported interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/kernel/error_report.h"
#include "zevo/dictionary.h"
#include "zevo/listing.h"
#include "zevo/workspace.h"

namespace zevo::dict {
namespace {

using kernel::ErrorCapture;
using kernel::ReportedError;

// Checks the exported dictionary calls on document lines, label sets, listed entries and format
// texts against literal results. The fixture gives each of its tests a fresh workspace of 20000
// cells, set up by INMEM and then DIINIT, and put() appends one entry through the global blocks
// CMADIC and CMNDIC. Those blocks are the state the dictionary calls share: CMNDIC.HANDLE picks
// the dictionary worked on, so tests switch it and put it back. Errors are collected by an
// ErrorCapture, whose scope decides which calls it sees. The short-workspace and format tests do
// without the fixture.
class Lists : public ::testing::Test {
 protected:
  Lists() : cells_(20000, 0) {
    std::int32_t n = 20000;
    INMEM(&n, w());
    DIINIT();
  }
  std::int32_t* w() { return cells_.data(); }
  // Workspace cells are numbered from 1, so cell 1 is element 0 of the vector.
  std::int32_t& cell(std::int32_t i) { return cells_[static_cast<std::size_t>(i - 1)]; }
  // Number 0 asks DICPUT to append, and the first call creates the dictionary when none is active.
  // A negative width makes an entry that is not a variable. Fields not set here, such as the
  // formats, keep what CMNDIC held.
  void put(const std::string& name, std::int32_t width = 0) {
    blocks::set_text(CMADIC.NAME, name);
    CMNDIC.WIDTH = width;
    CMNDIC.MISCOD = 0;
    CMNDIC.VLSNUM = 0;
    std::int32_t n = 0, e = 0;
    DICPUT(&n, &e, w());
  }
  std::vector<std::int32_t> cells_;
};

TEST_F(Lists, DocumentLines) {
  std::int32_t pos = -1, len = -1;
  std::uint8_t report = 1;
  struct Probe {
    std::int32_t n;
    bool found;
    std::int32_t pos, len;
  };
  {
    ErrorCapture capture;
    std::int32_t one = 1;
    EXPECT_EQ(QDIDGT(&one, &pos, &len, w()), 0);
    // No dictionary is active yet, which gives 438; once a dictionary exists but has no lines, the
    // same request gives 3475 further down.
    DICDRM(w(), &report);
    EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{438, 1, 2}}));
  }
  for (std::int32_t i = 1; i <= 3; ++i) {
    std::int32_t p = 100 * i, l = 10 + i;
    // Since put() was not called, storing the first line has to bring a dictionary into being.
    DICDSV(&p, &l, w());
  }
  const Probe probes[] = {{0, false, 0, 0}, {1, true, 100, 11}, {3, true, 300, 13}, {4, false, 0, 0}};
  for (const Probe& probe : probes) {
    std::int32_t n = probe.n;
    pos = len = 0;
    EXPECT_EQ(QDIDGT(&n, &pos, &len, w()) != 0, probe.found) << probe.n;
    if (probe.found) {
      EXPECT_EQ(pos, probe.pos);
      EXPECT_EQ(len, probe.len);
    }
  }
  DICDRM(w(), &report);
  std::int32_t one = 1;
  EXPECT_EQ(QDIDGT(&one, &pos, &len, w()), 0);
  ErrorCapture capture;
  DICDRM(w(), &report);
  // With the report flag 0 the same empty drop stays silent, so two calls leave one error in the
  // capture.
  report = 0;
  DICDRM(w(), &report);
  EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{3475, 1, 2}}));
}

TEST_F(Lists, ValueLabelSets) {
  put("A");
  // A directory of two sets placed by hand, as the label routines keep it.
  std::int32_t dir = 0, unit = 4, count = 6, size = 4, got = 0;
  GETMEM(&dir, &unit, &count, &size, &got, w());
  const std::int32_t ext = cell(CMNDIC.HANDLE + 1);
  cell(ext + 1) = dir;
  cell(ext + 4) = 2;
  cell(ext + 5) = 2;
  // The cells hold 10 to 15 at three per set, so set 2 starts at dir + 3 and must yield 13, 14 and
  // 15.
  for (std::int32_t i = 0; i < 6; ++i) cell(dir + i) = 10 + i;
  struct Case {
    std::int32_t set;
    std::int32_t pos, count, hash;
    std::int32_t message;
  } cases[] = {{0, 0, 0, 0, 0}, {1, 10, 11, 12, 0}, {2, 13, 14, 15, 0}, {3, -1, -1, -1, 414}, {-1, -1, -1, -1, 414}};
  for (const Case& c : cases) {
    ErrorCapture capture;
    CMNDIC.VLSNUM = c.set;
    // The -1 marks prove that set 0, which stands for no labels, writes zeros instead of leaving
    // the fields alone.
    CMNDIC.VLSPOS = CMNDIC.VLSCNT = CMNDIC.VLSHSH = -1;
    VLBGDE(w());
    if (c.message != 0) {
      EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{c.message, 1, 5}}));
      continue;
    }
    EXPECT_TRUE(capture.errors.empty());
    EXPECT_EQ(CMNDIC.VLSPOS, c.pos);
    EXPECT_EQ(CMNDIC.VLSCNT, c.count);
    EXPECT_EQ(CMNDIC.VLSHSH, c.hash);
  }
}

TEST_F(Lists, NamesOfListedEntriesAndPrefixSearch) {
  // VAR10 stands before VAR1 so that the prefix search shows which of two matches wins.
  for (const char* name : {"VAR10", "VAR1", "AGE", "SEX"}) put(name);
  std::int32_t vars[] = {3, 1, 4};
  char names[24];
  std::int32_t n = 3;
  DIVNML(&n, vars, names, w());
  EXPECT_EQ(std::string(names, 24), "AGE     VAR10   SEX     ");
  struct Case {
    const char* name;
    std::int32_t expected;
  } cases[] = {{"VAR1", 1}, {"AGE", 3}, {"AG", 0}, {"SEXY", 0}, {"SEX", 4}};
  // Four characters count, short names being blank-filled: VAR1 stops at VAR10 in entry 1, while
  // AG fails because the third character of AGE is not blank.
  for (const Case& c : cases) {
    std::int32_t num = -1;
    DICSC4(&num, c.name, static_cast<std::int32_t>(std::strlen(c.name)), w());
    EXPECT_EQ(num, c.expected) << c.name;
  }
  std::int32_t bad[] = {5};
  n = 1;
  ErrorCapture capture;
  DIVNML(&n, bad, names, w());
  EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{427, 1, 5}}));
}

TEST_F(Lists, CopiesBetweenListsSharingAnExtension) {
  put("A");
  put("S", 12);
  blocks::set_text(CMADIC.NAME, "");
  // Width -1 stores a place that counts as an entry but not as a variable: four entries and three
  // variables once C is in.
  CMNDIC.WIDTH = -1;
  std::int32_t zero = 0, e = 0;
  DICPUT(&zero, &e, w());
  put("C");
  const std::int32_t h1 = CMNDIC.HANDLE;
  std::int32_t h2 = 0;
  DICRDI(&h2, w());
  // The 0 is skipped; C, S and the blank entry are copied in that order, which gives three
  // entries, two variables and S as number 2.
  std::int32_t vec[] = {4, 0, 2, 3};
  std::int32_t n = 4, err = -1;
  DICRDA(&n, vec, &e, &h2, &err, w());
  EXPECT_EQ(err, 0);
  EXPECT_EQ(CMNDIC.HANDLE, h1);
  CMNDIC.HANDLE = h2;
  DICGNV(w());
  EXPECT_EQ(CMNDIC.NENTRY, 3);
  EXPECT_EQ(CMNDIC.NVARS, 2);
  std::int32_t num = 0;
  DICSCH(&num, "S", 1, w());
  EXPECT_EQ(num, 2);

  CMNDIC.HANDLE = h1;
  const std::int32_t ext = cell(h1 + 1);
  // Appending the list adds 3 entries to 4 and 2 variables to 3, and entry 5 is the list's first,
  // C.
  DICRDC(&h2, w());
  EXPECT_EQ(h2, 0);
  EXPECT_EQ(CMNDIC.HANDLE, h1);
  EXPECT_EQ(CMNDIC.NENTRY, 7);
  EXPECT_EQ(CMNDIC.NVARS, 5);
  EXPECT_EQ(cell(ext + 8), 1) << "the dropped list gave its reference back";
  std::int32_t five = 5;
  DICGET(&five, w());
  EXPECT_EQ(std::string(CMADIC.NAME, 8), "C       ");

  ErrorCapture capture;
  std::int32_t target = 0;
  DICRDA(&n, vec, &e, &target, &err, w());
  EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{431, 1, 5}}));
}

TEST_F(Lists, NumberedNamesForLists) {
  // Near misses stand among the matches: V2X has a letter after its number, and V02 and V003 match
  // only when their digit count is asked for.
  for (const char* name : {"AGE", "V1", "V02", "V003", "V10", "V2X", "VAR7", "V9"}) put(name);
  const std::int32_t dict = CMNDIC.HANDLE;
  struct Case {
    const char* root;
    std::int32_t low, high, numpos, digits;
    std::int32_t expected;
  } cases[] = {
      {"V", 1, 1, 2, 1, 2},  {"V", 2, 2, 2, 2, 3},  {"V", 2, 2, 2, 1, 0},  {"V", 3, 3, 2, 3, 4},
      {"V", 3, 5, 2, 1, 0},  {"V", 10, 10, 2, 1, 5}, {"V", 9, 9, 2, 1, 8}, {"VAR", 7, 7, 4, 1, 7},
      {"X", 1, 9, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.root) + std::to_string(c.low));
    std::int32_t d = dict, high = c.high, low = c.low, numpos = c.numpos, digits = c.digits, num = -1;
    // With no active dictionary, a hit can only come from the dictionary passed as an argument.
    CMNDIC.HANDLE = 0;
    DICSC2(&d, c.root, static_cast<std::int32_t>(std::strlen(c.root)), &high, &low, &numpos, &digits, &num, w());
    EXPECT_EQ(num, c.expected);
    EXPECT_EQ(CMNDIC.HANDLE, 0) << "the active dictionary stays";
  }
  std::int32_t none = 0, high = 1, low = 1, numpos = 2, digits = 1, num = -1;
  DICSC2(&none, "V", 1, &high, &low, &numpos, &digits, &num, w());
  EXPECT_EQ(num, 0);
  CMNDIC.HANDLE = dict;
  const char buffer[8] = {'V', '1', '0', ' ', ' ', ' ', ' ', ' '};
  DICSCN(&num, buffer, w());
  EXPECT_EQ(num, 5);
}

TEST(ShortWorkspace, NothingIsStoredWithoutRoom) {
  // Room for the control block and one block of 32 entries, and no more.
  std::vector<std::int32_t> cells(380, 0);
  std::int32_t size = 380;
  INMEM(&size, cells.data());
  DIINIT();
  std::int32_t stored = 0;
  // The loop ends only when an entry is refused, so STORED is the number that fitted.
  for (;; ++stored) {
    blocks::set_text(CMADIC.NAME, "V" + std::to_string(stored));
    CMNDIC.WIDTH = 0;
    CMNDIC.MISCOD = 0;
    std::int32_t n = 0, e = 0, err = -1;
    DICPT2(&n, &e, &err, cells.data());
    if (err != 0) {
      EXPECT_EQ(err, 403);
      break;
    }
  }
  DICGNV(cells.data());
  EXPECT_EQ(CMNDIC.NENTRY, stored);
  EXPECT_GE(stored, 1);
  {
    ErrorCapture capture;
    std::int32_t n = 0, e = 0;
    DICPUT(&n, &e, cells.data());
    EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{403, 1, 5}}));
  }
  std::int32_t n = 1, k = 40;
  // With the first block full, a gap of 40 needs a new block of 11 * 40 + 3 = 443 cells, more than
  // the whole workspace has.
  EXPECT_EQ(DICINS(&n, &k, cells.data()), 453);
  DICGNV(cells.data());
  EXPECT_EQ(CMNDIC.NENTRY, stored) << "a failed insertion changes nothing";
  std::int32_t one = 1;
  DICGET(&one, cells.data());
  EXPECT_EQ(std::string(CMADIC.NAME, 8), "V0      ");
}

TEST(FormatText, NameWidthAndDecimals) {
  struct Case {
    std::int32_t type, width, decimals;
    std::int32_t size, pos;
    std::string text;
  } cases[] = {
      {5, 8, 2, 20, 1, "F8.2"}, {1, 20, 0, 20, 1, "A20"}, {5, 8, 2, 20, 3, "F8.2"},
      {5, 8, 2, 4, 1, "F8.2"},  {5, 8, 2, 3, 1, ""},      {0, 8, 2, 20, 1, ""},
      {40, 8, 2, 20, 1, ""},
  };
  for (const Case& c : cases) {
    std::string text(static_cast<std::size_t>(c.size), '*');
    const std::int32_t fw = DIFENC(&c.type, &c.width, &c.decimals);
    std::int32_t len = -1;
    DIFMTC(&fw, text.data(), c.size, &c.pos, &len);
    EXPECT_EQ(len, static_cast<std::int32_t>(c.text.size())) << c.text;
    EXPECT_EQ(text.substr(static_cast<std::size_t>(c.pos - 1), c.text.size()), c.text);
    // Counting the stars left over shows that nothing beyond the text itself was written, neither
    // padding nor a partial text when it does not fit.
    EXPECT_EQ(std::count(text.begin(), text.end(), '*'), c.size - static_cast<std::int32_t>(c.text.size()));
  }
}

}  // namespace
}  // namespace zevo::dict
