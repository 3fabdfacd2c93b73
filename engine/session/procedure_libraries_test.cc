// The procedure-library loader with the stand-in libraries built beside the
// engine: routines reached through the routine table, version failures,
// the loaded-library table's replacement order and keep index, lack of
// memory while loading, the search directories and the user library.
#include "engine/session/procedure_libraries.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/listing_test_support.h"
#include "engine/session/routine_table.h"
#include "engine/kernel/session_record.h"
#include "frontend/front_end_texts.h"
#include "frontend/scripted_front_end.h"
#include "platform/win/modules.h"
#include "zevo/frontend_link.h"
#include "zevo/procedures.h"
#include "zevo/session.h"

namespace zevo::testing {
namespace {

using kernel::ReportedError;
using Names = std::vector<std::string>;
using Records = std::vector<std::string>;

// Kept outside the fixture because the session's yield callback is a plain function and has no
// object to count in. The address of count_yield also serves below as a non-null filler for output
// arguments.
int yields = 0;
void count_yield() { ++yields; }

// Asks the platform layer, not the loaded-library table. The tests compare the two, since a
// library can be loaded without an entry and an entry must not outlive its library.
bool loaded(std::string_view module) { return win::get_module_handle(module) != 0; }

class ProcedureLibraryTest : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    // A command is ready, so skipping the rest of it reads nothing.
    CMNSYS.CMDRDY.set(true);
    yields = 0;
    saved_yield_ = kernel::session().callbacks.yield;
    kernel::session().callbacks.yield = count_yield;
    saved_caller_ = kernel::session().caller_handle;
    // Without a caller module the explanations use the loader's own wording, such as "Bad version
    // for ZEVOWCLU.DLL". use_front_end_texts sets a handle for the tests that expect the longer
    // texts.
    kernel::session().caller_handle = 0;
  }
  void TearDown() override {
    // The table and the user library belong to the session record, not to the fixture, so what a
    // test leaves loaded would shift the positions that the next test compares.
    session::free_procedure_libraries(false);
    session::free_user_library();
    // The hook set by watch_loads holds a pointer to this fixture. Left in place, it would be
    // called on a destroyed object at the next load.
    win::set_load_library_hook({});
    unsetenv("ZEVO_LIBRARY_PATH");
    if (texts_) win::unregister_module(texts_);
    kernel::session().callbacks.yield = saved_yield_;
    kernel::session().caller_handle = saved_caller_;
    ListingTest::TearDown();
  }

  void use_front_end_texts() {
    texts_ = win::register_module("PROCTEST", frontend::front_end_texts());
    kernel::session().caller_handle = texts_;
  }
  // Counts the loads of the library whose path ends in MODULE; the first
  // FAILURES of them run out of memory (-1: all).
  void watch_loads(std::string module, int failures = 0) {
    // A true result makes the load run out of memory. With FAILURES 2, loads 1 and 2 fail and load
    // 3 goes through; other libraries are neither counted nor failed. The count is the fixture's,
    // so a test can set it back to 0 between cases.
    win::set_load_library_hook([this, module, failures](std::string_view path) {
      if (!path.ends_with("/" + module)) return false;
      ++loads;
      return failures < 0 || loads <= failures;
    });
  }

  void run(std::string_view name, std::int32_t mode = 0) {
    session::run_procedure(name, workspace, mode);
  }
  // Free entries stay in the list as empty names, so a comparison checks the order and the free
  // places as well as the libraries present.
  static Names table() {
    Names names;
    for (const kernel::LoadedLibrary& e : kernel::session().libraries.loaded)
      names.push_back(e.file_name);
    return names;
  }

  std::int32_t workspace[8] = {};
  int loads = 0;

 private:
  zevo_cbkyld saved_yield_ = nullptr;
  win::ModuleHandle saved_caller_ = 0;
  win::ModuleHandle texts_ = 0;
};

