// Command entry through the exported TRNSFM, TRCHKE and TREROR: what a
// command leaves in the program, refused codes, END REPEAT alone, the DO
// REPEAT hand-over, the check before a procedure, and the levels and
// destinations of compile errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/blocks/transform_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/command_entry.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/transform_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"

namespace zevo::transform {
namespace {

using kernel::ReportedError;

class CommandEntry : public testing::CommandInputTest {
 protected:
  CommandEntry() : cells_(100000, 0) {
    std::int32_t n = static_cast<std::int32_t>(cells_.size());
    INMEM(&n, cells_.data());
    reset_program_state();
    CMNSYS.PSTATE = 3;
  }
  Workspace ws() { return Workspace(cells_.data()); }

  // Reads the one command of TEXT as the dispatcher does and compiles it as
  // code CODE.
  void compile(const std::string& text, std::int32_t code) {
    batch_input(text + "\n");
    SSCONC(cells_.data());
    CMNSYS.CMDRDY.set(false);
    std::uint8_t list = 0;
    SSNXT2(&list, cells_.data());  // the command name
    CMNSYS.TRCODE = code;
    line_ = CMNSYS.LINENO;
    TRNSFM(cells_.data());
  }

  std::int32_t line_ = 0;
  std::vector<std::int32_t> cells_;
};

TEST_F(CommandEntry, WhatACommandLeavesInTheProgram) {
  struct Case {
    std::string text;
    std::int32_t code;
    bool card;
  } cases[] = {
      {"COMPUTE X = 1.", 4, true},   {"IF (A) X = 1.", 16, true},  {"SELECT IF (A).", 30, true},
      {"FILTER BY A.", 17, false},   {"MISSING VALUES A (1).", 21, false},
      {"VARIABLE LABELS A 'x'.", 32, false}, {"VALUE LABELS A 1 'x'.", 33, false},
      {"_IF A.", 40, false},
  };
  // A batch job: a failed command keeps what it emitted (no roll-back).
  CMNGLB.EDMODE.set(false);
  for (const Case& c : cases) {
    free_section(ws(), 2);
    capture.errors.clear();
    compile(c.text, c.code);
    // The assignment and selection commands compile (their own tests show
    // what, and FILTER's messages): here only their first op, the CARD, is
    // looked at. The dictionary commands emit nothing; without a dictionary
    // they report that A does not exist.
    const bool compiled = c.code == 4 || c.code == 16 || c.code == 30 || c.code == 17 || c.code == 21 ||
                          c.code == 32 || c.code == 33;
    std::string listing = list_section(ws(), 2);
    if (compiled) listing = listing.substr(0, listing.find('\n') + 1);
    EXPECT_EQ(listing, c.card ? "CARD " + std::to_string(line_) + " " + std::to_string(c.code) + "\n" : "") << c.text;
    if (!compiled) {
      EXPECT_TRUE(capture.errors.empty()) << c.text;
    }
    EXPECT_EQ(CMNTPM.CMDERR, 0) << "cleared after the command: " << c.text;
    EXPECT_EQ(CMNTLC.CMDCOD, c.code);
    EXPECT_EQ(CMNTLC.CMDLIN, line_);
  }
  // Every stream was freed.
  free_section(ws(), 2);
  EXPECT_EQ(ws().free_cells(), ws().usable_cells());
}

TEST_F(CommandEntry, EndRepeatAloneCompilesNothing) {
  struct Case {
    bool interactive;
    std::int32_t level;
  } cases[] = {{true, 3}, {false, 4}};
  for (const Case& c : cases) {
    CMNGLB.EDMODE.set(c.interactive);
    capture.errors.clear();
    compile("END REPEAT.", 14);
    EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{4001, 2, c.level}}));
    EXPECT_EQ(list_section(ws(), 2), "");
  }
}

