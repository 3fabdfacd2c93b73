// DO REPEAT, the collector and END REPEAT through the command entry TRNSFM:
// the replacement lists DO REPEAT builds and every error of its parse, the
// marks a collected command gets, the commands END REPEAT generates (by the
// program they leave, against the same commands compiled from text), the
// listing of END REPEAT PRINT, the workspace given back, and an interrupt
// during generation in a whole session.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/blocks/transform_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/command/token_streams.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/do_repeat.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/transform_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"

namespace zevo::transform {
namespace {

using kernel::ReportedError;
using Errors = std::vector<ReportedError>;

struct CommandWords {
  std::string_view name;
  std::int32_t code;
  int words;
};
constexpr CommandWords kCommands[] = {
    {"DO REPEAT", 8, 2}, {"END REPEAT", 14, 2}, {"COMPUTE", 4, 1},       {"IF", 16, 1},
    {"TEMPORARY", 31, 1}, {"WEIGHT", 35, 1},    {"VALUE LABELS", 33, 2},
};

class DoRepeat : public testing::CommandInputTest {
 protected:
  explicit DoRepeat(std::int32_t cells = 100000)
      : cells_(static_cast<std::size_t>(cells), 0), saved_sys_(CMNSYS), saved_glb_(CMNGLB), saved_obv_(CMNOBV) {
    std::int32_t n = cells;
    INMEM(&n, cells_.data());
    DIINIT();
    reset_program_state();
    CMNSYS.PSTATE = 3;
    CMNSYS.DEFFMT[0] = 5;
    CMNSYS.DEFFMT[1] = 8;
    CMNSYS.DEFFMT[2] = 2;
  }
  // The generated commands change the dictionary and the program state:
  // the later tests find the blocks as they were.
  ~DoRepeat() override {
    CMNSTK.RPSTRM = 0;
    CMNSYS = saved_sys_;
    CMNGLB = saved_glb_;
    CMNOBV = saved_obv_;
    reset_program_state();
  }
  Workspace ws() { return Workspace(cells_.data()); }

  // Reads the one command of TEXT as the dispatcher does (its name from the
  // table above) and hands it to TRNSFM.
  void compile(const std::string& text) {
    const auto* command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                       [&](const CommandWords& c) { return text.starts_with(c.name); });
    ASSERT_NE(command, std::end(kCommands)) << text;
    batch_input(text + "\n");
    SSCONC(cells_.data());
    CMNSYS.CMDRDY.set(false);
    std::uint8_t list = 0;
    // SSCONC took the first word.
    for (int k = 1; k < command->words; ++k) SSNXT2(&list, cells_.data());
    blocks::set_text(CMASYS.CMDNAM, command->name);
    CMNSYS.TRCODE = command->code;
    TRNSFM(cells_.data());
  }
  void compile_all(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) compile(text);
  }

  // The texts of the values stream of the collection.
  std::vector<std::string> values() {
    std::vector<std::string> out;
    const std::int32_t s = CMNTPM.DRVALS;
    for (std::int32_t p = 1; p <= command::stream_size(cells_.data(), s); ++p) {
      command::fetch_stream_token(cells_.data(), s, p);
      out.push_back(testing::current_token().text);
    }
    return out;
  }

  void define(std::string_view name, std::int32_t width = 0) { define_test_variable(cells_.data(), name, width); }

  // The program of section 2 less its CARD ops, which carry line numbers.
  std::string program_without_cards() { return section_without_cards(ws()); }

  // The workspace holds nothing but what it held when the test marked it.
  void mark_workspace() { free_at_mark_ = ws().free_cells(); }
  bool workspace_back_to_mark() { return ws().free_cells() == free_at_mark_; }

  std::vector<std::int32_t> cells_;
  std::int32_t free_at_mark_ = 0;
  blocks::CmnSys saved_sys_;
  blocks::CmnGlb saved_glb_;
  blocks::CmnObv saved_obv_;

};

