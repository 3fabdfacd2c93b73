// The merge executors through their internal API: ADD FILES BY's loser tree
// over many work files, and the file and key lines of a merge error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/merge_executors.h"
#include "engine/casepass/merge_tables.h"
#include "engine/kernel/listing_test_support.h"
#include "zevo/files.h"

namespace zevo::testing {
namespace {

using casepass::MergeRun;
namespace keyed = casepass::keyed;

class MergeExecutorTest : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    saved_inhdl_ = CMNSYS.INHDL;
  }
  void TearDown() override {
    CMNSYS.INHDL = saved_inhdl_;
    ListingTest::TearDown();
  }

  // A compressed work file of cases (key, file, sequence), ready to read.
  std::int32_t write_cases(int file, const std::vector<double>& keys) {
    const std::string name = "F" + std::to_string(file);
    std::int32_t handle = open_file(name, path(name + ".bin"), 2, 2);
    for (std::size_t s = 0; s < keys.size(); ++s) {
      const double values[3] = {keys[s], static_cast<double>(file), static_cast<double>(s)};
      std::int32_t count = 3, size = 8;
      std::uint8_t compress = 1;
      EXPECT_EQ(FBWRTR(&handle, values, &count, &size, &compress), 0);
    }
    FICLOS(&handle);
    return handle;
  }

 private:
  std::int32_t saved_inhdl_ = 0;
};

// ADD FILES BY of 50 files of random sorted keys, some of them empty or
// short: the cases come in the order of a stable sort by key then file, and
// the files that ended never win again.
TEST_F(MergeExecutorTest, AddFilesByInterleavesFiftyFilesByKeyThenFile) {
  constexpr int kFiles = 50;
  std::mt19937 random(27);
  std::vector<std::tuple<double, int, int>> expected;
  std::vector<std::int32_t> handles;
  for (int f = 1; f <= kFiles; ++f) {
    // Files 1, 17 and 50 empty, the others of 1 to 40 cases; keys 0-29 so
    // that ties across files are common.
    const int cases = f == 1 || f == 17 || f == kFiles ? 0 : static_cast<int>(random() % 40) + 1;
    std::vector<double> keys;
    for (int s = 0; s < cases; ++s) keys.push_back(static_cast<double>(random() % 30));
    std::sort(keys.begin(), keys.end());
    for (int s = 0; s < cases; ++s) expected.emplace_back(keys[s], f, s);
    handles.push_back(write_cases(f, keys));
  }
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
  ASSERT_TRUE(capture.errors.empty());

  // Lists: the key type (a number), the read map, the projection map.
  const std::vector<std::int32_t> lists = {0, 1, 3, 0, 1, 3, 0};
  std::vector<std::int32_t> head(keyed::kHeaderCells, 0);
  head[keyed::kKeyTypes] = 1;
  head[keyed::kKeys] = 1;
  head[keyed::kFirstCall] = 1;
  head[keyed::kCarriedFirst] = 1;
  std::vector<std::int32_t> recs(static_cast<std::size_t>(kFiles) * keyed::kCells, 0);
  std::vector<double> area(static_cast<std::size_t>(kFiles) * 4, 0.0);
  for (int f = 0; f < kFiles; ++f) {
    std::int32_t* r = recs.data() + f * keyed::kCells;
    r[keyed::kSavedKey] = 4 * f + 1;
    r[keyed::kBuffer] = 4 * f + 2;
    r[keyed::kProjection] = 5;
    r[keyed::kProjectionEntries] = 1;
    r[keyed::kReadMap] = 2;
    r[keyed::kReadEntries] = 1;
    r[keyed::kHandle] = handles[static_cast<std::size_t>(f)];
    r[keyed::kPartial] = 1;
    r[keyed::kKind] = 2;
    r[keyed::kCasesLeft] = -1;  // the file's end tells
  }
  double case_vector[3] = {};
  const MergeRun run{kFiles, area.data(), case_vector, head.data(), recs.data(), lists.data()};
  std::vector<std::tuple<double, int, int>> got;
  for (std::size_t guard = 0; guard <= expected.size() + 1; ++guard) {
    bool end = false, stop = false;
    casepass::add_by_keys(run, end, stop);
    ASSERT_FALSE(stop);
    if (end) break;
    got.emplace_back(case_vector[0], static_cast<int>(case_vector[1]), static_cast<int>(case_vector[2]));
  }
  EXPECT_TRUE(capture.errors.empty());
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], expected[i]) << "case " << i + 1 << ": key " << std::get<0>(got[i]) << " file "
                                   << std::get<1>(got[i]);
  bool end = false, stop = false;
  casepass::add_by_keys(run, end, stop);
  EXPECT_TRUE(end) << "no case after the last";
}

// The key line begins at position 11 with 9-character numbers and
// 8-character strings; a field that would end past the width puts "'" at
// its position and continues on a line of 27 blanks and "+'".
TEST_F(MergeExecutorTest, KeyLinesContinueWhenTheyDoNotFitTheWidth) {
  CMNSYS.INHDL = 71;
  const std::string cont = std::string(27, ' ') + "+'";
  struct Case {
    const char* what;
    std::int32_t width;
    std::vector<double> numbers;  // numeric keys, then one string key when TEXT is set
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"all fit", 80, {1, 2, 3, 4, 5, 6}, nullptr,
       {" FILE *", "      KEY:        1        2        3        4        5        6"}},
      {"width 40 wraps after three, then one a line", 40, {1, 2, 3, 4, 5, 6}, nullptr,
       {" FILE *", "      KEY:        1        2        3 '", " " + cont + "       4 '", " " + cont + "       5 '",
        " " + cont + "       6"}},
      {"a narrower width counts as 40", 20, {1, 2, 3, 4}, nullptr,
       {" FILE *", "      KEY:        1        2        3 '", " " + cont + "       4"}},
      {"decimals, missing, and a long string's first 8", 40, {2.5, -1.7976931348623157e308, -3}, "ABCDEFGHIJ",
       {" FILE *", "      KEY:     2.50        .       -3 '", " " + cont + "ABCDEFGH"}},
  };
  for (const Case& c : cases) {
    std::vector<std::int32_t> types(c.numbers.size(), 0);
    std::vector<double> key(c.numbers);
    if (c.text) {
      types.push_back(10);
      double cells[2];
      std::memset(cells, ' ', sizeof cells);
      std::memcpy(cells, c.text, std::strlen(c.text));
      key.insert(key.end(), cells, cells + 2);
    }
    const std::size_t from = mark();
    casepass::list_merge_key(71, key.data(), types.data(), static_cast<std::int32_t>(types.size()), c.width);
    EXPECT_EQ(records_since(from), c.lines) << c.what;
  }
}

}  // namespace
}  // namespace zevo::testing
