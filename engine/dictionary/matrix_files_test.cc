// Matrix files through the exported interface: the dictionary and rows
// written, the refusals of a full row, of values outside the row and of
// more saved values than are kept, and a matrix file read back as a system
// file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/label_test_support.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/matrix_files.h"
#include "zevo/system_files.h"

namespace zevo::dict::testing {
namespace {

class MatrixFiles : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    saved_glb_ = CMNGLB;
    kernel::set_error_hook([this](std::int32_t number, std::int32_t, std::int32_t) { errors.push_back(number); });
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

  std::vector<std::int32_t> errors;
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

}  // namespace
}  // namespace zevo::dict::testing
