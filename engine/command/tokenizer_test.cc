// The tokenizer through SSNXT2: token types, codes, texts and values, the
// diagnostics and what follows them, on commands read from a command file.
#include "engine/command/tokenizer.h"

#include <algorithm>

#include "engine/command/command_test_support.h"

namespace zevo::testing {
namespace {

using frontend::ScriptedFrontEnd;

// Feeds short command texts to the tokenizer inside a scripted session and compares the tokens,
// error numbers and listing lines with expected ones. The scan table goes through tokens_of, while
// the tests that need a flag or a position call SSNXT2 themselves. Those first queue the input
// with batch_input, let SSCONC take the command word, then clear CMDRDY, so that the first token
// is the one after the word. Tokens and errors are gathered in the session and mostly compared
// after it has ended.
constexpr std::int32_t kName = 2, kNumber = 3, kString = 4, kSpecial = 5, kMacro = 6;

// One row of the scan table: the text, the mode it is read in, and the exact tokens and error
// numbers in order. An empty error list means that no diagnostic may appear.
struct TokenCase {
  const char* name;
  std::string text;
  bool list_mode;
  std::vector<Token> tokens;
  std::vector<std::int32_t> errors;
  // Set in the rows for 203, 205 and 210, where the whole text comes back as a special token with
  // code 0.
  bool invalid_symbol_line = false;
};

TEST_F(CommandInputTest, TokenScan) {
  const std::string long_name(300, 'A');
  std::string joined;
  // 300 letters in four strings of 75 joined by plus signs. The longest line has 4 + 75 + 1 = 80
  // characters, and the joined text passes the limit of 255 in the fourth string.
  for (int i = 0; i < 4; ++i) joined += (i ? " + '" : "'") + std::string(75, 'A') + "'\n";
  // Token braces hold type, code, text and, for numbers, the value: "1.5E2" gives 150. Names come
  // back in upper case, and a reserved word is a name with a nonzero code, so "ge" has code 5 and
  // "gex" has 0.
  const TokenCase cases[] = {
      {"a name with a period and digits", "X1.5", false, {{kName, 0, "X1.5"}}, {}},
      {"an exponent without digits", "1.5E", false, {{kSpecial, 0, "1.5E"}}, {203}, true},
      {"a number with an exponent", "1.5E2", false, {{kNumber, 0, "1.5E2", 150}}, {}},
      {"a leading period", ".5", false, {{kNumber, 0, ".5", 0.5}}, {}},
      {"minus five in list mode", "-5", true, {{kNumber, 0, "-5", -5}}, {}},
      {"minus five otherwise", "-5", false, {{kSpecial, 9, "-"}, {kNumber, 0, "5", 5}}, {}},
      {"a sign, blanks and a number in list mode", "+ 7", true, {{kNumber, 0, "+7", 7}}, {}},
      {"commas in list mode", "A,,B", true, {{kName, 0, "A"}, {kName, 0, "B"}}, {}},
      {"commas otherwise", "A,B", false, {{kName, 0, "A"}, {kSpecial, 15, ","}, {kName, 0, "B"}}, {}},
      {"less and greater together", "<>", false, {{kSpecial, 6, "<>"}}, {}},
      {"less and greater apart", "< >", false, {{kSpecial, 1, "<"}, {kSpecial, 2, ">"}}, {}},
      {"not equal", "~=", false, {{kSpecial, 6, "~="}}, {}},
      {"less or equal, greater or equal", "<= >=", false,
       {{kSpecial, 4, "<="}, {kSpecial, 5, ">="}}, {}},
      {"power", "A**2", false, {{kName, 0, "A"}, {kSpecial, 12, "**"}, {kNumber, 0, "2", 2}}, {}},
      {"the and character's combinations", "&* &** &/", false,
       {{kSpecial, 26, "&*"}, {kSpecial, 28, "&**"}, {kSpecial, 27, "&/"}}, {}},
      {"ge is a reserved word", "ge", false, {{kName, 5, "GE"}}, {}},
      {"gex is a name", "gex", false, {{kName, 0, "GEX"}}, {}},
      {"with and all", "with all", false, {{kName, 31, "WITH"}, {kName, 35, "ALL"}}, {}},
      {"a doubled apostrophe", "'It''s'", false, {{kString, 0, "It's"}}, {}},
      {"double quotes", "\"say 'x'\"", false, {{kString, 0, "say 'x'"}}, {}},
      {"strings joined over lines", "'abc' +\n   'def'", false, {{kString, 0, "abcdef"}}, {}},
      {"a plus then a name", "'abc' + X", false, {{kString, 0, "abc"}, {kName, 0, "X"}}, {207}},
      {"a string not closed", "'abc", false, {{kString, 0, "abc"}}, {208}},
      {"a string of 300 characters over four lines", joined, false,
       {{kSpecial, 0, std::string(255, 'A')}}, {205}, true},
      {"a name is cut at the source width, with a warning", long_name, false,
       {{kName, 0, std::string(78, 'A')}}, {209}},
      {"a character not allowed", "A\x01" "B", false,
       {{kName, 0, "A"}, {kSpecial, 0, "\x01"}, {kName, 0, "B"}}, {206}},
      {"a comment inside a line", "A /* note */ B", false, {{kName, 0, "A"}, {kName, 0, "B"}}, {}},
      {"a lone slash", "A / B", false, {{kName, 0, "A"}, {kSpecial, 11, "/"}, {kName, 0, "B"}}, {}},
      {"an underscore continues a name", "A_B _", false,
       {{kName, 0, "A_B"}, {kSpecial, 19, "_"}}, {}},
      {"a macro word outside DEFINE", "!IF", false, {{kSpecial, 0, "!IF"}}, {210}, true},
  };
  for (const TokenCase& c : cases) {
    ScriptedFrontEnd fe;
    std::vector<Token> got;
    // The capture belongs to the fixture and outlives a row, so without this the errors of earlier
    // rows would be counted again.
    capture.errors.clear();
    inside_session(fe, [&] { got = tokens_of(c.text, c.list_mode); });
    EXPECT_EQ(got, c.tokens) << c.name;
    EXPECT_EQ(numbers(), c.errors) << c.name;
    for (const auto& e : capture.errors) EXPECT_EQ(e.level, 2) << c.name;
    auto lines = listing(fe);
    // The search wants a listing line equal to the whole text, and the comparison below works both
    // ways: a line that is missing fails, and so does one that should not be there.
    const bool listed = std::find(lines.begin(), lines.end(), command::kInvalidSymbolLine) !=
                        lines.end();
    EXPECT_EQ(listed, c.invalid_symbol_line) << c.name;
  }
}

TEST_F(CommandInputTest, MacroTokensWhileDefineCompiles) {
  struct MacroCase {
    const char* text;
    Token token;
  };
  // A keyword must match to its end: "!POSITIONAL" has code 2, but one more letter makes it code
  // 0. "!12" has code 45 and carries 12 as its value.
  const MacroCase cases[] = {
      {"!POSITIONAL", {kMacro, 2, "!POSITIONAL"}}, {"!POSITIONALS", {kMacro, 0, "!POSITIONALS"}},
      {"!DEF", {kMacro, 4, "!DEF"}},               {"!in", {kMacro, 26, "!IN"}},
      {"!*", {kMacro, 44, "!*"}},                  {"!12", {kMacro, 45, "!12", 12}},
      {"!ENDDEFINE", {kMacro, 1, "!ENDDEFINE"}},   {"!MYMACRO", {kMacro, 0, "!MYMACRO"}},
  };
  for (const MacroCase& c : cases) {
    ScriptedFrontEnd fe;
    std::vector<Token> got;
    capture.errors.clear();
    inside_session(fe, [&] {
      // The leading X serves as the command word that SSCONC takes, which leaves the macro text as
      // the first token for SSNXT2.
      batch_input(std::string("X ") + c.text + "\n");
      // With this flag on, words after "!" come back as type 6 without an error; the scan table
      // expects 210 for "!IF".
      CMNSTK.MACTOK.set(true);
      SSCONC(w());
      CMNSYS.CMDRDY.set(false);
      std::uint8_t list = 0;
      SSNXT2(&list, w());
      got.push_back(current_token());
    });
    EXPECT_EQ(got, std::vector<Token>{c.token}) << c.text;
    EXPECT_TRUE(capture.errors.empty()) << c.text;
  }
}

TEST_F(CommandInputTest, TheEndOfCommandAndTheNextCommand) {
  ScriptedFrontEnd fe;
  std::vector<Token> got;
  inside_session(fe, [&] {
    batch_input("LIST A\nDESC B C\n");
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    std::uint8_t list = 0;
    // The four calls cross a command boundary: A, the end of LIST, then B and C of the second
    // command.
    for (int i = 0; i < 4; ++i) {
      SSNXT2(&list, w());
      got.push_back(current_token());
    }
    EXPECT_EQ(command_word(), "DESC");
  });
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].text, "A");
  // Type 1 is the end token. It takes the place of a token because the line just read starts a new
  // command.
  EXPECT_EQ(got[1].type, 1);
  EXPECT_EQ(got[2].text, "B") << "the next call reads past the next command's word";
  EXPECT_EQ(got[3].text, "C");
}

