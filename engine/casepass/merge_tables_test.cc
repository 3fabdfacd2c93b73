// The merge table fillers through their exported interface, and the key
// order the merge executors use.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/merge_executors.h"
#include "zevo/casepass.h"
#include "engine/kernel/error_report.h"

namespace {

// Two files, one numeric BY key: file 1 projects 2 cells, file 2 3 cells.
void describe_two_files() {
  CMNMFL = {};
  CMNMFB = {};
  CMNOBV.MRGTOP = 4;
  CMNMFL.NFILES = 2;
  CMNMFB.NBY = 1;
  CMNMFB.KEYPOS = 1;
  for (int i = 0; i < 2; ++i) {
    CMNMFL.HANDLE[i] = 10 + i;
    CMNMFL.NCASES[i] = 3;
    CMNMFB.PRJPOS[i] = 2;
    CMNMFB.PRJLEN[i] = 3;
    CMNMFB.REDPOS[i] = 5;
    CMNMFB.REDLEN[i] = 3;
    CMNMFB.BUFCEL[i] = 2 + i;
  }
}

TEST(MergeTables, KeyedRecordsTakeTheScratchTailInOrder) {
  describe_two_files();
  std::vector<int32_t> src = {0, 1, 2, 0, 1, 2, 0};
  std::array<int32_t, 6> head{};
  std::array<int32_t, 32> recs{};
  std::vector<int32_t> dst(14, -7);
  int32_t size = 14, n = 2;
  MFOUB2(src.data(), &size, &n, head.data(), recs.data(), dst.data());
  EXPECT_EQ(head[2], 1);
  EXPECT_EQ(head[3], 1);
  EXPECT_EQ(head[4], 1);
  EXPECT_EQ(head[5], 1);
  // Saved key, then buffer, per file from the counter on.
  EXPECT_EQ(recs[2], 5);
  EXPECT_EQ(recs[3], 6);
  EXPECT_EQ(recs[16 + 2], 8);
  EXPECT_EQ(recs[16 + 3], 9);
  EXPECT_EQ(CMNOBV.MRGTOP, 11);
  EXPECT_EQ(recs[13], 2);  // kind: two files
  EXPECT_EQ(recs[4], 2);   // projection list right after the key types
  EXPECT_EQ(recs[7], 5);
  EXPECT_EQ(dst[12], 0);   // the last list cell: key types 1, two files of 3 + 3
  EXPECT_EQ(dst[13], -7);  // nothing past the lists
}

TEST(MergeTables, ListsThatDoNotFitWriteNothing) {
  describe_two_files();
  std::vector<int32_t> src = {0, 1, 2, 0, 1, 2, 0};
  std::array<int32_t, 6> head{};
  std::array<int32_t, 32> recs{};
  std::vector<int32_t> dst(12, -7);
  int32_t size = 12, n = 2;
  zevo::kernel::ErrorCapture capture;
  MFOUB2(src.data(), &size, &n, head.data(), recs.data(), dst.data());
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_EQ(capture.errors[0].number, 5133);
  for (int32_t c : dst) EXPECT_EQ(c, -7);
  EXPECT_EQ(CMNOBV.MRGTOP, 4);
}

TEST(MergeKeys, LongStringKeysCompareOverTheirWholeWidth) {
  struct Case {
    const char* a;
    const char* b;
    int32_t expected;
  } cases[] = {{"ABCDEFGH1", "ABCDEFGH2", -1}, {"ABCDEFGH2", "ABCDEFGH1", 1}, {"ABCDEFGHIJ", "ABCDEFGHIJ", 0}};
  const int32_t types[] = {0, 12};
  for (const Case& c : cases) {
    double a[3] = {1.0}, b[3] = {1.0};
    char ta[16], tb[16];
    std::memset(ta, ' ', 16);
    std::memset(tb, ' ', 16);
    std::memcpy(ta, c.a, std::strlen(c.a));
    std::memcpy(tb, c.b, std::strlen(c.b));
    std::memcpy(a + 1, ta, 16);
    std::memcpy(b + 1, tb, 16);
    EXPECT_EQ(zevo::casepass::compare_keys(a, b, types, 2), c.expected) << c.a << " " << c.b;
  }
}

}  // namespace