TEST_F(CommandEntry, NoRoomToStoreTheCommand) {
  std::int32_t one = 1, eight = 8, got = 0;
  MAXMEM(&one, &eight, &got, cells_.data());
  compile("COMPUTE X = 1.", 4);
  EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{4000, 2, 3}}));
  EXPECT_EQ(list_section(ws(), 2), "");
}

TEST_F(CommandEntry, CodesOutsideTheTableEndTheJob) {
  for (std::int32_t code : {0, 57, -1}) {
    capture.errors.clear();
    compile("X.", code);
    EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{4002, 1, 5}})) << code;
  }
}

TEST_F(CommandEntry, CollectingDoRepeatTakesTheCommand) {
  // While DO REPEAT collects nothing is compiled: a stored command is kept
  // by the collector; one that reads its raw text cannot stand inside DO
  // REPEAT; END REPEAT goes to the collector, never to the dispatcher
  // (here with nothing to generate).
  struct Case {
    std::string text;
    std::int32_t code;
    std::vector<ReportedError> errors;
  } cases[] = {{"COMPUTE X = 1.", 4, {}}, {"VALUE LABELS A 1 'x'.", 33, {{4530, 2, 3}}}};
  compile("DO REPEAT V = A.", 8);
  ASSERT_EQ(CMNTPM.DRCOLL, 1);
  free_section(ws(), 2);
  for (const Case& c : cases) {
    capture.errors.clear();
    compile(c.text, c.code);
    EXPECT_EQ(list_section(ws(), 2), "") << c.text;
    EXPECT_EQ(capture.errors, c.errors) << c.text;
  }
  EXPECT_NE(CMNTPM.DRFRST, 0) << "the COMPUTE is kept";
  free_repeat_collection(ws());
  capture.errors.clear();
  compile("END REPEAT.", 14);
  EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{4544, 2, 2}}));
  EXPECT_EQ(CMNTPM.DRCOLL, 0);
  EXPECT_EQ(list_section(ws(), 2), "");
  EXPECT_EQ(ws().free_cells(), ws().usable_cells()) << "every stream and the collection freed";
}

TEST_F(CommandEntry, EndRepeatAtTheDispatcher) {
  dispatch(ws(), 14, 0, 3);
  EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{4540, 2, 3}}));
  EXPECT_EQ(list_section(ws(), 2), "");
}

TEST_F(CommandEntry, CheckBeforeAProcedure) {
  struct Case {
    std::int32_t top;
    std::int32_t state;
    std::uint8_t collecting;
    std::int32_t rc;
  } cases[] = {
      {0, 3, 0, 0},       {40, 3, 0, 4095}, {0, 2, 0, 4095},   {0, 1, 0, 4096},
      {0, 3, 1, 4097},    {40, 1, 1, 4095}, {0, 1, 1, 4096},   {0, 4, 0, 0},
  };
  for (const Case& c : cases) {
    CMNTPM.CSTOP = c.top;
    CMNSYS.PSTATE = c.state;
    CMNTPM.DRCOLL = c.collecting;
    std::int32_t rc = -1;
    TRCHKE(cells_.data(), &rc);
    EXPECT_EQ(rc, c.rc) << c.top << " " << c.state << " " << int(c.collecting);
  }
  // A data definition that named no variable made no dictionary.
  CMNTPM.CSTOP = 0;
  CMNTPM.DRCOLL = 0;
  CMNSYS.PSTATE = 3;
  CMNSYS.DATDEF.set(true);
  CMNDIC.HANDLE = 0;
  std::int32_t rc = -1;
  TRCHKE(cells_.data(), &rc);
  EXPECT_EQ(rc, 4096);
  CMNSYS.DATDEF.set(false);
}

