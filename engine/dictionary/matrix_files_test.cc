// Matrix files through the exported interface: the dictionary and rows
// written, the refusals of a full row, of values outside the row and of
// more saved values than are kept, and a matrix file read back as a system
// file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/attached_session_test_support.h"
#include "engine/dictionary/label_test_support.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace.h"
#include "engine/memory/workspace_state.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/matrix_files.h"
#include "zevo/system_files.h"
#include "zevo/transform.h"

namespace zevo::dict::testing {
namespace {

class MatrixFiles : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    saved_glb_ = CMNGLB;
    kernel::set_error_hook([this](std::int32_t number, std::int32_t kind, std::int32_t level) {
      errors.push_back(number);
      reports.push_back({number, kind, level});
    });
    put("X");
    put("Y");
    put("Z");
    working = CMNDIC.HANDLE;
    CMNGLB.NSPLIT = 0;
    MTXINI();
  }
  void TearDown() override {
    kernel::set_error_hook({});
    CMNGLB = saved_glb_;
    LabelTest::TearDown();
  }
  // The name and width of entry K of dictionary DICT; the working
  // dictionary active again.
  std::pair<std::string, std::int32_t> entry(std::int32_t dict, std::int32_t k) {
    CMNDIC.HANDLE = dict;
    DICGET(&k, w());
    std::pair<std::string, std::int32_t> out{std::string(CMADIC.NAME, 8), CMNDIC.WIDTH};
    CMNDIC.HANDLE = working;
    DICGNV(w());
    return out;
  }
  double row(std::int32_t i) { return zevo::memory::Workspace(w()).real(CMNMTX.ROWBUF + i - 1); }
  static double text8(const char* s) {
    double v;
    std::memcpy(&v, s, 8);
    return v;
  }
  void three_continuous() {
    for (std::int32_t n = 1; n <= 3; ++n) {
      std::uint8_t exists = 9;
      MTXVAR(&n, &exists, w());
      EXPECT_EQ(exists, 0);
    }
  }

  // The entries of dictionary DICT as name and width.
  std::vector<std::pair<std::string, std::int32_t>> entries(std::int32_t dict) {
    CMNDIC.HANDLE = dict;
    DICGNV(w());
    const std::int32_t n = CMNDIC.NENTRY;
    CMNDIC.HANDLE = working;
    DICGNV(w());
    std::vector<std::pair<std::string, std::int32_t>> out;
    for (std::int32_t k = 1; k <= n; ++k) out.push_back(entry(dict, k));
    return out;
  }

  std::vector<std::int32_t> errors;
  std::vector<kernel::ReportedError> reports;
  std::int32_t working = 0;
  blocks::CmnGlb saved_glb_;
};

TEST_F(MatrixFiles, AMeanRowHoldsItsTypeBlanksAndTheValues) {
  std::int32_t ncont = 3, nfac = 0, level = 3;
  MTXMRD(&ncont, w(), &nfac, nullptr, &level);
  three_continuous();
  EXPECT_EQ(CMNMTX.NVALS, 5);
  EXPECT_EQ(entry(CMNMTX.DICT, 1), (std::pair<std::string, std::int32_t>{"ROWTYPE_", 8}));
  EXPECT_EQ(entry(CMNMTX.DICT, 2), (std::pair<std::string, std::int32_t>{"VARNAME_", 8}));
  EXPECT_EQ(entry(CMNMTX.DICT, 5).first, "Z       ");
  // ROWTYPE_ is there already: nothing added.
  CMNDIC.HANDLE = CMNMTX.DICT;
  std::int32_t one = 1;
  DICGET(&one, w());
  CMNDIC.HANDLE = working;
  put("ROWTYPE_", 8);
  std::int32_t four = 4;
  std::uint8_t exists = 0;
  MTXVAR(&four, &exists, w());
  EXPECT_EQ(exists, 1);
  MTXMEA(w(), &nfac, nullptr);
  for (double v : {1.5, 2.5, 3.5}) MTXVOB(&v, w());
  EXPECT_EQ(row(1), text8("MEAN    "));
  EXPECT_EQ(row(2), text8("        "));
  EXPECT_EQ(row(5), 3.5);
  EXPECT_TRUE(errors.empty());
  // A sixth value: the row is full.
  double more = 9;
  MTXVOB(&more, w());
  EXPECT_EQ(errors, std::vector<std::int32_t>{5274});
  EXPECT_EQ(row(5), 3.5);
  EXPECT_EQ(CMNDIC.HANDLE, working);
  MTXCLS(w());
  EXPECT_EQ(CMNMTX.DICT, 0);
}

