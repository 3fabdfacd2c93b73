// The variable dialogs' checks by their tables: names, the type fields, the
// effect of a type change, the missing-value modes, the value-label list and
// its buttons, the column width and the Templates dialog's check.
#include "dataeditor/dialogs/variable_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataeditor/manager/data_manager.h"
#include "platform/zevohub/zevohub.h"
#include "zevo/conversion.h"

namespace zevo::grid::dialogs {
namespace {

// Global because the observer is a plain function pointer and cannot carry state of its own.
std::vector<int> boxes;  // the front-end string of every box shown
void observe(const char*, std::int32_t number, const char*, int) { boxes.push_back(number); }

// Each test starts with an empty record of boxes, the observer in place and the two conversions
// handed to the data manager, because the checks read and write values through conversions rather
// than on their own.
class Checks : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes.clear();
    hub_set_box_observer(observe);
    manager::set_conversions(OBOCV, OBICV);
  }
  // The observer belongs to the hub, not to the fixture, so it is taken out again; otherwise boxes
  // of later tests would still be recorded here.
  void TearDown() override { hub_set_box_observer(nullptr); }
};

// Every row is checked with the reserved words on, and the stored text is compared even for
// refused names. "with" shows that raising comes before the reserved words, "NOTE" that a reserved
// word as a beginning does no harm, and "_A" and "$X" that some characters are allowed only after
// the first.
TEST_F(Checks, Names) {
  const struct {
    const char* typed;
    std::int16_t result;
    const char* stored;
  } cases[] = {
      {"var1", 0, "VAR1"},  {"1VAR", 1, "1VAR"},    {"A-B", 1, "A-B"},   {"ABCDEFGHI", 1, "ABCDEFGHI"},
      {"@X", 0, "@X"},      {"X$#._", 0, "X$#._"},  {"WITH", 19, "WITH"}, {"with", 19, "WITH"},
      {"X.", 1, "X."},      {"", 1, ""},            {"_A", 1, "_A"},     {"$X", 1, "$X"},
      {"ALL", 19, "ALL"},   {"NOTE", 0, "NOTE"},    {"TO", 19, "TO"},    {"ABCDEFGH", 0, "ABCDEFGH"},
  };
  for (const auto& c : cases) {
    std::string name = c.typed;
    EXPECT_EQ(de_check_name(name, true), c.result) << c.typed;
    EXPECT_EQ(name, c.stored);
  }
  // The same word that gives 19 above is accepted once the reserved words are off.
  std::string plain = "WITH";
  EXPECT_EQ(de_check_name(plain, false), 0);
}

// The rows stand in pairs on both sides of a limit where they can: 8 with 8 against 8 with 7
// decimals, class 3 at 10 and 11 with 5, strings at 256 and 255. The date rows give 0 as width and
// get theirs from the table, 8 for selection 8 and 23 with 2 decimals for selection 16. A dollar
// type of 7 with 3 is accepted although it is no preset, with subclass -1.
TEST_F(Checks, TypeFields) {
  const struct {
    std::int32_t type_class, width, decimals, list;
    std::int16_t message, field;
    TypeSpec result;  // when accepted
  } cases[] = {
      {0, 8, 8, 0, 18, 460, {}},          {0, 8, 7, 0, 0, 0, {0, 0, 8, 7}},
      {0, 0, 0, 0, 6, 460, {}},           {0, 41, 2, 0, 3, 460, {}},
      {1, 8, 17, 0, 4, 470, {}},          {2, 8, -1, 0, 4, 470, {}},
      {3, 10, 5, 0, 20, 460, {}},         {3, 11, 5, 0, 0, 0, {3, 0, 11, 5}},
      {5, 3, 2, 0, 21, 246, {}},          {5, 7, 2, 0, 0, 0, {5, 3, 7, 2}},
      {5, 7, 3, 0, 0, 0, {5, -1, 7, 3}},  {5, 0, 0, 0, 6, 246, {}},
      {6, 8, 8, 2, 18, 272, {}},          {6, 9, 2, 2, 0, 0, {6, 2, 9, 2}},
      {6, 50, 2, 0, 3, 272, {}},          {7, 256, 0, 0, 7, 220, {}},
      {7, 255, 0, 0, 0, 0, {7, 0, 255, 0}}, {7, 0, 0, 0, 6, 220, {}},
      {4, 0, 0, 8, 0, 0, {4, 8, 8, 0}},   {4, 0, 0, 16, 0, 0, {4, 16, 23, 2}},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so a refused check must leave it equal to a default type.
    TypeSpec t;
    const FieldRefusal r = check_type(c.type_class, {c.width, c.decimals, c.list}, t);
    SCOPED_TRACE(testing::Message() << c.type_class << " " << c.width << "." << c.decimals);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.field, c.field);
    if (c.message == 0) {
      EXPECT_EQ(t, c.result);
    } else {
      EXPECT_EQ(t, TypeSpec{}) << "a refused check changes nothing";
    }
  }
  // Another format passes unchecked.
  TypeSpec other{8, 31, 8, 2};
  // Zero width would be refused with message 6 in a numeric class; here the fields are not looked
  // at.
  EXPECT_EQ(check_type(8, {0, 0, 0}, other).message, 0);
  EXPECT_EQ(other, (TypeSpec{8, 31, 8, 2}));
  EXPECT_EQ(field_number("12x"), 12);
  EXPECT_EQ(field_number(""), 0);
}

