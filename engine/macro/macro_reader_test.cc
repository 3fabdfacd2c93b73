// The line builder's 72-column rules, the splitting of expansion text into
// lines, and the end-of-macro marker, on the macro reader's own blocks and
// the pending-input stack (no session: the source is at its end).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/macro/macro_reader.h"
#include "engine/command/pending_input.h"
#include "zevo/macro.h"

namespace zevo::macro {

using command::kSymbolRecord;
using enum command::TokenKind;
using command::top_record_kind;
using command::push_symbol;
using command::push_line;
using command::clear_pending_input;
namespace {

class MacroReader : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_pending_input();
    CMNMCS = {};
    CMNMCS.LSTAT = -1;
    CMNMCS.FLOOR = 0;
    CMNINC.DEPTH = 1;
    CMNSYS.INEOF.set(true);  // nothing beyond what a test pushes
    CMNGLB.INTACT.set(false);
    CMNSTK.TERMCH = '.';
    CMNSTK.MAXTOK = 255;
    blank_output();
  }
  void TearDown() override {
    clear_pending_input();
    CMNSYS.INEOF.set(false);
  }
  static void blank_output() { std::fill(std::begin(CMAMCS.OUTLIN), std::end(CMAMCS.OUTLIN), ' '); }
  static void set_token(std::int32_t kind, std::int32_t code, const std::string& text) {
    CMNMSY = {};
    CMNMSY.KIND = kind;
    CMNMSY.CODE = code;
    CMNMSY.LENGTH = static_cast<std::int32_t>(text.size());
    std::fill(std::begin(MCSYMB.TEXT), std::end(MCSYMB.TEXT), ' ');
    std::copy(text.begin(), text.end(), MCSYMB.TEXT);
  }
  // The tokens the reader delivers until the input ends.
  static std::vector<std::pair<std::int32_t, std::string>> tokens() {
    std::vector<std::pair<std::int32_t, std::string>> out;
    for (;;) {
      bool end = false;
      next_macro_token(false, end, nullptr);
      if (end) return out;
      out.emplace_back(CMNMSY.KIND, std::string(macro_token_text()));
    }
  }
  static std::string output() { return std::string(CMAMCS.OUTLIN, 80); }
};

TEST_F(MacroReader, ANameThatPassesColumn72BeginsTheNextLineBetweenBlanks) {
  CMNMCS.OUTCOL = 68;
  set_token(kNameToken, 0, "ABCDEFGHIJ");
  EXPECT_FALSE(place_token()) << "68 + 10 > 72: the line is complete";
  EXPECT_EQ(output(), std::string(80, ' ')) << "the output line ends at column 68";
  const auto read = tokens();
  ASSERT_GE(read.size(), 3u);
  EXPECT_EQ(read[0], std::make_pair(std::int32_t{kBlankToken}, std::string(" ")));
  EXPECT_EQ(read[1], std::make_pair(std::int32_t{kNameToken}, std::string("ABCDEFGHIJ")));
  EXPECT_EQ(read[2], std::make_pair(std::int32_t{kBlankToken}, std::string(" ")));
}

TEST_F(MacroReader, ATokenNoLineHoldsBehindABlankBeginsTheNextLineAlone) {
  // 71 and 76 characters: pushed back between blanks, either would meet
  // column 72 again on every following line.
  for (const std::size_t n : {std::size_t{71}, std::size_t{76}}) {
    clear_pending_input();
    CMNMCS.LSTAT = -1;
    blank_output();
    CMNMCS.OUTCOL = 10;
    const std::string name(n, 'N');
    set_token(kNameToken, 0, name);
    EXPECT_FALSE(place_token());
    blank_output();
    CMNMCS.OUTCOL = 1;
    bool end = false;
    next_macro_token(false, end, nullptr);
    ASSERT_FALSE(end);
    ASSERT_EQ(macro_token_text(), name) << "no blank before it";
    EXPECT_EQ(place_token(), n <= 71) << "71 characters fit columns 2 to 72; more complete the line";
    EXPECT_EQ(output().substr(1, std::min<std::size_t>(n, 79)), name.substr(0, 79)) << "placed, cut at column 80";
    EXPECT_EQ(top_record_kind(), -1) << "nothing is left to come back";
  }
}

