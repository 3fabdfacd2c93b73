// The job loop and the dispatcher, driven through WINBASEM by the scripted
// front end: commands reach their routines, refused commands report their
// errors, every command is announced with its name, and the end of the job.
#include "engine/memory/workspace_state.h"
#include "engine/session/job_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "frontend/scripted_front_end.h"
#include "zevo/dictionary.h"
#include "zevo/frontend_link.h"

namespace zevo::session {
namespace {

using frontend::Message;
using frontend::ScriptedFrontEnd;

struct Job {
  std::vector<kernel::ReportedError> errors;
  std::vector<std::string> names;    // the command names announced
  std::vector<std::string> console;  // listing lines
  std::vector<std::int32_t> types;   // every message type sent
  std::vector<std::int32_t> states;  // program state at each error
};

// Runs LINES as the front end's input lines, from program state STATE.
Job run_job(const std::vector<std::string>& lines, std::int32_t state = 1) {
  ScriptedFrontEnd fe;
  for (const std::string& line : lines) fe.queue_line(line);
  Job job;
  bool started = false;
  fe.on_get = [&](std::int32_t) {
    if (started) return;
    started = true;
    CMNSYS.PSTATE = state;
    // After a procedure (state 4) an active file exists: data are defined
    // and there is a dictionary, though an empty one here.
    if (state == 4) {
      CMNSYS.DATDEF.set(true);
      std::uint8_t fail = 0;
      DICNEW(reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area()), &fail);
    }
    // An attached session keeps unit 3 (timing and end-of-job lines) off the
    // listing; route it there, as SET can, so the tests see those lines.
    CMNSYS.OUTUNT[2] = -3;
  };
  kernel::ErrorHook previous = kernel::set_error_hook([&](std::int32_t number, std::int32_t kind, std::int32_t level) {
    job.errors.push_back({number, kind, level});
    job.states.push_back(CMNSYS.PSTATE);
  });
  fe.run();
  kernel::set_error_hook(std::move(previous));
  for (const Message& m : fe.messages) {
    job.types.push_back(m.type);
    if (m.type == IPCT_CONSOLE) job.console.emplace_back(m.text());
    if (m.type == IPCT_STATUS && m.data.size() == 15 && !m.text().ends_with("> "))
      job.names.emplace_back(m.text());
  }
  return job;
}

bool has_line(const Job& job, std::string_view text) {
  for (const std::string& line : job.console)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(JobLoop, CommandsReachTheirTasksOrTheirErrors) {
  struct Case {
    const char* line;
    std::int32_t state;
    std::vector<kernel::ReportedError> errors;  // beyond those of the end of input
    const char* listing;                // a line the listing must hold, or ""
    const char* name;                   // the command name announced
  };
  const Case cases[] = {
      // FREQ's and SORT CASES's libraries are the project's stand-ins (SORT
      // CASES finds no X in the empty dictionary); LIST has no library.
      {"FREQ X.", 4, {}, "FREQ answers from ZEVOWFRE.DLL.", "FREQ           "},
      {"FREQUENCIES X.", 4, {}, "FREQ answers from ZEVOWFRE.DLL.", "FREQUENCIES    "},
      {"SORT CASES BY X.", 4, {{701, 3, 3}}, "", "SORT CASES BY  "},
      {"sort cases x.", 4, {{701, 3, 3}}, "", "SORT CASES     "},
      {"LIST.", 4, {{9100, 2, -4}}, "", "LIST           "},
      // EXPORT's library is the stand-in for GET's, SAVE's and XSAVE's, which
      // lacks the routine.
      {"EXPORT OUTFILE=X.", 4, {{9102, 2, -4}}, "", "EXPORT         "},
      // SAVE's library is the file procedures' stand-in: its routine reads
      // the command and refuses the unknown subcommand before any file.
      {"SAVE OUTFILE=X /NOSUCH.", 4, {{3015, 3, -4}}, "", "SAVE           "},
      {"NUM X.", 1, {{22, 2, 3}}, "", "NUM            "},
      {"FR X.", 4, {{1, 2, 3}}, "", "FR             "},
      {"LO X.", 4, {{1, 2, 3}}, "", "LO             "},
      {"BLAH.", 1, {{1, 2, 3}}, "", "BLAH           "},
      {"FILE X.", 1, {{1, 2, 3}}, "", "FILE           "},
      {"SCATTERGRAM X.", 1, {{112, 2, 2}}, "", "SCATTERGRAM    "},
      {"DEBUG.", 1, {{1, 2, 2}}, "", "DEBUG          "},
      {"PAGESIZE 60.", 1, {{103, 2, 2}}, "", "PAGESIZE       "},
      {"COMPUTE X=1.", 1, {{100, 2, 3}}, "", "COMPUTE        "},
      {"COMPUTE X=1.", 3, {}, "", "COMPUTE        "},
      {"REFORMAT X.", 3, {{4551, 3, 3}}, "", "REFORMAT       "},
      {"END CASE.", 3, {{104, 2, 3}}, "", "END CASE       "},
      {"FREQ X.", 1, {{105, 2, 3}}, "", "FREQ           "},
      {"FREQ X.", 3, {{111, 2, 3}}, "", "FREQ           "},
      {"FINISH.", 1, {{41, 2, 2}}, "", "FINISH         "},
      {"TITLE 'Results'.", 1, {}, "", "TITLE          "},
      {"CLEAR TRANSFORMATIONS.", 3, {{107, 2, 2}}, "", "CLEAR TRANSFORM"},
  };
  for (const Case& c : cases) {
    const Job job = run_job({c.line}, c.state);
    EXPECT_EQ(job.errors, c.errors) << c.line;
    if (*c.listing) {
      EXPECT_TRUE(has_line(job, c.listing)) << c.line;
    }
    ASSERT_GE(job.names.size(), 1u) << c.line;
    EXPECT_EQ(job.names.front(), c.name) << c.line;
    EXPECT_EQ(job.names.back(), "_FINISH        ") << c.line << ": the end of input";
  }
}

TEST(JobLoop, RefusedCommandLeavesTheStateAsItWas) {
  const Job job = run_job({"COMPUTE X=1.", "COMPUTE Y=2."});
  ASSERT_EQ(job.errors.size(), 2u);
  EXPECT_EQ(job.states, (std::vector<std::int32_t>{1, 1}));
}

TEST(JobLoop, TransitionsChangeTheProgramState) {
  struct Case {
    const char* line;
    std::int32_t from;
    std::int32_t to;
  };
  const Case cases[] = {
      {"DATA LIST FREE / X.", 4, 3}, {"DATA LIST FREE / X.", 1, 3}, {"INPUT PROGRAM.", 1, 2},
      {"COMPUTE X=1.", 4, 3},        {"GET FILE='a'.", 1, 3},
      {"FREQ X.", 4, 4},             {"NEW FILE.", 4, 1},
  };
  for (const Case& c : cases) {
    // FINISH reports 41 while attached: the state is seen after the command.
    const Job job = run_job({c.line, "FINISH."}, c.from);
    ASSERT_FALSE(job.states.empty()) << c.line;
    EXPECT_EQ(job.states.back(), c.to) << c.line;
  }
}

TEST(JobLoop, EndInputProgramClosesOnlyAProgramThatDefinesData) {
  // Without a data definition END INPUT PROGRAM fails (4447) and, attached,
  // is taken back: the input program stays open.
  EXPECT_EQ(run_job({"END INPUT PROGRAM.", "FINISH."}, 2).states.back(), 2);
  EXPECT_EQ(run_job({"DATA LIST FREE / X.", "END INPUT PROGRAM.", "FINISH."}, 2).states.back(), 3);
}

TEST(JobLoop, EveryCommandIsAnnouncedByName) {
  const Job job = run_job({"TITLE 'a'.", "BLAH.", "SUBTITLE 'b'."});
  EXPECT_EQ(job.names, (std::vector<std::string>{"TITLE          ", "BLAH           ",
                                                 "SUBTITLE       ", "_FINISH        "}));
}

TEST(JobLoop, ProceduresThatReadTheActiveFileAreTimed) {
  const Job timed = run_job({"FREQ X."}, 4);
  EXPECT_TRUE(has_line(timed, "Preceding task required "));
  EXPECT_TRUE(has_line(timed, " seconds elapsed."));
  // GET does not read the active file and is not one of the timed tasks.
  const Job untimed = run_job({"GET FILE='no such file'."}, 1);
  ASSERT_FALSE(untimed.errors.empty());
  EXPECT_EQ(untimed.errors.front().number, 31);
  EXPECT_FALSE(has_line(untimed, "Preceding task required"));
}

TEST(JobLoop, NoTimeSettingDropsTheTimingLine) {
  ScriptedFrontEnd fe;
  fe.queue_line("FREQ X.");
  bool started = false;
  fe.on_get = [&](std::int32_t) {
    if (started) return;
    started = true;
    CMNSYS.PSTATE = 4;
    CMNGLB.NOTIME.set(true);
  };
  fe.run();
  for (const Message& m : fe.of_type(IPCT_CONSOLE))
    EXPECT_EQ(m.text().find("Preceding task"), std::string_view::npos);
}

TEST(JobLoop, UnknownCommandIsReportedBeforeThePassIsStopped) {
  // ERROR writes "This command not executed." only while the pass may run.
  ScriptedFrontEnd fe;
  fe.queue_line("BLAH.");
  std::vector<bool> no_pass;
  kernel::ErrorHook previous = kernel::set_error_hook([&](std::int32_t, std::int32_t, std::int32_t) {
    no_pass.push_back(static_cast<bool>(CMNGLB.NOPASS));
  });
  fe.run();
  kernel::set_error_hook(std::move(previous));
  EXPECT_EQ(no_pass, (std::vector<bool>{false}));
}

TEST(JobLoop, EndOfJobNotifiesTheFrontEndAndEnds) {
  for (const char* ending : {static_cast<const char*>("_FINISH."), static_cast<const char*>(nullptr)}) {
    ScriptedFrontEnd fe;
    fe.queue_line("TITLE 'a'.");
    if (ending) fe.queue_line(ending);
    fe.queue_line("LIST.");  // never read when _FINISH ends the job
    kernel::ErrorCapture capture;
    fe.run();
    std::vector<std::int32_t> tail;
    std::vector<std::vector<std::uint8_t>> dictionaries;
    bool end_line = false;
    for (const Message& m : fe.messages) {
      if (m.type == IPCT_NEWFILE || m.type == IPCT_DICVOID || m.type == IPCT_END) tail.push_back(m.type);
      if (m.type == IPCT_DICVOID) dictionaries.push_back(m.data);
      // An attached session shows the one-line summary of the end of job.
      if (m.type == IPCT_CONSOLE && m.text().starts_with("End of job:")) end_line = true;
    }
    EXPECT_EQ(tail, (std::vector<std::int32_t>{IPCT_NEWFILE, IPCT_DICVOID, IPCT_DICVOID,
                                                IPCT_DICVOID, IPCT_END}));
    ASSERT_EQ(dictionaries.size(), 3u);
    for (std::uint8_t d = 1; d <= 3; ++d)
      EXPECT_EQ(dictionaries[d - 1], (std::vector<std::uint8_t>{d}));
    EXPECT_TRUE(end_line);
    if (ending) {
      EXPECT_TRUE(capture.errors.empty()) << "LIST must not run after _FINISH";
    }
  }
}

}  // namespace
}  // namespace zevo::session