// The date rows tie two sources together: subclasses 0, 3, 4 and 26 must give 20, 23, 38 and 27,
// the same codes that stand in those rows of the date table.
TEST_F(Checks, FormatCodes) {
  const struct {
    TypeSpec type;
    std::int32_t format, string_width;
  } cases[] = {
      {{0, 0, 8, 2}, 5, 0},  {{1, 0, 8, 2}, 3, 0},   {{2, 0, 8, 2}, 32, 0}, {{3, 0, 11, 5}, 17, 0},
      {{4, 0, 11, 0}, 20, 0}, {{4, 3, 8, 0}, 23, 0}, {{4, 4, 10, 0}, 38, 0}, {{4, 26, 3, 0}, 27, 0},
      {{5, 3, 7, 2}, 4, 0},  {{6, 4, 9, 2}, 37, 0},  {{7, 0, 12, 0}, 1, 12}, {{8, 31, 8, 2}, 31, 0},
  };
  for (const auto& c : cases) {
    // Starts at -1, a width no type has, so a call that left it unwritten would fail the
    // comparison with 0.
    std::int32_t sw = -1;
    EXPECT_EQ(class_format(c.type, &sw), c.format) << c.type.type_class << "/" << c.type.subclass;
    EXPECT_EQ(sw, c.string_width);
  }
}

// One labelled value is enough to get past the early exit of type_change_effect, which answers
// kNothing for a definition without values.
VariableDefinition labelled(TypeSpec type) {
  VariableDefinition d;
  d.type = type;
  d.values = {"1"};
  d.labels = {"one"};
  return d;
}

// Dates 0 and 3 share group 1 and convert, while 0 and 8 lie in groups 1 and 2 and do not. Strings
// show three outcomes: 8 to 9 is incompatible because the target is over 8, 8 to 2 shortens, and 4
// to 6 needs nothing.
TEST_F(Checks, TypeChangeEffects) {
  using E = TypeChangeEffect;
  const struct {
    TypeSpec from, to;
    E effect;
  } cases[] = {
      {{0, 0, 8, 2}, {1, 0, 8, 2}, E::kConvert},       {{0, 0, 8, 2}, {0, 0, 10, 3}, E::kNothing},
      {{4, 0, 11, 0}, {4, 3, 8, 0}, E::kConvert},      {{4, 0, 11, 0}, {4, 8, 8, 0}, E::kIncompatible},
      {{0, 0, 8, 2}, {4, 0, 11, 0}, E::kIncompatible}, {{0, 0, 8, 2}, {7, 0, 8, 0}, E::kIncompatible},
      {{7, 0, 8, 0}, {7, 0, 9, 0}, E::kIncompatible},  {{7, 0, 8, 0}, {7, 0, 2, 0}, E::kShorten},
      {{7, 0, 4, 0}, {7, 0, 6, 0}, E::kNothing},
  };
  for (const auto& c : cases) EXPECT_EQ(type_change_effect(labelled(c.from), c.to), c.effect);
  // Without values or missing values even a change to a string of 20 has no effect to report.
  VariableDefinition bare;
  EXPECT_EQ(type_change_effect(bare, {7, 0, 20, 0}), E::kNothing);
}

