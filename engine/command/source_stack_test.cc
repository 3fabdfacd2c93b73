// The source stack through its exported routines: INCLUDE levels pushed and
// ended (the parked read-ahead line comes back), the limit of five files,
// the pop at the outermost level, and the unwinding of nested sources after
// an error or an interrupt.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/session/startup_driver.h"
#include "zevo/parsing.h"

namespace zevo::testing {
namespace {

// Drives the INCLUDE push and pop and the two unwinding calls on a real input source, then checks
// the shared blocks they leave behind. A typical test feeds lines with batch_input, starts the
// source with SSCONC, pushes files through the fixture's include, and compares CMNINC.DEPTH, the
// captured error numbers and the commands that read_on collects. The state lives in global blocks,
// so the loops that unwind sources set up fresh input and clear the captured errors for each case.
class SourceStackTest : public CommandInputTest {
 protected:
  // Writes TEXT to a file of its own and opens it for reading.
  std::int32_t command_file(const std::string& name, std::string_view text) {
    write_contents(path(name), text);
    return open_file(name, path(name), 1, 1);
  }

  std::int32_t include(std::int32_t unit, bool no_echo = false) {
    std::uint8_t flag = no_echo ? 1 : 0;
    std::int32_t err = -1;
    INCPSH(w(), &unit, &flag, &err);
    return err;
  }

};

TEST_F(SourceStackTest, AnIncludedFileRunsAndTheLineReadAheadComesBack) {
  batch_input("FIRST a.\nSECOND b.\nTHIRD c.\n");
  const std::int32_t inner = command_file("inner.zvs", "INNER x\n  y.\nLAST z.\n");
  SSCONC(w());
  ASSERT_EQ(command_word(), "FIRST");
  CMNSYS.CMDRDY.set(false);
  std::uint8_t list = 0;
  do SSNXT2(&list, w());
  while (CMNSYM.TYPE != blocks::kEndOfCommand);
  // The command's end was found by reading the next line ahead.
  ASSERT_EQ(std::string(CMASYS.LINE, 9), "SECOND b.");
  // The push parks SECOND b. as a pending record and blanks CMASYS.LINE. The end of inner.zvs pops
  // it again, which is why SECOND comes after LAST and before THIRD, neither lost nor read twice.
  ASSERT_EQ(include(inner), 0);
  EXPECT_EQ(CMNINC.DEPTH, 2);
  EXPECT_EQ(CMNSYS.INUNIT, inner);
  EXPECT_EQ(read_on(), (std::vector<Command>{{"INNER", {"X", "Y"}},
                                             {"LAST", {"Z"}},
                                             {"SECOND", {"B"}},
                                             {"THIRD", {"C"}}}));
  EXPECT_EQ(CMNINC.DEPTH, 1);
  EXPECT_TRUE(numbers().empty());
}

// The start-up profile is a file beside the program (here the test program),
// read as a level of its own before the first command; none is no error.
TEST_F(SourceStackTest, StartupProfileBesideTheProgramRunsFirst) {
  // The process id keeps test processes running at the same time from sharing one profile name.
  const std::string name = "PROFILE-" + std::to_string(getpid()) + ".ZVC";
  const std::string path =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/" + name;
  {
    std::ofstream profile(path);
    profile << "PROFILED p.\n";
  }
  batch_input("MAIN m.\n");
  session::include_profile(w(), name);
  // Linux keeps an unlinked file readable through an open descriptor, so the name can go while the
  // level is still to be read.
  std::filesystem::remove(path);
  EXPECT_EQ(CMNINC.DEPTH, 2);
  EXPECT_EQ(read_on(), (std::vector<Command>{{"PROFILED", {"P"}}, {"MAIN", {"M"}}}));
  EXPECT_EQ(CMNINC.DEPTH, 1);

  batch_input("MAIN m.\n");
  session::include_profile(w(), "NO-SUCH-" + name);
  EXPECT_EQ(CMNINC.DEPTH, 1);
  EXPECT_TRUE(numbers().empty());
}

TEST_F(SourceStackTest, FiveFilesNestAndASixthIsRefused) {
  batch_input("OUTER.\n");
  SSCONC(w());
  std::vector<std::int32_t> units;
  for (int i = 1; i <= 6; ++i)
    units.push_back(command_file("level" + std::to_string(i) + ".zvs", "CMD" + std::to_string(i) + ".\n"));
  struct Case {
    std::int32_t depth_before;
    std::int32_t err;
    std::int32_t depth_after;
  };
  // A push needs a depth below the maximum of 6: at depth 5 the fifth file still goes in and makes
  // it 6, and at depth 6 the sixth gets 17.
  const Case cases[] = {{1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {4, 0, 5}, {5, 0, 6}, {6, 17, 6}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    ASSERT_EQ(CMNINC.DEPTH, c.depth_before);
    const std::int32_t unit_before = CMNSYS.INUNIT;
    EXPECT_EQ(include(units[i]), c.err) << "file " << i + 1;
    EXPECT_EQ(CMNINC.DEPTH, c.depth_after) << "file " << i + 1;
    if (c.err == 0) {
      EXPECT_EQ(CMNINC.INUNIT[c.depth_before - 1], unit_before);
      EXPECT_EQ(command_word(), "CMD" + std::to_string(i + 1)) << "its first command is read";
    } else {
      EXPECT_EQ(CMNSYS.INUNIT, unit_before) << "a refused push changes nothing";
    }
  }
  EXPECT_TRUE(numbers().empty());
}

TEST_F(SourceStackTest, PopAtTheOutermostLevelIsCatastrophicError16) {
  batch_input("ONE.\n");
  const std::int32_t unit = CMNSYS.INUNIT;
  // pop_include checks the depth before it closes anything, so the primary input unit stays
  // current.
  INCPOP();
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_EQ(capture.errors[0], (kernel::ReportedError{16, 1, 5}));
  EXPECT_EQ(CMNINC.DEPTH, 1);
  EXPECT_EQ(CMNSYS.INUNIT, unit);
}

TEST_F(SourceStackTest, NoEchoLevelKeepsTheEchoOffUntilTheOutermostLevel) {
  batch_input("FIRST.\nNEXT.\n");
  // Entry 3 is the echo unit; -3 differs from the -1 that means no output. The first push saves -3
  // and sets -1, the second saves that -1. The first pop brings back -1, and the second, reaching
  // level 1, brings back -3 although its push asked for no echo.
  CMNSYS.OUTUNT[3] = -3;
  SSCONC(w());
  EXPECT_EQ(include(command_file("a.zvs", "A.\n"), true), 0);
  EXPECT_EQ(CMNSYS.OUTUNT[3], -1);
  EXPECT_EQ(include(command_file("b.zvs", "B.\n")), 0);
  INCPOP();
  EXPECT_EQ(CMNSYS.OUTUNT[3], -1) << "the level below asked for no echo";
  INCPOP();
  EXPECT_EQ(CMNSYS.OUTUNT[3], -3);
  EXPECT_TRUE(static_cast<bool>(CMNSTK.ECHOIN));
  EXPECT_EQ(CMNINC.DEPTH, 1);
}

TEST_F(SourceStackTest, QuitClosesEveryLevel) {
  struct Case {
    const char* what;
    int levels;
    std::uint8_t any;
    std::vector<std::int32_t> errors;
  };
  const std::vector<Case> cases = {
      {"nothing open", 0, 0, {}},
      {"two files open", 2, 1, {236}},
  };
  for (const Case& c : cases) {
    capture.errors.clear();
    batch_input("FIRST.\nNEXT.\n");
    SSCONC(w());
    for (int i = 0; i < c.levels; ++i)
      ASSERT_EQ(include(command_file("q" + std::to_string(i) + ".zvs", "Q.\nR.\n")), 0);
    // Neither 0 nor 1, so the check fails unless MCQUIT writes its answer.
    std::uint8_t any = 9;
    MCQUIT(w(), &any);
    EXPECT_EQ(any, c.any) << c.what;
    // quit_nested_sources notes what is open before it unwinds, so two files give one 236 and not
    // two.
    EXPECT_EQ(numbers(), c.errors) << c.what;
    EXPECT_EQ(CMNINC.DEPTH, 1) << c.what;
    EXPECT_EQ(CMNMCS.NREC, 0) << c.what;
    EXPECT_EQ(CMNMCS.FLOOR, 0) << c.what;
    EXPECT_EQ(command_word(), "") << c.what;
  }
}

TEST_F(SourceStackTest, AbandoningNestedSourcesAfterAFailedCommand) {
  struct Case {
    const char* what;
    int levels;
    bool failed;
    std::vector<std::int32_t> errors;
    std::int32_t state;
  };
  // SSSDIN returns at depth 1 before it looks at ERRCMD. With a file open and ERRCMD set, a TRFLRS
  // that restores nothing gives 214 and state 1 before the unwinding adds 236.
  const std::vector<Case> cases = {
      {"outermost level: nothing", 0, true, {}, 3},
      {"nested, no error in the command", 1, false, {236}, 3},
      {"nested, failed command, no saved state", 1, true, {214, 236}, 1},
  };
  for (const Case& c : cases) {
    capture.errors.clear();
    batch_input("FIRST.\nNEXT.\n");
    SSCONC(w());
    for (int i = 0; i < c.levels; ++i)
      ASSERT_EQ(include(command_file("s" + std::to_string(i) + ".zvs", "S.\n")), 0);
    CMNSYS.PSTATE = 3;
    CMNGLB.ERRCMD.set(c.failed);
    SSSDIN(w());
    EXPECT_EQ(numbers(), c.errors) << c.what;
    EXPECT_EQ(CMNSYS.PSTATE, c.state) << c.what;
    EXPECT_EQ(CMNINC.DEPTH, 1) << c.what;
    CMNGLB.ERRCMD.set(false);
  }
}

TEST_F(SourceStackTest, InteractiveIncludeEndsTheCommandAtItsEnd) {
  frontend::ScriptedFrontEnd fe;
  std::vector<Command> commands;
  inside_session(fe, [&] {
    attached_input();
    fe.queue_line("AFTER q.");
    // IN2 has no closing period, so the end of the file must end it; otherwise the typed AFTER
    // line would run on into the same command.
    const std::int32_t inner = command_file("i.zvs", "IN1 a.\nIN2 b\n");
    SSCONC(w());  // the interactive source starts at a boundary
    ASSERT_EQ(include(inner), 0);
    commands = read_on();
  });
  EXPECT_EQ(commands, (std::vector<Command>{{"IN1", {"A"}}, {"IN2", {"B"}}, {"AFTER", {"Q"}}}));
}

}  // namespace
}  // namespace zevo::testing
