// The error reporter and the end of the job: the hook, then ERROR, FINISH,
// ASSERT and FILFMT in sessions through WINBASEM with a message file of the
// tests' own.
#include "engine/kernel/error_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/message_payloads.h"
#include "engine/kernel/scanner_token.h"
#include "engine/session/session_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/errors.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"

namespace zevo::kernel {
namespace {

// The captures nest: the inner one takes the hook over from the outer one and hands it back when
// its scope closes. The outer capture therefore holds only error 7, which shows that errors go to
// the newest hook alone and aren't passed on. Both ways in, ERROR and report_error, must reach the
// same hook. The level 5 error has to return here, or the lines after it would not run.
TEST(ErrorReport, CaptureRecordsAndCatastrophicErrorsReturn) {
  ErrorCapture outer;
  {
    ErrorCapture inner;
    std::int32_t number = 4, kind = 1, level = 5;
    ERROR(&number, &kind, &level);
    report_error(56, 1, 3);
    EXPECT_EQ(inner.errors, (std::vector<ReportedError>{{4, 1, 5}, {56, 1, 3}}));
  }
  report_error(7, 2, 2);
  EXPECT_EQ(outer.errors, (std::vector<ReportedError>{{7, 2, 2}}));
}


using frontend::ScriptedFrontEnd;
using testing::MessageFileSession;
using testing::Sent;

class ErrorInSession : public MessageFileSession {};

// ERROR takes the addresses of its three values. The by-value parameters give literals such as 3
// or -4 a place in memory for the length of the call.
void error(std::int32_t number, std::int32_t kind, std::int32_t level) {
  ERROR(&number, &kind, &level);
}

// Runs each row in a session of its own, so that counts and job level start afresh. It checks four
// effects of one error together: the lines shown, the messages sent to the front end, the two
// counters and the job's error level.
TEST_F(ErrorInSession, ShowsCountsAndTellsTheFrontEndByLevel) {
  struct Case {
    const char* what;
    std::int32_t number, kind, level;
    bool interactive_errors;
    std::vector<std::string> lines;
    std::vector<std::int32_t> types;  // besides console lines
    std::int32_t errors, warnings, job_level;
  };
  // The level passed isn't always the level that counts. With -4, JOBERR becomes 3 when EDMODE is
  // on and 4 when it is off, and the closing line of the text changes with it. In the kind 4 row
  // level 3 is passed, but the row expects what a note gives: no count, no IPCT_FAILED and job
  // level 1.
  const Case cases[] = {
      {"a warning sends nothing", 3, 1, 2, true,
       {" ", ">Warning # 3", ">Text of message three.", " "}, {}, 0, 1, 2},
      {"a note", 3, 1, 1, true, {" ", ">Note # 3", ">Text of message three.", " "}, {}, 0, 0, 1},
      {"an error is not executed and fails the command", 3, 1, 3, true,
       {" ", ">Error # 3", ">Text of message three.", ">This command not executed.", " "},
       {IPCT_FAILED}, 1, 0, 3},
      {"-4 is 3 in the interactive error mode", 3, 1, -4, true,
       {" ", ">Error # 3", ">Text of message three.", ">This command not executed.", " "},
       {IPCT_FAILED}, 1, 0, 3},
      {"-4 is 4 outside it", 3, 1, -4, false,
       {" ", ">Error # 3", ">Text of message three.",
        ">No further commands will be executed.  Error scan continues.", " "},
       {IPCT_FAILED}, 1, 0, 4},
      {"an undefined message", 5, 1, 2, true, {" ", ">Warning # 5", ">The message is undefined.", " "},
       {}, 0, 1, 2},
      {"kind 4: the text alone, as a note", 7, 4, 3, true,
       {"First of three lines.", "Second of three lines.", "Third of three lines."}, {}, 0, 0, 1},
      {"kind 0 shows nothing and counts", 3, 0, 2, false, {}, {}, 0, 1, 2},
  };
  for (const Case& c : cases) {
    ScriptedFrontEnd fe;
    // The start value -1 can't be a real count, so a body that never ran fails the comparisons
    // below.
    std::int32_t errors = -1, warnings = -1, job_level = -1;
    Sent sent = run(fe, [&] {
      CMNGLB.EDMODE.set(c.interactive_errors);
      error(c.number, c.kind, c.level);
      // The counters are copied inside the body, right after the error, so that nothing done at
      // the end of the session can change what is compared.
      errors = CMNSYS.ERRCNT;
      warnings = CMNSYS.WRNCNT;
      job_level = CMNGLB.JOBERR;
    });
    EXPECT_EQ(sent.lines, c.lines) << c.what;
    EXPECT_EQ(sent.types(), c.types) << c.what;
    EXPECT_EQ(errors, c.errors) << c.what;
    EXPECT_EQ(warnings, c.warnings) << c.what;
    EXPECT_EQ(job_level, c.job_level) << c.what;
  }
}

// A message's placeholders take the arguments given; a line that needs an
// argument not given is left out, and the page is kept for the lines shown.
TEST_F(ErrorInSession, ArgumentsFillTheTextAndALineWithoutOneIsLeftOut) {
  struct Case {
    const char* what;
    std::vector<std::string_view> arguments;
    std::vector<std::string> lines;
  };
  // In the last row the line's own text, "It names " and " and .", takes 15 characters. The 78
  // letters of the argument are cut to 59, which makes 74 characters behind the ">". Nothing is
  // left for "y", so its place stays empty, yet the line is still shown because the argument was
  // given. With one of two arguments the whole line goes, not just the part that lacks its text.
  const Case cases[] = {
      {"both given", {"NAME", "2"}, {" ", ">Warning # 8", ">Text of message eight.", ">It names NAME and 2.", " "}},
      {"none given", {}, {" ", ">Warning # 8", ">Text of message eight.", " "}},
      {"one of two", {"NAME"}, {" ", ">Warning # 8", ">Text of message eight.", " "}},
      {"blanks around one are dropped", {" NAME  ", "x"},
       {" ", ">Warning # 8", ">Text of message eight.", ">It names NAME and x.", " "}},
      // The line keeps its own text whole; what is cut is the argument,
      // and those after it are dropped.
      {"a long one is cut to the line's width",
       {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ", "y"},
       {" ", ">Warning # 8", ">Text of message eight.",
        ">It names ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFG and .", " "}},
  };
  for (const Case& c : cases) {
    ScriptedFrontEnd fe;
    Sent sent = run(fe, [&] {
      // An initializer_list can't be built from a vector whose size is known only at run time, so
      // each argument count has its own call. A row with more than two arguments would pass only
      // its first two.
      switch (c.arguments.size()) {
        case 0: report_error(8, 1, 2); break;
        case 1: report_error(8, 1, 2, {c.arguments[0]}); break;
        default: report_error(8, 1, 2, {c.arguments[0], c.arguments[1]}); break;
      }
    });
    EXPECT_EQ(sent.lines, c.lines) << c.what;
  }
}

TEST_F(ErrorInSession, NoFurtherCommandsIsSaidOnce) {
  ScriptedFrontEnd fe;
  Sent sent = run(fe, [&] {
    // EDMODE must be off here: only then does -4 act as level 4, which brings the line about
    // further commands. The second error still shows its header, so just that one line is held
    // back.
    CMNGLB.EDMODE.set(false);
    error(3, 1, -4);
    error(3, 1, -4);
  });
  EXPECT_EQ(sent.count(">No further commands will be executed.  Error scan continues."), 1u);
  EXPECT_EQ(sent.count(">Error # 3"), 2u);
}

// The counters are set to the limit itself and one more error is raised. 40 errors become 41, or
// 80 warnings plus 0 errors become 81, and the job ends inside the call, so the body doesn't
// return. The kind 0 row differs from the table above, where kind 0 shows nothing: the error that
// ends the job is shown.
TEST_F(ErrorInSession, TheErrorLimitEndsTheJob) {
  struct Case {
    const char* what;
    std::int32_t kind, level, errors, warnings;
    std::string limit_line;
  };
  const Case cases[] = {
      {"one error past the limit", 1, 3, 40, 0, ">The limit of 40 errors has been exceeded."},
      {"kind 0 at the limit is shown", 0, 3, 40, 0, ">The limit of 40 errors has been exceeded."},
      {"warnings plus errors", 1, 2, 0, 80, ">The limit of 80 warnings plus errors has been exceeded."},
  };
  for (const Case& c : cases) {
    ScriptedFrontEnd fe;
    Sent sent = run(fe, [&] {
      // The limits apply only with EDMODE off; the next test has the same count of 40 with it on
      // and goes on.
      CMNGLB.EDMODE.set(false);
      CMNSYS.ERRCNT = c.errors;
      CMNSYS.WRNCNT = c.warnings;
      error(3, c.kind, c.level);
    });
    EXPECT_FALSE(sent.body_returned) << c.what;
    ASSERT_GE(sent.lines.size(), 4u) << c.what;
    EXPECT_EQ(sent.lines[1], c.level == 2 ? ">Warning # 3" : ">Error # 3") << c.what;
    const auto limit = std::find(sent.lines.begin(), sent.lines.end(), c.limit_line);
    ASSERT_NE(limit, sent.lines.end()) << c.what;
    // The line after the limit line is read next, so the limit line must not be the last one.
    ASSERT_NE(limit + 1, sent.lines.end()) << c.what;
    EXPECT_EQ(limit[1], ">The ZEVO run will terminate now.") << c.what;
    // Only the start of the summary is compared, since the counts and the elapsed seconds behind
    // it differ from row to row and run to run.
    EXPECT_EQ(sent.lines.back().rfind("End of job:  0 command lines  ", 0), 0u) << c.what;
    EXPECT_EQ(sent.types().back(), IPCT_END) << c.what;
    EXPECT_EQ(std::count(fe.gets.begin(), fe.gets.end(), IPCT_LINE), 0) << c.what
        << ": no command is read after the job ended";
  }
}

// With 40 errors already counted, this one passes the limit just as in the first row above, but in
// this mode the body must run to its end.
TEST_F(ErrorInSession, NoLimitEndsTheJobInTheInteractiveErrorMode) {
  ScriptedFrontEnd fe;
  Sent sent = run(fe, [&] {
    CMNGLB.EDMODE.set(true);
    CMNSYS.ERRCNT = 40;
    error(3, 1, 3);
  });
  EXPECT_TRUE(sent.body_returned);
  EXPECT_EQ(sent.count(">The ZEVO run will terminate now."), 0u);
}

// Kind 3 shows the token and kind 2 the command name, which is why the column 9 given in the kind
// 2 rows doesn't appear. The line number is left out when INTACT is on, and the column when it is
// 0. A token of type 1 shows as "(End of Command)" even though its text is set to VARX.
TEST_F(ErrorInSession, HeadersShowTheCommandOrTheToken) {
  struct Case {
    bool interactive;
    std::int32_t kind;
    TokenPlace place;
    std::string header;
  };
  const Case cases[] = {
      {true, 3, {12, 9, 1}, ">Warning # 3 in column 9.  Text: (End of Command)"},
      {false, 3, {12, 9, 1}, ">Warning # 3 on line 12 in column 9.  Text: (End of Command)"},
      {false, 3, {12, 0, 2}, ">Warning # 3 on line 12.  Text: VARX"},
      {true, 2, {12, 9, 2}, ">Warning # 3.  Command name: FREQUENCIES"},
      {false, 2, {4, 9, 2}, ">Warning # 3 on line 4.  Command name: FREQUENCIES"},
  };
  for (const Case& c : cases) {
    ScriptedFrontEnd fe;
    Sent sent = run(fe, [&] {
      CMNGLB.INTACT.set(c.interactive);
      set_current_token(c.place.type, "VARX");
      set_current_token_place(c.place);
      set_current_command_name("FREQUENCIES");
      error(3, c.kind, 2);
      // Token, place and command name are cleared again so that no later error takes its header
      // from this case.
      set_current_token(0, "");
      set_current_token_place({});
      set_current_command_name("");
    });
    ASSERT_GE(sent.lines.size(), 2u) << c.header;
    EXPECT_EQ(sent.lines[1], c.header);
  }
}

// Message 7 has three text lines and needs ten lines in all. With 10 left it just fits; with 9 it
// must move to a new page.
TEST_F(ErrorInSession, AMessageThatDoesNotFitTheLinesLeftStartsANewPage) {
  struct Case {
    std::int32_t left;
    bool new_page;
  };
  // Three lines plus seven.
  for (const Case c : {Case{10, false}, Case{9, true}}) {
    ScriptedFrontEnd fe;
    std::int32_t page_before = 0, page_after = 0;
    run(fe, [&] {
      CMNSYS.LINLFT = c.left;
      page_before = CMNGLB.PAGNUM;
      error(7, 1, 2);
      page_after = CMNGLB.PAGNUM;
    });
    // The difference of the page numbers is compared, so the page on which the session starts
    // doesn't matter.
    EXPECT_EQ(page_after - page_before, c.new_page ? 1 : 0) << c.left;
  }
}

// The fault mended: a notice reached the front end also when none was
// attached or its callback was gone.
TEST_F(ErrorInSession, NothingIsSentWithoutAnAttachedFrontEnd) {
  ScriptedFrontEnd fe;
  Sent sent = run(fe, [&] {
    // Detaching holds back the IPCT_FAILED that a level 3 error sends otherwise, while the text is
    // still shown once. ATTACH is set again before the body returns so that the rest of the
    // session runs attached.
    CMNSYS.ATTACH.set(false);
    error(3, 1, 3);
    CMNSYS.ATTACH.set(true);
  });
  EXPECT_EQ(sent.types(), std::vector<std::int32_t>{});
  EXPECT_EQ(sent.count(">Error # 3"), 1u);

}

// A front end without a put callback: the error is counted, nothing is sent
// and nothing breaks.
std::int32_t errors_in_body = -1;
// The callbacks are plain functions without captures, so their results reach the test through
// variables at namespace scope.
bool notice_refused = false;
std::int32_t get_running_one_error(std::int32_t*, std::int32_t*, void*, std::int32_t*) {
  // The error is raised on the first call only; the count, once stored, is no longer negative. The
  // callback is used because it runs while the session is open, with its counters and message file
  // in place.
  if (errors_in_body < 0) {
    error(3, 1, 3);
    errors_in_body = CMNSYS.ERRCNT;
    // A result of 1 from notify means that the message was not sent.
    notice_refused = kernel::notify(IPCT_FAILED, {}) == 1;
  }
  return 1;  // no more input
}
// This stub and the two after it fill callback slots that the test doesn't look at, so that the
// missing put callback is what is tested.
void no_reset() {}
std::int16_t no_setting(std::int16_t*, const char*, const char*) { return 0; }
void no_flush(std::int16_t*) {}

TEST_F(ErrorInSession, NothingIsSentWithoutAPutCallback) {
  const zevo_version_record version = {60002, 60002};
  // WINBASEM is called directly and not through run(), because the scripted front end takes part
  // in puts and this session must have no callback for them.
  WINBASEM(nullptr, &version, "NOPUT", nullptr, nullptr, get_running_one_error, nullptr, no_reset,
           no_setting, no_flush, nullptr);
  // A value of 1 also proves that the get callback ran, since the variable starts at -1.
  EXPECT_EQ(errors_in_body, 1);
  EXPECT_TRUE(notice_refused);
}

// The fault mended: a failed read of the message file was reported by the
// file layer through ERROR, which read the file again, without end.
TEST_F(ErrorInSession, AMessageFileThatCannotBeReadIsSaidSoAndTheJobGoesOn) {
  ScriptedFrontEnd fe;
  std::int32_t warnings = -1;
  Sent sent = run(fe, [&] {
    // FUNDEF gets a copy of the handle. CMNERR.HANDLE keeps its value, so the reporter still tries
    // to read the message file and meets the failure there.
    std::int32_t handle = CMNERR.HANDLE;
    FUNDEF(&handle);
    error(3, 1, 2);
    warnings = CMNSYS.WRNCNT;
  });
  EXPECT_TRUE(sent.body_returned);
  EXPECT_EQ(sent.count(">Unable to read from the error message file (ZEVO.ERR)."), 1u);
  EXPECT_EQ(sent.count(">The file appears to have been damaged."), 1u);
  EXPECT_EQ(warnings, 1) << "the warning is still counted";
}

TEST_F(ErrorInSession, ACatastrophicErrorSendsItsTextAndEndsTheJob) {
  ScriptedFrontEnd fe;
  Sent sent = run(fe, [&] { error(91, 1, 5); });
  EXPECT_FALSE(sent.body_returned);
  EXPECT_EQ(sent.count(">This is an error from which ZEVO cannot recover."), 1u);
  EXPECT_EQ(sent.count(">The ZEVO run will terminate now."), 1u);
  std::vector<frontend::Message> fatal;
  for (const auto& m : sent.messages)
    if (m.type == IPCT_FATAL) fatal.push_back(m);
  // Checked with ASSERT because the lines below index the first element.
  ASSERT_EQ(fatal.size(), 1u);
  const std::string text = "Catastrophe: An internal check failed.";
  ASSERT_EQ(fatal[0].data.size(), text.size() + 1) << "the length counts the zero byte";
  EXPECT_EQ(std::string(fatal[0].data.begin(), fatal[0].data.end() - 1), text);
  EXPECT_EQ(fatal[0].data.back(), 0);
  EXPECT_EQ(sent.types().back(), IPCT_END);
}

// The fault mended: a catastrophic error inside FINISH entered FINISH again.
TEST_F(ErrorInSession, ACatastrophicErrorInsideFinishLeavesAtOnce) {
  ScriptedFrontEnd fe;
  bool raised = false;
  // The error is raised while FINISH is sending IPCT_NEWFILE. The flag must be set before the
  // call: the error sends IPCT_NEWFILE itself and so enters this callback again, and without the
  // flag it would raise errors without end.
  fe.on_put = [&](const frontend::Message& m) {
    if (m.type == IPCT_NEWFILE && !raised) {
      raised = true;
      error(91, 1, 5);
    }
  };
  Sent sent = run(fe);
  ASSERT_TRUE(raised);
  std::size_t newfile = 0, fatal = 0;
  for (const auto& m : sent.messages) {
    newfile += m.type == IPCT_NEWFILE;
    fatal += m.type == IPCT_FATAL;
  }
  EXPECT_EQ(newfile, 2u) << "FINISH's and the error's, and no second FINISH";
  EXPECT_EQ(fatal, 1u);
  // The error strikes before FINISH has printed its summary, and the way out must not print one
  // either.
  EXPECT_EQ(std::count_if(sent.lines.begin(), sent.lines.end(),
                          [](const std::string& l) { return l.rfind("End of job:", 0) == 0; }),
            0);
  EXPECT_EQ(sent.types().back(), IPCT_END);
}

TEST(EndOfJobSummary, PlacesTheCountsInTheirColumns) {
  const std::string line = end_of_job_summary(12, 1, 0, 3);
  EXPECT_EQ(line, "End of job:  12 command lines  1 errors  0 warnings  3 seconds");
  ASSERT_EQ(line.size(), 62u);
  struct Column {
    std::size_t column;  // 1-based
    std::string_view text;
  };
  // The columns are 1-based, hence the minus 1 below. "seconds" starts in column 56 and has 7
  // letters, so it ends in column 62, the size checked above.
  const Column columns[] = {{1, "End of job:"}, {14, "12"}, {17, "command lines"}, {32, "1"},
                            {34, "errors"},     {42, "0"},  {44, "warnings"},      {54, "3"},
                            {56, "seconds"}};
  for (const Column& c : columns) EXPECT_EQ(line.substr(c.column - 1, c.text.size()), c.text);
}

TEST(EndOfJobSummary, SecondsOnlyWhenTheyEndByColumn72) {
  struct Case {
    std::int32_t lines, errors, warnings, seconds;
    std::string line;
  };
  // In the first row the number of seconds ends in column 72 and the word after it fills the line
  // to exactly 80. One more digit in the line count would make 81, so the second row loses the
  // whole seconds part and not just its end.
  const Case cases[] = {
      {1234567, 1234, 12, 1234567890,  // the seconds end in column 72
       "End of job:  1234567 command lines  1234 errors  12 warnings  1234567890 seconds"},
      {12345678, 1234, 12, 1234567890,  // they would end in column 73
       "End of job:  12345678 command lines  1234 errors  12 warnings"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(end_of_job_summary(c.lines, c.errors, c.warnings, c.seconds), c.line) << c.seconds;
  }
}

TEST_F(ErrorInSession, FinishPrintsTheSummaryAttached) {
  ScriptedFrontEnd fe;
  Sent sent = run(fe, [&] {
    CMNSYS.LINENO = 12;
    CMNSYS.ERRCNT = 1;
    // FINISH ends the session from inside the body, so nothing placed after it in the lambda would
    // run.
    FINISH();
  });
  EXPECT_FALSE(sent.body_returned);
  ASSERT_FALSE(sent.lines.empty());
  EXPECT_EQ(sent.lines.back().rfind("End of job:  12 command lines  1 errors  0 warnings  ", 0), 0u);
  // The progress displays start again (case counter and odometer at -1),
  // then the working file is gone.
  EXPECT_EQ(sent.types(), (std::vector<std::int32_t>{IPCT_CASES, IPCT_ODOMETER, IPCT_NEWFILE, IPCT_DICVOID,
                                                     IPCT_DICVOID, IPCT_DICVOID, IPCT_END}));
  ASSERT_GE(sent.messages.size(), 2u);
  EXPECT_EQ(sent.messages[0].text(), "-1");
  EXPECT_EQ(sent.messages[1].text(), "-1");
}

TEST_F(ErrorInSession, AssertPrintsTheConditionWhileItFits) {
  struct Case {
    std::string routine, condition;
    std::string line;
  };
  const std::string long_condition(70, 'C');
  // With 70 characters of condition the line would have 8 + 70 + 12 + 6 = 96. The condition is
  // then dropped whole, not cut, and the empty parentheses stay.
  const Case cases[] = {
      {"ADJFMT", "CODE .GE. 1", "_ASSERT(CODE .GE. 1) failed in ADJFMT"},
      {"ADJFMT", long_condition, "_ASSERT() failed in ADJFMT"},
  };
  for (const Case& c : cases) {
    ScriptedFrontEnd fe;
    // The capture must outlive the run. It takes error 91, so the catastrophic error shows no text
    // and ASSERT returns, which leaves its own line as the only output.
    ErrorCapture capture;
    Sent sent = run(fe, [&] {
      const auto routine_length = static_cast<std::int32_t>(c.routine.size());
      const auto condition_length = static_cast<std::int32_t>(c.condition.size());
      // Each length is passed twice: by address before the text and by value after it.
      ASSERT(&routine_length, c.routine.data(), routine_length, &condition_length,
             c.condition.data(), condition_length);
    });
    EXPECT_EQ(sent.lines, (std::vector<std::string>{c.line})) << c.condition;
    EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{91, 1, 5}})) << c.condition;
  }
}

TEST(Filfmt, FitsASpecificationIntoItsWidth) {
  struct Case {
    std::string spec;
    std::int32_t width;
    std::string text;
  };
  // At width 24 the head "/home/" and the dots take 9, leaving 15 for the tail. The last 15
  // characters are "2024/survey.sav", and the tail starts at the separator in them. At width 8
  // that head and the dots would already need 9, so the 5 places beside the dots are split into 2
  // and 3. The name without separators at width 10 splits 7 into 3 and 4.
  const Case cases[] = {
      {"C:\\A\\B\\C\\D\\FILE.SAV", 16, "C:\\A\\...FILE.SAV"},  // no separator in the tail room
      {"C:\\A\\B\\C\\D\\FILE.SAV", 19, "C:\\A\\B\\C\\D\\FILE.SAV"},
      {"   short.sav   ", 20, "short.sav"},
      {"/home/user/data/2024/survey.sav", 24, "/home/.../survey.sav"},
      {"/home/user/data/2024/survey.sav", 8, "/h...sav"},  // the head leaves no room
      {"abcdefghijklmnopqrstuvwxyz", 10, "abc...wxyz"},
      {"", 10, ""},
      {"file.sav", 0, ""},
  };
  for (const Case& c : cases) {
    // The text is written into the middle of a filled buffer. TEXTPOS 3 is 1-based and means index
    // 2, so a "#" changed before it or after the result shows a write outside the field.
    std::string text(40, '#');
    const std::int32_t pos = 1, textpos = 3;
    const auto n = static_cast<std::int32_t>(c.spec.size());
    std::int32_t len = -1;
    FILFMT(c.spec.data(), &pos, &n, text.data(), static_cast<std::int32_t>(text.size()), &textpos,
           &c.width, &len);
    EXPECT_EQ(len, static_cast<std::int32_t>(c.text.size())) << c.spec << " " << c.width;
    EXPECT_EQ(text.substr(2, c.text.size()), c.text) << c.spec << " " << c.width;
    EXPECT_EQ(text.substr(0, 2), "##") << c.spec;
    EXPECT_EQ(text[2 + c.text.size()], '#') << c.spec << ": nothing written past LEN";
  }
}

}  // namespace
}  // namespace zevo::kernel