TEST_F(CommandInputTest, AgainReturnsTheSameToken) {
  ScriptedFrontEnd fe;
  inside_session(fe, [&] {
    batch_input("LIST A B\n");
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    std::uint8_t list = 0;
    SSNXT2(&list, w());
    // The request holds for one call: the next SSNXT2 returns A again and clears the flag, and the
    // one after that moves on to B.
    CMNSYM.AGAIN.set(true);
    SSNXT2(&list, w());
    EXPECT_EQ(current_token().text, "A");
    EXPECT_FALSE(CMNSYM.AGAIN);
    SSNXT2(&list, w());
    EXPECT_EQ(current_token().text, "B");
  });
}

TEST_F(CommandInputTest, PositionsOfTokens) {
  ScriptedFrontEnd fe;
  inside_session(fe, [&] {
    // Lines and columns count from 1. A follows four letters and a blank, hence column 6; the
    // indented second line continues the command, and BB starts in its column 3.
    batch_input("LIST A\n  BB\n");
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    std::uint8_t list = 0;
    SSNXT2(&list, w());
    EXPECT_EQ(CMNSYM.LINE, 1);
    EXPECT_EQ(CMNSYM.COLUMN, 6);
    SSNXT2(&list, w());
    EXPECT_EQ(CMNSYM.LINE, 2);
    EXPECT_EQ(CMNSYM.COLUMN, 3);
  });
}

