// The raw-text readers through their exported entries, on commands read
// from a command file: labels (quoted or raw, with stop characters), whole
// lines, the rest of a line and lines of in-line data.
#include "engine/command/raw_text.h"

#include "engine/command/command_test_support.h"

namespace zevo::testing {
namespace {

using frontend::ScriptedFrontEnd;

// Runs the raw-text entries inside scripted sessions. A test feeds lines with batch_input, calls
// SSCONC to reach the first command, and then calls the entries under test. Results are copied out
// with current_token after a read, because the next read overwrites the shared token blocks. Most
// expectations are checked once the session has ended.
struct LabelCase {
  const char* name;
  std::string text;  // after "X "
  std::string stops;
  std::string label;
  // Trailing blanks are not counted here, though the token text keeps them: "Age in years " has 13
  // characters and length 12.
  std::int32_t length;
  Token next;  // the token read after the label
  std::vector<std::int32_t> errors;
};

TEST_F(CommandInputTest, LabelsKeepTheirCase) {
  // The last case pairs a one-blank label with length 0: the end-of-command token holds one blank,
  // and read_label turns its length into 0.
  const LabelCase cases[] = {
      {"a quoted string keeps its case and joins", "'Boundary' + ' Test'", "", "Boundary Test", 13,
       {1, 0, " "}, {}},
      {"plain words: the rest of the line, case kept, trailing blanks dropped",
       "Boundary test   ", "", "Boundary test", 13, {1, 0, " "}, {}},
      {"a terminator at the end of the line is dropped", "Boundary test.", "", "Boundary test", 13,
       {1, 0, " "}, {}},
      {"a stop character ends the label and is read next", "Age in years / B", "/", "Age in years ",
       12, {5, 11, "/"}, {}},
      {"leading commas and blanks are skipped", " ,, Text", "", "Text", 4, {1, 0, " "}, {}},
      {"nothing but the end of the command", "", "", " ", 0, {1, 0, " "}, {}},
  };
  for (const LabelCase& c : cases) {
    ScriptedFrontEnd fe;
    Token label, next;
    // No case expects -1, so a call that fails to set a length is noticed.
    std::int32_t length = -1, result = -1;
    // The capture outlives one pass of the loop, so errors of an earlier case would otherwise be
    // counted again.
    capture.errors.clear();
    inside_session(fe, [&] {
      batch_input("X " + c.text + "\nNEXT\n");
      SSCONC(w());
      CMNSYS.CMDRDY.set(false);
      auto n = static_cast<std::int32_t>(c.stops.size());
      result = SSLABL(c.stops.data(), &n, &length, w());
      label = current_token();
      std::uint8_t list = 0;
      SSNXT2(&list, w());
      next = current_token();
    });
    EXPECT_EQ(label.text, c.label) << c.name;
    EXPECT_EQ(length, c.length) << c.name;
    EXPECT_EQ(result, c.length) << c.name;
    EXPECT_EQ(next, c.next) << c.name;
    EXPECT_EQ(numbers(), c.errors) << c.name;
  }
}

TEST_F(CommandInputTest, RawTokensCountTheirBlanksOrNot) {
  ScriptedFrontEnd fe;
  std::vector<Token> got;
  std::vector<std::int32_t> lengths;
  inside_session(fe, [&] {
    batch_input("X  left   , right  \n");
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    std::int32_t one = 1;
    SSUPTC(",", &one, w());
    got.push_back(current_token());
    std::uint8_t list = 0;
    // The stop character stays unread; without this call SSUPTN would meet the comma at once and
    // give an empty token.
    SSNXT2(&list, w());  // the comma
    // On a little-endian machine the comma is the first byte of the word, which is where SSUPTN
    // looks for its one stop character.
    std::int32_t stops = ',';
    SSUPTN(w(), &stops, &one);
    got.push_back(current_token());
    SSUPTN(w(), &stops, &one);
    got.push_back(current_token());
  });
  const std::vector<Token> expected = {{0, 0, "left   "}, {0, 0, "right"}, {1, 0, " "}};
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(numbers().empty());
}

TEST_F(CommandInputTest, RawTextOver255CharactersWarnsOnce) {
  ScriptedFrontEnd fe;
  Token got;
  inside_session(fe, [&] {
    batch_input("X " + std::string(78, 'a') + "\n");
    CMNSTK.MAXTOK = 40;  // a short limit stands for 255
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    std::int32_t none = 0;
    SSUPTC("", &none, w());
    got = current_token();
  });
  EXPECT_EQ(got.text, std::string(40, 'a'));
  // 78 characters against a limit of 40 leave 38 that do not fit, yet one warning is expected.
  // read_raw_token reports every nonzero code, so append_token_character must return one only for
  // the first of them.
  ASSERT_EQ(numbers(), std::vector<std::int32_t>{205});
  EXPECT_EQ(capture.errors[0].kind, 3);
  EXPECT_EQ(capture.errors[0].level, 2);
}

TEST_F(CommandInputTest, WholeLinesUntilTheNextCommand) {
  for (const bool keep : {false, true}) {
    ScriptedFrontEnd fe;
    std::vector<std::string> lines;
    std::string next;
    inside_session(fe, [&] {
      batch_input("DOCUMENT first\n  second line.\n\n  third\nNEXT\n");
      SSCONC(w());
      // The loop below takes CMDRDY as its end signal, so it must start clear.
      CMNSYS.CMDRDY.set(false);
      CMNSTK.KEEPTM.set(keep);
      // The bound ends the loop even if the next command is never recognized.
      for (int i = 0; i < 10; ++i) {
        SSLINE(w());
        if (CMNSYS.CMDRDY) break;
        lines.push_back(current_token().text);
      }
      next = command_word();
    });
    // The empty line comes back as one blank, which read_whole_line puts in for a line of length
    // 0. KEEPTM decides whether the closing period stays.
    const std::vector<std::string> expected = {keep ? "  second line." : "  second line", " ",
                                               "  third"};
    EXPECT_EQ(lines, expected) << keep;
    EXPECT_EQ(next, "NEXT");
  }
}

TEST_F(CommandInputTest, TheRestOfTheLine) {
  struct RestCase {
    std::string text;
    std::int32_t length;
    std::string rest;
  };
  // In the first case the text after A starts at column 4 and the period is at column 11. Dropping
  // the period and the two blanks before it leaves columns 4 to 8, length 5; leading blanks are
  // kept.
  const RestCase cases[] = {
      {"A  b c  .", 5, "  b c"}, {"A .", 0, ""}, {"A", 0, ""}, {"A x y", 4, " x y"}};
  for (const RestCase& c : cases) {
    ScriptedFrontEnd fe;
    std::int32_t length = -1;
    Token rest, after;
    inside_session(fe, [&] {
      batch_input("X " + c.text + "\n");
      SSCONC(w());
      CMNSYS.CMDRDY.set(false);
      std::uint8_t list = 0;
      SSNXT2(&list, w());  // A
      length = SSRLIN();
      rest = current_token();
      SSNXT2(&list, w());  // the position did not move
      after = current_token();
    });
    EXPECT_EQ(length, c.length) << c.text;
    EXPECT_EQ(rest.text.substr(0, static_cast<std::size_t>(length)), c.rest) << c.text;
    EXPECT_EQ(rest.type, 0) << c.text;
    // SSRLIN does not advance NEXTCL, so the next token is still the b or x that the rest began
    // with.
    if (c.length > 0) {
      EXPECT_EQ(after.type, 2) << c.text;
    }
  }
}

TEST_F(CommandInputTest, InlineDataLinesAreCutToTheRequest) {
  ScriptedFrontEnd fe;
  std::string got;
  std::vector<std::int32_t> words(25, 0);
  inside_session(fe, [&] {
    batch_input("BEGIN DATA\n" + std::string(60, '1') + std::string(40, '2') + "\nshort\n");
    SSCONC(w());
    std::int32_t mode = 3, len = 80;
    // Starts at 1 so that the check for 0 shows the call wrote the flag.
    std::uint8_t eof = 1;
    SSREDN(&mode, words.data(), &len, &eof, w());
    EXPECT_EQ(eof, 0);
    got.assign(reinterpret_cast<const char*>(words.data()), 80);
    char line[10];
    len = 10;
    SSREAD(&mode, line, &len, &eof, w());
    EXPECT_EQ(std::string(line, 10), "short     ");
    len = 81;
    SSREAD(&mode, line, &len, &eof, w());
  });
  EXPECT_EQ(got, std::string(60, '1') + std::string(20, '2'));
  // back() needs at least one entry, so the test stops here when nothing was reported.
  ASSERT_FALSE(capture.errors.empty());
  EXPECT_EQ(capture.errors.back(), (kernel::ReportedError{213, 1, 5}));
}

TEST_F(CommandInputTest, UserTextUpToEndUser) {
  ScriptedFrontEnd fe;
  std::string copied;
  std::string next;
  inside_session(fe, [&] {
    batch_input("USER PROC\n  line one\nline two\nEND USER.\nNEXT\n");
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    std::int32_t file = open_file("USERTXT", path("user.txt"), 1, 2);
    SSCON2(w(), &file);
    FICLOS(&file);
    copied = contents(path("user.txt"));
    // copy_user_text ends by skipping to the following command, so NEXT is current without another
    // SSCONC.
    next = command_word();
  });
  // Lines are written at the full width of 80 columns, so "line two" is followed by 72 blanks. The
  // END USER line ends the copy and is not written.
  const auto columns = [](std::string text) { return text + std::string(80 - text.size(), ' ') + "\n"; };
  EXPECT_EQ(copied, columns("  line one") + columns("line two"));
  EXPECT_EQ(next, "NEXT");
  EXPECT_TRUE(numbers().empty());
}

}  // namespace
}  // namespace zevo::testing