TEST(RoutineTable, RowsAndLookUp) {
  using K = session::CallingKind;
  // The count catches a row lost or added by mistake; a deliberate change to the routine table has
  // to change it too.
  ASSERT_EQ(session::routine_table().size(), 95u);
  struct Case {
    const char* name;
    const char* library;
    std::int32_t required;
    K kind;
    std::int16_t keep;
  };
  // The sample takes in the three calling kinds, both keep indexes and the required versions 60001
  // and 60002, which the messages show as 06.00.01 and 06.00.02. A wrong kind would call a routine
  // with the wrong arguments.
  const Case cases[] = {
      {"AGGRGT", "ZEVOWAGG.DLL", 60001, K::kWorkspace, 1},
      {"FREQ", "ZEVOWFRE.DLL", 60001, K::kWorkspace, 1},
      {"CLUSTR", "ZEVOWCLU.DLL", 60002, K::kWorkspace, 1},
      {"KMCNTL", "ZEVOWKM.DLL", 60001, K::kWorkspace, 1},
      {"MTCFIL", "ZEVOWFIL.DLL", 60002, K::kWorkspaceAndMode, 1},
      {"USCODE", "ZEVOWUSE.DLL", 60001, K::kWorkspaceAndMode, 1},
      {"X11CTL", "ZEVOWX11.DLL", 60001, K::kWorkspace, 1},
      {"GETXLT", "ZEVOWFXL.DLL", 60002, K::kNoArguments, 2},
      {"GETODB", "ZEVOWODB.DLL", 60002, K::kNoArguments, 2},
  };
  for (const Case& c : cases) {
    const session::RoutineRow* row = session::find_routine(c.name);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(session::library_name(*row), c.library) << c.name;
    EXPECT_EQ(row->required_version, c.required) << c.name;
    EXPECT_EQ(row->kind, c.kind) << c.name;
    EXPECT_EQ(row->keep_index, c.keep) << c.name;
  }
  // Upper case and the cut at a blank are the work of the callers, run_procedure and
  // find_procedure_routine. The table itself accepts neither a prefix ("FRE"), a longer name
  // ("FREQX") nor lower case.
  for (const char* name : {"FRE", "FREQX", "freq", "DEVPRC", ""})
    EXPECT_EQ(session::find_routine(name), nullptr) << "the look-up is exact: " << name;
}

TEST_F(ProcedureLibraryTest, FreqIsReachedThroughMsprocAndAnswers) {
  watch_loads("ZEVOWFRE.DLL");
  run("FREQ");
  EXPECT_TRUE(capture.errors.empty());
  EXPECT_EQ(records(), Records{" FREQ answers from ZEVOWFRE.DLL."});
  EXPECT_EQ(yields, 1) << "the routine yields through the engine";
  EXPECT_EQ(table(), (Names{"ZEVOWFRE.DLL", "", "", ""}));
  const kernel::LoadedLibrary& entry = kernel::session().libraries.loaded[0];
  EXPECT_EQ(entry.handle, win::get_module_handle("ZEVOWFRE.DLL"));
  // The export's name comes from the file name: "ZEVOWFRE.DLL" loses its first 5 characters and
  // everything from the dot, which leaves "FRE", and "_VERSION" is added. The entry keeps a
  // pointer into the library, valid only while that library is loaded.
  EXPECT_EQ(entry.version, win::get_proc_address(entry.handle, "FRE_VERSION"));

  run("FREQ");
  EXPECT_EQ(loads, 1) << "the second FREQ finds its library in the table";
  EXPECT_EQ(records().size(), 2u);
}

TEST_F(ProcedureLibraryTest, NamesAreTakenUpToABlankInAnyCase) {
  struct Case {
    const char* name;
    bool found;
  };
  // The name is cut at its first blank or at 6 characters, whichever comes first. "Freq more"
  // gives "FREQ", while "FREQUENCY" gives "FREQUE", which is not in the table, and " FREQ" is cut
  // at position 0 to nothing.
  const Case cases[] = {{"FREQ", true},    {"freq", true},     {"FREQ  ", true},
                        {"Freq more", true}, {"FREQUENCY", false}, {"FREQXY", false},
                        {" FREQ", false},  {"", false}};
  for (const Case& c : cases) {
    capture.errors.clear();
    std::size_t before = mark();
    run(c.name);
    if (c.found) {
      EXPECT_TRUE(capture.errors.empty()) << c.name;
      EXPECT_EQ(records_since(before), Records{" FREQ answers from ZEVOWFRE.DLL."}) << c.name;
    } else {
      EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{9103, 2, -4}})) << c.name;
      EXPECT_TRUE(records_since(before).empty()) << c.name;
    }
  }
}

