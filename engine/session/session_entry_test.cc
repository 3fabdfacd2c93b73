// Session entry and shutdown, driven through WINBASEM by the scripted front
// end: version checks, the workspace request and its failures, the guard
// words, and leaving the session from inside start-up and the job loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/blocks/block_library.h"
#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/macro_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/memory/workspace_state.h"
#include "engine/session/recovery_frames.h"
#include "frontend/scripted_front_end.h"
#include "platform/win/crt_streams.h"
#include "platform/win/global_memory.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"

namespace zevo::session {
namespace {

using frontend::Message;
using frontend::ScriptedFrontEnd;

std::vector<std::int32_t> types_of(const std::vector<Message>& messages) {
  std::vector<std::int32_t> types;
  for (const Message& m : messages) types.push_back(m.type);
  return types;
}

// What a session that runs no command sends: the machine values, the five
// custom currencies of the installation record, the label file's name; at
// the end of the job the working file gone, the three dictionaries void, and
// the summary line after a page heading and two advances.
const std::vector<std::int32_t> kStartAndEnd = {
    IPCT_MACHINE, IPCT_CURRENCY, IPCT_CURRENCY, IPCT_CURRENCY, IPCT_CURRENCY, IPCT_CURRENCY,
    IPCT_FILENAME, IPCT_NEWFILE, IPCT_DICVOID, IPCT_DICVOID, IPCT_DICVOID,
    IPCT_CONSOLE, IPCT_CONSOLE, IPCT_CONSOLE, IPCT_CONSOLE, IPCT_END};

class SessionEntryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    win::set_global_alloc_hook({});
    win::set_global_lock_failure(false);
    COM_VERSION = {60002, 60002};
    EXPECT_EQ(win::global_blocks_held(), 0u) << "the workspace block was not freed";
  }

  // Records every size the platform is asked for the workspace block;
  // FAIL_AT_OR_ABOVE refuses sizes of at least that many bytes (0: grant
  // all). Once the block is held, later requests (the pooled heap's) are
  // granted and not recorded.
  void watch_allocations(std::size_t fail_at_or_above, std::size_t extra = 0) {
    win::set_global_alloc_hook([this, fail_at_or_above, extra](std::size_t requested) {
      // Blocks asked for once the workspace is held are the file layer's.
      if (!memory::workspace_state().block.held()) sizes_tried.push_back(requested);
      if (fail_at_or_above != 0 && requested >= fail_at_or_above) return std::size_t{0};
      return requested + extra;
    });
  }

  ScriptedFrontEnd fe;
  std::vector<std::size_t> sizes_tried;
};

TEST_F(SessionEntryTest, OldFrontEndGetsSkewMessageAndEndOnly) {
  fe.put_result = 77;
  std::int32_t result = fe.run(nullptr, {60001, 60001});
  ASSERT_EQ(types_of(fe.messages), (std::vector<std::int32_t>{IPCT_SYSERR, IPCT_END}));
  EXPECT_EQ(fe.messages[0].text(), "Central system version skew.");
  EXPECT_TRUE(fe.messages[1].data.empty());
  EXPECT_EQ(result, 77) << "WINBASEM returns what put returned for IPCT_END";
  EXPECT_TRUE(fe.gets.empty());
  EXPECT_TRUE(sizes_tried.empty());
}

TEST_F(SessionEntryTest, SkewTextCarriesSixArgumentsInOrder) {
  struct Case {
    const char* what;
    zevo_version_record front_end;
    zevo_version_record block_library;
    const char* expected;
  };
  const Case cases[] = {
      {"front end older than the engine accepts", {60001, 60001}, {60002, 60002},
       "ZEVOKERN.DLL|06.00.02|06.00.02|SCRIPTED|06.00.01|SCRIPTED"},
      {"front end needs a newer engine", {60003, 60003}, {60002, 60002},
       "SCRIPTED|06.00.03|06.00.03|ZEVOKERN.DLL|06.00.02|ZEVOKERN.DLL"},
      {"block library too old", {60002, 60002}, {60001, 60001},
       "ZEVOKERN.DLL|06.00.02|06.00.02|ZEVOBLOC.DLL|06.00.01|ZEVOBLOC.DLL"},
      {"version text keeps the last six digits", {1234567, 1234567}, {60002, 60002},
       "SCRIPTED|23.45.67|23.45.67|ZEVOKERN.DLL|06.00.02|ZEVOKERN.DLL"},
  };
  for (const Case& c : cases) {
    ScriptedFrontEnd front_end;
    front_end.texts = {{104, "%s|%s|%s|%s|%s|%s"}};
    COM_VERSION = c.block_library;
    front_end.run(nullptr, c.front_end);
    ASSERT_EQ(types_of(front_end.messages), (std::vector<std::int32_t>{IPCT_SYSERR, IPCT_END}))
        << c.what;
    EXPECT_EQ(front_end.messages[0].text(), c.expected) << c.what;
  }
}