// Two split variables, one factor and three continuous variables.
TEST_F(MatrixFiles, ACountRowNamesItsContinuousVariable) {
  put("S1");
  put("S2");
  put("F");
  CMNGLB.NSPLIT = 2;
  CMNGLB.SPLVAR[0] = 4;
  CMNGLB.SPLVAR[1] = 5;
  CMNGLB.SPLVAL[0] = 1;
  CMNGLB.SPLVAL[1] = 2;
  std::int32_t ncont = 3, nfac = 1, level = 3, fac[1] = {6};
  MTXMRD(&ncont, w(), &nfac, fac, &level);
  three_continuous();
  EXPECT_EQ(CMNMTX.NVALS, 8);
  std::int32_t idx = 2;
  std::uint8_t hasvar = 1, err = 1;
  double facval = 7;
  MTXCNT(&idx, &hasvar, &err, w(), &nfac, &facval);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(row(1), 1.0);
  EXPECT_EQ(row(3), text8("COUNT   "));
  EXPECT_EQ(row(4), 7.0);
  EXPECT_EQ(row(5), text8("Y       "));
  idx = 4;
  MTXCNT(&idx, &hasvar, &err, w(), &nfac, &facval);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(errors, std::vector<std::int32_t>{5272});
  EXPECT_EQ(CMNMTX.NPLACE, 4) << "the VARNAME_ place left unfilled";
  EXPECT_EQ(CMNDIC.HANDLE, working);
  MTXCLS(w());
}