TEST_F(ProcedureLibraryTest, FailuresAreReportedAndExplained) {
  struct Case {
    const char* what;
    const char* name;
    bool front_end_texts;
    std::int32_t number;
    std::string explanation;  // "": no line
    const char* module;       // the library, and whether it stays loaded
    bool stays_loaded;
  };
  // The library's own version is tested before the engine's. CLUSTR needs 60002 and its library is
  // at 60001, so the first test fails. TBUILD's library passes that one but asks for an engine of
  // 60003, and this one is 60002.
  const Case cases[] = {
      {"routine not in the table", "DEVPRC", false, 9103, "", "", false},
      {"library file missing", "ALSCAL", false, 9100, "", "ZEVOWALS.DLL", false},
      {"routine not exported", "HOMALS", false, 9102, "", "ZEVOWLDN.DLL", true},
      {"library too old", "CLUSTR", false, 9104, "Bad version for ZEVOWCLU.DLL", "ZEVOWCLU.DLL",
       false},
      {"engine too old", "TBUILD", false, 9104, "Bad version for ZEVOWTBU.DLL", "ZEVOWTBU.DLL",
       false},
      {"no version record", "PROX", false, 9104, "Bad version for ZEVOWPRX.DLL", "ZEVOWPRX.DLL",
       false},
      {"library too old, front end's text", "CLUSTR", true, 9104,
       "Bad version for ZEVOWCLU.DLL: the library is at version 06.00.01; the procedure needs "
       "06.00.02.",
       "ZEVOWCLU.DLL", false},
      {"engine too old, front end's text", "TBUILD", true, 9104,
       "Bad version for ZEVOWTBU.DLL: the library needs an engine of version 06.00.03 or "
       "later; this engine is at 06.00.02.",
       "ZEVOWTBU.DLL", false},
      {"no version record, front end's text", "PROX", true, 9104,
       "Bad version for ZEVOWPRX.DLL: the library has no version record.", "ZEVOWPRX.DLL", false},
  };
  for (const Case& c : cases) {
    // These cases stand last in the list because the caller handle stays set for the rest of the
    // test.
    if (c.front_end_texts) use_front_end_texts();
    capture.errors.clear();
    std::size_t before = mark();
    run(c.name);
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{c.number, 2, -4}})) << c.what;
    Records expected;
    // "+" marks the line that overprints the end of the error report, and " " is the empty line
    // after it. A file that is not found and a routine that is not exported get the error number
    // alone.
    if (!c.explanation.empty()) expected = {"+" + c.explanation, " "};
    EXPECT_EQ(records_since(before), expected) << c.what;
    EXPECT_EQ(records(true).size() >= expected.size(), true) << "unit 2 reaches the error file";
    if (*c.module) {
      // HOMALS is the one case whose library stays: it passes the version check and is entered in
      // the table before the routine's address is looked up. The version failures free the library
      // before it gets an entry.
      EXPECT_EQ(loaded(c.module), c.stays_loaded) << c.what;
      EXPECT_EQ(table()[0] == c.module, c.stays_loaded) << c.what;
    }
    session::free_procedure_libraries(false);
  }
}

TEST_F(ProcedureLibraryTest, TooOldLibraryIsUnloadedAndLoadedAgainWhenNeeded) {
  watch_loads("ZEVOWCLU.DLL");
  for (int call = 1; call <= 2; ++call) {
    capture.errors.clear();
    run("CLUSTR");
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{9104, 2, -4}}));
    // A library that fails the version check is never entered in the table, so the next call
    // cannot find it there and has to load and check it again.
    EXPECT_EQ(loads, call) << "every call loads it afresh";
    EXPECT_FALSE(loaded("ZEVOWCLU.DLL"));
    EXPECT_EQ(table(), (Names{"", "", "", ""}));
  }
  EXPECT_EQ(records(), (Records{"+Bad version for ZEVOWCLU.DLL", " ",
                                "+Bad version for ZEVOWCLU.DLL", " "}));
}