TEST_F(DoRepeat, ReplacementListsAndTheirErrors) {
  struct Case {
    std::string text;
    Errors errors;
    std::vector<std::string> values;  // when no error: the lists one after another
    std::int32_t per_list = 0;
  } cases[] = {
      {"V = A B C / N = 1 TO 3", {}, {"A", "B", "C", "1", "2", "3"}, 3},
      // New names follow the TO convention; existing ones give the
      // variables between them, long strings' extra entries stepped over.
      {"V = V1 TO V4", {}, {"V1", "V2", "V3", "V4"}, 4},
      {"V = ABCDEFG8 TO ABCDEF11", {}, {"ABCDEFG8", "ABCDEFG9", "ABCDEF10", "ABCDEF11"}, 4},
      {"V = X TO Z", {}, {"X", "S", "Z"}, 3},
      {"V = ALL / N = 7 8.5 'c'", {}, {"X", "S", "Z", "7", "8.5", "c"}, 3},
      // An integer range as wide as the wider bound.
      {"N = 8 TO 10", {}, {"8", " 9", "10"}, 3},
      {"ABCDEFGHIJ = 1", {{4520, 3, 2}}, {"1"}, 1},
      {"V = V01 TO V04", {{4514, 3, 3}}, {}},
      {"N = 10 TO 1", {{4518, 3, 3}}, {}},
      {"V = A B C / N = 1 TO 4", {{4511, 3, 3}}, {}},
      {"V = A TO B", {{4512, 3, 3}}, {}},
      {"V = A3 TO A1", {{4513, 3, 3}}, {}},
      {"V = X TO NEW1", {{4515, 3, 3}}, {}},
      {"V = NEW1 TO Z", {{4516, 3, 3}}, {}},
      {"V = Z TO X", {{4517, 3, 3}}, {}},
      {"V = X TO $CASENUM", {{4519, 3, 3}}, {}},
      // After an error no 4521, and no 4511.
      {"= 1", {{4500, 3, 3}}, {}},
      {"V A = 1", {{4501, 3, 3}}, {}},
      {"V / W = 1", {{4501, 3, 3}}, {}},
      {"V = = 1", {{4502, 3, 3}}, {}},
      {"V = A TO 1", {{4503, 3, 3}}, {}},
      {"V = A TO / W = 1", {{4504, 3, 3}}, {}},
      {"V = 1 TO B", {{4505, 3, 3}}, {}},
      {"V = 1 TO 2.5", {{4505, 3, 3}}, {}},
      {"V = 1 TO", {{4506, 3, 3}}, {}},
      {"V = TO 1", {{4507, 3, 3}}, {}},
      {"V = ( 1", {{4508, 3, 3}}, {}},
      {"V = A / V = B", {{4522, 3, 3}}, {}},
      {"", {{4521, 3, 3}}, {}},
      {"V =", {{4523, 3, 3}}, {}},
      {"ALL = 1", {{4524, 3, 3}}, {}},
      {"V = A TO ALL B", {{4524, 3, 3}}, {}},
  };
  define("X");
  define("S", 12);
  define("Z");
  mark_workspace();
  for (const Case& c : cases) {
    capture.errors.clear();
    compile("DO REPEAT " + c.text + ".");
    EXPECT_EQ(capture.errors, c.errors) << c.text;
    if (c.errors.empty() || c.errors == Errors{{4520, 3, 2}}) {
      EXPECT_EQ(CMNTPM.DRCOLL, 1) << c.text;
      EXPECT_EQ(values(), c.values) << c.text;
      EXPECT_EQ(CMNTPM.DRNVAL, c.per_list) << c.text;
      free_repeat_collection(ws());
      CMNTPM.DRCOLL = 0;
    } else {
      // Interactive: a failed DO REPEAT collects nothing.
      EXPECT_EQ(CMNTPM.DRCOLL, 0) << c.text;
      EXPECT_EQ(CMNTPM.DRFAIL, 1) << c.text;
    }
    free_section(ws(), 2);
    EXPECT_TRUE(workspace_back_to_mark()) << c.text;
  }
}