TEST_F(Checks, ConversionToCommaRewritesTheValueTexts) {
  VariableDefinition d = labelled({0, 0, 8, 0});
  d.values = {"1", "2.5"};
  d.labels = {"one", "two and a half"};
  // With code 1 only the first missing text is in use and gets converted.
  d.missing_code = 1;
  d.missing[0] = "9";
  convert_value_texts(d, {0, 0, 8, 0}, {1, 0, 8, 2});
  // The new type's two decimals show in all texts, also in those typed without any.
  EXPECT_EQ(d.values, (std::vector<std::string>{"1.00", "2.50"}));
  EXPECT_EQ(d.missing[0], "9.00");
}

// Width 2 turns the first two values into "ab". They are neighbours, so they merge, and the label
// "first" stays while "second" goes with its value. "zz" already fits and keeps its own label.
TEST_F(Checks, ShorteningStringsMergesNeighbours) {
  VariableDefinition d;
  d.type = {7, 0, 8, 0};
  d.values = {"abcdefgh", "abXXXXXX", "zz"};
  d.labels = {"first", "second", "third"};
  d.missing_code = 3;
  d.missing = {"abc", "abd", "zzz"};
  DefinitionChanges ch;
  shorten_string_values(d, 2, ch);
  EXPECT_EQ(d.values, (std::vector<std::string>{"ab", "zz"}));
  EXPECT_EQ(d.labels, (std::vector<std::string>{"first", "third"}));
  // ab, ab, zz: the second equals the first, the third moves up.
  EXPECT_EQ(d.missing_code, 2);
  EXPECT_EQ(d.missing[0], "ab");
  EXPECT_EQ(d.missing[1], "zz");
  // Both marks must be set, since a value text and a missing text were each cut.
  EXPECT_TRUE(ch.value_labels && ch.missing);
}

// These three helpers fill the fields of one mode only; the others stay empty, as check_missing
// reads just the set that belongs to its mode.
MissingFields discrete(const char* a, const char* b, const char* c) {
  MissingFields f;
  f.discrete[0] = a, f.discrete[1] = b, f.discrete[2] = c;
  return f;
}
MissingFields range(const char* low, const char* high) {
  MissingFields f;
  f.range[0] = low, f.range[1] = high;
  return f;
}
MissingFields range_value(const char* low, const char* high, const char* value) {
  MissingFields f;
  f.range_value[0] = low, f.range_value[1] = high, f.range_value[2] = value;
  return f;
}