TEST_F(ProcedureLibraryTest, FifthLibraryFreesTheLeastRecentlyUsed) {
  struct Case {
    const char* what;
    Names routines;
    Names table;
    const char* freed;
  };
  // A new or reused library goes to the front and the last entry is freed for a fifth. After four
  // runs the order is FAC, ANO, AGG, FRE, so CRSTAB frees FRE. A second FREQ first makes it FRE,
  // FAC, ANO, AGG, and then AGG is the one freed.
  const Case cases[] = {
      {"five in a row", {"FREQ", "AGGRGT", "ANOVA", "FACTOR", "CRSTAB"},
       {"ZEVOWCRS.DLL", "ZEVOWFAC.DLL", "ZEVOWANO.DLL", "ZEVOWAGG.DLL"}, "ZEVOWFRE.DLL"},
      {"the first used again", {"FREQ", "AGGRGT", "ANOVA", "FACTOR", "FREQ", "CRSTAB"},
       {"ZEVOWCRS.DLL", "ZEVOWFRE.DLL", "ZEVOWFAC.DLL", "ZEVOWANO.DLL"}, "ZEVOWAGG.DLL"},
  };
  for (const Case& c : cases) {
    for (const std::string& routine : c.routines) run(routine);
    EXPECT_TRUE(capture.errors.empty()) << c.what;
    EXPECT_EQ(table(), c.table) << c.what;
    for (const std::string& module : c.table) EXPECT_TRUE(loaded(module)) << c.what << module;
    EXPECT_FALSE(loaded(c.freed)) << c.what;
    session::free_procedure_libraries(false);
  }
}

TEST_F(ProcedureLibraryTest, ModeWordAndALibraryReachedWhileAProcedureRuns) {
  // FLIP takes the mode word and asks for GETXLT of another library while
  // it runs; keep index 2 puts that library behind FLIP's.
  run("FLIP", 7);
  EXPECT_TRUE(capture.errors.empty());
  EXPECT_EQ(records(), (Records{" GETXLT answers from ZEVOWFXL.DLL.",
                                " FLIP answers from ZEVOWFLI.DLL with mode 7."}));
  EXPECT_EQ(table(), (Names{"ZEVOWFLI.DLL", "ZEVOWFXL.DLL", "", ""}));

  // FLIP's library has become the oldest entry when FLIP runs again: it
  // moves to entry 1, so the library freed for GETXLT's is not the one
  // running.
  for (const char* routine : {"AGGRGT", "ANOVA", "FACTOR"}) run(routine);
  EXPECT_EQ(table(), (Names{"ZEVOWFAC.DLL", "ZEVOWANO.DLL", "ZEVOWAGG.DLL", "ZEVOWFLI.DLL"}));
  run("FLIP", 2);
  EXPECT_TRUE(capture.errors.empty());
  // FLIP's library moves from entry 4 to entry 1, which leaves AGG last. GETXLT then frees AGG and
  // is entered at place 2, behind the running library.
  EXPECT_EQ(table(), (Names{"ZEVOWFLI.DLL", "ZEVOWFXL.DLL", "ZEVOWFAC.DLL", "ZEVOWANO.DLL"}));
  EXPECT_FALSE(loaded("ZEVOWAGG.DLL"));
  EXPECT_EQ(records().back(), " FLIP answers from ZEVOWFLI.DLL with mode 2.");
}

TEST_F(ProcedureLibraryTest, MsdllldGivesTheAddressOrReports) {
  struct Case {
    const char* name;  // nullptr: a null name
    std::int16_t result;
    std::int32_t number;  // 0: none
  };
  // Names are cut at 7 characters here, not 6, so "GETXLTX" and "GETXLTXYZ" look up the same
  // unknown name. FREQ succeeds although it takes a workspace, because the entry hands out an
  // address and calls nothing.
  const Case cases[] = {{"GETXLT", 0, 0},  {"getxlt", 0, 0},    {"FREQ", 0, 0},
                        {"GETXLTX", 1, 9103}, {"GETXLTXYZ", 1, 9103}, {"NOSUCH", 1, 9103},
                        {"", 1, 9103},     {nullptr, 1, 9103}, {"ALSCAL", 1, 9100},
                        {"CLUSTR", 1, 9104}, {"HOMALS", 1, 9102}};
  for (const Case& c : cases) {
    capture.errors.clear();
    // Starts as a valid address, so that a failing call passes only if it really sets the result
    // to null.
    zevo_routine address = reinterpret_cast<zevo_routine>(&count_yield);
    EXPECT_EQ(MSDLLLD(workspace, c.name, &address), c.result) << (c.name ? c.name : "null");
    EXPECT_EQ(address != nullptr, c.result == 0) << (c.name ? c.name : "null");
    if (c.number == 0) {
      EXPECT_TRUE(capture.errors.empty()) << c.name;
    } else {
      EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{c.number, 2, -4}}))
          << (c.name ? c.name : "null");
    }
  }
  EXPECT_EQ(MSDLLLD(workspace, "GETXLT", nullptr), 0) << "ADDR may be null";

  zevo_routine getxlt = nullptr;
  ASSERT_EQ(MSDLLLD(workspace, "GETXLT", &getxlt), 0);
  std::size_t before = mark();
  // MSDLLLD does not tell the calling kind, so the caller has to know it. GETXLT takes no
  // arguments and can be called through this type as it stands.
  getxlt();
  EXPECT_EQ(records_since(before), Records{" GETXLT answers from ZEVOWFXL.DLL."});
}

