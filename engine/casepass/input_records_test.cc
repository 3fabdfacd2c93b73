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
#include "engine/session/recovery_frames.h"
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
  // A line passed over is not read, so nothing of it is cut.
  const std::string long_line = "BEGIN DATA.\n" + std::string(90, '7') + "\nEND DATA.\nLIST.\n";
  const SkipCase cases[] = {
      {"a long line", long_line.c_str(), {"1 Lines of in-line data bypassed."}, {}, "LIST"},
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
      // As the dispatcher does: the data ended the command, the next line
      // starts the next one.
      do {
        SSCONC(ws());
      } while (testing::command_word().empty());
      EXPECT_EQ(testing::command_word(), c.next);
    }
  }
}

// How the command line counter moves while in-line data are read: every
// line of the command file counts once, data lines and END DATA included,
// and a line read again after a step back keeps its number.
enum class Step {
  kRead,     // the pass reads the next data line (END DATA ends the data)
  kBack,     // the pass steps back one line
  kSkip,     // the end of the procedure skips what is left to END DATA
  kCommand,  // the command source reads the next command
};

struct CountStep {
  Step step;
  std::int32_t line;  // the counter afterwards
};

struct CountCase {
  const char* what;
  const char* input;
  std::vector<CountStep> steps;
  std::string next;           // the command word after the last step
  std::int32_t lines_read;    // the lines of the command file
};

TEST_F(InlineData, EveryLineIsCountedOnce) {
  const char* four_lines = "BEGIN DATA.\n1 2\n3 4\nEND DATA.\nLIST.\n";
  const CountCase cases[] = {
      {"all read",
       four_lines,
       {{Step::kRead, 2}, {Step::kRead, 3}, {Step::kRead, 4}, {Step::kSkip, 4}, {Step::kCommand, 5}},
       "LIST",
       5},
      {"none read, all skipped", four_lines, {{Step::kSkip, 4}, {Step::kCommand, 5}}, "LIST", 5},
      {"one read, the rest skipped",
       four_lines,
       {{Step::kRead, 2}, {Step::kSkip, 4}, {Step::kCommand, 5}},
       "LIST",
       5},
      {"a data line read again",
       four_lines,
       {{Step::kRead, 2}, {Step::kBack, 2}, {Step::kRead, 2}, {Step::kRead, 3}, {Step::kSkip, 4},
        {Step::kCommand, 5}},
       "LIST",
       5},
      {"END DATA read again",
       four_lines,
       {{Step::kRead, 2}, {Step::kRead, 3}, {Step::kRead, 4}, {Step::kBack, 4}, {Step::kRead, 4},
        {Step::kSkip, 4}, {Step::kCommand, 5}},
       "LIST",
       5},
      {"no data lines", "BEGIN DATA.\nEND DATA.\nLIST.\n", {{Step::kSkip, 2}, {Step::kCommand, 3}}, "LIST", 3},
      {"a continuation after the data",
       "BEGIN DATA.\n1 2\nEND DATA.\nLIST\n  X.\nSHOW.\n",
       {{Step::kRead, 2}, {Step::kSkip, 3}, {Step::kCommand, 4}, {Step::kCommand, 6}},
       "SHOW",
       6},
      {"the file ends in the data",
       "BEGIN DATA.\n1 2\n",
       {{Step::kRead, 2}, {Step::kSkip, 3}, {Step::kCommand, 3}},
       "FINISH",
       2},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.what);
    kernel::ErrorCapture errors_seen;
    begin(c.input);
    PRCARD();  // the dispatcher echoes BEGIN DATA before the pass reads
    EXPECT_EQ(CMNSYS.LINENO, 1);
    CMNOBV.INLCPY.set(true);
    CMNOBV.AREADY.set(false);
    CMNGLB.INLEND.set(false);
    int at = 0;
    for (const CountStep& s : c.steps) {
      SCOPED_TRACE(at++);
      std::int32_t handle = kInline;
      std::uint8_t due = 0;
      bool eof = false;
      switch (s.step) {
        case Step::kRead:
          CMNGLB.INLEND.set(read(8, eof) == "END DATA" || eof);
          break;
        case Step::kBack:
          OBBSP(&handle);
          break;
        case Step::kSkip:
          TRENDP(ws(), &due);
          break;
        case Step::kCommand:
          // As the dispatcher reads: to a command start with its word.
          do {
            SSCONC(ws());
          } while (!CMNSYS.CMDRDY || testing::command_word().empty());
          CMNSYS.CMDRDY.set(false);
          break;
      }
      EXPECT_EQ(CMNSYS.LINENO, s.line);
    }
    EXPECT_EQ(testing::command_word(), c.next);
    // Read on to the end: the end of the job reports the counter less the
    // read that met the end of the file.
    while (!CMNSYS.INEOF) SSCONC(ws());
    EXPECT_EQ(CMNSYS.LINENO - 1, c.lines_read);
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
  } catch (const session::EndOfSession&) {
    ended = true;
  }
  EXPECT_TRUE(ended);
  ASSERT_FALSE(errors_seen.errors.empty());
  EXPECT_EQ(errors_seen.errors.front().number, 1153);
}

}  // namespace
}  // namespace zevo::casepass