// Rows of 5 values read back: values outside the row are refused, and the
// group checks keep no more than 8 saved values.
TEST_F(MatrixFiles, InputRefusesWhatLiesOutsideTheRowAndTheSavedValues) {
  std::int32_t ncont = 3, nfac = 0, level = 3;
  MTXMRD(&ncont, w(), &nfac, nullptr, &level);
  three_continuous();
  describe(path("m.sav"), 2);
  CMNMTX.HANDLE = define("MATRIX");
  MTXDIC(w());
  ASSERT_TRUE(errors.empty());
  for (int r = 0; r < 2; ++r) {
    MTXMEA(w(), &nfac, nullptr);
    for (double v : {1.0 + r, 2.0, 3.0}) MTXVOB(&v, w());
    MTXWRT(w());
  }
  EXPECT_EQ(CMNMTX.NROWS, 2);
  std::int32_t handle = CMNMTX.HANDLE;
  std::int32_t rows = CMNMTX.NROWS, unused = 0;
  SVNCAS(&unused, &handle, &rows);
  MTXCLS(w());

  // Read back as a system file: ROWTYPE_ and VARNAME_ A8, the statistics F10.7.
  std::int32_t none = 0;
  std::uint8_t fail = 0;
  CMNDIC.HANDLE = 0;
  DICNEW(w(), &fail);
  const std::int32_t input = CMNDIC.HANDLE;
  describe(path("m.sav"), 2);
  CMNMTI.HANDLE = define("MIN");
  std::int32_t mode = 1, rc = 0;
  FOPEN2(&CMNMTI.HANDLE, &mode, &rc);
  ASSERT_EQ(rc, 0);
  std::uint8_t store = 1, fresh = 0, issys = 0;
  std::int32_t hdr[7], spare = 0;
  char texts[84];
  SFDICR(&CMNMTI.HANDLE, &store, &fresh, &spare, &issys, hdr, texts, &rc, w());
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(hdr[0], 5);
  EXPECT_EQ(hdr[1], 2);
  EXPECT_EQ(std::string(texts + 17, 11), "MATRIX FILE");
  for (std::int32_t k = 1; k <= 5; ++k) {
    DICGET(&k, w());
    std::int32_t type, fw, dec;
    DIFDEC(&CMNDIC.PRTFMT, &type, &fw, &dec);
    if (k <= 2)
      EXPECT_EQ((std::vector<std::int32_t>{CMNDIC.WIDTH, type, fw}), (std::vector<std::int32_t>{8, 1, 8})) << k;
    else
      EXPECT_EQ((std::vector<std::int32_t>{CMNDIC.WIDTH, type, fw, dec}), (std::vector<std::int32_t>{0, 5, 10, 7}))
          << k;
  }
  CMNDIC.HANDLE = working;
  DICGNV(w());
  CMNMTI.DICT = input;
  CMNMTI.NVALS = 5;
  CMNMTI.RTPOS = 1;
  CMNMTI.COMPRS.set(false);
  std::uint8_t err = 0;
  MTXOPN(w(), &err);
  ASSERT_EQ(err, 0);

  struct Case {
    std::int32_t first, n;
    std::int32_t error;  // 0 none
  };
  const Case cases[] = {{3, 3, 0}, {3, 4, 5273}, {0, 2, 5276}, {-5, 1, 5276}, {1, 0, 0}, {6, 0, 0}};
  for (const Case& c : cases) {
    errors.clear();
    double out[8] = {0};
    std::uint8_t advance = 0;
    MTXOBV(w(), const_cast<std::int32_t*>(&c.first), const_cast<std::int32_t*>(&c.n), out, &advance, &err);
    EXPECT_EQ(err, c.error != 0) << c.first << "," << c.n;
    EXPECT_EQ(errors, c.error ? std::vector<std::int32_t>{c.error} : std::vector<std::int32_t>{})
        << c.first << "," << c.n;
    if (c.error == 0 && c.n == 3) {
      EXPECT_EQ(out[0], 1.0);
    }
  }
  // The factor checks: within the 8 saved values, and beyond them.
  errors.clear();
  std::int32_t three = 3, nine = 9;
  EXPECT_EQ(QMXSGR(w(), &three), 0) << "the first comparison saves";
  EXPECT_EQ(QMXSGR(w(), &three), 1);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(QMXSGR(w(), &nine), 0);
  EXPECT_EQ(errors, std::vector<std::int32_t>{5275});
  CMNMTI.RTPOS = 7;
  std::int32_t two = 2;
  errors.clear();
  EXPECT_EQ(QMXSGR(w(), &two), 0);
  EXPECT_EQ(errors, std::vector<std::int32_t>{5275});
  CMNMTI.RTPOS = 1;
  EXPECT_EQ(QMXSSF(w()), 1) << "no split variables";
  // The second row, then the end.
  std::int32_t first = 3, n = 1;
  double out = 0;
  std::uint8_t advance = 1;
  MTXOBV(w(), &first, &n, &out, &advance, &err);
  EXPECT_FALSE(CMNGLB.MTXEOF);
  MTXOBV(w(), &first, &n, &out, &advance, &err);
  EXPECT_EQ(out, 2.0);
  EXPECT_TRUE(CMNGLB.MTXEOF);
  // MTXCKV: ROWTYPE_'s position is refused.
  std::int32_t list[2] = {3, 1}, minpos = 0;
  EXPECT_EQ(MTXCKV(&two, list, &minpos, w()), 1);
  EXPECT_EQ(CMNDIC.HANDLE, working);
  MTXCLI(w());
  EXPECT_EQ(CMNMTI.DICT, 0);
  (void)none;
}

