// The command queue on the headless toolkit: what reaches the channel, in
// which request and with which last-line flags, the dictionary command
// texts, and the bracket and heap failures.
#include "dataeditor/window/window_test_fixture.h"

namespace zevo::grid {
namespace {

using Queue = WindowTest;

// data_changed is set to 0 after cq_begin so that the later check proves cq_send left it alone.
// The request and the bracket must both be gone without a separate cq_end.
TEST_F(Queue, AnEmptyBatchSendsNothingAndEndsAtOnce) {
  ASSERT_EQ(cq_begin(q()), 0);
  EXPECT_TRUE(link::held());
  instance()->data_changed = 0;
  std::int32_t id = 0;
  EXPECT_EQ(cq_send(q(), &id), 0);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(q().request, 0);
  EXPECT_EQ(instance()->data_changed, 0);
  EXPECT_FALSE(link::held());
  EXPECT_TRUE(taken().empty());
}

TEST_F(Queue, ABatchIsOneRequestEndingWithTheCheckpoint) {
  ASSERT_EQ(cq_begin(q()), 0);
  ASSERT_EQ(de_rename_variable(q(), "A", "B"), 0);
  ASSERT_EQ(cq_send(q(), &instance()->request_id), 0);
  EXPECT_EQ(instance()->data_changed, 1);
  EXPECT_NE(instance()->request_id, 0);
  EXPECT_NE(q().request, 0) << "open until the engine has run it";
  EXPECT_FALSE(link::held()) << "the whole batch may go";
  const std::string id = std::to_string(instance()->request_id);
  // Each taken line reads as text, then the request identifier, then "last" where the flag was 1;
  // only the checkpoint may carry it.
  EXPECT_EQ(taken(), (std::vector<std::string>{"RENAME VARIABLES (A=B).|" + id, "_CHECKPOINT.|" + id + "|last"}));
  EXPECT_EQ(cq_end(q()), 0);
  EXPECT_EQ(q().request, 0);
}

// cq_begin returns before it opens the heap, so cq_add finds none and refuses the line.
TEST_F(Queue, AFailedOpenLeavesNoBracketOpen) {
  link::fail_next_open_request();
  EXPECT_NE(cq_begin(q()), 0);
  EXPECT_EQ(q().request, 0);
  EXPECT_FALSE(link::held());
  EXPECT_NE(cq_add(q(), "X."), 0) << "nothing may be queued";
}

TEST_F(Queue, ABatchIsHeldWhileItIsBuilt) {
  ASSERT_EQ(cq_begin(q()), 0);
  ASSERT_EQ(cq_add(q(), "FIRST."), 0);
  std::int32_t id = 0;
  // Put straight on the channel, past the queue, to show that the bracket holds back even a line
  // the channel already has. "FIRST." never leaves the list, and cq_end drops it.
  ASSERT_EQ(link_put_line(q().request, "EARLY.", &id, 0), 0);
  EXPECT_TRUE(link::held());
  EXPECT_TRUE(taken().empty());
  cq_end(q());
  EXPECT_FALSE(link::held()) << "a batch given up closes its bracket";
}

TEST_F(Queue, AHeapFailureQueuesNothingAndSendsNothing) {
  ASSERT_EQ(cq_begin(q()), 0);
  ASSERT_EQ(cq_add(q(), "FIRST."), 0);
  mem_fail_allocation(1);
  // The failed add must leave the list as it was, with "FIRST." still its only line.
  EXPECT_EQ(cq_add(q(), "SECOND."), 1);
  EXPECT_EQ(queued(), (std::vector<std::string>{"FIRST."}));
  // Set again so that this time the checkpoint's block is the one refused. cq_send then returns
  // before its first put, which is why the identifier stays 0 and the bracket stays open until
  // cq_end.
  mem_fail_allocation(1);
  std::int32_t id = 0;
  EXPECT_EQ(cq_send(q(), &id), 1) << "the checkpoint could not be queued";
  EXPECT_EQ(id, 0);
  mem_fail_allocation(0);
  EXPECT_TRUE(link::held());
  cq_end(q());
  EXPECT_FALSE(link::held());
  EXPECT_TRUE(taken().empty());
}

TEST_F(Queue, DictionaryCommandTexts) {
  ASSERT_EQ(cq_begin(q()), 0);
  // Quoting doubles every quote, so these 120 come back as 240 inside the enclosing pair.
  const std::string quoted_label(120, '"');
  cq_add_insert(q(), 0, 4, "VAR00001");
  cq_add_delete(q(), 4, 5);
  cq_add_modtype(q(), 3, 12);
  cq_add_formats(q(), "X", "Z", 0, 5, 8, 2);
  // The same name at both ends must give "X", not "X TO X".
  cq_add_formats(q(), "X", "X", 0, 1, 12, 0);
  cq_add_missing(q(), "A", nullptr, 0, "", "", "");
  // A negative count of three: the first two texts form the range and the third stands alone after
  // it.
  cq_add_missing(q(), "A", "C", -3, "1", "5", "9");
  cq_add_missing(q(), "A", nullptr, 2, "1", "2", "");
  cq_add_variable_label(q(), "A", quoted_label.c_str());
  EXPECT_EQ(queued(), (std::vector<std::string>{
                          "_DIC_MOD /INSERT 4 VAR00001 0.",
                          "_DIC_MOD /DELETE 4 5.",
                          "_DIC_MOD /MODTYPE 3 12.",
                          "FORMATS X TO Z (F8.2).",
                          "FORMATS X (A12).",
                          "MISSING VALUES A ().",
                          "MISSING VALUES A TO C (1 THRU 5 9).",
                          "MISSING VALUES A (1 2).",
                          "VARIABLE LABELS A \"" + std::string(240, '"') + "\".",
                      }));
  cq_end(q());
}

TEST_F(Queue, LongTextsAreNeverCut) {
  ASSERT_EQ(cq_begin(q()), 0);
  const std::string label(255, 'x');
  // Single quotes inside a double-quoted text are not doubled, so each value grows only by its
  // enclosing pair.
  const std::string value(127, '\'');
  const char* values[] = {"1"};
  const char* labels[] = {label.c_str()};
  LabelList list{1, values, labels};
  ASSERT_EQ(de_set_value_labels(q(), "A", nullptr, 0, 5, &list), 0);
  ASSERT_EQ(de_set_missing(q(), 1, 1, "S", nullptr, 3, value.c_str(), value.c_str(), value.c_str()), 0);
  const std::string v = "\"" + value + "\"";
  EXPECT_EQ(queued(), (std::vector<std::string>{"VALUE LABELS A ", " 1 \"" + label + "\"", ".",
                                                "MISSING VALUES S (" + v + " " + v + " " + v + ")."}));
  cq_end(q());
}

// Width 9 is past the 8-byte limit: the result is still 0, but not even the header line is queued.
// At width 4 the value "ab" is padded to "ab  ".
TEST_F(Queue, ValueLabelsOfLongStringsQueueNothingShortOnesTheirWidth) {
  ASSERT_EQ(cq_begin(q()), 0);
  const char* values[] = {"ab"};
  const char* labels[] = {"first"};
  LabelList list{1, values, labels};
  EXPECT_EQ(de_set_value_labels(q(), "S", nullptr, 9, 1, &list), 0);
  EXPECT_EQ(cq_line_count(q()), 0);
  EXPECT_EQ(de_set_value_labels(q(), "S", "T", 4, 1, &list), 0);
  EXPECT_EQ(queued(), (std::vector<std::string>{"VALUE LABELS S TO T ", " \"ab  \" \"first\"", "."}));
  cq_end(q());
}

// The pairs to compare are LOWEST for a number and for a string, where only the string is quoted,
// and 7 under formats 3 and 34, which both gain a point but only the first gets quotes. An empty
// text stays empty, without quotes.
TEST_F(Queue, MissingValueTexts) {
  struct Case {
    bool string;
    std::int16_t format;
    const char* text;
    const char* expected;
  } cases[] = {
      {false, 5, "12", "\"12.\""},   {false, 5, "1e3", "\"1e3\""},  {false, 5, "2.5", "\"2.5\""},
      {false, 5, "LOWEST", "LOWEST"}, {false, 5, "HI", "HI"},       {true, 1, "LOWEST", "\"LOWEST\""},
      {false, 32, "7", "\"7,\""},     {false, 3, "7", "\"7.\""},    {false, 34, "7", "7."},
      {true, 1, "a\"b", "\"a\"\"b\""}, {false, 5, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(de_missing_value_text(c.string, c.format, c.text), c.expected) << c.text;
}

// The indexes are 2 to 2, but the string sits at position 5 and its 20 characters take three
// words, so the command must name 5 to 7.
TEST_F(Queue, DeletingAStringTakesAllItsWords) {
  add_variable("N", 1, 0);
  add_variable("S", 5, 20);
  ASSERT_EQ(cq_begin(q()), 0);
  EXPECT_EQ(de_delete_variables(q(), 2, 2), 0);
  EXPECT_EQ(queued(), (std::vector<std::string>{"_DIC_MOD /DELETE 5 7."}));
  cq_end(q());
}

// Position and width carry over from call to call, so the order of the calls matters: each call
// with index 0 starts from what the previous one left.
TEST_F(Queue, InsertPositions) {
  std::int32_t p = 0;
  std::int16_t w = 0;
  EXPECT_EQ(de_insert_position(1, &p, &w, 0), 0);
  EXPECT_EQ(p, 1) << "an empty file";
  add_variable("A", 1, 0);
  add_variable("S", 2, 20);
  EXPECT_EQ(de_insert_position(1, &p, &w, 0), 0);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(de_insert_position(3, &p, &w, 4), 0);
  EXPECT_EQ(p, 5) << "after the string's three words";
  EXPECT_EQ(w, 4);
  // From position 5 and width 4 the step is one word, to 6. The width becomes 0, which again
  // counts as one word, so the next call gives 7.
  EXPECT_EQ(de_insert_position(0, &p, &w, 0), 1);
  EXPECT_EQ(p, 6);
  EXPECT_EQ(de_insert_position(0, &p, &w, 0), 1);
  EXPECT_EQ(p, 7);
  // Two variables allow indexes up to 3. Refusal and the step for index 0 both return 1, so the
  // unchanged 7 at the end is what shows that nothing was moved.
  EXPECT_EQ(de_insert_position(4, &p, &w, 0), 1) << "beyond the variables plus one";
  EXPECT_EQ(de_insert_position(-1, &p, &w, 0), 1);
  EXPECT_EQ(p, 7);
}

}  // namespace
}  // namespace zevo::grid
