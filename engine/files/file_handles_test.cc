// Logical files through the exported routines: definitions, the info record,
// opening and the state check, scratch files in the session's directory, and
// the I/O error report.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/file_layer_test_support.h"
#include "zevo/frontend_link.h"

namespace zevo::testing {
namespace {

using files::file_layer;

// Pads with blanks to the eight characters of a name field and cuts a longer name at eight. The
// callers pass c_str() of the temporary straight into a call, which works because the temporary
// lives until that call has returned.
std::string field8(std::string_view name) {
  std::string out(name);
  out.resize(8, ' ');
  return out;
}

// The rows run in order against one layer, so the handles build on each other: A and B hold 1 and
// 2, C takes 3, and the second row finds A again at 1. A row moved or inserted changes the handles
// expected after it.
TEST_F(FileLayerTest, DefinitionResultsTable) {
  describe(path("a.dat"));
  std::int32_t first = define("A");
  describe(path("b.dat"));
  std::int32_t second = define("B");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);

  struct Case {
    const char* what;
    std::int32_t handle;
    const char* name;
    std::string file;
    std::int32_t scratch;
    std::int32_t rc;
    // The handle is written back even when the definition fails. Row F is refused with 1259 yet
    // reports 4, the handle it would have had; G then really takes 4, and so the refused H reports
    // 5.
    std::int32_t handle_after;
  } cases[] = {
      {"new name, handle 0: lowest free", 0, "C", path("c.dat"), 0, 0, 3},
      {"defined name, handle 0: its handle", 0, "A", path("a2.dat"), 0, 0, 1},
      {"defined name under another handle", 5, "A", path("a.dat"), 0, 1219, 5},
      {"handle outside 1..999", 1000, "D", path("d.dat"), 0, 1220, 1000},
      {"handle in use by another name", 2, "E", path("e.dat"), 0, 1221, 2},
      {"no file name, not scratch", 0, "F", "", 0, 1259, 4},
      {"no file name, scratch", 0, "G", "", 1, 0, 4},
      {"name too long once expanded", 0, "H", "/%ZEVO_TEST_LONG%/abc", 0, 1258, 5},
  };
  // The name in row H has 21 characters as written but 1 + 254 + 4 = 259 once the variable is put
  // in, so only a length check made after expansion gives 1258.
  setenv("ZEVO_TEST_LONG", std::string(254, 'x').c_str(), 1);
  for (const Case& c : cases) {
    describe(c.file, 0, 0, 0, c.scratch);
    // Flag and rc start at -1, a value no row expects, so a call that left them unset would fail
    // the checks.
    std::int32_t handle = c.handle, flag = -1, rc = -1;
    FDEFIN2(&handle, field8(c.name).c_str(), &flag, &rc);
    EXPECT_EQ(rc, c.rc) << c.what;
    EXPECT_EQ(flag, 0) << c.what;
    EXPECT_EQ(handle, c.handle_after) << c.what;
  }
  unsetenv("ZEVO_TEST_LONG");
  std::int32_t found = 0;
  FINFO(&found, field8("F").c_str());
  EXPECT_EQ(found, 0) << "a failed new definition leaves its handle free";
}

// The name is looked up with handle 0, which for a closed file would redefine it. Because the file
// is open the call gives 1219 instead, and still hands back the handle the name holds.
TEST_F(FileLayerTest, RedefiningAnOpenNameIsRefused) {
  std::int32_t handle = open_file("OUT", path("out.txt"), 1, 2);
  describe(path("other.txt"));
  std::int32_t again = 0, flag = 0, rc = 0;
  FDEFIN2(&again, field8("OUT").c_str(), &flag, &rc);
  EXPECT_EQ(rc, 1219);
  EXPECT_EQ(again, handle);
}

// A second definition of a closed name changes its block in place: the handle stays, the new file
// name replaces the old one, and a record length of 0 leaves the earlier 77 standing.
TEST_F(FileLayerTest, RedefiningAClosedNameKeepsTheBlock) {
  describe(path("x.txt"), 0, 0, 77);
  std::int32_t handle = define("X");
  describe(path("y.txt"));  // LRECL 0: kept
  std::int32_t again = 0, flag = 0, rc = 0;
  FDEFIN2(&again, field8("X").c_str(), &flag, &rc);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(again, handle);
  char name[8];
  // Refills the info record from the block. The last description put 0 in LRECL, so the 77 read
  // below can only have come from the stored definition.
  FINFO2(&handle, name);
  EXPECT_EQ(CMNIO.LRECL, 77);
  EXPECT_EQ(blocks::text_of(CMNIO.FNAME).substr(0, path("y.txt").size()), path("y.txt"));
  EXPECT_EQ(std::string(name, 8), field8("X"));
}

// Handles run from 1 to 999 and are given out lowest first, so the loop's h is also the handle
// expected. The definitions share one path, which is allowed; it is the names N1 to N999 that must
// differ.
TEST_F(FileLayerTest, AllHandlesUsedGives1222) {
  for (int h = 1; h <= 999; ++h) {
    describe(path("f"));
    std::int32_t handle = 0, flag = 0, rc = 0;
    FDEFIN2(&handle, field8("N" + std::to_string(h)).c_str(), &flag, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(handle, h);
  }
  describe(path("f"));
  std::int32_t handle = 0, flag = 0, rc = 0;
  FDEFIN2(&handle, field8("LAST").c_str(), &flag, &rc);
  EXPECT_EQ(rc, 1222);
}

// What is read back is the stored form, not an echo: STDOUT returns in lower case with blanks to
// eight, a cleared RECFM returns as blanks, and a scratch flag given as 0 returns as -1.
TEST_F(FileLayerTest, InfoRecordReadsBackWhatWasDefined) {
  describe("", 0, 0, 0, 0, 1, "STDOUT");
  std::int32_t handle = define("LISTING");
  std::int32_t found = -1;
  FINFO(&found, field8("LISTING").c_str());
  EXPECT_EQ(found, handle);
  EXPECT_EQ(CMNIO.KIND, 0);
  EXPECT_EQ(CMNIO.ASA, 1);
  EXPECT_EQ(CMNIO.SCRTCH, -1);
  EXPECT_EQ(CMNIO.STDFLG, 1);
  EXPECT_EQ(blocks::text_of(CMNIO.STDNAM), "stdout  ");
  EXPECT_EQ(blocks::text_of(CMNIO.RECFM), "    ");

  // An unknown name gives handle 0 and sets KIND to -1, which tells it apart from a defined file
  // of kind 0.
  FINFO(&found, field8("NONE").c_str());
  EXPECT_EQ(found, 0);
  EXPECT_EQ(CMNIO.KIND, -1);

  describe(path("data.txt"));
  std::int32_t data = define("DATA");
  // The lookup by file name has to drop the trailing blanks and reduce "/./sub/../" to "/" before
  // it compares. The folder sub is not created here, so the match must not depend on its being
  // there.
  std::string given = dir + "/./sub/../data.txt  ";
  std::int32_t len = static_cast<std::int32_t>(given.size());
  FINFO3(&found, given.c_str(), &len);
  EXPECT_EQ(found, data);
}

// One successful open is what makes the difference: before it a write is an error, after it a
// closed file is opened again by whichever routine touches it, in the direction that routine
// needs.
TEST_F(FileLayerTest, NeverOpenedIs1217AndAClosedFileReopensItself) {
  describe(path("t.txt"), 0, 0, 0);
  std::int32_t handle = define("T");
  std::int32_t len = 3;
  FCPMN(&handle, "abc", &len);
  ASSERT_EQ(numbers(), std::vector<std::int32_t>{1217});
  EXPECT_EQ(capture.errors[0].level, 5);
  // Drops the expected 1217, so the check for no errors at the end covers just the steps from here
  // on.
  capture.errors.clear();

  std::int32_t kind_one = 1;
  describe(path("t.txt"), kind_one);
  std::int32_t mode = 2, rc = -1;
  FOPEN2(&handle, &mode, &rc);
  ASSERT_EQ(rc, 0);
  // The assignment yields len itself, so its address is passed with the new count already stored.
  FCPMN(&handle, "first", &(len = 5));
  FICLOS(&handle);
  EXPECT_EQ(contents(path("t.txt")), "first\n");
  // A write routine on a closed file opens it for write, emptying it.
  FCPMN(&handle, "second", &(len = 6));
  FICLOS(&handle);
  EXPECT_EQ(contents(path("t.txt")), "second\n");
  // A read routine opens it for read.
  char line[10];
  // Starts at 1 so that the false checked below shows that the read cleared it.
  std::uint8_t eof = 1;
  FCGMN(&handle, line, &(len = 10), &eof);
  EXPECT_FALSE(eof);
  EXPECT_EQ(std::string(line, 10), "second    ");
  EXPECT_TRUE(capture.errors.empty());
}

// A scratch file is defined with no name; opening it creates one in a directory of the session's
// own, open to the owner alone. FUNDEF removes a single file at once, while FCLALL removes what
// remains together with that directory.
TEST_F(FileLayerTest, ScratchFilesLiveInThePrivateDirectoryAndAreRemoved) {
  describe("", 2, 0, 0, 1);
  std::int32_t handle = define("SCR");
  std::int32_t mode = 2, rc = -1;
  FOPEN2(&handle, &mode, &rc);
  ASSERT_EQ(rc, 0);
  std::int32_t found = 0;
  char name[8];
  FINFO2(&handle, name);
  std::string file(files::trim_field(blocks::text_of(CMNIO.FNAME)));
  std::string directory = file.substr(0, file.rfind('/'));
  EXPECT_EQ(file.substr(file.rfind('/') + 1), "zevob0.tmp");
  // The 14 is the length of "/scratch/zevo-". What follows that prefix varies, so it is left out
  // of the comparison.
  EXPECT_EQ(directory.substr(0, dir.size() + 14), dir + "/scratch/zevo-");
  struct stat info;
  ASSERT_EQ(stat(directory.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(file.c_str(), &info), 0);

  // Asks for a further temporary name. The numbering goes on from the scratch file's 0, so both
  // kinds of name draw on one counter.
  FTNAME();
  EXPECT_EQ(files::trim_field(blocks::text_of(CMNIO.FNAME)), directory + "/zevob1.tmp");

  FUNDEF(&handle);
  EXPECT_NE(stat(file.c_str(), &info), 0) << "FUNDEF removes a created scratch file";
  FINFO2(&handle, name);
  EXPECT_EQ(CMNIO.KIND, -1);
  (void)found;

  // A second scratch file is left to the end of the session.
  describe("", 2, 0, 0, 1);
  handle = define("SCR2");
  FOPEN2(&handle, &mode, &rc);
  ASSERT_EQ(rc, 0);
  FCLALL();
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/scratch"))
      << "nothing of the session is left in the temporary directory";
  EXPECT_TRUE(capture.errors.empty());
}

// The other file has a name of the session's pattern but lies beside the private directory, not in
// it. The scrub must therefore go by directory and not by pattern alone.
TEST_F(FileLayerTest, ScrubRemovesOnlyTheSessionsScratchFiles) {
  std::string other = dir + "/scratch/zevob7.tmp";  // another session's file
  write_contents(other, "busy");
  FTNAME();
  std::string mine(files::trim_field(blocks::text_of(CMNIO.FNAME)));
  FSCRUB();
  EXPECT_FALSE(std::filesystem::exists(mine));
  EXPECT_EQ(contents(other), "busy");
}

// Numbering starts at 0, so the thousandth call gives 999. FTNAME has no return code, so running
// out shows up as a reported error, 1208.
TEST_F(FileLayerTest, TheThousandthTemporaryNameIsTheLast) {
  for (int i = 0; i < 1000; ++i) FTNAME();
  EXPECT_EQ(files::trim_field(blocks::text_of(CMNIO.FNAME)).substr(
                files::trim_field(blocks::text_of(CMNIO.FNAME)).rfind('/') + 1),
            "zevob999.tmp");
  EXPECT_TRUE(capture.errors.empty());
  FTNAME();
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{1208});
}

TEST_F(FileLayerTest, AllocationFailuresGiveTheirMessages) {
  describe(path("m.dat"));
  // The argument is the number of allocations that still succeed. With 0 the first one, for the
  // path, fails and gives 1206; with 1 the path is stored and the block fails with 1257.
  files::fail_file_memory_after(0);
  std::int32_t handle = 0, flag = 0, rc = 0;
  FDEFIN2(&handle, field8("M").c_str(), &flag, &rc);
  EXPECT_EQ(rc, 1206);
  files::fail_file_memory_after(1);  // the block, not the path
  handle = 0;
  FDEFIN2(&handle, field8("M").c_str(), &flag, &rc);
  EXPECT_EQ(rc, 1257);
  // The second argument turns the failure into a heap error, which is reported as 1209 through the
  // error capture instead of being returned in rc.
  files::fail_file_memory_after(0, true);
  handle = 0;
  FDEFIN2(&handle, field8("Q").c_str(), &flag, &rc);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{1209}) << "a heap error is fatal";
}

TEST_F(FileLayerTest, DeleteAndRename) {
  std::int32_t handle = open_file("D", path("d.txt"), 1, 2);
  std::int32_t len = 1;
  FCPMN(&handle, "x", &len);
  // The new name for FRENAM travels in the info record, not as an argument. It is set before the
  // close, so the test also relies on FICLOS leaving FNAME alone.
  blocks::set_text(CMNIO.FNAME, path("e.txt"));
  std::int32_t rc = -1;
  FICLOS(&handle);
  FRENAM(&handle, &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(contents(path("e.txt")), "x\n");
  std::uint8_t exists = 0;
  // The handle follows the rename: it now finds e.txt, and the delete below removes that file.
  FVERFY(&handle, &exists);
  EXPECT_TRUE(exists);
  FDELET(&handle, &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(std::filesystem::exists(path("e.txt")));
  FVERFY(&handle, &exists);
  EXPECT_FALSE(exists);
  FDELET(&handle, &rc);
  EXPECT_EQ(rc, 1271);
  // Two ways of failing: a missing file is returned as 1271 in rc, while handle 0 is a wrong call
  // and is reported as error 1273.
  std::int32_t bad = 0;
  FDELET(&bad, &rc);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{1273});
}

// The entries of the test's folder but the private one, sorted.
std::vector<std::string> entries_beside(const std::string& folder) {
  // Directory iteration has no fixed order, so the names are sorted before tests compare whole
  // lists.
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != "scratch") out.push_back(entry.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// New bytes go to a file apart from the old one, which is replaced at the close. Deleting the
// handle's file during the write discards the new bytes and keeps the old file. Both outcomes are
// tried with an unnamed file and with a hidden named one.
TEST_F(FileLayerTest, AFileWrittenUnderItsNameGoesInPlaceOnlyWhenClosed) {
  write_contents(path("t.sav"), "old");
  struct Case {
    const char* what;
    bool unnamed;        // the file system makes unnamed files
    bool deleted;        // FDELET while it is written
    std::string after;   // the file of the name afterwards
  };
  const Case cases[] = {
      {"closed", true, false, "new bytes"},
      {"deleted while written", true, true, "old"},
      {"closed, written under a hidden name", false, false, "new bytes"},
      {"deleted while written under a hidden name", false, true, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file_layer().refuse_unnamed_files = !c.unnamed;
    std::int32_t h = open_file("T", path("t.sav"), 2, 2);
    std::int32_t count = 9, size = 1, rc = -1;
    std::uint8_t plain = 0;
    ASSERT_EQ(FBWRTR(&h, "new bytes", &count, &size, &plain), 0);
    // Pushes the nine bytes out of the buffer, so that the hidden file can be read back before the
    // close.
    FBFLSH(&h);
    // While it is written the old file is whole; the new one has no name
    // yet, or a hidden one beside it.
    EXPECT_EQ(contents(path("t.sav")), "old");
    const std::vector<std::string> beside = entries_beside(dir);
    if (c.unnamed) {
      EXPECT_EQ(beside, std::vector<std::string>{"t.sav"});
    } else {
      ASSERT_EQ(beside.size(), 2u);
      // The counter is read after the open, when it holds the number this file took. The leading
      // dot sorts before "t", which puts the hidden file first.
      EXPECT_EQ(beside[0], ".t.sav." + std::to_string(getpid()) + "." +
                               std::to_string(file_layer().aside_counter) + ".zvtmp");
      EXPECT_EQ(contents(path(beside[0])), "new bytes");
    }
    if (c.deleted) {
      FDELET(&h, &rc);
      EXPECT_EQ(rc, 0);
      // The handle is free for the name again.
      FINFO2(&h, std::array<char, 8>{}.data());
      EXPECT_EQ(CMNIO.KIND, 0);
    } else {
      FICLOS(&h);
    }
    EXPECT_EQ(contents(path("t.sav")), c.after);
    EXPECT_EQ(entries_beside(dir), std::vector<std::string>{"t.sav"});
    // Frees the name, and the next line restores the old contents, so the following row starts
    // from the same state.
    FUNDEF(&h);
    write_contents(path("t.sav"), "old");
  }
  file_layer().refuse_unnamed_files = false;
}

// Handle 0 stands for all files. Closed this way, a file still being written is dropped and the
// old one stays, unlike a close by its own handle, which puts the new bytes in place.
TEST_F(FileLayerTest, ClosingEveryFileAtOnceLetsAFileBeingWrittenGo) {
  write_contents(path("t.sav"), "old");
  std::int32_t handle = open_file("T", path("t.sav"), 2, 2);
  std::int32_t count = 3, size = 1;
  std::uint8_t plain = 0;
  ASSERT_EQ(FBWRTR(&handle, "new", &count, &size, &plain), 0);
  std::int32_t every = 0;
  FICLOS(&every);
  EXPECT_EQ(contents(path("t.sav")), "old");
  EXPECT_EQ(entries_beside(dir), std::vector<std::string>{"t.sav"});
}

// Opening t.sav for writing clears leftovers that match both its name and a process id no longer
// running. Of the four files just one meets both: the others have a running process, another
// file's name, or "x1" where the id should be.
TEST_F(FileLayerTest, AsideFilesOfProcessesThatNoLongerRunGoWhenTheNameIsWritten) {
  // A child that has ended and been waited for: its process id runs no more.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Until it is waited for, an ended child still holds its process id and would count as existing.
  waitpid(child, nullptr, 0);
  const std::string dead = ".t.sav." + std::to_string(child) + ".1.zvtmp";
  const std::string live = ".t.sav." + std::to_string(getppid()) + ".1.zvtmp";
  const std::string other = ".u.sav." + std::to_string(child) + ".1.zvtmp";
  const std::string not_ours = ".t.sav.x1.1.zvtmp";
  for (const std::string& name : {dead, live, other, not_ours}) write_contents(path(name), "left");
  std::int32_t handle = open_file("T", path("t.sav"), 2, 2);
  FICLOS(&handle);
  std::vector<std::string> expected = {live, not_ours, other, "t.sav"};
  // The process ids decide how the hidden names sort, so the expected list is sorted at run time
  // too.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries_beside(dir), expected);
}

// A read from a file that was defined but not opened is fatal here: the routine returns state 6,
// and the report sent to the front end names the file and then the routine. Lines after the third
// are not checked.
TEST_F(FileLayerTest, FatalErrorListsTheFileAndRoutine) {
  frontend::ScriptedFrontEnd fe;
  inside_session(fe, [&] {
    start_layer();
    describe(path("never.txt"));
    std::int32_t handle = define("NEVER");
    char line[4];
    std::int32_t len = 4;
    std::uint8_t eof = 0;
    std::int32_t state = FCGMN(&handle, line, &len, &eof);
    EXPECT_EQ(state, 6);
    EXPECT_TRUE(eof) << "a fatal read leaves EOF set";
  });
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{1217});
  auto lines = fe.of_type(IPCT_CONSOLE);
  std::vector<std::string> texts;
  for (const auto& m : lines) texts.emplace_back(m.text());
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], " ") << "the first line advances two";
  EXPECT_EQ(texts[1], "File: " + path("never.txt"));
  EXPECT_EQ(texts[2], "Error detected in: FcGMv");
}

// Raising the nesting count by hand imitates a failure inside a running report. The inner report
// must then send its two fixed lines and not raise 1209, which is why the capture stays empty.
TEST_F(FileLayerTest, ErrorWhileReportingAnErrorSendsTheTwoFixedLines) {
  frontend::ScriptedFrontEnd fe;
  std::size_t first = 0, last = 0;
  inside_session(fe, [&] {
    start_layer();
    first = fe.messages.size();
    file_layer().io_report_nesting = 1;  // a report is in progress
    files::io_report("inner", "text", nullptr, 1209, 5);
    file_layer().io_report_nesting = 0;
    last = fe.messages.size();
  });
  // The lines of the report, not those of the end of the job.
  std::vector<frontend::Message> lines;
  for (std::size_t i = first; i < last; ++i)
    if (fe.messages[i].type == IPCT_CONSOLE) lines.push_back(fe.messages[i]);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text(), "I/O error when trying to report an I/O error.");
  EXPECT_EQ(lines[0].extra, 0);
  EXPECT_EQ(lines[1].text(),
            "Possible causes are insufficient disk space and inability to access zevo.err.");
  EXPECT_TRUE(capture.errors.empty());
}

// Twenty calls in a row contain exactly two tenth calls, wherever the count stood at the start.
// The yields seen before the loop are subtracted, and a lookup that finds nothing counts as a call
// too.
TEST_F(FileLayerTest, EveryTenthCallYields) {
  frontend::ScriptedFrontEnd fe;
  fe.own_yield = true;
  int yields = 0;
  inside_session(fe, [&] {
    start_layer();
    int before = fe.yields;
    std::int32_t handle = 0;
    for (int i = 0; i < 20; ++i) FINFO(&handle, "NONE    ");
    yields = fe.yields - before;
  });
  EXPECT_EQ(yields, 2);
}

}  // namespace
}  // namespace zevo::testing