// The lookups by name: MTXMCH in the active dictionary, MTXDIJ from the
// working file into another dictionary, QMXSVM the split variables against
// the input's first entries; the working dictionary active after each.
TEST_F(MatrixFiles, LooksVariablesUpByName) {
  const std::int32_t list[3] = {3, 1, 2};
  struct Match {
    const char* name;
    std::int32_t n, position;
  };
  for (const Match& m : {Match{"X       ", 3, 2}, Match{"Z       ", 3, 1}, Match{"Y       ", 3, 3},
                         Match{"Y       ", 2, 0}, Match{"W       ", 3, 0}, Match{"X       ", 0, 0}}) {
    std::int32_t n = m.n;
    EXPECT_EQ(MTXMCH(m.name, &n, list, w()), m.position) << m.name << " of " << m.n;
  }
  std::int32_t ncont = 3, nfac = 0, level = 3;
  MTXMRD(&ncont, w(), &nfac, nullptr, &level);
  three_continuous();
  for (const auto& [var, found] : std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 3}, {3, 5}, {0, 0}, {4, 0}}) {
    std::int32_t v = var;
    EXPECT_EQ(MTXDIJ(&v, &CMNMTX.DICT, w()), found) << var;
    EXPECT_EQ(CMNDIC.HANDLE, working) << var;
  }
  // The matrix dictionary as the input: no split variables either side.
  CMNMTI.DICT = CMNMTX.DICT;
  CMNMTI.RTPOS = 1;
  EXPECT_EQ(QMXSVM(w()), 1);
  CMNGLB.NSPLIT = 1;
  CMNGLB.SPLVAR[0] = 1;
  EXPECT_EQ(QMXSVM(w()), 0) << "a split variable the input lacks";
  CMNMTI.RTPOS = 2;
  EXPECT_EQ(QMXSVM(w()), 0) << "X against ROWTYPE_";
  EXPECT_EQ(CMNDIC.HANDLE, working);
  CMNMTI.DICT = 0;
  CMNGLB.NSPLIT = 0;
  MTXCLS(w());
}

// A factor matrix: ROWTYPE_, FACTOR_ (F8.0), the continuous variables.
TEST_F(MatrixFiles, AFactorMatrixNumbersItsFactors) {
  std::int32_t ncont = 3;
  MTXFAC(&ncont, w());
  three_continuous();
  EXPECT_EQ(CMNMTX.NVALS, 5);
  EXPECT_EQ(entry(CMNMTX.DICT, 1), (std::pair<std::string, std::int32_t>{"ROWTYPE_", 8}));
  EXPECT_EQ(entry(CMNMTX.DICT, 2), (std::pair<std::string, std::int32_t>{"FACTOR_ ", 0}));
  EXPECT_EQ(entry(CMNMTX.DICT, 3).first, "X       ");
  std::int32_t factor = 2;
  MTXFTR(&factor, "PATTERN ", w());
  for (double v : {0.5, 0.25, 0.125}) MTXVOB(&v, w());
  EXPECT_EQ(row(1), text8("PATTERN "));
  EXPECT_EQ(row(2), 2.0);
  EXPECT_EQ(row(5), 0.125);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(CMNDIC.HANDLE, working);
  MTXCLS(w());
}

using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// A proximity matrix with one split variable: ROWTYPE_, the identifier
// (the generic ID, a copy of the labelling variable at the caller's width,
// or none), VARNAME_, then the continuous variables.
TEST_F(MatrixFiles, AProximityMatrixHoldsItsIdentifier) {
  put("NAME", 12);  // entries 4 and 5
  put("S");         // entry 6
  const std::int32_t labels = store_set({{str("AB"), "Ab"}});
  give(4, labels);
  CMNGLB.NSPLIT = 1;
  CMNGLB.SPLVAR[0] = 6;
  const Entries head = {{"S       ", 0}, {"ROWTYPE_", 8}};
  const Entries tail = {{"VARNAME_", 8}, {"X       ", 0}, {"Y       ", 0}, {"Z       ", 0}};
  struct Case {
    const char* what;
    std::uint8_t generic;
    std::int32_t idvar, idwidth;
    Entries identifier;
    std::int32_t format;  // the identifier's print and write format, 0 none
  };
  const Case cases[] = {
      {"the generic identifier", 1, 0, 0, {{"ID      ", 8}}, (1 << 16) + (8 << 8)},
      {"the generic identifier wins over a variable", 1, 4, 20, {{"ID      ", 8}}, (1 << 16) + (8 << 8)},
      {"the labelling variable made 20 wide", 0, 4, 20, {{"NAME    ", 20}, {"        ", -1}, {"        ", -1}},
       (1 << 16) + (20 << 8)},
      {"the labelling variable made 4 wide", 0, 4, 4, {{"NAME    ", 4}}, (1 << 16) + (4 << 8)},
      {"no identifier", 0, 0, 20, {}, 0},
  };
  for (const Case& c : cases) {
    errors.clear();
    std::int32_t ncont = 3, level = 3, idvar = c.idvar, idwidth = c.idwidth;
    std::uint8_t generic = c.generic;
    MTXMPD(&ncont, w(), &idwidth, &idvar, &level, &generic);
    three_continuous();
    Entries expected = head;
    expected.insert(expected.end(), c.identifier.begin(), c.identifier.end());
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(entries(CMNMTX.DICT), expected) << c.what;
    // One value per entry: NCONT + NSPLIT + 2 + the identifier's values.
    EXPECT_EQ(CMNMTX.NVALS, static_cast<std::int32_t>(expected.size())) << c.what;
    EXPECT_NE(CMNMTX.ROWBUF, 0) << c.what;
    if (c.format != 0) {
      CMNDIC.HANDLE = CMNMTX.DICT;
      std::int32_t k = 3;
      DICGET(&k, w());
      EXPECT_EQ(CMNDIC.PRTFMT, c.format) << c.what;
      EXPECT_EQ(CMNDIC.WRTFMT, c.format) << c.what;
      // A copy keeps the variable's value labels; the generic one has none.
      EXPECT_EQ(CMNDIC.VLSNUM, c.generic ? 0 : labels) << c.what;
      CMNDIC.HANDLE = working;
      DICGNV(w());
    }
    EXPECT_TRUE(errors.empty()) << c.what;
    EXPECT_EQ(CMNDIC.HANDLE, working) << c.what;
    // The working file's labelling variable is as it was.
    EXPECT_EQ(entry(working, 4), (std::pair<std::string, std::int32_t>{"NAME    ", 12})) << c.what;
    MTXCLS(w());
  }
}

