// The command table: every row is reached by walking its words, first words
// match by prefix of at least three characters, later words by their first
// three letters through the word list, and the routine table.
#include "engine/session/command_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zevo::session {
namespace {

std::vector<std::string> words_of(std::string_view path) {
  std::vector<std::string> out;
  std::string word;
  for (char ch : path) {
    if (ch == ' ') {
      out.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  out.push_back(word);
  return out;
}

// The node a command's words lead to, as the dispatcher walks them.
std::int32_t walk(const std::vector<std::string>& words) {
  const FirstWordMatch first = match_first_word(words.front().substr(0, kWordLength));
  std::int32_t node = first.node;
  for (std::size_t i = 1; i < words.size() && node != 0; ++i) {
    const std::int32_t number = later_word_number(words[i]);
    node = number ? child_with_word(node, number) : 0;
  }
  return node;
}

TEST(CommandTable, EveryRowIsReachedByItsWords) {
  const CommandTable& table = command_table();
  for (const CommandRow& row : command_rows()) {
    const std::int32_t node = walk(words_of(row.words));
    ASSERT_NE(node, 0) << row.words;
    const auto at = static_cast<std::size_t>(node);
    EXPECT_EQ(table.node_kind[at], static_cast<std::int32_t>(row.kind)) << row.words;
    EXPECT_EQ(table.node_code[at], row.code) << row.words;
    EXPECT_EQ(table.node_transitions[at], row.transitions) << row.words;
  }
}

TEST(CommandTable, FirstWordMatching) {
  struct Case {
    const char* word;
    const char* expected;  // the row's first word, or "" for no match
    std::int32_t prefixes;
    bool exact;
  };
  const Case cases[] = {
      {"FREQ", "FREQUENC", 1, false},
      {"FREQUENC", "FREQUENC", 1, true},
      {"FR", "", 0, false},          // three characters compared: "FR "
      {"NUM", "", 2, false},         // NUMBERED and NUMERIC
      {"LO", "", 0, false},
      {"LIST", "LIST", 1, true},
      {"LOGISTIC", "LOGISTIC", 1, true},
      {"N", "N", 1, true},           // "N  " matches the one-letter word only
      {"SORT", "SORT", 1, true},
      {"XYZZY", "", 0, false},
  };
  const CommandTable& table = command_table();
  for (const Case& c : cases) {
    const FirstWordMatch m = match_first_word(c.word);
    EXPECT_EQ(m.prefixes, c.prefixes) << c.word;
    EXPECT_EQ(m.exact, c.exact) << c.word;
    if (*c.expected == '\0') {
      EXPECT_EQ(m.node, 0) << c.word;
    } else {
      ASSERT_NE(m.node, 0) << c.word;
      const auto& w = table.words[static_cast<std::size_t>(table.node_word[static_cast<std::size_t>(m.node)])];
      EXPECT_EQ(std::string(w.begin(), w.end()).substr(0, std::string(c.expected).size()), c.expected)
          << c.word;
    }
  }
}

TEST(CommandTable, LaterWordsCountByTheirFirstThreeLetters) {
  // CASES shares its letters with CASEPLOT, the first listed word with them.
  EXPECT_EQ(later_word_number("CASES"), later_word_number("CASEPLOT"));
  EXPECT_EQ(walk({"SORT", "CASES", "BY"}), walk({"SORT", "CAS", "BY"}));
  EXPECT_NE(walk({"SORT", "CASES"}), 0);
  EXPECT_EQ(later_word_number("QQQ"), 0);
  EXPECT_EQ(child_with_word(walk({"SORT"}), later_word_number("BY")), 0)
      << "BY is a word, but not SORT's next one";
}

TEST(CommandTable, RoutineTable) {
  struct Case {
    std::int32_t status;
    const char* name;
    std::int32_t mode;
  };
  const Case cases[] = {
      {10, "FREQ", 0}, {2, "MTCFIL", 1}, {6, "MTCFIL", 0}, {57, "MTCFIL", 2}, {23, "SPRMAN", 1},
      {38, "USCODE", 1}, {55, "USCODE", 2}, {121, "DEVPRC", 0}, {4, "", 0}, {14, "", 0},
      {1, "", 0}, {122, "", 0},
  };
  for (const Case& c : cases) {
    const ProcedureRoutine r = routine_for_status(c.status);
    EXPECT_EQ(r.name, c.name) << c.status;
    EXPECT_EQ(r.mode, c.mode) << c.status;
  }
}

}  // namespace
}  // namespace zevo::session