TEST_F(CommandEntry, ReportLevels) {
  struct Case {
    std::int32_t number, kind, level;
    bool interactive;
    ReportedError reported;
    bool failed;
  } cases[] = {
      {4285, 3, 3, true, {4285, 3, 3}, true},   {4285, 3, 3, false, {4285, 3, 4}, true},
      {4285, 3, -4, true, {4285, 3, 3}, true},  {4285, 3, -4, false, {4285, 3, 4}, true},
      {511, 2, 2, false, {511, 2, 2}, false},   {512, 1, 1, true, {512, 1, 1}, false},
      {4180, 2, 5, true, {4180, 2, 5}, true},   {0, 2, 3, true, {4002, 1, 5}, true},
      {-7, 3, 2, true, {4002, 1, 5}, true},     {4001, 2, 4, true, {4001, 2, 4}, true},
  };
  for (const Case& c : cases) {
    CMNGLB.EDMODE.set(c.interactive);
    CMNTPM.CMDERR = 0;
    capture.errors.clear();
    std::int32_t number = c.number, kind = c.kind, level = c.level;
    TREROR(&number, &kind, &level);
    EXPECT_EQ(capture.errors, std::vector<ReportedError>{c.reported}) << c.number << " " << c.level;
    EXPECT_EQ(CMNTPM.CMDERR, c.failed ? 1 : 0) << c.number << " " << c.level;
  }
}

TEST_F(CommandEntry, EditorReportText) {
  struct Case {
    bool interactive_input;
    std::int32_t column;
    std::int32_t type;
    std::string token;
    std::int32_t level;
    std::string header;
  } cases[] = {
      {false, 12, 2, "ABC", 3, ">Error # 9999 on line 4 in column 12.  Text: ABC                 \n"},
      {true, 12, 2, "ABC", 2, ">Warning # 9999 in column 12.  Text: ABC                 \n"},
      {true, 0, 2, "ABC", 1, ">Note # 9999.  Text: ABC                 \n"},
      {true, 0, 1, "", 4, ">Error # 9999.  Text: (End of Command)\n"},
      {true, 3, 2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3, ">Error # 9999 in column 3.  Text: ABCDEFGHIJKLMNOPQRST\n"},
  };
  for (const Case& c : cases) {
    CMNGLB.INTACT.set(c.interactive_input);
    CMNSYM.LINE = 4;
    CMNSYM.COLUMN = c.column;
    CMNSYM.TYPE = c.type;
    blocks::set_text(CMASYM.TEXT, c.token);
    // Outside a session no message text is at hand: the undefined line.
    EXPECT_EQ(compile_message_text(9999, c.level), c.header + ">The message is undefined.\n");
  }
}

TEST(EditorReports, GoToTheFrontEndAndNotTheListing) {
  frontend::ScriptedFrontEnd fe;
  kernel::ErrorCapture capture;
  testing::inside_session(fe, [&] {
    CMNTPM.EDITOR = 1;
    CMNTPM.CMDERR = 0;
    CMNGLB.NOPASS.set(false);
    CMNGLB.INTACT.set(true);
    CMNSYM.COLUMN = 0;
    CMNSYM.TYPE = blocks::kEndOfCommand;
    std::int32_t number = 4001, kind = 2, level = 3;
    TREROR(&number, &kind, &level);
    number = 0;
    TREROR(&number, &kind, &level);
    EXPECT_EQ(CMNTPM.CMDERR, 1);
    EXPECT_TRUE(CMNGLB.NOPASS);
    CMNTPM.EDITOR = 0;
  });
  EXPECT_TRUE(capture.errors.empty());
  const auto records = fe.of_type(IPCT_TRERROR);
  ASSERT_EQ(records.size(), 2u);
  const std::string_view first = records[0].text();
  const std::string text = ">Error # 4001.  Text: (End of Command)\n>END REPEAT has no DO REPEAT before it.\n";
  ASSERT_EQ(first.size(), 8 + text.size() + 1);
  EXPECT_EQ(first.substr(0, 4), std::string_view("\1\0\0\0", 4));
  EXPECT_EQ(static_cast<std::uint8_t>(first[4]), text.size() + 1);
  EXPECT_EQ(first.substr(8, text.size()), text);
  // Number 0: the two words alone.
  EXPECT_EQ(records[1].text(), std::string_view("\1\0\0\0\0\0\0\0", 8));
}

}  // namespace
}  // namespace zevo::transform
