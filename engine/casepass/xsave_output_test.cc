// OBMPRJ and OBXSAV through their exported interface: the projection map's
// runs and gaps, the XSAVE switch, the counters of two files, and maps or
// lengths that reach outside the case or the record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/casepass_blocks.h"
#include "engine/casepass/program_test_support.h"
#include "zevo/casepass.h"
#include "zevo/files.h"

namespace zevo::testing {
namespace {

TEST(CaseProjection, RunsAndGaps) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> map;
    std::vector<double> record;
  };
  // The dense run 1 2 3 4 5 6 into a record of four cells (0 untouched).
  const Case cases[] = {
      {"one run", {1, 3, 0}, {1, 2, 3, 0}},
      {"runs in reverse order of target", {3, 2, 1, 1, 2, 0}, {4, 5, 1, 2}},
      {"a count-0 entry only passes its gap", {1, 0, 4, 1, 2, 0}, {5, 6, 0, 0}},
      {"a gap after the last run reads nothing", {2, 1, 9}, {0, 1, 0, 0}},
      {"no entries", {}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> dense = {1, 2, 3, 4, 5, 6};
    std::vector<double> record(4, 0.0);
    std::vector<std::int32_t> map = c.map;
    std::int32_t n = static_cast<std::int32_t>(map.size() / 3);
    OBMPRJ(dense.data(), record.data(), &n, map.data());
    EXPECT_EQ(record, c.record);
  }
}

class XsaveRecords : public ProgramTest {
 protected:
  static constexpr std::int32_t kSlots = 4;
  void SetUp() override {
    ProgramTest::SetUp();
    CMNOBV.NVSLOT = kSlots;
    CMNXSV = {};
    area_ = 1000;  // value position of the record area in the workspace
  }
  std::int32_t open(const std::string& leaf) { return open_file(leaf, path(leaf), 2, 2); }
  std::vector<double> written(std::int32_t handle, const std::string& leaf) {
    FICLOS(&handle);  // the records reach the file
    const std::string bytes = contents(path(leaf));
    std::vector<double> out(bytes.size() / 8);
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 8);
    return out;
  }
  void xsave(std::int32_t handle, std::int32_t file, std::int32_t whole, std::int32_t length,
             std::vector<std::int32_t> map) {
    std::int32_t wflag = 0, n = static_cast<std::int32_t>(map.size() / 3);
    map.push_back(0);  // a map of no entries still has a first cell
    OBXSAV(&handle, &file, &wflag, &whole, &length, &area_, &n, map.data(), case_.data(),
           reinterpret_cast<double*>(w()));
  }
  // The errors the run-time hook caught, cleared.
  std::vector<std::int32_t> errors() {
    std::vector<std::int32_t> out;
    for (const auto& e : reported()) out.push_back(e.number);
    reported().clear();
    return out;
  }
  std::vector<double> case_ = {1, 2, 3, 4};
  std::int32_t area_;
};

TEST_F(XsaveRecords, SwitchOffWritesAndCountsNothing) {
  const std::int32_t h = open("off.sav");
  CMNOBV.XSVON.set(false);
  xsave(h, 1, 1, kSlots, {});
  EXPECT_TRUE(written(h, "off.sav").empty());
  EXPECT_EQ(CMNXSV.NCASES[0], 0);
}

TEST_F(XsaveRecords, TwoFilesCountApart) {
  const std::int32_t a = open("a.sav"), b = open("b.sav");
  CMNOBV.XSVON.set(true);
  xsave(a, 1, 1, kSlots, {});
  xsave(b, 2, 0, 2, {2, 1, 2, 1, 1, 0});  // the fourth cell, then the first
  case_ = {5, 6, 7, 8};
  xsave(a, 1, 1, kSlots, {});
  EXPECT_EQ(CMNXSV.NCASES[0], 2);
  EXPECT_EQ(CMNXSV.NCASES[1], 1);
  EXPECT_EQ(written(a, "a.sav"), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(written(b, "b.sav"), (std::vector<double>{4, 1}));
  EXPECT_TRUE(errors().empty());
}

TEST_F(XsaveRecords, OutsideTheCaseOrTheRecordWritesNothing) {
  struct Case {
    const char* what;
    std::int32_t file, whole, length;
    std::vector<std::int32_t> map;
  };
  const Case cases[] = {
      {"a run past the case", 1, 0, 4, {1, 2, 2, 3, 2, 0}},
      {"a run past the record", 1, 0, 2, {2, 2, 0}},
      {"a target below the record", 1, 0, 2, {0, 1, 0}},
      {"a negative count", 1, 0, 2, {1, -1, 0}},
      {"a negative gap", 1, 0, 2, {1, 1, -2}},
      {"the whole case longer than the case", 1, 1, kSlots + 1, {}},
      {"a negative length", 1, 0, -1, {}},
      {"file number 0", 0, 1, kSlots, {}},
      {"file number past the list", blocks::kXsaveFiles + 1, 1, kSlots, {}},
  };
  const std::int32_t h = open("bad.sav");
  CMNOBV.XSVON.set(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xsave(h, c.file, c.whole, c.length, c.map);
    EXPECT_EQ(errors(), (std::vector<std::int32_t>{4002}));
  }
  EXPECT_TRUE(written(h, "bad.sav").empty());
  EXPECT_EQ(CMNXSV.NCASES[0], 0);
  // A record area outside the workspace.
  area_ = kCells;
  xsave(h, 1, 0, 2, {1, 1, 0});
  EXPECT_EQ(errors(), (std::vector<std::int32_t>{4002}));
}

}  // namespace
}  // namespace zevo::testing
