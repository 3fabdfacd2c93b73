// Saved dictionary images through the exported interface: an image written
// and read back gives the same entries and pool, a rebuilt dictionary that
// is unchanged is not written again, and a rebuild in a fragmented
// workspace takes as many blocks as it needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/label_test_support.h"
#include "engine/files/file_layer_test_support.h"
#include "zevo/dictionary.h"
#include "zevo/workspace.h"

namespace zevo::dict {
namespace {

// a_ is the workspace a dictionary is built and saved in, b_ the one it is rebuilt in; both use
// the same label file.
class DictionaryImages : public dict::testing::LabelFileTest {
 protected:
  void SetUp() override {
    LabelFileTest::SetUp();
    fresh(a_);
  }
  static void fresh(std::vector<std::int32_t>& cells) {
    cells.assign(20000, 0);
    std::int32_t n = 20000;
    INMEM(&n, cells.data());
    DIINIT();
  }
  // Adds an entry at the end by passing entry number 0, so the first test finds V1 at 1 and V100
  // at 100.
  void put(std::vector<std::int32_t>& ws, const std::string& name, std::int32_t code = 0, double value = 0) {
    blocks::set_text(CMADIC.NAME, name);
    CMNDIC.WIDTH = 0;
    CMNDIC.PRTFMT = 5 << 16;
    CMNDIC.MISCOD = code;
    CMNDIC.MISVAL[0] = value;
    std::int32_t n = 0, e = 0;
    DICPUT(&n, &e, ws.data());
  }
  // Lists each block as its capacity and the number of its last entry, following the links until
  // 0. Workspace cells count from 1, hence the i - 1.
  static std::vector<std::pair<std::int32_t, std::int32_t>> blocks_of(std::vector<std::int32_t>& ws) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    auto cell = [&](std::int32_t i) { return ws[static_cast<std::size_t>(i - 1)]; };
    for (std::int32_t b = cell(CMNDIC.HANDLE); b != 0; b = cell(b)) out.push_back({cell(b + 2), cell(b + 1)});
    return out;
  }
  std::vector<std::int32_t> a_, b_;
};

TEST_F(DictionaryImages, ImagesGiveBackTheDictionary) {
  // Every third variable gets a missing-value code, with the value 1 for odd numbers and 0 for
  // even ones: V3 has 1, V6 has 0.
  for (std::int32_t i = 1; i <= 100; ++i) put(a_, "V" + std::to_string(i), i % 3 == 0 ? 1 : 0, i % 2);
  std::int32_t pos1 = 0, pos2 = 0;
  DICSAV(&pos1, a_.data());
  DICSAV(&pos2, a_.data());
  EXPECT_GT(pos2, pos1) << "an image of a dictionary built by DICPUT is written each time";

  // Rebuilt in a workspace whose free blocks hold 40 entries each.
  b_.assign(2000, 0);
  std::int32_t n = 2000;
  INMEM(&n, b_.data());
  // A block of 40 entries needs 3 + 40 * 11 = 443 cells and fits in 444; 41 entries would need
  // 454.
  struct Free {
    std::int32_t first, cells;
  } free_blocks[] = {{1501, 16}, {1001, 444}, {501, 444}, {5, 444}};
  // The first cell names the first free block and the second holds the total of free cells, here
  // 16 + 3 * 444 = 1348. Each free block starts with its size and the next block's position.
  b_[0] = free_blocks[0].first;
  b_[1] = 0;
  for (std::size_t i = 0; i < std::size(free_blocks); ++i) {
    b_[static_cast<std::size_t>(free_blocks[i].first - 1)] = free_blocks[i].cells;
    b_[static_cast<std::size_t>(free_blocks[i].first)] = i + 1 < std::size(free_blocks) ? free_blocks[i + 1].first : 0;
    b_[1] += free_blocks[i].cells;
  }
  // The handle still names the header in a_, which means nothing in b_.
  CMNDIC.HANDLE = 0;
  DICRTV(&pos1, b_.data());
  EXPECT_TRUE(capture.errors.empty());
  EXPECT_EQ(blocks_of(b_), (std::vector<std::pair<std::int32_t, std::int32_t>>{{40, 40}, {40, 80}, {20, 100}}));
  DICGNV(b_.data());
  EXPECT_EQ(CMNDIC.NENTRY, 100);
  EXPECT_EQ(CMNDIC.NVARS, 100);
  for (std::int32_t i = 1; i <= 100; ++i) {
    const std::string name = "V" + std::to_string(i);
    std::int32_t num = 0;
    DICSCH(&num, name.data(), static_cast<std::int32_t>(name.size()), b_.data());
    ASSERT_EQ(num, i);
    DICGET(&i, b_.data());
    EXPECT_EQ(CMNDIC.MISCOD, i % 3 == 0 ? 1 : 0);
    // The value is compared only where a code says that there is one.
    if (i % 3 == 0) {
      EXPECT_EQ(CMNDIC.MISVAL[0], i % 2);
    }
  }
  std::int32_t again = 0;
  DICSAV(&again, b_.data());
  EXPECT_EQ(again, pos1) << "an unchanged rebuilt dictionary is its image";
  std::int32_t saved = 0;
  DICGSV(&saved, b_.data());
  EXPECT_EQ(saved, pos1);
  // Adding an entry must clear the saved position, or the next save would return an image without
  // it.
  put(b_, "NEW");
  DICGSV(&saved, b_.data());
  EXPECT_EQ(saved, 0);
}

TEST_F(DictionaryImages, DamagedImagesAndShortWorkspaceAreFatal) {
  put(a_, "A");
  std::int32_t pos = 0;
  DICSAV(&pos, a_.data());
  // A control block with a wrong identity word written as an image.
  std::int32_t bad[15] = {};
  // The other cells are zero and pass the checks for negative counts, so only the identity word
  // can cause the report.
  bad[14] = 28086 + (1 << 16);
  std::int32_t bad_pos = 0, count = 15, size = 4;
  FVLODN(&CMNGLB.LABFIL, bad, &count, &size, &bad_pos);
  struct Case {
    std::int32_t position;
    std::int32_t cells;
    std::int32_t message;
  } cases[] = {{bad_pos, 20000, 408}, {pos, 20, 407}};
  for (const Case& c : cases) {
    capture.errors.clear();
    b_.assign(static_cast<std::size_t>(c.cells), 0);
    std::int32_t n = c.cells;
    INMEM(&n, b_.data());
    // The second cell is the total of free cells, so an equal value afterwards shows that nothing
    // taken was kept.
    const std::int32_t free_before = b_[1];
    CMNDIC.HANDLE = 0;
    std::int32_t p = c.position;
    DICRTV(&p, b_.data());
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{c.message});
    EXPECT_EQ(CMNDIC.HANDLE, 0);
    EXPECT_EQ(b_[1], free_before) << "everything taken is given back";
  }
  capture.errors.clear();
  // Without an active dictionary there is nothing to save, even though a_ still holds one.
  CMNDIC.HANDLE = 0;
  DICSAV(&pos, a_.data());
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{406});
}

}  // namespace
}  // namespace zevo::dict
