// The files PRINT, WRITE and PRINT SPACE write, byte for byte, in whole
// sessions of the scripted front end: WRITE's plain lines with a missing
// value as blanks, PRINT SPACE's carriage control, and an existing file that
// a failed WRITE must leave as it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"

namespace zevo::casepass {
namespace {

class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zevo-output-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("ZEVOTMP", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZEVOTMP");
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  // Runs LINES after a DATA LIST of the cases "3 9" and "6 0"; the console
  // lines of the session.
  std::vector<std::string> run(const std::vector<std::string>& lines) {
    frontend::ScriptedFrontEnd fe;
    // Each pass that rewrites the work file synchronises with the front end
    // first, which waits for its answer.
    fe.on_put = [&fe](const frontend::Message& m) {
      if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
    };
    for (const char* line : {"DATA LIST FREE / A B.", "BEGIN DATA.", "3 9", "6 0", "END DATA."}) fe.queue_line(line);
    for (const std::string& line : lines) fe.queue_line(line);
    fe.queue_line("FINISH.");
    fe.run();
    std::vector<std::string> console;
    for (const frontend::Message& m : fe.messages)
      if (m.type == IPCT_CONSOLE) console.emplace_back(m.text());
    return console;
  }
  std::string quoted(const std::string& name) const { return "'" + path(name) + "'"; }

  std::string dir_;
};

TEST_F(OutputFiles, WriteWritesPlainLinesAndMissingValuesAsBlanks) {
  run({"COMPUTE C = $SYSMIS.", "WRITE OUTFILE=" + quoted("w.txt") + " / A B (2F5.1).",
       "WRITE OUTFILE=" + quoted("m.txt") + " / A C (2F5.1).", "EXECUTE."});
  // Zero has no digit before the point in the system's number form.
  EXPECT_EQ(read("w.txt"), "  3.0  9.0\n  6.0   .0\n");
  EXPECT_EQ(read("m.txt"), "  3.0     \n  6.0     \n");
}

TEST_F(OutputFiles, PrintSpaceWritesCarriageControlRecords) {
  // Seven lines a case: "-", "-" and " " as line advances; two lines: "0".
  run({"PRINT SPACE OUTFILE=" + quoted("s7.txt") + " 7.", "PRINT SPACE OUTFILE=" + quoted("s2.txt") + " 2.",
       "EXECUTE."});
  EXPECT_EQ(read("s7.txt"), std::string(14, '\n'));
  EXPECT_EQ(read("s2.txt"), std::string(4, '\n'));
}

TEST_F(OutputFiles, AFailedCommandLeavesAnExistingFileAsItWas) {
  write("keep.txt", "kept\n");
  struct Case {
    const char* what;
    std::string command;
  };
  const std::vector<Case> cases = {
      {"a misspelt name", "WRITE OUTFILE=" + quoted("keep.txt") + " / NOSUCH."},
      {"a bad format", "PRINT OUTFILE=" + quoted("keep.txt") + " / A (A8)."},
      {"a bad record count", "WRITE OUTFILE=" + quoted("keep.txt") + " RECORDS=0 / A."},
      {"a bad line count", "PRINT SPACE OUTFILE=" + quoted("keep.txt") + " 'x'."},
  };
  for (const Case& c : cases) {
    run({c.command, "EXECUTE."});
    EXPECT_EQ(read("keep.txt"), "kept\n") << c.what;
  }
}

TEST_F(OutputFiles, OneFileTakesWriteOrPrintNeverBoth) {
  const std::vector<std::string> console =
      run({"WRITE OUTFILE=" + quoted("both.txt") + " / A.", "PRINT OUTFILE=" + quoted("both.txt") + " / B.",
           "EXECUTE."});
  bool refused = false;
  for (const std::string& line : console) refused = refused || line.find("Error # 4704") != std::string::npos;
  EXPECT_TRUE(refused);
  // The WRITE that compiled ran alone.
  EXPECT_EQ(read("both.txt"), "    3.00\n    6.00\n");
}

}  // namespace
}  // namespace zevo::casepass