TEST_F(ProcedureLibraryTest, KeepIndexTwoNeverFreesEntryOne) {
  for (const char* routine : {"AGGRGT", "ANOVA", "FACTOR", "CRSTAB"}) run(routine);
  zevo_routine address = nullptr;
  ASSERT_EQ(MSDLLLD(workspace, "GETXLT", &address), 0);
  // The full table was CRS, FAC, ANO, AGG. The last entry is freed and the new library goes in at
  // place 2, so entry 1, where the library of a running procedure would be, is untouched.
  EXPECT_EQ(table(), (Names{"ZEVOWCRS.DLL", "ZEVOWFXL.DLL", "ZEVOWFAC.DLL", "ZEVOWANO.DLL"}));
  EXPECT_FALSE(loaded("ZEVOWAGG.DLL"));
}

TEST_F(ProcedureLibraryTest, LackOfMemoryFreesOlderLibrariesDownToTheKeepIndex) {
  struct Case {
    const char* what;
    const char* routine;  // via MSDLLLD when it is GETXLT
    const char* module;
    int failures;  // loads of MODULE that run out of memory; -1: all
    Names table;
    std::int32_t number;
    Records explanation;
  };
  // Each case starts from FAC, ANO, AGG. Two failures free AGG and then ANO, and the third load
  // succeeds. With endless failures CRSTAB frees all three and gives up at the fourth load, while
  // GETXLT stops after two because entry 1 is protected.
  const Case cases[] = {
      {"two failures free the two oldest", "CRSTAB", "ZEVOWCRS.DLL", 2,
       {"ZEVOWCRS.DLL", "ZEVOWFAC.DLL", "", ""}, 0, {}},
      {"never enough: all freed, then 9105", "CRSTAB", "ZEVOWCRS.DLL", -1, {"", "", "", ""},
       9105, {"+Unable to load ZEVOWCRS.DLL", " "}},
      {"keep index 2 stops at entry 2", "GETXLT", "ZEVOWFXL.DLL", -1,
       {"ZEVOWFAC.DLL", "", "", ""}, 9105, {"+Unable to load ZEVOWFXL.DLL", " "}},
  };
  for (const Case& c : cases) {
    for (const char* routine : {"AGGRGT", "ANOVA", "FACTOR"}) run(routine);
    // The hook compares this count with the case's number of failures, so loads left over from the
    // case before would use up the failures meant for this one.
    loads = 0;
    watch_loads(c.module, c.failures);
    capture.errors.clear();
    std::size_t before = mark();
    if (std::string_view(c.routine) == "GETXLT") {
      zevo_routine address = nullptr;
      EXPECT_EQ(MSDLLLD(workspace, c.routine, &address), c.number == 0 ? 0 : 1) << c.what;
    } else {
      run(c.routine);
    }
    EXPECT_EQ(table(), c.table) << c.what;
    if (c.number == 0) {
      EXPECT_TRUE(capture.errors.empty()) << c.what;
      EXPECT_EQ(records_since(before), Records{" CRSTAB answers from ZEVOWCRS.DLL."}) << c.what;
    } else {
      EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{c.number, 2, -4}})) << c.what;
      EXPECT_EQ(records_since(before), c.explanation) << c.what;
    }
    // A library dropped from the table must also be unloaded, and one still listed must still be
    // loaded; the table alone would not show a leaked or dangling handle.
    for (const char* module : {"ZEVOWAGG.DLL", "ZEVOWANO.DLL", "ZEVOWFAC.DLL"}) {
      bool in_table = std::find(c.table.begin(), c.table.end(), module) != c.table.end();
      EXPECT_EQ(loaded(module), in_table) << c.what << " " << module;
    }
    win::set_load_library_hook({});
    session::free_procedure_libraries(false);
  }
}