TEST_F(DoRepeat, CollectedCommandsAreMarkedOnceAndNotCompiled) {
  compile_all({"DO REPEAT V = A B / ABCDEFGHIJ = 1 2.", "IF (V = 'V') VX = ABCDEFGHXY + ABCDEFG + V."});
  EXPECT_EQ(list_section(ws(), 2).find("LDDA"), std::string::npos) << "nothing compiled while collecting";
  ASSERT_NE(CMNTPM.DRFRST, 0);
  EXPECT_EQ(ws().cell(CMNTPM.DRFRST + 2), 16);
  const std::int32_t s = ws().cell(CMNTPM.DRFRST + 1);
  std::vector<std::int32_t> types;
  for (std::int32_t p = 2; p <= command::stream_size(cells_.data(), s); ++p) {
    command::fetch_stream_token(cells_.data(), s, p);
    types.push_back(CMNSYM.TYPE);
  }
  // ( V = 'V' ) VX = ABCDEFGHXY + ABCDEFG + V end: the string and the names
  // that only begin like a placeholder stay; a name whose first 8
  // characters are one is marked.
  EXPECT_EQ(types, (std::vector<std::int32_t>{5, -1, 5, 4, 5, 2, 5, -2, 5, 2, 5, -1, 1}));
  EXPECT_EQ(capture.errors, (Errors{{4520, 3, 2}})) << "the long placeholder name only";
  compile("END REPEAT.");
  EXPECT_EQ(CMNTPM.DRCOLL, 0);
}

TEST_F(DoRepeat, GeneratesValueMajorAsTheCommandsWrittenOut) {
  // Two lists of three values and two commands: six compilations, the
  // first values through both commands, then the second, then the third.
  compile_all({"DO REPEAT V = A B C / N = 1 TO 3.", "COMPUTE V = N.", "COMPUTE W = V * N.", "END REPEAT."});
  EXPECT_TRUE(capture.errors.empty());
  EXPECT_EQ(CMNTPM.DRCOLL, 0);
  const std::string generated = program_without_cards();
  const std::string constants = list_section(ws(), 15);

  std::vector<std::int32_t> fresh(cells_.size(), 0);
  cells_.swap(fresh);
  std::int32_t n = static_cast<std::int32_t>(cells_.size());
  INMEM(&n, cells_.data());
  DIINIT();
  reset_program_state();
  compile_all({"COMPUTE A = 1.", "COMPUTE W = A * 1.", "COMPUTE B = 2.", "COMPUTE W = B * 2.", "COMPUTE C = 3.",
               "COMPUTE W = C * 3."});
  EXPECT_EQ(generated, program_without_cards());
  EXPECT_EQ(constants, list_section(ws(), 15));
  EXPECT_NE(generated.find("LDDA"), std::string::npos);
}

TEST_F(DoRepeat, TheCollectionGoesBackToTheWorkspace) {
  struct Case {
    std::vector<std::string> commands;
    Errors errors;
  } cases[] = {
      {{"DO REPEAT V = A B.", "COMPUTE V = 1.", "END REPEAT NOPRINT."}, {}},
      {{"DO REPEAT V = A B.", "END REPEAT."}, {{4544, 2, 2}}},
      {{"DO REPEAT V = A B.", "COMPUTE V = 1.", "END REPEAT LIST."}, {{4542, 3, 2}}},
      {{"DO REPEAT V = A B.", "COMPUTE V = 1.", "END REPEAT NOPRINT NOW."}, {{4543, 3, 2}}},
      // Commands that may not stand inside DO REPEAT are dropped, with
      // their stream or, not stored, the rest of their text.
      {{"DO REPEAT V = A B.", "DO REPEAT W = C.", "TEMPORARY.", "WEIGHT BY V.", "VALUE LABELS V 1 'one'.",
        "COMPUTE V = 1.", "END REPEAT."},
       {{4530, 2, 3}, {4530, 2, 3}, {4530, 2, 3}, {4530, 2, 3}}},
  };
  // The generated commands make no variable, so that only the collection
  // and the program could hold workspace.
  define("A");
  define("B");
  mark_workspace();
  for (const Case& c : cases) {
    capture.errors.clear();
    compile_all(c.commands);
    EXPECT_EQ(capture.errors, c.errors) << c.commands.back();
    EXPECT_EQ(CMNTPM.DRCOLL, 0);
    EXPECT_EQ(CMNSTK.RPSTRM, 0);
    for (std::int32_t k = 1; k <= blocks::kProgramSections; ++k) free_section(ws(), k);
    EXPECT_TRUE(workspace_back_to_mark()) << c.commands.back();
  }
}

