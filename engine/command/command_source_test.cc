// Command boundaries in batch and interactive input, the prompts, the end of
// input, _ECHO lines and the journal, through the exported routines inside a
// session with a scripted front end.
#include "engine/command/command_test_support.h"

#include <algorithm>

#include "engine/command/command_source.h"

namespace zevo::testing {
namespace {

using frontend::ScriptedFrontEnd;

// Feeds scripted input to the command source and checks which commands, prompts, listing lines,
// journal lines and error numbers come out. The input is a command file (batch_input) or lines
// queued at the front end (attached_input); both end with SSINIT, so they come before the first
// SSCONC. The state is shared through global blocks: SSCONC leaves the command word in CMASYS, the
// reader clears CMNSYS.CMDRDY to claim that line, and SSNXT2 then steps through its tokens in
// CMNSYM. When CMDRDY is set again after the last token, the next command's line has already been
// read.
struct BatchCase {
  const char* name;
  const char* input;
  std::vector<Command> commands;
};

TEST_F(CommandInputTest, BatchBoundaries) {
  // An expected command is its word followed by its token texts, so a quoted string appears
  // without its quotes. The comment-word rows fix both limits: COMM and COMMEN begin comments,
  // while COM and COMMENTS are ordinary command words.
  const BatchCase cases[] = {
      {"continuation with a blank column 1", "FREQ VARIABLES=X\n =Y\n",
       {{"FREQ", {"VARIABLES", "=", "X", "=", "Y"}}}},
      {"a plus in column 1 starts the next", "FREQ X\n+DESC Y\n",
       {{"FREQ", {"X"}}, {"DESC", {"Y"}}}},
      {"star line and its indented lines are one comment", "* a note\n  still note\nLIST A\n",
       {{"LIST", {"A"}}}},
      {"COMMEN is a comment word", "COMMEN this is\n  a note\nLIST\n", {{"LIST", {}}}},
      {"COMM is a comment word", "COMM x\nLIST\n", {{"LIST", {}}}},
      {"COMMENTS is not", "COMMENTS X\n", {{"COMMENTS", {"X"}}}},
      {"COM is not", "COM X\n", {{"COM", {"X"}}}},
      {"a word of 20 letters keeps 15", "ABCDEFGHIJKLMNOPQRST\n", {{"ABCDEFGHIJKLMNO", {}}}},
      {"the terminator at a line end is dropped", "LIST A.\nDESC B\n",
       {{"LIST", {"A"}}, {"DESC", {"B"}}}},
      {"blank lines between commands", "LIST\n\n   \nDESC\n", {{"LIST", {}}, {"DESC", {}}}},
      {"a start mark and a hyphenated word", "-DATA-LIST X\n", {{"DATA-LIST", {"X"}}}},
      {"comments in lines are blanked", "LIST A /* B */ C\n", {{"LIST", {"A", "C"}}}},
      {"a slash-star inside quotes stays", "TITLE '/* x'\n", {{"TITLE", {"/* x"}}}},
      {"marked journal lines are not run", ">LIST Z\nLIST A\n", {{"LIST", {"A"}}}},
      {"empty input", "", {}},
  };
  for (const BatchCase& c : cases) {
    ScriptedFrontEnd fe;
    std::vector<Command> got;
    inside_session(fe, [&] {
      batch_input(c.input);
      got = read_commands();
      // The input holds no FINISH line, so the word that stops read_commands comes from the end of
      // the file. Interactive input ends with _FINISH instead.
      EXPECT_EQ(command_word(), "FINISH") << c.name;
    });
    EXPECT_EQ(got, c.commands) << c.name;
  }
}

TEST_F(CommandInputTest, SequenceNumbersTravelAsTheTag) {
  ScriptedFrontEnd fe;
  std::string line = "LIST A";
  // LIST A is padded to 72 columns so that the eight characters of the sequence number fall
  // exactly in columns 73 to 80.
  line.resize(72, ' ');
  line += "SEQ00010\n";
  std::vector<Command> got;
  std::string tag;
  inside_session(fe, [&] {
    // INFMT has to be on while batch_input sets the input up. It is cleared before the first line
    // is read, and the tag is still expected to be split off.
    CMNINS.INFMT.set(true);
    batch_input(line);
    CMNINS.INFMT.set(false);
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    std::uint8_t list = 0;
    SSNXT2(&list, w());
    // TAG is a fixed field of 8 characters, so the length is given. It is copied before the next
    // SSNXT2, which may read on.
    tag.assign(CMASYM.TAG, 8);
    got.push_back({command_word(), {current_token().text}});
    SSNXT2(&list, w());
    EXPECT_EQ(CMNSYM.TYPE, 1) << "columns 73 to 80 never reach the tokenizer";
  });
  EXPECT_EQ(got, (std::vector<Command>{{"LIST", {"A"}}}));
  EXPECT_EQ(tag, "SEQ00010");
}

TEST_F(CommandInputTest, InteractivePromptsAndTheEndOfInput) {
  ScriptedFrontEnd fe;
  fe.queue_line("FREQ X");
  fe.queue_line("  Y.");
  fe.queue_line("LIST.");
  std::vector<Command> got;
  inside_session(fe, [&] {
    attached_input();
    got = read_commands();
    // With the queue used up, the fourth read ends the input, and the interactive form of the
    // closing word appears.
    EXPECT_EQ(command_word(), "_FINISH");
  });
  EXPECT_EQ(got, (std::vector<Command>{{"FREQ", {"X", "Y"}}, {"LIST", {}}}));
  std::vector<std::string> prompts;
  // Status messages also carry command names, so only texts ending in "> " are taken as prompts.
  for (const std::string& s : texts(fe, IPCT_STATUS))
    if (s.ends_with("> ")) prompts.push_back(s);
  // FREQ X has no period, so its second line is asked for with CONTINUE. The last main prompt
  // belongs to the read that finds the end of the input.
  EXPECT_EQ(prompts, (std::vector<std::string>{"ZEVO> ", "CONTINUE> ", "ZEVO> ", "ZEVO> "}));
}

TEST_F(CommandInputTest, ATerminatedLineEndsTheCommandWithoutAnotherRead) {
  ScriptedFrontEnd fe;
  fe.queue_line("LIST A.");
  std::size_t gets_before_end = 0, gets_after_end = 0;
  inside_session(fe, [&] {
    attached_input();
    SSCONC(w());  // start-up: the blank word of the first command
    SSCONC(w());
    EXPECT_EQ(command_word(), "LIST");
    // Clearing CMDRDY tells the tokenizer that this line is the current command's own; left set,
    // it would stand for a next command already read.
    CMNSYS.CMDRDY.set(false);
    std::uint8_t list = 0;
    SSNXT2(&list, w());
    EXPECT_EQ(current_token().text, "A");
    // The requests for a line are counted just before and just after the end token is fetched.
    // Equal counts show that the period alone ended the command, with no further prompt to the
    // user.
    gets_before_end = std::count(fe.gets.begin(), fe.gets.end(), IPCT_LINE);
    SSNXT2(&list, w());
    EXPECT_EQ(CMNSYM.TYPE, 1);
    gets_after_end = std::count(fe.gets.begin(), fe.gets.end(), IPCT_LINE);
  });
  EXPECT_EQ(gets_after_end, gets_before_end);
}

TEST_F(CommandInputTest, EchoLinesGoToTheListingAndTheFrontEnd) {
  ScriptedFrontEnd fe;
  fe.queue_line("_ECHO 'Starting'");
  // Without its closing quote the line gives no echo, and it does not turn into a command either.
  fe.queue_line("_echo 'never closed");
  fe.queue_line("LIST.");
  std::vector<Command> got;
  inside_session(fe, [&] {
    attached_input();
    got = read_commands();
  });
  EXPECT_EQ(got, (std::vector<Command>{{"LIST", {}}}));
  EXPECT_EQ(texts(fe, IPCT_ECHO), std::vector<std::string>{"Starting"});
  auto lines = listing(fe);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Starting"), lines.end());
}

TEST_F(CommandInputTest, TheCommandNameFollowsThePromptAsStatus) {
  ScriptedFrontEnd fe;
  fe.queue_line("LIST.");
  inside_session(fe, [&] {
    attached_input();
    blocks::set_text(CMASYS.CMDNAM, "DESCRIPTIVES");
    SSCONC(w());
    SSCONC(w());
  });
  auto status = texts(fe, IPCT_STATUS);
  ASSERT_GE(status.size(), 2u);
  EXPECT_EQ(status[0], "ZEVO> ");
  // The name is sent at the full field width: 12 letters and 3 blanks make 15 characters.
  EXPECT_EQ(status[1], "DESCRIPTIVES   ");
}

TEST_F(CommandInputTest, JournalLayoutLeavesOutUnderscoreCommands) {
  ScriptedFrontEnd fe;
  fe.queue_line("   FREQ X");
  fe.queue_line("      =Y.");
  fe.queue_line("_SET PRINTBACK");
  fe.queue_line("  ON.");
  fe.queue_line("");
  fe.queue_line("LIST.");
  inside_session(fe, [&] {
    attached_input();
    // The journal is opened after the input is set up and before the first read, so that the first
    // line is recorded too.
    open_journal();
    read_commands();
    std::int32_t handle = CMNSTK.JRNFIL;
    // The journal is closed inside the session, so that its text is complete on disk when it is
    // compared below.
    FICLOS(&handle);
  });
  // Indentation shrinks to nothing on a command's first line and to one blank on a continuation.
  // Both lines of _SET are missing, and the empty line is kept as a single blank.
  EXPECT_EQ(contents(path("journal.txt")), "FREQ X\n =Y.\n \nLIST.\n");
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(CommandInputTest, BatchJournalHoldsEveryLine) {
  ScriptedFrontEnd fe;
  inside_session(fe, [&] {
    batch_input("LIST A\n   B\n  C\nDESC\n");
    open_journal();
    read_commands();
    std::int32_t handle = CMNSTK.JRNFIL;
    FICLOS(&handle);
  });
  // Continuations indented by three and by two blanks both come out with one.
  EXPECT_EQ(contents(path("journal.txt")), "LIST A\n B\n C\nDESC\n");
}

TEST_F(CommandInputTest, AJournalLineOver80CharactersGives209) {
  ScriptedFrontEnd fe;
  // The line has 7 + 90 + 2 = 99 characters, 19 more than a journal line holds.
  fe.queue_line("TITLE '" + std::string(90, 'x') + "'.");
  inside_session(fe, [&] {
    attached_input();
    open_journal();
    read_commands();
    std::int32_t handle = CMNSTK.JRNFIL;
    FICLOS(&handle);
  });
  EXPECT_NE(std::find(numbers().begin(), numbers().end(), 209), numbers().end());
  std::string journal = contents(path("journal.txt"));
  // The 81 characters are 80 columns of text and the newline.
  EXPECT_EQ(journal.size(), 81u) << "cut at 80 columns";
}

TEST_F(CommandInputTest, BatchEchoNumbersTheLines) {
  ScriptedFrontEnd fe;
  inside_session(fe, [&] {
    batch_input("LIST A\n B\nDESC\n");
    read_commands();
  });
  auto lines = listing(fe);
  // The line number takes four columns and a blank follows. Continuations are counted as well, and
  // " B" keeps its own blank, which makes two after the 2.
  EXPECT_EQ(lines, (std::vector<std::string>{"   1 LIST A", "   2  B", "   3 DESC"}));
}

TEST_F(CommandInputTest, SkipCommandReadsToTheNextCommand) {
  ScriptedFrontEnd fe;
  inside_session(fe, [&] {
    batch_input("LIST A\n B\n C\nDESC\n");
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    SSKIPC(w());
    // SSKIPC finds the end of LIST only by reading DESC, so it leaves CMDRDY set. A caller that
    // read again at this point would lose DESC.
    EXPECT_TRUE(CMNSYS.CMDRDY);
    EXPECT_EQ(command_word(), "DESC");
  });
}

TEST_F(CommandInputTest, ARequestForMoreThan80CharactersIsFatal) {
  ScriptedFrontEnd fe;
  inside_session(fe, [&] {
    batch_input("LIST\n");
    // The buffer really holds 81 characters, so it is the requested length alone that is refused.
    char line[81];
    std::int32_t mode = 1;
    std::uint8_t eof = 0;
    SSREDC(&mode, line, 81, &eof, w());
    // The caller sees the refusal as an end of input, which stops a reading loop.
    EXPECT_EQ(eof, 1);
  });
  ASSERT_FALSE(capture.errors.empty());
  EXPECT_EQ(capture.errors[0], (kernel::ReportedError{213, 1, 5}));
}

TEST_F(CommandInputTest, LineAgainReturnsThePreviousLine) {
  ScriptedFrontEnd fe;
  inside_session(fe, [&] {
    batch_input("FIRST\nSECOND\n");
    char line[80];
    std::int32_t mode = 3;
    std::uint8_t eof = 0;
    SSREDC(&mode, line, 80, &eof, w());
    EXPECT_EQ(std::string(line, 5), "FIRST");
    // The step back holds for one read: FIRST comes once more, and the read after that goes on to
    // SECOND.
    SSBSP();
    SSREDC(&mode, line, 80, &eof, w());
    EXPECT_EQ(std::string(line, 5), "FIRST");
    SSREDC(&mode, line, 80, &eof, w());
    EXPECT_EQ(std::string(line, 6), "SECOND");
  });
}

// A command line longer than the 80 columns the command source takes loses
// its end with warning 209 and a line with the text lost: at once when
// typed, after the line's echo in batch. A line of 80 columns fits; an open
// journal, which cuts the same line, adds no second 209.
TEST_F(CommandInputTest, ALineOver80ColumnsGives209WithTheTextLost) {
  const std::string long_line = "COMPUTE X = 1 + 2" + std::string(63, ' ') + "+ 3.";  // "+ 3." from column 81
  const std::string full_line = "COMPUTE X = 1" + std::string(66, ' ') + "2";       // 80 columns
  struct Case {
    const char* name;
    bool attached;
    bool journal;
    std::string line;
    std::vector<std::int32_t> errors;
  };
  const Case cases[] = {
      {"batch", false, false, long_line, {209}},
      {"batch with a journal", false, true, long_line, {209}},
      {"attached", true, false, long_line, {209}},
      {"attached with a journal", true, true, long_line, {209}},
      {"80 columns", false, false, full_line, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The captured errors outlive a pass of the loop, unlike the front end, so they are cleared
    // for each case.
    capture.errors.clear();
    ScriptedFrontEnd fe;
    for (const std::string& line : {std::string("LIST A."), c.line, std::string("DESC.")}) fe.queue_line(line);
    std::vector<Command> got;
    std::vector<std::string> lines;
    inside_session(fe, [&] {
      if (c.attached)
        attached_input();
      else
        batch_input("LIST A.\n" + c.line + "\nDESC.\n");
      if (c.journal) open_journal();
      got = read_commands();
      // In batch this flushes the listing file and reads it back, so it is done while the session
      // is still open.
      lines = listing(fe);
      if (c.journal) {
        std::int32_t handle = CMNSTK.JRNFIL;
        FICLOS(&handle);
      }
    });
    EXPECT_EQ(numbers(), c.errors);
    // (Typed, the cut line has lost its period, so COMPUTE goes on over DESC.)
    ASSERT_EQ(got.size(), c.attached ? 2u : 3u);
    EXPECT_EQ(got[1].word, "COMPUTE");
    // Gives the position of the first listing line with this start, or lines.end(). Returning
    // positions lets the checks below compare the order of lines.
    const auto at = [&lines](std::string_view start) {
      return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
    };
    const auto context = at(">Text after column 80: '+ 3.'");
    // The line with the lost text must be there exactly when a 209 is expected, so the 80-column
    // case also proves its absence.
    EXPECT_EQ(context != lines.end(), !c.errors.empty());
    if (!c.attached && context != lines.end()) {
      EXPECT_LT(at("   2 COMPUTE"), context) << "the warning follows the echo of its line";
      EXPECT_LT(context, at("   3 DESC"));
    }
  }
}

// BEGIN DATA without its period, its in-line data read as the data pass
// reads them, then the end of the data: the next line is a new command
// (with the main prompt when typed), also when it begins with a blank.
TEST_F(CommandInputTest, TheLineAfterInlineDataStartsACommand) {
  const std::vector<std::string> lines = {"BEGIN DATA", "1 2", "END DATA", " LIST A.", "DESC."};
  for (const bool attached : {true, false}) {
    SCOPED_TRACE(attached ? "attached" : "batch");
    ScriptedFrontEnd fe;
    std::string file;
    for (const std::string& line : lines) {
      fe.queue_line(line);
      file += line + "\n";
    }
    std::vector<Command> got;
    std::vector<std::string> data;
    inside_session(fe, [&] {
      if (attached)
        attached_input();
      else
        batch_input(file);
      while (command_word().empty()) SSCONC(w());
      EXPECT_EQ(command_word(), "BEGIN");
      CMNSYS.CMDRDY.set(false);
      std::uint8_t list = 0;
      // Only the token DATA is fetched. BEGIN DATA has no period, so asking for one more token
      // would read the first data line as a continuation.
      SSNXT2(&list, w());
      EXPECT_EQ(current_token().text, "DATA");
      // INDATA is on just for the two data reads, which is what changes their prompt to DATA>.
      CMNMCS.INDATA.set(true);
      for (int n = 0; n < 2; ++n) {
        char line[80];
        std::int32_t mode = 3;
        std::uint8_t eof = 0;
        SSREDC(&mode, line, 80, &eof, w());
        // The line comes back padded with blanks, so eight characters of "1 2" are the three typed
        // and five blanks.
        data.emplace_back(line, 8);
      }
      CMNMCS.INDATA.set(false);
      command::end_command_after_data();
      SSCONC(w());
      // The SSCONC above has already read LIST, so read_on is used; read_commands would begin with
      // another SSCONC and pass over it.
      got = read_on();
    });
    EXPECT_EQ(data, (std::vector<std::string>{"1 2     ", "END DATA"}));
    EXPECT_EQ(got, (std::vector<Command>{{"LIST", {"A"}}, {"DESC", {}}}));
    if (attached) {
      std::vector<std::string> prompts;
      for (const std::string& s : texts(fe, IPCT_STATUS))
        if (s.ends_with("> ")) prompts.push_back(s);
      // The prompts belong in turn to BEGIN DATA, the two data lines, LIST, DESC and the end of
      // the input. A CONTINUE in fourth place would mean that " LIST A." was taken as part of
      // BEGIN DATA.
      EXPECT_EQ(prompts, (std::vector<std::string>{"ZEVO> ", "DATA> ", "DATA> ", "ZEVO> ", "ZEVO> ", "ZEVO> "}));
    }
  }
}

}  // namespace
}  // namespace zevo::testing
