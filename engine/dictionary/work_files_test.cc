// The case work files: the swap after a writing pass, the pseudo file and
// an outside input, and the hand-shake with the front end (IPCSYN) that now
// gives up, with error 555, when the front end never answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/files/file_layer_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/dictionary.h"
#include "zevo/frontend_link.h"

namespace zevo::dict {
namespace {

using frontend::ScriptedFrontEnd;

// The work-file words of CMNSYS, put back after each test.
class WorkFiles : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = CMNSYS; }
  void TearDown() override { CMNSYS = saved_; }
  blocks::CmnSys saved_{};
};

struct SwapCase {
  const char* what;
  std::int32_t handle, pos;           // the WFSWAP arguments
  std::int32_t in, out, spare, ext;   // CMNSYS.INHDL, OUTHDL, SPRHDL, EXTPOS after
};

TEST_F(WorkFiles, SwapsAlternateTheTwoEngineFiles) {
  // From input 2 (also the spare) and output 1.
  const SwapCase cases[] = {
      {"the written file becomes the input", 0, 0, 1, 2, 1, 0},
      {"an outside file becomes the input", 7, 40, 7, 1, 2, 40},
  };
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(c.what);
    CMNSYS.ATTACH.set(false);
    CMNSYS.INHDL = 2;
    CMNSYS.SPRHDL = 2;
    CMNSYS.OUTHDL = 1;
    CMNSYS.EXTPOS = 0;
    CMNSYS.PSEHDL = 0;
    CMNSYS.PCFILE.set(true);
    std::int32_t handle = c.handle, pos = c.pos;
    WFSWAP(&handle, &pos);
    EXPECT_EQ(CMNSYS.INHDL, c.in);
    EXPECT_EQ(CMNSYS.OUTHDL, c.out);
    EXPECT_EQ(CMNSYS.SPRHDL, c.spare);
    EXPECT_EQ(CMNSYS.EXTPOS, c.ext);
    EXPECT_FALSE(CMNSYS.PCFILE);
  }
  // Two writing swaps from the start leave the start.
  CMNSYS.INHDL = CMNSYS.SPRHDL = 2;
  CMNSYS.OUTHDL = 1;
  CMNSYS.EXTPOS = 0;
  std::int32_t none = 0;
  WFSWAP(&none, &none);
  WFSWAP(&none, &none);
  EXPECT_EQ(CMNSYS.INHDL, 2);
  EXPECT_EQ(CMNSYS.OUTHDL, 1);
}

class InputRewind : public testing::FileLayerTest {
 protected:
  void SetUp() override {
    FileLayerTest::SetUp();
    saved_ = CMNSYS;
  }
  void TearDown() override {
    CMNSYS = saved_;
    FileLayerTest::TearDown();
  }
  blocks::CmnSys saved_{};
};

struct RewindCase {
  const char* what;
  bool outside;    // the input is an outside file whose cases start after one record
  double first;    // the value read after WFIREW
};

TEST_F(InputRewind, PutsTheInputAtItsFirstCase) {
  const RewindCase cases[] = {
      {"an engine work file from its start", false, 1.0},
      {"an outside file at its first case", true, 2.0},
  };
  for (const RewindCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::int32_t handle = open_file(c.outside ? "OUTSIDE" : "WORK", path(c.outside ? "outside" : "work"), 2, 2);
    std::int32_t count = 1, size = 8, noted = 0;
    std::uint8_t raw = 0, eof = 0;
    for (double v : {1.0, 2.0, 3.0}) FBWRTR(&handle, &v, &count, &size, &raw);
    ASSERT_EQ(FBFLSH(&handle), 0);
    FICLOS(&handle);
    std::int32_t read = 1, rc = -1;
    CMNIO.KIND = 2;
    FOPEN2(&handle, &read, &rc);
    ASSERT_EQ(rc, 0);
    double value = 0;
    // The position of the second record: where an outside file's cases start.
    FBREAD(&handle, &value, &count, &size, &raw, &eof);
    FBNOTE(&handle, &noted);
    ASSERT_NE(noted, 0);
    CMNSYS.INHDL = handle;
    CMNSYS.EXTPOS = c.outside ? noted : 0;
    CMNSYS.PCFILE.set(false);
    WFIREW();
    FBREAD(&handle, &value, &count, &size, &raw, &eof);
    FBREAD(&handle, &value, &count, &size, &raw, &eof);
    WFIREW();
    FBREAD(&handle, &value, &count, &size, &raw, &eof);
    EXPECT_EQ(value, c.first);
    FICLOS(&handle);
  }
}

struct SyncCase {
  const char* what;
  bool answered;
  std::int32_t result;
  std::vector<std::int32_t> errors;
};

TEST(FrontEndSync, WaitsForTheAnswerButNotForever) {
  const SyncCase cases[] = {
      {"the front end answers", true, 0, {}},
      {"the front end never answers", false, 555, {555}},
  };
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedFrontEnd fe;
    if (c.answered) fe.queue_answer(IPCT_SYNCACK, {0, {}});
    std::int32_t result = -1;
    std::vector<std::int32_t> errors;
    std::size_t first = 0;
    testing::inside_session(fe, [&] {
      kernel::ErrorCapture capture;
      first = fe.messages.size();
      result = IPCSYN();
      for (const auto& e : capture.errors) errors.push_back(e.number);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(errors, c.errors);
    ASSERT_LT(first, fe.messages.size());
    EXPECT_EQ(fe.messages[first].type, IPCT_SYNC);
    EXPECT_EQ(fe.messages[first].extra, -1);
  }
}

}  // namespace
}  // namespace zevo::dict
