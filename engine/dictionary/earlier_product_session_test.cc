// A data file of the earlier personal-computer product opened with GET FILE
// in a whole session of the scripted front end: the listing of what was
// read, both cases through DUMP, a second pass that reads the file again
// from its first case, and a text file refused with 5201.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/attached_session_test_support.h"
#include "engine/dictionary/earlier_product_fixtures.h"
#include "engine/kernel/job_clock.h"
#include "zevo/frontend_link.h"

namespace zevo::dict::testing {
namespace {

class EarlierFileSession : public AttachedSessionTest {
 protected:
  std::string write(const std::string& name, const Bytes& bytes) const {
    const std::string file = path(name);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  // The reader lists on unit 3, which an attached session does not show;
  // here it goes where unit 1 goes.
  static std::vector<std::string> run(const std::vector<std::string>& lines) {
    return AttachedSessionTest::run(lines, [](std::int32_t type) {
      if (type == IPCT_LINE) CMNSYS.OUTUNT[2] = CMNSYS.OUTUNT[0];
    });
  }
};

TEST_F(EarlierFileSession, GetFileListsTheFileAndEveryPassReadsItsCases) {
  // 1abc F8.2 and name A8: 2 and "bob", then 2.5 and "üve" (CP437 81).
  const Bytes stream = cases_stream({{107, 1}, {1, 1}}, {"bob     ", std::string("\0\0\0\0\0\0\x04@", 8), "\x81ve     "});
  const std::string file = write("pc.dat", data_file({{"1abc", 5, 8, 2}, {"name", 1, 8, 0}}, "", stream, 2));
  const std::vector<std::string> console = run({"GET FILE='" + file + "'.", "DUMP.", "DUMP."});
  for (const char* line : {"  This is an ZEVO-M data file created on 15-JAN-90 at 10:30:00.",
                           "  It contains 2 variables and 2 cases.", "  Variable 1abc renamed as @ABC.",
                           "  Variable name renamed as NAME."})
    EXPECT_EQ(count(console, line), 1u) << line;
  // Each DUMP is a pass of its own over the file, from its first case.
  EXPECT_EQ(count(console, "End of dump, total cases dumped -    2"), 2u);
  EXPECT_EQ(count(console, "Case number :    1"), 2u);
  EXPECT_EQ(count(console, "Case number :    2"), 2u);
  EXPECT_EQ(count(console, "bob"), 2u);
  EXPECT_EQ(count(console, "\xFCve"), 2u);
  EXPECT_EQ(count(console, "2.00"), 2u);
  EXPECT_EQ(count(console, "2.50"), 2u);
  EXPECT_EQ(count(console, "Error #"), 0u);
}

TEST_F(EarlierFileSession, TheDescriptionShowsTheLabelAndTheDataEntryBlock) {
  const Bytes stream = cases_stream({{106}, {107}}, {});
  const struct {
    const char* what;
    int version;
    std::size_t data_entry;
    const char* label;
    const char* contains;
    const char* label_line;  // null: no label line
  } cases[] = {
      {"blank label", 2, 0, "    ", "  It contains 1 variables and 2 cases.", nullptr},
      {"label and data entry", 3, 24, "  Survey 1989", "  It contains 1 variables and 2 cases plus Data Entry information.",
       "  Label:  Survey 1989"},
      {"data-entry block too short", 2, 23, "", "  It contains 1 variables and 2 cases.", nullptr},
  };
  for (const auto& c : cases) {
    const std::string file = write("pc.sys", system_file(c.version, {{"x", 5, 8, 0}}, stream, c.data_entry, c.label));
    const std::vector<std::string> console = run({"GET FILE='" + file + "'.", "DUMP."});
    EXPECT_EQ(count(console, "  This is an ZEVO-MX system file created on 15-JAN-90 at 10:30:00."), 1u) << c.what;
    EXPECT_EQ(count(console, c.contains), 1u) << c.what;
    EXPECT_EQ(count(console, "Data Entry"), std::string(c.contains).find("Data Entry") != std::string::npos ? 1u : 0u)
        << c.what;
    EXPECT_EQ(count(console, "Label:"), c.label_line ? 1u : 0u) << c.what;
    if (c.label_line) {
      EXPECT_EQ(count(console, c.label_line), 1u) << c.what;
    }
    EXPECT_EQ(count(console, "End of dump, total cases dumped -    2"), 1u) << c.what;
    EXPECT_EQ(count(console, "Error #"), 0u) << c.what;
  }
}

TEST_F(EarlierFileSession, GetFileOfATextFileGives5201) {
  const std::string file = write("text.dat", "DATA LIST FREE / X.\n1\n");
  const std::vector<std::string> console = run({"GET FILE='" + file + "'.", "DUMP."});
  EXPECT_EQ(count(console, "Error # 5201"), 1u);
  EXPECT_EQ(count(console, "Case number"), 0u) << "no active file was made";
}

// An interrupt during the pass after GET FILE returns to the file as GET
// made it the working file, and the restore lines say when that was: a
// time of this session, not the 10:30:00 of the file's header.
TEST_F(EarlierFileSession, AnInterruptAfterGetNamesTheTimeTheFileWasKept) {
  const Bytes stream = cases_stream({{107, 1}, {1, 1}}, {"bob     ", std::string("\0\0\0\0\0\0\x04@", 8), "al      "});
  const std::string file = write("pc.dat", data_file({{"x", 5, 8, 2}, {"name", 1, 8, 0}}, "", stream, 2));
  const std::string lost = "Any changes made to the working file since ";
  // The session with an interrupt at the N-th poll of the first DUMP (a
  // poll right after its line was read counts as pressed at the prompt and
  // is dropped): its console lines.
  auto session = [&](int n) {
    frontend::ScriptedFrontEnd fe;
    for (const std::string& line : {"GET FILE='" + file + "'.", std::string("DUMP."), std::string("DUMP.")})
      fe.queue_line(line);
    fe.on_put = [&fe](const frontend::Message& m) {
      if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
    };
    int lines_read = 0, polls = 0;
    fe.on_get = [&](std::int32_t type) {
      if (type == IPCT_LINE) ++lines_read;
      if (type == IPCT_ATTN && lines_read == 2 && ++polls == n) fe.queue_answer(IPCT_ATTN, {0, {}});
    };
    fe.run();
    std::vector<std::string> console;
    for (const frontend::Message& m : fe.messages)
      if (m.type == IPCT_CONSOLE) console.emplace_back(m.text());
    return console;
  };
  const std::string before(kernel::date_and_time_texts().time.data(), 8);
  std::vector<std::string> console;
  std::string kept;
  for (int n = 1; n <= 20 && kept.empty(); ++n) {
    console = session(n);
    for (const std::string& line : console)
      if (line.rfind(lost, 0) == 0) kept = line.substr(lost.size(), 8);
  }
  const std::string after(kernel::date_and_time_texts().time.data(), 8);
  ASSERT_FALSE(kept.empty()) << "no poll of the first DUMP was interrupted";
  // Within the test's run (unless it ran across midnight).
  if (before <= after) {
    EXPECT_LE(before, kept);
    EXPECT_LE(kept, after);
  }
  EXPECT_EQ(count(console, "since 10:30:00"), 0u);
  // The second DUMP finds the file as GET left it.
  EXPECT_EQ(count(console, "End of dump, total cases dumped -    2"), 1u);
}

}  // namespace
}  // namespace zevo::dict::testing