namespace zevo::session {
namespace {

// Variables stored while a command runs are reported to the front end before
// the next one: added, with their records, and later deleted.
TEST(JobLoop, TheDispatcherReportsDictionaryChangesBeforeTheNextCommand) {
  ScriptedFrontEnd fe;
  for (const char* line : {"TITLE 'a'.", "TITLE 'b'.", "TITLE 'c'."}) fe.queue_line(line);
  std::int32_t gets = 0;
  std::vector<std::size_t> marks;  // messages sent before each get
  fe.on_get = [&](std::int32_t) {
    marks.push_back(fe.messages.size());
    auto* w = reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area());
    if (gets == 0) {
      for (const char* name : {"X", "S"}) {
        const std::string label = std::string(name) == "S" ? "Sex" : "";
        std::int32_t len = static_cast<std::int32_t>(label.size()), pos = 0;
        VRLBLC(label.data(), len, &len, &pos);
        blocks::set_text(CMADIC.NAME, name);
        CMNDIC.WIDTH = 0;
        CMNDIC.PRTFMT = CMNDIC.WRTFMT = 5 * 65536 + 8 * 256 + 2;
        CMNDIC.MISCOD = 0;
        CMNDIC.VLSNUM = 0;
        CMNDIC.VRLPOS = pos;
        std::int32_t n = 0, e = 0;
        DICPUT(&n, &e, w);
      }
    }
    if (gets == 1) {
      std::int32_t two = 2;
      DICDEL(&two, &two, w);
    }
    ++gets;
  };
  kernel::ErrorCapture capture;
  fe.run();
  ASSERT_GE(marks.size(), 3u);
  struct Sent {
    std::int32_t type;
    std::vector<std::uint8_t> data;
    bool operator==(const Sent&) const = default;
  };
  auto between = [&](std::size_t from, std::size_t to) {
    std::vector<Sent> out;
    for (std::size_t i = from; i < to; ++i) {
      const Message& m = fe.messages[i];
      if (m.type >= IPCT_DICBEGIN && m.type <= IPCT_VARDEL) out.push_back({m.type, m.data});
    }
    return out;
  };
  const std::vector<Sent> added = between(marks[0], marks[1]);
  ASSERT_EQ(added.size(), 4u);
  EXPECT_EQ(added[0], (Sent{IPCT_DICBEGIN, {1, 2, 0, 0, 0}}));
  EXPECT_EQ(added[1].type, IPCT_VARNEW);
  EXPECT_EQ(added[1].data.size(), 57u);
  EXPECT_EQ(added[2].type, IPCT_VARNEW);
  ASSERT_EQ(added[2].data.size(), 60u);
  EXPECT_EQ(std::string(added[2].data.end() - 4, added[2].data.end()), std::string("Sex\0", 4));
  EXPECT_EQ(added[3], (Sent{IPCT_DICEND, {1}}));
  EXPECT_EQ(between(marks[1], fe.messages.size()).at(0), (Sent{IPCT_VARDEL, {1, 2, 0, 0, 0, 2, 0, 0, 0}}));
}

}  // namespace
}  // namespace zevo::session
