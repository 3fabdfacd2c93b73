// The time-series pass takes its usual cases in batches and the others one
// by one: whole sessions of the scripted front end run EXSMOOTH both ways
// and must save the same system file, list the same lines and poll the
// front end as often, over split groups, USE periods, forecast cases and an
// interrupt during the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/files/file_layer_test_support.h"
#include "engine/timeseries/series_pass.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"

namespace zevo::ts {
namespace {

using frontend::Message;
using frontend::ScriptedFrontEnd;

struct Road {
  std::string file;                  // the saved system file's bytes
  std::vector<std::string> listing;  // the console lines, headers and times left out
  int polls = 0;                     // the front end's polls after the tried command was read
  bool interrupted = false;
};

struct RoadCase {
  const char* what;
  std::vector<std::string> before;  // after the data and DATE, before the tried EXSMOOTH
  int interrupt_at = -1;            // the poll of the tried command that interrupts it, -1 none
};

class SeriesRoadTest : public zevo::testing::ScratchDirectoryTest {
 protected:
  // 3,000 monthly cases of X (and a group variable G of three groups) go
  // over both work files' buffers and the polls; a first EXSMOOTH makes
  // the series the tried one replaces.
  Road run(const RoadCase& c, bool batches) {
    set_series_batches(batches);
    ScriptedFrontEnd fe;
    std::vector<std::string> lines = {"DATA LIST FREE / G X.", "BEGIN DATA"};
    for (int i = 1; i <= 3000; i += 5) {
      std::string line;
      for (int k = i; k < i + 5; ++k)
        line += std::to_string(1 + (k - 1) / 1000) + " " + std::to_string(100 + (k * 37) % 101) + ".25 ";
      lines.push_back(line);
    }
    lines.insert(lines.end(), {"END DATA.", "DATE YEAR 1900 MONTH 1 12.", "EXSMOOTH X."});
    lines.insert(lines.end(), c.before.begin(), c.before.end());
    const auto tried = static_cast<int>(lines.size()) + 1;
    const std::string saved = path("road.sav");
    lines.insert(lines.end(), {"EXSMOOTH X /ALPHA=0.5.", "SAVE OUTFILE='" + saved + "'.", "FINISH."});
    Road road;
    int line_gets = 0;
    fe.on_put = [&](const Message& m) {
      if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
    };
    fe.on_get = [&](std::int32_t type) {
      if (type == IPCT_LINE) ++line_gets;
      if (type != IPCT_ATTN || line_gets != tried) return;
      if (road.polls++ == c.interrupt_at) {
        road.interrupted = true;
        fe.queue_answer(IPCT_ATTN, {0, {}});
      }
    };
    for (const std::string& line : lines) fe.queue_line(line);
    // Not attached: an attached front end shows the case counter, which
    // takes every case the per-case way.
    fe.run("-nw");
    set_series_batches(true);
    // The clock's times (the two runs may fall in different seconds) are
    // masked, in the listing and in the file's header.
    const std::regex clock(R"([0-9][0-9]:[0-9][0-9]:[0-9][0-9])");
    for (const Message& m : fe.messages) {
      if (m.type != IPCT_CONSOLE) continue;
      const std::string text = std::regex_replace(std::string(m.text()), clock, "hh:mm:ss");
      if (text.find("ZEVO for MS WINDOWS") != std::string::npos || text.find("elapsed") != std::string::npos ||
          text.starts_with("End of job:"))
        continue;
      road.listing.push_back(text);
    }
    std::ifstream in(saved, std::ios::binary);
    road.file.assign(std::istreambuf_iterator<char>(in), {});
    const std::size_t header = std::min<std::size_t>(road.file.size(), 176);
    road.file.replace(0, header, std::regex_replace(road.file.substr(0, header), clock, "hh:mm:ss"));
    return road;
  }
};

TEST_F(SeriesRoadTest, BatchesAndSingleCasesMakeTheSameFile) {
  const RoadCase cases[] = {
      {"usual cases", {}},
      {"forecast cases", {"PREDICT THRU 3012."}},
      {"split groups with forecasts", {"SPLIT FILE BY G.", "PREDICT THRU 1005."}},
      {"a USE period", {"USE 700 THRU 2400."}},
      {"a USE period and PREDICT by dates",
       {"USE YEAR 1910 MONTH 3 THRU YEAR 1990 MONTH 6.", "PREDICT YEAR 1990 MONTH 7 THRU YEAR 2150 MONTH 2."}},
      {"a filter variable", {"COMPUTE F = MOD(X, 3).", "FILTER BY F."}},
      {"a weight", {"COMPUTE F = MOD(X, 3).", "WEIGHT BY F."}},
      // The old series dropped from two places: the record's map holds
      // three runs, not the usual kept run and new one.
      {"old series among other variables", {"COMPUTE Y = X + 1.", "COMPUTE ERR#7 = 1.", "COMPUTE Z = 2.", "EXECUTE."}},
      {"an interrupt", {}, 1},
      {"an interrupt with forecasts", {"PREDICT THRU 3012."}, 2},
  };
  for (const RoadCase& c : cases) {
    const Road batched = run(c, true), single = run(c, false);
    ASSERT_FALSE(batched.file.empty()) << c.what;
    EXPECT_TRUE(batched.file == single.file) << c.what;
    EXPECT_EQ(batched.listing, single.listing) << c.what;
    for (const std::string& line : batched.listing) EXPECT_FALSE(line.starts_with(">Error")) << c.what << ": " << line;
    EXPECT_EQ(batched.polls, single.polls) << c.what;
    EXPECT_EQ(batched.interrupted, c.interrupt_at >= 0) << c.what;
    EXPECT_EQ(single.interrupted, c.interrupt_at >= 0) << c.what;
    EXPECT_GE(batched.polls, 3) << c.what;
  }
}

}  // namespace
}  // namespace zevo::ts