// Covers each mode with accepted and refused input. " 7 " in the second field comes back as "7" in
// first place, which shows both the trimming and the moving up. The range rows test the bounds: 5
// to 5 is no range, and 10 lies inside LO to 10 while 11 does not. "lo" returns as "LO", since the
// result carries the texts as parsed.
TEST_F(Checks, MissingValueModes) {
  const TypeSpec numeric{0, 0, 8, 2}, string{7, 0, 3, 0};
  const struct {
    const char* what;
    std::int16_t mode;
    MissingFields fields;
    TypeSpec type;
    std::int16_t message, field;
    std::int32_t code;
    // Refused rows leave this empty; it is read only for accepted ones, which must give all three
    // texts.
    std::vector<std::string> texts;
  } cases[] = {
      {"none", kMissingNone, MissingFields{}, numeric, 0, 0, 0, {"", "", ""}},
      {"only the second field", kMissingDiscrete, discrete("", " 7 ", ""), numeric, 0, 0, 1, {"7", "", ""}},
      {"1 and 1.0 are equal", kMissingDiscrete, discrete("1", "1.0", ""), numeric, 26, 300, 0, {}},
      {"nothing given", kMissingDiscrete, MissingFields{}, numeric, 27, 290, 0, {}},
      {"not a number", kMissingDiscrete, discrete("1", "x", ""), numeric, 10, 300, 0, {}},
      {"three strings", kMissingDiscrete, discrete("a", "b", "c"), string, 0, 0, 3, {"a", "b", "c"}},
      {"a string too long", kMissingDiscrete, discrete("abcd", "", ""), string, 10, 290, 0, {}},
      {"range 5 to 5", kMissingRange, range("5", "5"), numeric, 11, 330, 0, {}},
      {"range lo to 12", kMissingRange, range("lo", "12"), numeric, 0, 0, -2, {"LO", "12", ""}},
      {"range to highest", kMissingRange, range("0", "HIGHEST"), numeric, 0, 0, -2, {"0", "HIGHEST", ""}},
      {"value inside the range", kMissingRangeAndValue, range_value("LO", "10", "10"), numeric, 11, 360, 0, {}},
      {"value outside the range", kMissingRangeAndValue, range_value("LO", "10", "11"), numeric, 0, 0, -3,
       {"LO", "10", "11"}},
      {"range the wrong way", kMissingRangeAndValue, range_value("9", "1", "11"), numeric, 11, 350, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, not for each row, so boxes of the row before have to be
    // cleared here.
    boxes.clear();
    const MissingResult r = check_missing(c.mode, c.fields, c.type);
    EXPECT_EQ(r.refusal.message, c.message);
    EXPECT_EQ(r.refusal.field, c.field);
    if (c.message != 0) {
      // A string too long only beeps: its field cannot take it anyway.
      if (c.type.type_class == kClassString) {
        EXPECT_TRUE(boxes.empty());
      } else {
        ASSERT_FALSE(boxes.empty());
        // The recorded number is the message code plus 2500, so message 26 appears as 2526.
        EXPECT_EQ(boxes.back(), 2500 + c.message);
      }
      // Leaves the row before the texts are compared, because a refused row has none to index.
      continue;
    }
    // Accepted input must not show any box.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(r.code, c.code);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.texts[i], c.texts[static_cast<std::size_t>(i)]);
  }
}

// Follows one list through a whole session, so each step depends on the one before. Adding 0 and 9
// to 1, 2, 3 gives positions 0 and 4; removing position 0 takes the 0 away again, so position 0
// then holds the 1 that gets the label "uno".
TEST_F(Checks, LabelListKeepsValueOrder) {
  VariableDefinition d;
  d.type = {0, 0, 8, 0};
  d.values = {"3", "1", "2"};
  d.labels = {"three", "one", "two"};
  LabelList list(d.type);
  list.load(d);
  ASSERT_EQ(list.entries().size(), 3u);
  EXPECT_EQ(list.line(0), "1 = \"one\"");
  EXPECT_EQ(list.line(2), "3 = \"three\"");
  // 2 again: the question's no adds nothing, yes replaces the label in place.
  EXPECT_EQ(list.add("2", "deux", [] { return false; }), -1);
  EXPECT_EQ(list.entries()[1].label, "two");
  // The position stays 1 and the count stays 3: the new entry takes the place of the old one.
  EXPECT_EQ(list.add("2", "deux", [] { return true; }), 1);
  EXPECT_EQ(list.entries().size(), 3u);
  EXPECT_EQ(list.entries()[1].label, "deux");
  EXPECT_EQ(list.add("0", "zero", [] { return true; }), 0);
  EXPECT_EQ(list.add("9", "nine", [] { return true; }), 4);
  list.remove(0);
  list.change(0, "1", "uno");
  list.store(d);
  // The record started as 3, 1, 2 and comes back in order of value.
  EXPECT_EQ(d.values, (std::vector<std::string>{"1", "2", "3", "9"}));
  EXPECT_EQ(d.labels, (std::vector<std::string>{"uno", "deux", "three", "nine"}));
}

// The rows are chosen so that byte order would fail: by bytes "A" comes before "a". The expected
// order holds only if the entries are compared by collation.
TEST_F(Checks, StringLabelsCollate) {
  VariableDefinition d;
  d.type = {7, 0, 4, 0};
  d.values = {"b", "A", "a"};
  d.labels = {"bee", "big a", "small a"};
  LabelList list(d.type);
  list.load(d);
  // Small letters before capitals, both before the next letter.
  EXPECT_EQ(list.entries()[0].label, "small a");
  EXPECT_EQ(list.entries()[1].label, "big a");
  EXPECT_EQ(list.entries()[2].label, "bee");
}

// With the single entry 1 = "one", the rows go through each outcome. An empty value or label
// switches all buttons off, even with a selection. "1.0" counts as the selected 1, so only change
// is offered, while "2" is another value and could be added or put in place of the selected one.
TEST_F(Checks, LabelButtons) {
  VariableDefinition d;
  d.type = {0, 0, 8, 0};
  d.values = {"1"};
  d.labels = {"one"};
  LabelList list(d.type);
  list.load(d);
  const struct {
    const char* value;
    const char* label;
    int selected;
    LabelButtons buttons;
  } cases[] = {
      {"", "one", -1, {false, false, false}},  {"1", "", 0, {false, false, false}},
      {"2", "two", -1, {true, false, false}},  {"1", "one", 0, {false, false, true}},
      {"1.0", "uno", 0, {false, true, false}}, {"2", "one", 0, {true, true, false}},
  };
  for (const auto& c : cases) {
    const LabelButtons b = list.buttons(c.value, c.label, c.selected);
    EXPECT_EQ(b.add, c.buttons.add) << c.value << "/" << c.label;
    EXPECT_EQ(b.change, c.buttons.change) << c.value << "/" << c.label;
    EXPECT_EQ(b.remove, c.buttons.remove) << c.value << "/" << c.label;
  }
}

// Both limits are met from either side: 0 and 1, 256 and 257. Empty text is treated like 0.
TEST_F(Checks, ColumnWidths) {
  const struct {
    const char* text;
    std::int16_t message;
    std::int32_t width;
  } cases[] = {{"256", 0, 256}, {"257", 25, 0}, {"0", 24, 0}, {"", 24, 0}, {"1", 0, 1}, {"99999999", 25, 0}};
  for (const auto& c : cases) {
    // A refused text must leave this 0, as the expected widths of those rows show.
    std::int32_t width = 0;
    EXPECT_EQ(check_column_width(c.text, width), c.message) << c.text;
    EXPECT_EQ(width, c.width);
  }
}

// The rows cover the two refusals, the three questions and the selections that pass without a
// message. Kinds decide the outcome: the numeric template is 1 and the short string one 4, with a
// width of 4, so a string of 8 under it leads to question 36. Question 15 arises for a labelled
// number under the string template when the labels part is not applied.
TEST_F(Checks, TemplateCheck) {
  VariableDefinition numeric = default_template();
  numeric.values = {"1"};
  numeric.labels = {"one"};
  VariableDefinition short_string = default_template();
  short_string.type = {7, 0, 4, 0};
  const SelectedVariable num{{0, 0, 8, 2}, false, false}, str8{{7, 0, 8, 0}, false, false},
      labelled_num{{0, 0, 8, 2}, false, true}, other{{8, 31, 8, 2}, false, false};
  const struct {
    const char* what;
    // A reference, so the templates declared above must live as long as the table.
    const VariableDefinition& tmpl;
    std::int16_t parts, mode;
    std::vector<SelectedVariable> selection;
    std::int32_t cases;
    // 0 means yes and 1 no, as in the check itself.
    std::vector<std::int16_t> answers;  // to the questions in turn
    std::int16_t result;
    std::vector<std::int16_t> asked;
  } cases[] = {
      {"labels without the type onto a string", numeric, kApplyLabels, 3, {num, str8}, 0, {}, 0, {14}},
      {"labels onto numbers", numeric, kApplyLabels, 3, {num, num}, 5, {}, 1, {}},
      {"type in mode 2", numeric, kApplyType, 2, {num}, 0, {}, 0, {17}},
      {"mode 1 applies nothing", numeric, kApplyType, 1, {num}, 0, {}, 1, {}},
      {"numbers over strings with cases: yes", numeric, kApplyType, 3, {str8}, 4, {0}, 1, {40}},
      {"numbers over strings with cases: no", numeric, kApplyType, 3, {str8}, 4, {1}, 0, {40}},
      {"numbers over strings without cases", numeric, kApplyType, 3, {str8}, 0, {}, 1, {}},
      {"labelled strings would lose them", short_string, kApplyType, 3, {labelled_num}, 0, {1}, 0, {15}},
      {"a narrower short string", short_string, kApplyType, 3, {str8}, 0, {0}, 1, {36}},
      {"another format counts as the one before", numeric, kApplyLabels, 3, {num, other}, 0, {}, 1, {}},
      {"another format first counts as nothing", numeric, kApplyLabels, 3, {other, num}, 0, {}, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::int16_t> asked;
    std::size_t next = 0;
    std::int16_t parts = c.parts;
    // The lambda stands in for the message box: it notes the code and gives the next prepared
    // answer, or 0 when none is left. Comparing the noted codes afterwards catches a question too
    // many as well as one missing.
    const std::int16_t r = check_template(c.tmpl, parts, c.mode, c.selection, c.cases, [&](std::int16_t code) {
      asked.push_back(code);
      return next < c.answers.size() ? c.answers[next++] : std::int16_t{0};
    });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(asked, c.asked);
    if (c.mode == 1) {
      // Works on the copy made for this row; the kApplyType bit it started with must be gone.
      EXPECT_EQ(parts, 0);
    }
  }
}

}  // namespace
}  // namespace zevo::grid::dialogs