TEST_F(DoRepeat, BatchSwallowsTheCommandsOfAFailedDoRepeat) {
  CMNGLB.EDMODE.set(false);
  mark_workspace();
  compile_all({"DO REPEAT V = A B C / N = 1 TO 4.", "COMPUTE V = N.", "END REPEAT PRINT."});
  EXPECT_EQ(capture.errors, (Errors{{4511, 3, 4}, {4541, 2, 1}}));
  EXPECT_EQ(list_section(ws(), 2).find("LDDA"), std::string::npos) << "nothing generated";
  EXPECT_EQ(CMNTPM.DRCOLL, 0);
  free_section(ws(), 2);
  EXPECT_TRUE(workspace_back_to_mark());
}

TEST_F(DoRepeat, NoRoomForACollectedCommand) {
  mark_workspace();
  compile("DO REPEAT V = A B.");
  // Everything left in the workspace taken, the command's stream stored.
  std::int32_t stream = 0;
  command::start_stream(cells_.data(), stream);
  std::vector<memory::Allocation> taken;
  for (memory::Allocation a; (a = memory::allocate(ws(), 4, -1, 4)).index != 0;) taken.push_back(a);
  CMNSYS.TRCODE = 4;
  collect_repeated_command(ws(), stream, true, true);
  EXPECT_EQ(capture.errors, (Errors{{4531, 2, 3}}));
  EXPECT_EQ(CMNTPM.DRFRST, 0);
  for (const memory::Allocation& a : taken) memory::release(ws(), a.index, 4, 4, a.got);
  free_repeat_collection(ws());
  CMNTPM.DRCOLL = 0;
  free_section(ws(), 2);
  EXPECT_TRUE(workspace_back_to_mark()) << "the dropped command's stream was freed";
}

class DoRepeatSmallWorkspace : public DoRepeat {
 protected:
  DoRepeatSmallWorkspace() : DoRepeat(20000) {}
};

TEST_F(DoRepeatSmallWorkspace, AValueListTooBigForTheWorkspace) {
  mark_workspace();
  compile("DO REPEAT N = 1 TO 100000.");
  EXPECT_EQ(capture.errors, (Errors{{4510, 3, 3}}));
  EXPECT_EQ(CMNTPM.DRCOLL, 0);
  free_section(ws(), 2);
  EXPECT_TRUE(workspace_back_to_mark());
  // The room is there again for a list that fits.
  capture.errors.clear();
  compile_all({"DO REPEAT N = 1 TO 100.", "COMPUTE X = N.", "END REPEAT."});
  EXPECT_TRUE(capture.errors.empty());
}