// A workspace without room for the row: 10627 of kind 2 at the caller's
// level (a factor matrix: level 4) and no row; the row routines then refuse
// what they are given and MTXWRT writes nothing.
TEST_F(MatrixFiles, NoRoomForTheRowLeavesNoRow) {
  struct Case {
    const char* what;
    std::function<void(std::int32_t*)> begin;
    std::int32_t level;
  };
  std::int32_t huge = 1000000, nfac = 0, three = 3, two = 2, none = 0, width = 0;
  std::uint8_t generic = 1;
  const Case cases[] = {
      {"MTXMRD", [&](std::int32_t* w) { MTXMRD(&huge, w, &nfac, nullptr, &three); }, 3},
      {"MTXMPD", [&](std::int32_t* w) { MTXMPD(&huge, w, &width, &none, &two, &generic); }, 2},
      {"MTXFAC", [&](std::int32_t* w) { MTXFAC(&huge, w); }, 4},
  };
  for (const Case& c : cases) {
    reports.clear();
    c.begin(w());
    EXPECT_EQ(reports, (std::vector<kernel::ReportedError>{{10627, 2, c.level}})) << c.what;
    EXPECT_EQ(CMNMTX.ROWBUF, 0) << c.what;
    reports.clear();
    double v = 1;
    MTXVOB(&v, w());
    MTXWRT(w());
    EXPECT_EQ(reports, (std::vector<kernel::ReportedError>{{5274, 1, 3}})) << c.what;
    EXPECT_EQ(CMNMTX.NROWS, 0) << c.what;
    EXPECT_EQ(CMNDIC.HANDLE, working) << c.what;
    MTXCLS(w());
    EXPECT_EQ(CMNMTX.DICT, 0) << c.what;
  }
}