TEST_F(SessionEntryTest, ResourceTextThatDoesNotFitItsArgumentsFallsBack) {
  // A resource text is outside input: a conversion that would read a number
  // from a text argument, or an argument that is not there, is refused.
  for (const char* format : {"%d %s %s %s %s %s", "%s %s %s %s %s %s %s", "%s %n", "%"}) {
    ScriptedFrontEnd front_end;
    front_end.texts = {{104, format}};
    front_end.run(nullptr, {60001, 60001});
    ASSERT_FALSE(front_end.messages.empty());
    EXPECT_EQ(front_end.messages[0].text(), "Central system version skew.") << format;
  }
}

TEST_F(SessionEntryTest, DefaultRequestGives65532CellsAndRunsTheSession) {
  watch_allocations(0);
  std::int32_t cells = 0;
  std::int32_t attach = 0;
  std::int32_t header[4] = {};
  fe.queue_line("first line");
  fe.queue_line("second line");
  bool first_get = true;
  fe.on_get = [&](std::int32_t) {
    if (!first_get) return;
    first_get = false;
    cells = memory::workspace_state().block.cells;
    attach = CMNSYS.ATTACH.word();
    std::memcpy(header, memory::workspace_state().block.area(), sizeof header);
  };
  fe.run();
  EXPECT_EQ(sizes_tried, (std::vector<std::size_t>{262144}));
  EXPECT_EQ(cells, 65532);
  EXPECT_EQ(attach, 1);
  // The workspace header: one free block of all but the four header cells.
  EXPECT_EQ(header[0], 5);
  EXPECT_EQ(header[1], 65528);
  EXPECT_EQ(header[2], 5);
  EXPECT_EQ(header[3], 65528);
  ASSERT_FALSE(fe.messages.empty());
  EXPECT_EQ(fe.messages.front().type, IPCT_MACHINE);
  EXPECT_EQ(fe.messages.back().type, IPCT_END);
  // Both lines are read as commands; the third line get ends the input.
  EXPECT_EQ(std::count(fe.gets.begin(), fe.gets.end(), IPCT_LINE), 3);
}

TEST_F(SessionEntryTest, NoMemoryAtAnySizeTriesHalvesDownTo8192) {
  watch_allocations(1);
  fe.texts = {{100, "gave up at %d"}};
  fe.run();
  EXPECT_EQ(sizes_tried, (std::vector<std::size_t>{262144, 131072, 65536, 32768, 16384}));
  ASSERT_EQ(types_of(fe.messages), (std::vector<std::int32_t>{IPCT_SYSERR, IPCT_END}));
  EXPECT_EQ(fe.messages[0].text(), "gave up at 8192");
  EXPECT_TRUE(fe.gets.empty()) << "the start-up driver must not run";
}

TEST_F(SessionEntryTest, NoMemoryWithoutResourceTextUsesBuiltInText) {
  watch_allocations(1);
  fe.run();
  ASSERT_FALSE(fe.messages.empty());
  EXPECT_EQ(fe.messages[0].text(), "Insufficient memory to execute.");
}

TEST_F(SessionEntryTest, FailedLockCountsAsNoBlock) {
  watch_allocations(0);
  win::set_global_lock_failure(true);
  fe.run();
  EXPECT_EQ(sizes_tried.size(), 5u);
  EXPECT_EQ(types_of(fe.messages), (std::vector<std::int32_t>{IPCT_SYSERR, IPCT_END}));
}

TEST_F(SessionEntryTest, SmallerBlockSendsReducedWorkspaceNoteAndRuns) {
  struct Case {
    const char* text101;
    const char* expected;
  };
  for (const Case& c : {Case{nullptr, "Running with reduced workspace."},
                        Case{"%d asked, %d got", "262144 asked, 131072 got"}}) {
    ScriptedFrontEnd front_end;
    if (c.text101) front_end.texts = {{101, c.text101}};
    sizes_tried.clear();
    watch_allocations(262144);
    std::int32_t cells = 0;
    front_end.on_get = [&](std::int32_t) { cells = memory::workspace_state().block.cells; };
    front_end.run();
    EXPECT_EQ(sizes_tried, (std::vector<std::size_t>{262144, 131072}));
    ASSERT_GE(front_end.messages.size(), 3u);
    EXPECT_EQ(front_end.messages[0].type, IPCT_NOTE);
    EXPECT_EQ(front_end.messages[1].type, IPCT_MACHINE);
    EXPECT_EQ(front_end.messages.back().type, IPCT_END);
    EXPECT_EQ(front_end.messages[0].text(), c.expected);
    EXPECT_EQ(cells, 2 * (131072 / 8) - 4);
  }
}