// The listing of END REPEAT PRINT at page widths on both sides of the
// prefix's steps: the line counter, then the structure depth; each token at
// its source column, moved on only where a longer value took its room; a
// long string over two lines joined by "+".
TEST_F(DoRepeat, ListingOfGeneratedCommands) {
  struct Case {
    std::int32_t width;
    std::vector<std::string> commands;
    std::vector<std::string> lines;
  } cases[] = {
      {80,
       {"DO REPEAT V = LONGNAME B / N = 1 TO 2.", "COMPUTE V=N + V."},
       {"   1 END REPEAT PRINT.", "", "   2 +COMPUTE LONGNAME=1 + LONGNAME", "   3 +COMPUTE B=2 + B", ""}},
      {89, {"DO REPEAT V = A.", "COMPUTE V = 1."}, {"   1  0 END REPEAT PRINT.", "", "   2  0 +COMPUTE A = 1", ""}},
      {80,
       {"DO REPEAT T = 'a text that is rather long, it''s fifty characters'.", "COMPUTE S = T."},
       {"   1 END REPEAT PRINT.", "", "   2 +COMPUTE S = 'a text that is rather long, it''s fifty characters'", ""}},
      {80,
       {"DO REPEAT T =\n 'a text that is longer than the room the line has left, seventy-one'.",
        "IF (S = 'x') S = T."},
       {"   1 END REPEAT PRINT.", "",
        // 80 columns: the page width.
        "   2 +IF (S = 'x') S = 'a text that is longer than the room the line has left, '",
        "   3 ++ 'seventy-one'", ""}},
      // An empty string beyond the room of its line goes to the next one.
      {80,
       {"DO REPEAT V = A.", "IF (S = 'x') S =                                                          ''."},
       {"   1 END REPEAT PRINT.", "", "   2 +IF (S = 'x') S =", "   3 +''", ""}},
  };
  define("S", 80);
  CMNGLB.LOWCAS.set(true);
  CMNSYS.CTLDEP = 0;
  for (const Case& c : cases) {
    CMNGLB.PAGWID = c.width;
    compile_all(c.commands);
    compile("END REPEAT PRINT.");
    std::int32_t handle = CMNSYS.LSTUNT;
    FCFLSH(&handle);
    // The listing file of END REPEAT's own input: its echo, then the
    // generated lines.
    std::vector<std::string> lines;
    std::istringstream in(contents(path("listing.txt")));
    for (std::string line; std::getline(in, line);) lines.push_back(line.empty() ? line : line.substr(1));
    EXPECT_EQ(lines, c.lines) << c.commands.back();
    EXPECT_TRUE(capture.errors.empty()) << c.commands.back();
    capture.errors.clear();
    for (std::int32_t k = 1; k <= blocks::kProgramSections; ++k) free_section(ws(), k);
  }
}

}  // namespace
}  // namespace zevo::transform

namespace zevo::transform {
namespace {

// An interrupt that arrives while END REPEAT generates: the commands made
// so far stay, the rest is not made, and note 4545 says so; the session
// goes on with the next command.
TEST(DoRepeatSession, AnInterruptStopsTheGeneration) {
  frontend::ScriptedFrontEnd fe;
  for (const char* line : {"DATA LIST FREE / X.", "BEGIN DATA.", "1", "END DATA.", "DO REPEAT V = A B C / N = 1 TO 3.",
                           "COMPUTE V = N.", "END REPEAT PRINT.", "DUMP."})
    fe.queue_line(line);
  // The dispatcher names END REPEAT to the front end; the polls after
  // that are the generation's own, one after each command made. The
  // request comes at the second.
  bool generating = false, sent = false;
  int polls = 0;
  fe.on_put = [&](const frontend::Message& m) {
    if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
    if (m.type == IPCT_STATUS && m.text().starts_with("END REPEAT")) generating = true;
  };
  fe.on_get = [&](std::int32_t type) {
    if (!generating || sent || type != IPCT_ATTN || ++polls < 2) return;
    sent = true;
    fe.queue_answer(IPCT_ATTN, {0, {}});
  };
  fe.run();
  ASSERT_TRUE(sent);
  std::vector<std::string> lines;
  for (const auto& m : fe.of_type(IPCT_CONSOLE)) lines.emplace_back(m.text());
  auto has = [&](std::string_view text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("+COMPUTE A = 1"));
  EXPECT_FALSE(has("+COMPUTE C = 3"));
  EXPECT_TRUE(has(">Note # 4545"));
  EXPECT_TRUE(has("Interrupted.."));
  // DUMP ran: A and B were made, C was not.
  EXPECT_TRUE(has("End of dump"));
  EXPECT_TRUE(has("     3  B "));
  EXPECT_FALSE(has("  C         F"));
}

}  // namespace
}  // namespace zevo::transform