// The matrix dictionary written as a file's header and dictionary: the
// label "MATRIX FILE" and blanks (MTXDIC) or "MATRIX FILE " and the
// caller's 52 characters (MTXDI2), no weight, no case count; the working
// file's own label, date, time, count, compression and weight stay. An
// output file that cannot be opened is reported (MTXDI2 names the file:
// kind 2) and nothing is written.
TEST_F(MatrixFiles, TheDictionaryWrittenToAFileCarriesTheMatrixLabel) {
  const std::string text = "Distances between the cities of the survey, 1990    ";
  ASSERT_EQ(text.size(), 52u);
  struct Case {
    const char* what;
    const char* text;  // null: MTXDIC
    std::string label;
    const char* file;
    std::int32_t kind;  // of the open failure, 0 none
  };
  const Case cases[] = {
      {"MTXDIC", nullptr, "MATRIX FILE" + std::string(53, ' '), "m.sav", 0},
      {"MTXDI2", text.c_str(), "MATRIX FILE " + text, "m2.sav", 0},
      {"MTXDIC, no such directory", nullptr, "", "none/m.sav", 1},
      {"MTXDI2, no such directory", text.c_str(), "", "none/m2.sav", 2},
  };
  const std::string own_label(60, 'L');
  for (const Case& c : cases) {
    reports.clear();
    std::memset(CMAFIL.LABEL, ' ', 64);
    std::memcpy(CMAFIL.LABEL, own_label.data(), own_label.size());
    std::memcpy(CMAFIL.DATE, "01 Jan 80", 9);
    std::memcpy(CMAFIL.TIME, "01:02:03", 8);
    CMNFIL.NCASES = 17;
    CMNFIL.COMPRS.set(true);
    CMNSYS.CMPSET.set(false);
    CMNGLB.WGTVAR = 2;
    std::int32_t ncont = 3, nfac = 0, level = 3;
    MTXMRD(&ncont, w(), &nfac, nullptr, &level);
    three_continuous();
    describe(path(c.file), 2);
    CMNMTX.HANDLE = define(c.file);
    if (c.text == nullptr)
      MTXDIC(w());
    else
      MTXDI2(w(), c.text);
    if (c.kind != 0) {
      ASSERT_EQ(reports.size(), 1u) << c.what;
      EXPECT_NE(reports[0].number, 0) << c.what;
      EXPECT_EQ(reports[0].kind, c.kind) << c.what;
      EXPECT_EQ(reports[0].level, 3) << c.what;
    } else {
      EXPECT_TRUE(reports.empty()) << c.what;
    }
    MTXCLS(w());
    EXPECT_EQ(std::string(CMAFIL.LABEL, 64), own_label + "    ") << c.what;
    EXPECT_EQ(std::string(CMAFIL.DATE, 9), "01 Jan 80") << c.what;
    EXPECT_EQ(std::string(CMAFIL.TIME, 8), "01:02:03") << c.what;
    EXPECT_EQ(CMNFIL.NCASES, 17) << c.what;
    EXPECT_TRUE(CMNFIL.COMPRS) << c.what;
    EXPECT_EQ(CMNGLB.WGTVAR, 2) << c.what;
    EXPECT_EQ(CMNDIC.HANDLE, working) << c.what;
    const std::string bytes = contents(path(c.file));
    if (c.kind != 0) {
      EXPECT_FALSE(std::filesystem::exists(path(c.file))) << c.what;
      continue;
    }
    ASSERT_GE(bytes.size(), 176u) << c.what;
    auto word = [&](std::size_t at) {
      std::int32_t v;
      std::memcpy(&v, bytes.data() + at, 4);
      return v;
    };
    EXPECT_EQ(bytes.substr(109, 64), c.label) << c.what;
    EXPECT_EQ(word(72), 0) << "uncompressed, as CMPSET was: " << c.what;
    EXPECT_EQ(word(76), 0) << "no weight: " << c.what;
    EXPECT_EQ(word(80), -1) << "no case count: " << c.what;
    EXPECT_NE(bytes.substr(92, 9), "01 Jan 80") << "the file's own date: " << c.what;
  }
}