TEST_F(SessionEntryTest, LargerBlockIsUsedOnlyUpToTheRequest) {
  watch_allocations(0, 4096);
  std::int32_t cells = 0;
  fe.on_get = [&](std::int32_t) { cells = memory::workspace_state().block.cells; };
  fe.run();
  EXPECT_EQ(cells, 65532);
  EXPECT_TRUE(fe.of_type(IPCT_NOTE).empty());
}

TEST_F(SessionEntryTest, TrashedGuardWordsAreReportedAndTheBlockStillFreed) {
  struct Case {
    bool leading;
    bool trailing;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {true, false, {"lead"}},
      {false, true, {"trail"}},
      {true, true, {"lead", "trail"}},
  };
  for (const Case& c : cases) {
    ScriptedFrontEnd front_end;
    front_end.texts = {{102, "lead"}, {103, "trail"}};
    bool damaged = false;
    front_end.on_get = [&](std::int32_t) {
      if (damaged) return;
      damaged = true;
      memory::WorkspaceBlock& block = memory::workspace_state().block;
      if (c.leading) block.base[1] ^= std::byte{0x40};
      if (c.trailing) block.area()[4 * block.cells + 7] ^= std::byte{0x01};
    };
    front_end.run();
    std::vector<std::string> notes;
    for (const Message& m : front_end.of_type(IPCT_NOTE)) notes.emplace_back(m.text());
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(front_end.messages.back().type, IPCT_END);
    EXPECT_EQ(win::global_blocks_held(), 0u);
  }
  ScriptedFrontEnd plain;
  plain.on_get = [](std::int32_t) { memory::workspace_state().block.base[0] = std::byte{0}; };  // idempotent
  plain.run();
  ASSERT_EQ(plain.of_type(IPCT_NOTE).size(), 1u);
  EXPECT_EQ(plain.of_type(IPCT_NOTE)[0].text(), "Possible memory trashing.");
}

TEST_F(SessionEntryTest, MsexitDuringStartUpRunsTheFullShutdown) {
  // The start-up driver's machine notice stands for any poll during start-up.
  std::FILE* stream = win::crt_open("/dev/null", "r");
  ASSERT_NE(stream, nullptr);
  fe.texts = {{102, "lead"}};
  fe.on_put = [](const Message& m) {
    if (m.type == IPCT_MACHINE) {
      memory::workspace_state().block.base[0] = std::byte{0};  // shutdown must still check the guards
      MSEXIT(nullptr);
    }
  };
  fe.run();
  EXPECT_EQ(types_of(fe.messages),
            (std::vector<std::int32_t>{IPCT_MACHINE, IPCT_NOTE, IPCT_END}));
  EXPECT_TRUE(fe.gets.empty()) << "the job loop must not start";
  EXPECT_EQ(win::crt_open_count(), 0) << "streams are closed at shutdown";
}

TEST_F(SessionEntryTest, LeavingFromTheJobLoopEndsTheSession) {
  struct Case {
    const char* what;
    void (*leave)();
  };
  const Case cases[] = {
      {"MSEXIT", [] { MSEXIT(nullptr); }},
      {"ABTERM", [] { ABTERM(nullptr); }},
      {"an unexpected failure", [] { throw std::runtime_error("boom"); }},
  };
  for (const Case& c : cases) {
    ScriptedFrontEnd front_end;
    for (int i = 0; i < 5; ++i) front_end.queue_line("line");
    front_end.on_get = [&](std::int32_t) {
      if (front_end.gets.size() == 2) c.leave();
    };
    front_end.run();
    EXPECT_EQ(front_end.gets.size(), 2u) << c.what;
    EXPECT_EQ(front_end.messages.back().type, IPCT_END) << c.what;
    EXPECT_EQ(win::global_blocks_held(), 0u) << c.what;
  }
}

TEST_F(SessionEntryTest, NextCommandFrameReentersTheJobLoop) {
  for (int i = 0; i < 3; ++i) fe.queue_line("line");
  bool thrown = false;
  int line_gets = 0;
  fe.on_get = [&](std::int32_t type) {
    if (type != IPCT_LINE) return;
    if (++line_gets == 2 && !thrown) {
      thrown = true;
      throw NextCommand{};
    }
  };
  fe.run();
  // The abandoned get is not answered; the loop goes on reading.
  EXPECT_EQ(line_gets, 5);
  EXPECT_EQ(fe.messages.back().type, IPCT_END);
}