TEST_F(ProcedureLibraryTest, StartFreesStrayCopiesAndEndFreesTheTable) {
  const std::string beside = session::library_directories().at(0);
  // These loads bypass the table, as copies left by an earlier session would. ZEVOWFRE.DLL is
  // loaded twice because one free would not unload it: the start has to go on freeing until no
  // handle is found.
  for (const char* module : {"ZEVOWFRE.DLL", "ZEVOWFRE.DLL", "ZEVOWAGG.DLL"})
    ASSERT_GE(win::load_library(beside + "/" + module), win::kFirstModuleHandle);
  std::int32_t rc = -1;
  MSUSERLOAD("ZEVOUSER", 8, nullptr, &rc);
  ASSERT_EQ(rc, 0);
  session::free_procedure_libraries(true);
  EXPECT_FALSE(loaded("ZEVOWFRE.DLL"));
  EXPECT_FALSE(loaded("ZEVOWAGG.DLL"));
  EXPECT_TRUE(loaded("ZEVOUSER.DLL")) << "the user library is not the routine table's";

  run("FREQ");
  run("AGGRGT");
  session::free_procedure_libraries(false);
  EXPECT_EQ(table(), (Names{"", "", "", ""}));
  EXPECT_FALSE(loaded("ZEVOWFRE.DLL"));
  EXPECT_FALSE(loaded("ZEVOWAGG.DLL"));
}

// Uses no fixture, because the scripted front end runs a complete session, whose own start and end
// are what is tested.
TEST(ProcedureLibrarySession, LibrariesLiveInsideTheSession) {
  const std::string beside = session::library_directories().at(0);
  ASSERT_GE(win::load_library(beside + "/ZEVOWANO.DLL"), win::kFirstModuleHandle);
  frontend::ScriptedFrontEnd fe;
  // Start-up reads the first line and then frees stray copies; the body runs
  // at the job loop's first read.
  fe.queue_line("TITLE 'x'.");
  int line_reads = 0;
  bool done = false;
  fe.on_get = [&](std::int32_t type) {
    // The first line read belongs to start-up, before stray copies are freed, so the body waits
    // for the second. The flag keeps it from running again at a later read.
    if (done || type != IPCT_LINE || ++line_reads < 2) return;
    done = true;
    EXPECT_FALSE(loaded("ZEVOWANO.DLL")) << "a copy left before the session is freed";
    CMNSYS.CMDRDY.set(true);
    std::int32_t w[4] = {};
    session::run_procedure("FREQ", w, 0);
    EXPECT_TRUE(loaded("ZEVOWFRE.DLL"));
    MSEXIT(nullptr);
  };
  fe.run();
  // The checks above sit in a callback; if the second read never came they would be skipped
  // without a failure.
  ASSERT_TRUE(done);
  EXPECT_FALSE(loaded("ZEVOWFRE.DLL")) << "the session's end frees its libraries";
}

TEST_F(ProcedureLibraryTest, UserLibrary) {
  struct Case {
    std::string name;
    std::int32_t rc;
  };
  // Only the first 8 characters count, so "ZEVOUSERLIB1" finds ZEVOUSER. A name with a slash or a
  // dot is refused as 9242 before any directory is searched. ZEVOWFRE is found and loaded but has
  // no USSTUB, so it is freed again with 9246.
  const Case cases[] = {
      {"ZEVOUSER", 0},        {"zevouser", 0},         {"ZEVOUSERLIB1", 0},
      {"ZEVOUSER EXTRA", 0},  {"ZEVOUSER", 9242},      {"NOSUCHLB", 9242},
      {"ZEVOWFRE", 9246},     {"../ZEVOU", 9242},      {"ZEVO.USR", 9242},
      {"", 9242},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Case 5 gives only 4 of its characters.
    std::int32_t size = i == 4 ? 4 : static_cast<std::int32_t>(c.name.size());
    zevo_routine entry = reinterpret_cast<zevo_routine>(&count_yield);
    std::int32_t rc = -1;
    MSUSERLOAD(c.name.data(), size, &entry, &rc);
    EXPECT_EQ(rc, c.rc) << c.name;
    EXPECT_EQ(entry != nullptr, c.rc == 0) << c.name;
    EXPECT_EQ(loaded("ZEVOUSER.DLL"), c.rc == 0) << c.name;
    EXPECT_FALSE(loaded("ZEVOWFRE.DLL")) << "a library without USSTUB is not kept: " << c.name;
    if (entry) {
      std::size_t before = mark();
      entry();
      EXPECT_EQ(records_since(before), Records{" USSTUB answers from ZEVOUSER.DLL."});
    }
    MSUSERDEL();
    EXPECT_FALSE(loaded("ZEVOUSER.DLL")) << c.name;
  }
  // Unlike the procedure loader, which skips the command and reports an error, this entry gives
  // its failures back in RC alone.
  EXPECT_TRUE(capture.errors.empty()) << "MSUSERLOAD reports nothing";
}