// MTXMAP: the matrix input's numbers of working-file variables ARR(FIRST
// ..): the working file's own numbers when it is the input; a variable the
// input lacks and a workspace without room are reported with the caller's
// numbers (kind 2, level 3). The map is a block the caller frees.
TEST_F(MatrixFiles, MapsWorkingFileVariablesToTheMatrixInput) {
  put("W");  // entry 4: not in the matrix
  std::int32_t ncont = 3, nfac = 0, level = 3;
  MTXMRD(&ncont, w(), &nfac, nullptr, &level);
  three_continuous();  // ROWTYPE_, VARNAME_, X, Y, Z
  CMNMTI.DICT = CMNMTX.DICT;
  CMNMTI.RTPOS = 1;
  const std::int32_t arr[] = {2, 3, 1, 4, 0, 9};
  constexpr std::int32_t kNoMemory = 7001, kMissing = 7002;
  struct Case {
    const char* what;
    bool active;
    std::int32_t first, n;
    std::vector<std::int32_t> map;  // what the map holds
    std::int32_t error;             // 0 none
  };
  const Case cases[] = {
      {"by name in the input's dictionary", false, 1, 3, {4, 5, 3}, 0},
      {"from FIRST on", false, 3, 1, {3}, 0},
      {"the working file itself", true, 2, 5, {3, 1, 4, 0, 9}, 0},
      {"a variable the input lacks", false, 2, 3, {5, 3, 0}, kMissing},
      {"no such working-file variable", false, 5, 1, {0}, kMissing},
      {"no room", false, 1, 100000000, {}, kNoMemory},
  };
  for (const Case& c : cases) {
    reports.clear();
    CMNMTI.ACTIVE.set(c.active);
    std::int32_t first = c.first, n = c.n, map = -1, got = -1, nomem = kNoMemory, missing = kMissing;
    MTXMAP(arr, &first, &n, &map, &got, w(), &nomem, &missing);
    const std::vector<kernel::ReportedError> expected =
        c.error ? std::vector<kernel::ReportedError>{{c.error, 2, 3}} : std::vector<kernel::ReportedError>{};
    EXPECT_EQ(reports, expected) << c.what;
    EXPECT_EQ(CMNDIC.HANDLE, working) << c.what;
    if (c.error == kNoMemory) {
      EXPECT_LT(got, n) << c.what;
    } else {
      ASSERT_GE(got, n) << c.what;
      ASSERT_GT(map, 0) << c.what;
      std::vector<std::int32_t> held;
      for (std::int32_t i = 0; i < static_cast<std::int32_t>(c.map.size()); ++i)
        held.push_back(zevo::memory::Workspace(w()).cell(2 * (map - 1) + 1 + i));
      EXPECT_EQ(held, c.map) << c.what;
    }
    std::int32_t eight = 8, four = 4;
    FREMEM(&map, &eight, &four, &got, w());
    EXPECT_TRUE(reports.size() <= 1) << "the map freed as given: " << c.what;
  }
  CMNMTI.ACTIVE.set(false);
  CMNMTI.DICT = 0;
  MTXCLS(w());
}

// A procedure's matrix made the working file inside an attached session:
// rows written to the engine's output work file become the cases, the
// matrix dictionary the dictionary; the committed split variables are its
// first variables, the weight is gone, and the label is the matrix label.
// The next procedure (DUMP) reads the rows as cases.
class MatrixWorkingFile : public AttachedSessionTest {
 protected:
  // Runs LINES, BODY before the line numbered BEFORE (from 1) is read,
  // with the session's workspace.
  static std::vector<std::string> run(const std::vector<std::string>& lines, std::size_t before,
                                      const std::function<void(std::int32_t*)>& body) {
    std::size_t gets = 0;
    std::vector<std::string> console = AttachedSessionTest::run(lines, [&](std::int32_t type) {
      if (type == IPCT_LINE && ++gets == before)
        body(reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area()));
    });
    EXPECT_GE(gets, before);
    return console;
  }
};