TEST_F(SessionEntryTest, WinbasekillWithoutWorkspaceOnlyClosesStreams) {
  std::FILE* stream = win::crt_open("/dev/null", "r");
  ASSERT_NE(stream, nullptr);
  WINBASEKILL();
  EXPECT_EQ(win::crt_open_count(), 0);
  EXPECT_EQ(win::global_blocks_held(), 0u);
}

TEST_F(SessionEntryTest, WinbasekillFreesAHeldWorkspace) {
  fe.on_get = [](std::int32_t) {
    WINBASEKILL();
    EXPECT_FALSE(memory::workspace_state().block.held());
  };
  fe.run();
  EXPECT_EQ(fe.messages.back().type, IPCT_END);
}

TEST_F(SessionEntryTest, SecondSessionStartsAfresh) {
  fe.run(nullptr, {60007, 60002});
  EXPECT_EQ(CMNSYS.CALLER, 60007);
  CMNSYS.ERRCNT = 9;
  CMNGLB.PAGWID = 132;
  ScriptedFrontEnd second;
  std::int32_t errors = -1;
  std::int32_t width = -1;
  second.on_get = [&](std::int32_t) {
    errors = CMNSYS.ERRCNT;
    width = CMNGLB.PAGWID;
  };
  second.run();
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(width, 80);
  EXPECT_EQ(CMNSYS.CALLER, 60002);
}

// Blocks that no start-up step sets whole: each session must find them as
// the block library was loaded, not as an earlier session left them.
TEST_F(SessionEntryTest, ASessionFindsTheBlocksAsLoadedAfterAnother) {
  struct Block {
    const char* name;
    const void* at;
    std::size_t size;
  };
  const Block blocks[] = {
      {"CMNPDE", &CMNPDE, sizeof CMNPDE}, {"CMNTLC", &CMNTLC, sizeof CMNTLC},
      {"CMNOLC", &CMNOLC, sizeof CMNOLC}, {"CMNMCD", &CMNMCD, sizeof CMNMCD},
      {"CMNICB", &CMNICB, sizeof CMNICB}, {"CMNMFL", &CMNMFL, sizeof CMNMFL},
  };
  using Images = std::vector<std::string>;
  const auto images_at_first_get = [&](const std::vector<std::string>& lines) {
    ScriptedFrontEnd session;
    session.on_put = [&session](const Message& m) {
      if (m.type == IPCT_SYNC) session.queue_answer(IPCT_SYNCACK, {0, {}});
    };
    for (const std::string& line : lines) session.queue_line(line);
    Images images;
    session.on_get = [&](std::int32_t) {
      if (!images.empty()) return;
      for (const Block& b : blocks) images.emplace_back(static_cast<const char*>(b.at), b.size);
    };
    session.run();
    return images;
  };
  const Images first = images_at_first_get({"FINISH."});
  // A job that defines data, a macro and transformations, passes the data,
  // and ends with a merge that no procedure ran: its input files' handles
  // stay in CMNMFL, where the next session's first program reset would
  // close whatever files then hold those handles.
  char pattern[] = "/tmp/zevo-second-session-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string a = std::string("'") + pattern + "/a.sys'", b = std::string("'") + pattern + "/b.sys'";
  images_at_first_get({"DATA LIST FREE / X Y.", "BEGIN DATA.", "1 2", "3 4", "END DATA.",
                       "DEFINE !m () x !ENDDEFINE.", "COMPUTE Z = X * 2.", "SELECT IF X > 0.",
                       "SAVE OUTFILE=" + a + ".", "SAVE OUTFILE=" + b + ".",
                       "MATCH FILES FILE=" + a, "/FILE=" + b, "/BY X.",
                       "FINISH."});
  std::filesystem::remove_all(pattern);
  const Images again = images_at_first_get({"FINISH."});
  ASSERT_EQ(again.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(again[i], first[i]) << blocks[i].name;
}

TEST_F(SessionEntryTest, LinkIsClosedAfterTheSession) {
  fe.run();
  std::int32_t type = IPCT_NOTE;
  EXPECT_EQ(IPCMSG(&type, "after the end"), 1);
  std::int32_t length = 5;
  char buffer[4];
  type = IPCT_ATTN;
  EXPECT_EQ(IPCGET(&type, &length, buffer, nullptr), 1);
  EXPECT_EQ(length, 0);
  YIELDQQ();
}

}  // namespace
}  // namespace zevo::session
