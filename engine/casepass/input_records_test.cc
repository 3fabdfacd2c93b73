// Input records and the in-line data a procedure left unread: OBRDWP and
// OBBSP on the in-line data of a batch command file, and the end of a
// procedure skipping the data to END DATA, after which the commands go on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/program_test_support.h"
#include "engine/command/command_test_support.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/recovery_frames.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/parsing.h"
#include "zevo/workspace.h"

namespace zevo::casepass {
namespace {

constexpr std::int32_t kInline = -2;

class InlineData : public testing::CommandInputTest {
 protected:
  void SetUp() override {
    CommandInputTest::SetUp();
    saved_ = std::make_unique<testing::SavedRunTimeBlocks>();
    saved_mcs_ = CMNMCS;
    cells_.assign(100000, 0);
    std::int32_t n = static_cast<std::int32_t>(cells_.size());
    INMEM(&n, cells_.data());
    DIINIT();
  }
  void TearDown() override {
    CMNMCS = saved_mcs_;
    saved_.reset();
    CommandInputTest::TearDown();
  }
  // Starts the batch input TEXT and reads its first command (BEGIN DATA).
  void begin(const std::string& text) {
    CMNGLB.PAGLEN = 54;
    CMNGLB.PAGWID = 80;
    CMNGLB.LOWCAS.set(true);
    batch_input(text);
    SSCONC(ws());
    CMNSYS.CMDRDY.set(false);
    blocks::set_text(CMASYS.CMDNAM, "BEGIN DATA");
    CMNMCS.INDATA.set(true);
  }
  std::string read(std::int32_t length, bool& eof) {
    std::string buffer(static_cast<std::size_t>(length), '?');
    std::int32_t handle = kInline, len = length;
    std::uint8_t end = 0;
    OBRDWP(&handle, buffer.data(), &len, &end, ws());
    eof = end != 0;
    return buffer;
  }
  std::int32_t* ws() { return cells_.data(); }

  std::vector<std::int32_t> cells_;
  std::unique_ptr<testing::SavedRunTimeBlocks> saved_;
  blocks::CmnMcs saved_mcs_{};
};

TEST_F(InlineData, RecordsAreReadAgainAfterAStepBack) {
  begin("BEGIN DATA.\n1 2\n3 4\nEND DATA.\n");
  bool eof = false;
  EXPECT_EQ(read(10, eof), "1 2       ");
  std::int32_t handle = kInline;
  OBBSP(&handle);
  EXPECT_EQ(read(10, eof), "1 2       ") << "the same line again";
  EXPECT_EQ(read(2, eof), "3 ") << "a short record takes the line's first characters";
  EXPECT_FALSE(eof);
}

struct SkipCase {
  const char* what;
  const char* input;
  std::vector<std::string> listed;  // the bypass lines of the listing
  std::vector<std::int32_t> errors;
  std::string next;                 // the command read afterwards
};

TEST_F(InlineData, UnreadDataAreSkippedToEndData) {
  const SkipCase cases[] = {
      {"two lines", "BEGIN DATA.\n1 2\n3 4\nEND DATA.\nLIST.\n", {"2 Lines of in-line data bypassed."}, {}, "LIST"},
      {"no lines", "BEGIN DATA.\nend data.\nLIST.\n", {}, {}, "LIST"},
      {"no END DATA", "BEGIN DATA.\n1 2\n", {"1 Lines of in-line data bypassed."}, {3210}, ""},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.what);
    kernel::ErrorCapture errors_seen;
    begin(c.input);
    CMNOBV.INLCPY.set(true);
    CMNOBV.AREADY.set(false);
    CMNGLB.INLEND.set(false);
    std::uint8_t due = 0;
    TRENDP(ws(), &due);
    std::vector<std::string> bypass;
    for (const std::string& line : listing(frontend::ScriptedFrontEnd{}))
      if (line.find("in-line data bypassed") != std::string::npos) bypass.push_back(line);
    EXPECT_EQ(bypass, c.listed);
    std::vector<std::int32_t> numbers;
    for (const auto& e : errors_seen.errors) numbers.push_back(e.number);
    EXPECT_EQ(numbers, c.errors);
    if (!c.next.empty()) {
      SSCONC(ws());
      EXPECT_EQ(testing::command_word(), c.next);
    }
  }
}

TEST_F(InlineData, AFinishLineEndsTheJob) {
  // "_finish." upper-cased is the word _FINISH (a line that merely starts
  // with "_FI" is data); a record of 4 bytes still tests the line's first 8
  // characters.
  begin("BEGIN DATA.\n_finish.\nEND DATA.\n");
  kernel::ErrorCapture errors_seen;
  bool eof = false;
  bool ended = false;
  try {
    read(4, eof);
  } catch (const kernel::EndOfSession&) {
    ended = true;
  }
  EXPECT_TRUE(ended);
  ASSERT_FALSE(errors_seen.errors.empty());
  EXPECT_EQ(errors_seen.errors.front().number, 1153);
}

}  // namespace
}  // namespace zevo::casepass