TEST_F(MatrixWorkingFile, TheRowsBecomeTheWorkingFile) {
  const std::string text(52, 'T');
  struct Case {
    const char* what;
    bool split;
    const char* text;  // null: MTXNDI
    std::string label;
  };
  const Case cases[] = {
      {"MTXNDI, split by S", true, nullptr, "MATRIX FILE" + std::string(53, ' ')},
      {"MTXND2, no split", false, text.c_str(), "MATRIX FILE " + text},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"DATA LIST LIST / S X Y Z.", "BEGIN DATA.", "1 1 20 30", "2 1 21 31",
                                      "END DATA.", "WEIGHT BY X."};
    if (c.split) lines.push_back("SPLIT FILE BY S.");
    lines.push_back("DUMP.");
    std::vector<kernel::ReportedError> reports;
    const std::vector<std::string> console = run(lines, lines.size(), [&](std::int32_t* w) {
      ASSERT_EQ(CMNGLB.WGTCOM, 2) << c.what;
      ASSERT_EQ(CMNGLB.NSPLCM, c.split ? 1 : 0) << c.what;
      kernel::ErrorCapture capture;
      // The procedure opens the output work file as a pass does.
      CMNIO.KIND = 2;
      CMNIO.LRECL = CMNIO.ASA = CMNIO.MODE = 0;
      std::int32_t out = CMNSYS.OUTHDL, write = 2, rc = -1;
      FOPEN2(&out, &write, &rc);
      ASSERT_EQ(rc, 0) << c.what;
      MTXINI();
      std::int32_t ncont = 2, nfac = 0, level = 3;
      MTXMRD(&ncont, w, &nfac, nullptr, &level);
      for (std::int32_t v : {3, 4}) {
        std::uint8_t exists = 1;
        MTXVAR(&v, &exists, w);
      }
      CMNMTX.TOWORK.set(true);
      CMNMTX.HANDLE = CMNSYS.OUTHDL;
      for (double group : {1.0, 2.0}) {
        CMNGLB.SPLVAL[0] = group;
        MTXMEA(w, &nfac, nullptr);
        for (double v : {20 + group, 30 + group}) MTXVOB(&v, w);
        MTXWRT(w);
      }
      const std::int32_t dict = CMNMTX.DICT;
      if (c.text == nullptr)
        MTXNDI(w);
      else
        MTXND2(w, c.text);
      MTXCLS(w);
      EXPECT_EQ(CMNDIC.HANDLE, dict) << c.what;
      EXPECT_EQ(CMNDIC.NENTRY, c.split ? 5 : 4) << c.what;
      EXPECT_EQ(CMNSYS.NCASES, 2) << c.what;
      EXPECT_EQ(CMNGLB.NSPLCM, c.split ? 1 : 0) << c.what;
      if (c.split) {
        EXPECT_EQ(CMNGLB.SPLCOM[0], 1) << c.what;
        EXPECT_EQ(CMNGLB.SPLVAR[0], 1) << c.what;
      } else {
        EXPECT_EQ(CMNGLB.NSPLIT, 0) << c.what;
      }
      EXPECT_EQ(CMNGLB.WGTVAR, 0) << c.what;
      EXPECT_EQ(CMNGLB.WGTCOM, 0) << c.what;
      EXPECT_EQ(std::string(CMAFIL.FHNAME, 8), std::string(8, ' ')) << c.what;
      EXPECT_EQ(std::string(CMAFIL.LABEL, 64), c.label) << c.what;
      EXPECT_NE(std::string(CMAFIL.DATE, 9), std::string(9, ' ')) << c.what;
      reports = capture.errors;
      // As the end of the procedure does: the restore point, then the reset
      // that puts the committed split in effect.
      TRFLSV(w);
      std::uint8_t keep_file = 1, keep_labels = 0;
      TRESET(w, &keep_file, &keep_labels);
      EXPECT_EQ(CMNGLB.NSPLIT, c.split ? 1 : 0) << c.what;
    });
    EXPECT_TRUE(reports.empty()) << c.what;
    EXPECT_EQ(count(console, "End of dump, total cases dumped -    2"), 1u) << c.what;
    EXPECT_EQ(count(console, "     2  ROWTYPE_  A           8    0"), c.split ? 1u : 0u) << c.what;
    EXPECT_EQ(count(console, "     1  ROWTYPE_  A           8    0"), c.split ? 0u : 1u) << c.what;
    EXPECT_EQ(count(console, "  VARNAME_  A           8    0"), 1u) << c.what;
    EXPECT_EQ(count(console, "  Z         F          10    7"), 1u) << c.what;
    EXPECT_EQ(count(console, "MEAN"), 2u) << c.what;
    EXPECT_EQ(count(console, "21.0000000"), 1u) << c.what;
    EXPECT_EQ(count(console, "32.0000000"), 1u) << c.what;
    // The last group ends at the end of the file either way.
    EXPECT_EQ(count(console, "End of subfile group."), c.split ? 2u : 1u) << c.what;
    EXPECT_EQ(count(console, "Error #"), 0u) << c.what;
    EXPECT_EQ(count(console, "Warning #"), 0u) << c.what;
  }
}

}  // namespace
}  // namespace zevo::dict::testing