TEST_F(MacroReader, ALongStringIsSplitWithQuotePlusAndNothingIsLost) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>(i % 7 == 3 ? '\'' : 'a' + i % 26);
  CMNMCS.OUTCOL = 10;
  set_token(kStringToken, '\'', text);
  std::vector<std::string> lines;
  bool complete = !place_token();
  lines.push_back(output());
  EXPECT_TRUE(complete);
  // The builder's next lines: continuation lines from column 2 on.
  while (top_record_kind() == kSymbolRecord) {
    blank_output();
    CMNMCS.OUTCOL = 1;
    for (;;) {
      bool end = false;
      next_macro_token(false, end, nullptr);
      ASSERT_FALSE(end);
      if (!place_token() || top_record_kind() != kSymbolRecord) break;
    }
    lines.push_back(output());
  }
  ASSERT_GE(lines.size(), 2u);
  // Each part is a quoted string of its own ending in "'+" at or before
  // column 72 (but the last); the parts undoubled and joined are the text.
  std::string joined;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    const std::size_t open = line.find('\'');
    ASSERT_NE(open, std::string::npos);
    if (k == 0) {
      EXPECT_EQ(open, 10u) << "placed after counter 10";
    } else {
      EXPECT_EQ(line.substr(0, open), std::string(open, ' ')) << "a continuation line begins with blanks";
    }
    const std::size_t last = line.find_last_not_of(' ');
    ASSERT_LE(last, 71u) << line;
    const bool more = k + 1 < lines.size();
    if (more) {
      EXPECT_EQ(line.substr(last - 1, 2), "'+") << line;
    }
    const std::string body = line.substr(open + 1, (more ? last - 1 : last) - open - 1);
    for (std::size_t i = 0; i < body.size(); ++i) {
      joined += body[i];
      if (body[i] == '\'') ++i;  // a doubled quote stands for one
    }
  }
  EXPECT_EQ(joined, text);
}

TEST_F(MacroReader, ExpansionTextIsCutIntoLinesOfAtMost72AtTokens) {
  std::string words;
  while (words.size() < 72) words += "word" + std::to_string(words.size() % 10) + " ";
  words.resize(72);
  if (words.back() == ' ') words.back() = 'x';
  const auto one = split_expansion_text(words);
  ASSERT_EQ(one.size(), 1u) << "72 characters are one line";
  EXPECT_EQ(one[0], words);

  const std::string longer = words + "y";
  const auto two = split_expansion_text(longer);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_LE(two[0].size(), 72u);
  EXPECT_EQ(two[1][0], ' ') << "the second line begins with a blank";
  EXPECT_NE(longer[two[0].size()], '\0');
  EXPECT_EQ(two[0] + two[1].substr(1), longer) << "cut at a token boundary, nothing lost";
  const char before = two[0].back(), after = two[1][1];
  EXPECT_TRUE(before == ' ' || after == ' ') << "the cut falls between tokens";

  // A single token of 71 characters inside a long text stands on a line of
  // its own.
  const std::string token(71, 'z');
  const auto alone = split_expansion_text("a b " + token + " c");
  bool found = false;
  for (const std::string& line : alone)
    found = found || (line.find_first_not_of(' ') != std::string::npos &&
                      line.substr(line.find_first_not_of(' ')) == token);
  EXPECT_TRUE(found);
}

TEST_F(MacroReader, TheEndOfMacroMarkerNeverReachesTheCaller) {
  // As the finish step leaves an expansion: the marker beneath its text.
  push_symbol(kBangToken, 0, kEndOfMacro);
  CMNMCS.NEST = 1;
  CMNMCS.ERRSTP.set(true);
  push_line("A " + std::string(kEndOfMacro) + " B");
  const auto read = tokens();
  for (const auto& [kind, text] : read) EXPECT_EQ(text.find("!M#1"), std::string::npos) << text;
  EXPECT_EQ(CMNMCS.NEST, 0) << "both markers were read back";
  EXPECT_FALSE(CMNMCS.ERRSTP) << "at depth 0 the error stop is cleared";
  std::string names;
  for (const auto& [kind, text] : read)
    if (kind == kNameToken) names += text;
  EXPECT_EQ(names, "AB");
}

TEST_F(MacroReader, APushedLineIsReadBeforeTheRestOfTheHalfReadLine) {
  const std::string first = "FIRST SECOND";
  const auto n = static_cast<std::int32_t>(first.size());
  MCPSTC(first.data(), &n);
  EXPECT_EQ(CMNMCS.LASTPS, 1) << "an empty stack starts again at position 1";
  bool end = false;
  next_macro_token(false, end, nullptr);
  ASSERT_EQ(macro_token_text(), "FIRST");
  // Half read: SECOND is still to come when another line is pushed.
  const std::string pushed = "PUSHED";
  const auto m = static_cast<std::int32_t>(pushed.size());
  MCPSTC(pushed.data(), &m);
  std::string names;
  for (const auto& [kind, text] : tokens())
    if (kind == kNameToken) names += text + " ";
  EXPECT_EQ(names, "PUSHED SECOND ");
}

}  // namespace
}  // namespace zevo::macro
