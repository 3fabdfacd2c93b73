// The model line of a time-series chart (XYTMSG) inside a session: the
// current model's name, and the stored model's name once one of the three
// reuse switches of the time-series blocks is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/blocks/block_types.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/files/file_layer_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/charts.h"

namespace zevo::output {
namespace {

std::string model_line() {
  char text1[255], text2[255];
  std::uint8_t no = 0;
  std::int32_t zero = 0, len1 = 0, len2 = 0;
  XYTMSG(&no, &zero, &zero, &zero, &len1, text1, 255, &len2, text2, 255);
  return std::string(text1, static_cast<std::size_t>(len1));
}

TEST(ChartModelNotes, NamesComeFromTheTimeSeriesBlocks) {
  frontend::ScriptedFrontEnd fe;
  std::vector<std::string> lines;
  zevo::testing::inside_session(fe, [&] {
    blocks::set_text(CMATGT.MODEL_NAME, "MOD_3");
    blocks::set_text(CMATGT.REQ_MODEL_NAME, "MOD_1");
    lines.push_back(model_line());
    // Flag 1 (the variables) is no reuse switch; flags 2, 3, 4 each are.
    CMNTGT.MODEL_KEY_FLAG[0] = 1;
    lines.push_back(model_line());
    for (int flag = 1; flag <= 3; ++flag) {
      std::fill(std::begin(CMNTGT.MODEL_KEY_FLAG), std::end(CMNTGT.MODEL_KEY_FLAG), 0);
      CMNTGT.MODEL_KEY_FLAG[flag] = 1;
      lines.push_back(model_line());
    }
    std::fill(std::begin(CMNTGT.MODEL_KEY_FLAG), std::end(CMNTGT.MODEL_KEY_FLAG), 0);
  });
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].rfind("Model: MOD_3", 0), 0u) << lines[0];
  EXPECT_EQ(lines[0].find("MOD_1"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], lines[0]);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(lines[i].rfind("Model: MOD_3", 0), 0u) << lines[i];
    EXPECT_NE(lines[i].find("initial estimates from MOD_1"), std::string::npos) << lines[i];
  }
}

}  // namespace
}  // namespace zevo::output