TEST_F(ProcedureLibraryTest, UserLibraryOfAProcedureLibraryNameLeavesNoStaleEntry) {
  run("FREQ");
  std::int32_t rc = -1;
  MSUSERLOAD("ZEVOWFRE", 8, nullptr, &rc);
  EXPECT_EQ(rc, 9246);
  // Loading a user library first frees loaded copies of the same name, and their table entries
  // must go with them. If the entry stayed, the next FREQ would match it by name and use the
  // handle of a freed library.
  EXPECT_EQ(table(), (Names{"", "", "", ""}));
  run("FREQ");
  EXPECT_TRUE(capture.errors.empty());
  EXPECT_EQ(records().back(), " FREQ answers from ZEVOWFRE.DLL.");
}

TEST_F(ProcedureLibraryTest, LibrariesAreLookedForBesideTheEngineAndInTheLibraryPath) {
  const std::string beside = session::library_directories().at(0);
  EXPECT_TRUE(std::filesystem::exists(beside + "/libzevokern.so"));
  EXPECT_TRUE(std::filesystem::exists(beside + "/libzevowfre.so"));

  // A user library and a broken procedure library outside the engine's folder.
  const std::string extra = path("extra");
  std::filesystem::create_directory(extra);
  // The module EXTUSER.DLL is the file libextuser.so. The copy has a name that does not exist
  // beside the engine, so it can be found only through the library path.
  std::filesystem::copy_file(beside + "/libzevouser.so", extra + "/libextuser.so");
  write_contents(extra + "/libbroken.so", "not a library");
  write_contents(extra + "/libzevowals.so", "not a library");
  const std::filesystem::path start = std::filesystem::current_path();
  // The current directory now holds the file, so a search that looked there would find EXTUSER and
  // fail the first and third cases.
  std::filesystem::current_path(extra);

  struct Case {
    const char* what;
    const char* library_path;  // nullptr: unset
    const char* name;
    std::int32_t rc;
  };
  // The value ":.::extra:" splits into elements of which none starts with a slash, so only the
  // engine's directory is searched. BROKEN gives 9245 and not 9242 because its file is found and
  // then fails to load.
  const Case cases[] = {
      {"not in the current directory", nullptr, "EXTUSER", 9242},
      {"found in the library path", "", "EXTUSER", 0},
      {"empty and relative elements are not the current directory", ":.::extra:", "EXTUSER",
       9242},
      {"a file that is not a library", "", "BROKEN", 9245},
  };
  for (const Case& c : cases) {
    std::string value = c.library_path ? std::string(c.library_path) : "";
    // The missing directory in front shows that the search goes on to the next one, and the slash
    // at the end has to be stripped.
    if (c.library_path && value.empty()) value = "/nonexistent:" + extra + "/";
    if (c.library_path) setenv("ZEVO_LIBRARY_PATH", value.c_str(), 1);
    else unsetenv("ZEVO_LIBRARY_PATH");
    std::int32_t rc = -1;
    MSUSERLOAD(c.name, static_cast<std::int32_t>(std::strlen(c.name)), nullptr, &rc);
    EXPECT_EQ(rc, c.rc) << c.what;
    MSUSERDEL();
  }

  setenv("ZEVO_LIBRARY_PATH", extra.c_str(), 1);
  run("ALSCAL");
  EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{9100, 2, -4}}));
  // The number is the same 9100 as for a missing file, but here a file was found and could not be
  // loaded, which adds the explaining line.
  EXPECT_EQ(records(), (Records{"+Unable to load ZEVOWALS.DLL", " "}));
  use_front_end_texts();
  run("ALSCAL");
  EXPECT_EQ(records().at(2), "+Unable to load the procedure library ZEVOWALS.DLL");
  // The current directory belongs to the whole process, so later tests would otherwise run inside
  // this test's folder.
  std::filesystem::current_path(start);
}

}  // namespace
}  // namespace zevo::testing