TEST_F(CommandInputTest, BadInputNeverLeavesTheBuffers) {
  std::string junk;
  // Since 37 is odd, i * 37 runs through all 256 byte values before it repeats, line ends and
  // control characters included. Zero is replaced by 1, so the text holds no null byte.
  for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 37) % 256 ? (i * 37) % 256 : 1);
  const std::string inputs[] = {
      "LIST " + std::string(3000, 'x') + "\n",
      "LIST '" + std::string(3000, 'y') + "\n",
      junk + "\n",
      "LIST " + std::string(200, '9') + "\n",
  };
  for (const std::string& input : inputs) {
    ScriptedFrontEnd fe;
    std::vector<Command> got;
    inside_session(fe, [&] {
      batch_input(input);
      got = read_commands();
    });
    // Only a loose upper limit, as the number of commands found in the junk bytes is not what
    // matters here.
    EXPECT_LE(got.size(), 100u);
  }
}

// A name can be no longer than a line, so the 300 letters are appended one
// by one as the name scanner does.
TEST_F(CommandInputTest, TheTokenTextStopsAt255Characters) {
  ScriptedFrontEnd fe;
  std::vector<std::int32_t> errors;
  inside_session(fe, [&] {
    batch_input("X\n");
    // Appending starts from an empty token; SSTCHR takes its character from CHAR, which stays 'A'
    // throughout.
    CMNSYM.LENGTH = 0;
    CMNSTK.CHAR = 'A';
    for (int i = 0; i < 300; ++i) {
      std::int32_t err = 0;
      SSTCHR(&err);
      if (err) errors.push_back(err);
    }
  });
  // Calls 1 to 255 store a letter, call 256 returns 205, and the remaining 44 return 0 and leave
  // the length alone.
  EXPECT_EQ(errors, std::vector<std::int32_t>{205});
  EXPECT_EQ(CMNSYM.LENGTH, 255);
}

TEST(MacroKeywords, ShortenedAndLongForms) {
  struct Case {
    const char* word;
    std::int32_t code;
  };
  // Words are given without the "!". Two letters are enough for IN but not for EV, and an extra
  // letter, as in LENGTHX, makes a word unknown.
  const Case cases[] = {{"POSITIONAL", 2}, {"POSITIONALS", 0}, {"DEF", 4}, {"IN", 26},
                        {"IFE", 22},       {"SUBSTRING", 12},  {"OFFEXPAND", 18},
                        {"EV", 0},         {"NULL", 48},       {"LENGTHX", 0}};
  for (const Case& c : cases) EXPECT_EQ(command::macro_keyword_code(c.word), c.code) << c.word;
}

}  // namespace
}  // namespace zevo::testing
