// The time-series dialogs driven through their three entries against the
// dialog library, as the library calls them for a user's actions: a start,
// list choices, transfer presses, typed fields, OK. A small stand-in of the
// editor's first case answers the value reads, which the dialogs find by
// name in the process.
#include "tsdialogs/zevotide.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevoforms/zevoforms.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"

namespace {

std::map<std::string, double> first_case;

}  // namespace

// The editor's exports as the dialogs reach them (by name).
extern "C" {
// Answers 0 for an unknown name, which is why positions start at 1.
int32_t _DEVFIND(const char* name) {
  int32_t k = 1;
  for (const auto& [n, v] : first_case) {
    if (n == name) return k;
    ++k;
  }
  return 0;
}
int32_t _DEIDOBS(int32_t index) { return index; }
// Answers 0 on success and 1 for an unknown position or a count other than 8, the size of the
// double it copies. The buffer is left untouched on failure.
int32_t _DEGETVAL(int32_t, int32_t position, int16_t count, void* buffer) {
  int32_t k = 1;
  for (const auto& [n, v] : first_case) {
    if (k++ == position && count == 8) {
      std::memcpy(buffer, &v, 8);
      return 0;
    }
  }
  return 1;
}
}

namespace {

// Numbers of the boxes shown, in order. Kept at file level because the observer is a plain
// function with no fixture to reach; SetUp empties it, and tests that check one step at a time
// clear it themselves.
std::vector<int32_t> boxes;

void observe(const char*, int32_t number, const char*, int) { boxes.push_back(number); }

std::string text(int32_t dialog, int32_t item, int32_t live = -1) {
  char buffer[1024] = "";
  forms_item_text(dialog, item, live, buffer, sizeof buffer);
  return buffer;
}

std::vector<std::string> entries(int32_t dialog, int32_t item) {
  std::vector<std::string> out;
  for (int32_t k = 0; k < forms_slist_count(dialog, item, -1); ++k) {
    char buffer[256] = "";
    forms_slist_element(dialog, item, -1, k, buffer, sizeof buffer, nullptr);
    out.push_back(buffer);
  }
  return out;
}

// The engine's variable report of NAME at case position ENTRY (width 0 numeric).
void add_variable(const char* name, int32_t entry, int width = 0) {
  // The zero fill ends and pads the name, which is copied without its terminator. The name starts
  // at byte 1 and the width sits at byte 10, so a name of eight characters such as ABCDEFGH still
  // leaves a zero between them.
  std::vector<std::uint8_t> d(56, 0);
  d[0] = 1;
  std::memcpy(&d[1], name, std::strlen(name));
  d[10] = static_cast<std::uint8_t>(width);
  std::memcpy(&d[12], &entry, 4);
  d[16] = 5;
  d[17] = 8;
  d[18] = 2;
  d.push_back(0);
  zevo::link::dictionary_record(1, d.data(), d.size(), false);
}

// The front-end strings the tests rely on, registered afresh by SetUp. Pairs such as 4883 and
// 4884, or 4887 and 4888, share one text, so the tests cannot tell which of the two was picked.
// Numbers 4889 to 4897 are absent; a test that turns on the options using them has to add them.
const struct {
  int32_t number;
  const char* text;
} kStrings[] = {
    {4805, "Years"}, {4806, "Years, quarters"}, {4807, "Years, months"}, {4808, "Years, quarters, months"},
    {4809, "Days"}, {4810, "Weeks, days"}, {4811, "Weeks, work days(5)"}, {4812, "Weeks, work days(6)"},
    {4813, "Hours"}, {4814, "Days, hours"}, {4815, "Days, work hours(8)"}, {4816, "Weeks, days, hours"},
    {4817, "Weeks, work days, hours"}, {4818, "Minutes"}, {4819, "Hours, minutes"},
    {4820, "Days, hours, minutes"}, {4821, "Seconds"}, {4822, "Minutes, seconds"},
    {4823, "Hours, minutes, seconds"}, {4824, "Not dated"}, {4825, "Custom"},
    {4827, "Cycle:"}, {4828, "Year:"}, {4829, "Quarter:"}, {4830, "Month:"}, {4832, "Week:"},
    {4833, "Day:"}, {4834, "Hour:"}, {4835, "Minute:"}, {4836, "Second:"}, {4837, "Case:"},
    {4840, "First case is:"}, {4841, "Not dated"}, {4842, "0"}, {4843, "1"}, {4877, "None"},
    {4905, "?"}, {3401, "..."}, {4899, "first"}, {4900, "last"}, {4901, "THRU"}, {4903, "Use: "},
    {4904, "All cases"}, {4630, "\n"}, {4883, "TSPLOT"}, {4884, "TSPLOT"}, {4885, "/ID="},
    {4886, "VARIABLES="}, {4887, "/NOLOG"}, {4888, "/NOLOG"}, {4912, "#CASE"}, {4913, "CASENUM"},
    {4898, "/MARK="}, {4871, "Autoregression"}, {4872, "Exponential Smoothing"}, {4873, "ARIMA"},
    {4874, "Save"}};

// Base of the fixtures: starts the toolkit headless and puts the dialog library, the dictionary,
// the strings and the box log into a known state for each test. The helpers play the dialog
// library's part by calling the exported entries directly.
class Tide : public ::testing::Test {
 protected:
  // The hooks and settings are installed after the resets, so that they apply to a fresh library.
  // The limit word of 60 is the default here; tests of the new-variable limit lower it themselves.
  void SetUp() override {
    ASSERT_EQ(tk_start("headless"), 0);
    forms_reset_all();
    zevo::link::reset();
    forms_set_hooks(_BTEMPRAHOOK, _BTEMPRAPROCEDURE);
    for (const auto& s : kStrings) tk_register_string(s.number, s.text);
    boxes.clear();
    first_case.clear();
    hub_set_box_observer(observe);
    forms_set_limit_word(60);
    forms_set_date_change_mask(0);
  }
  void TearDown() override {
    // Detached first, so that nothing shown during the teardown is logged.
    hub_set_box_observer(nullptr);
    forms_reset_all();
    zevo::link::reset();
    tk_stop();
  }
  // The owner matters for routing: _BTEMPRAHOOK sends a dialog it does not know by number to the
  // save subdialog handler when its owner is 167.
  static void define(int32_t dialog, std::vector<int32_t> ids, int32_t owner = 0) {
    forms_dialog_define(dialog, ids.data(), static_cast<int32_t>(ids.size()), owner);
  }
  // The library's OK: the hook's checks with the refusal word clear.
  static bool ok(int32_t dialog, int32_t item = 1) {
    // The handlers only ever raise the refusal through refuse(), so an earlier refusal would make
    // this check fail if it were not cleared first.
    forms_set_refusal(dialog, 0);
    _BTEMPRAHOOK(dialog, item, 1);
    return forms_refusal(dialog) == 0;
  }
  // The same check through the procedure entry. Event 1 is OK; the estimation period tests pass 22
  // instead. The argument a is 0.
  static bool procedure_ok(int32_t dialog, int32_t event = 1) {
    forms_set_refusal(dialog, 0);
    _BTEMPRAPROCEDURE(event, 0, 0, 0, 0, dialog, 0);
    return forms_refusal(dialog) == 0;
  }
  // Builds the date table: the components in order, then a closing entry with component 10 that
  // carries the overall periodicity. Two components give a count of 3; an empty list gives count 1
  // with dates undefined. Component numbers are one above the ids that _BREADDATEIDS reports, so 2
  // is the year and 4 the month.
  static void dates(std::vector<FormsDateEntry> components, int32_t last_periodicity = 0) {
    FormsDateTable t{};
    t.defined = components.empty() ? 0 : 1;
    t.count = static_cast<int32_t>(components.size()) + 1;
    for (std::size_t k = 0; k < components.size(); ++k) t.entries[k] = components[k];
    t.entries[components.size()] = {0, 10, last_periodicity};
    forms_set_date_table(&t);
  }
};

// ---- Create Time Series (15) ----

const std::vector<int32_t> kCreateItems = {1,   6,   71,  72,  73,  74,  100, 110, 120, 140, 150, 160, 170,
                                           185, 190, 200, 210, 220, 230, 9115};

class CreateSeries : public Tide {
 protected:
  // The three names go both into source list 100 and into the dictionary, since the OK check looks
  // a source up in the file. The start event comes before the 9115 event, as in a real opening.
  void SetUp() override {
    Tide::SetUp();
    define(15, kCreateItems);
    for (const char* v : {"X", "Y", "ABCDEFGH"}) forms_slist_add(15, 100, 0, v, forms_new_data());
    int32_t position = 1;
    for (const char* v : {"X", "Y", "ABCDEFGH"}) add_variable(v, position++);
    _BTEMPRAHOOK(15, 0, -1);
    _BTEMPRAHOOK(15, 9115, 0);
  }
  // Chooses source entry INDEX and presses the transfer button forward.
  static void move(int32_t index, int32_t function, const char* argument = nullptr) {
    // Follows a user's order: choose the function, type its argument, select the source, press the
    // button. With no argument typed the field keeps what it holds, which is 1 for a first DIFF.
    forms_choice_select(170, function, 115, 0, 0, 15);
    _BTEMPRAHOOK(15, 170, 4);
    if (argument) {
      // Functions 2, 3 and 4 take their argument from the span field 210, the others from the
      // order field 190.
      const int32_t field = function == 2 || function == 3 || function == 4 ? 210 : 190;
      forms_set_item_text(15, field, 1, argument);
      _BTEMPRAHOOK(15, field, 12);
    }
    forms_list_select(100, index, 0, 0, 0, 15);
    _BTEMPRAHOOK(15, 100, 6);
    // Event 2 is the forward press, so the button must already point forward; selecting a source
    // entry is what turns it.
    ASSERT_EQ(forms_transfer_direction(15, 110), 1);
    _BTEMPRAHOOK(15, 110, 2);
  }
};

// DIFF carries the order, CSUM has no argument. The OK check joins the list entries into item 74,
// each with a slash before it and a blank between them.
TEST_F(CreateSeries, DiffAndCsumGiveTheCommand) {
  move(0, 0);
  move(1, 5);
  EXPECT_EQ(entries(15, 120), (std::vector<std::string>{"X_1=DIFF(X 1)", "Y_1=CSUM(Y)"}));
  EXPECT_EQ(forms_item_enabled(15, 1, -1), 1);
  ASSERT_TRUE(ok(15));
  EXPECT_EQ("CREATE " + text(15, 74) + ".", "CREATE /X_1=DIFF(X 1) /Y_1=CSUM(Y).");
}

TEST_F(CreateSeries, SeasonalDifferenceNeedsAPeriodicity) {
  move(0, 1);
  EXPECT_FALSE(ok(15));
  EXPECT_EQ(boxes.back(), 4868);
  // The periodicity reaches the dialog only through the 9115 event, hence the second call. The 1
  // in the final text is the order; the period of 12 is not written into it.
  forms_set_periodicity(12);
  _BTEMPRAHOOK(15, 9115, 0);
  EXPECT_EQ(text(15, 220), "12");
  EXPECT_TRUE(ok(15));
  EXPECT_EQ(text(15, 74), "/X_1=SDIFF(X 1)");
}

TEST_F(CreateSeries, AnOrderOfZeroOrLettersRefusesTheTransfer) {
  // Letters are expected to behave like a zero order: one message, nothing added and the focus
  // back on the order field. The log is cleared per value so that the exact match holds on the
  // second pass.
  for (const char* bad : {"0", "abc"}) {
    boxes.clear();
    move(0, 0, bad);
    EXPECT_EQ(boxes, std::vector<int32_t>{1010}) << bad;
    EXPECT_TRUE(entries(15, 120).empty());
    EXPECT_EQ(forms_item_has_focus(15, 190), 1);
  }
}

// Function 2 writes MA with the typed 3 from item 210, not the order in item 190, and leaves the
// span field enabled.
TEST_F(CreateSeries, SpanFunctionsTakeTheSpanField) {
  move(0, 2, "3");
  EXPECT_EQ(entries(15, 120).back(), "X_1=MA(X 3)");
  EXPECT_EQ(forms_item_enabled(15, 210, -1), 1);
}

// New names are held to eight characters by cutting the stem to make room for the suffix: ABCDEFGH
// becomes ABCDEF_1, and with a two-digit number ABCDE_10.
TEST_F(CreateSeries, NewNamesCountUpAndShorten) {
  move(2, 0);
  move(2, 0);
  move(2, 0);
  const auto e = entries(15, 120);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].substr(0, 9), "ABCDEF_1=");
  EXPECT_EQ(e[1].substr(0, 9), "ABCDEF_2=");
  EXPECT_EQ(e[2].substr(0, 9), "ABCDEF_3=");
  // Three entries exist already, so these six bring the count to nine and the next move makes the
  // tenth, the first with a two-digit suffix.
  for (int k = 0; k < 6; ++k) move(2, 0);
  move(2, 0);
  EXPECT_EQ(entries(15, 120).back(), "ABCDE_10=DIFF(ABCDEFGH 1)");
  // The count is kept per stem: X starts again at 1 although ten other entries are in the list, so
  // its third entry is X_3.
  move(0, 0);
  move(0, 0);
  move(0, 0);
  EXPECT_EQ(entries(15, 120).back(), "X_3=DIFF(X 1)");
}

TEST_F(CreateSeries, MovingBackEmptiesAndDisablesOk) {
  move(0, 0);
  forms_list_select(120, 0, 0, 0, 0, 15);
  // Selecting in the result list turns the button round, and event 3 is then the backward press.
  // With the list empty again, both OK (1) and Paste (6) have to be disabled.
  _BTEMPRAHOOK(15, 120, 6);
  EXPECT_EQ(forms_transfer_direction(15, 110), 2);
  _BTEMPRAHOOK(15, 110, 3);
  EXPECT_TRUE(entries(15, 120).empty());
  EXPECT_EQ(forms_item_enabled(15, 1, -1), 0);
  EXPECT_EQ(forms_item_enabled(15, 6, -1), 0);
}

TEST_F(CreateSeries, AFullListAsksBeforeAddingPart) {
  // Three sources are selected but the list takes two. The answer must be queued before the press,
  // because the question comes up during that call.
  forms_set_item_limit(15, 120, 2);
  forms_list_select(100, 0, 0, 0, 0, 15);
  forms_list_select(100, 1, 1, 0, 0, 15);
  forms_list_select(100, 2, 1, 0, 0, 15);
  tk_queue_ask(0);  // yes: add what fits
  _BTEMPRAHOOK(15, 110, 2);
  EXPECT_EQ(boxes, std::vector<int32_t>{1073});
  EXPECT_EQ(entries(15, 120).size(), 2u);
}

TEST_F(CreateSeries, ChangeRenamesTheSelectedEntry) {
  move(0, 0);
  forms_list_select(120, 0, 0, 0, 0, 15);
  _BTEMPRAHOOK(15, 120, 6);
  EXPECT_EQ(text(15, 150, 1), "X_1");
  // The typed text is cut at the blank and put in capitals, giving DX, while the formula after the
  // equals sign stays. Change (230) is enabled by the edit and disabled again once the new name is
  // applied.
  forms_set_item_text(15, 150, 1, "dx more");
  _BTEMPRAHOOK(15, 150, 12);
  EXPECT_EQ(forms_item_enabled(15, 230, -1), 1);
  _BTEMPRAHOOK(15, 230, 1);
  EXPECT_EQ(entries(15, 120), std::vector<std::string>{"DX=DIFF(X 1)"});
  EXPECT_EQ(forms_item_enabled(15, 230, -1), 0);
}

TEST_F(CreateSeries, ASourceMissingFromTheFileIsRefused) {
  move(0, 0);
  // Empties the dictionary but not the dialog, so the entry still names X when the OK check no
  // longer finds it.
  zevo::link::reset();
  EXPECT_FALSE(ok(15));
  EXPECT_EQ(boxes.back(), 3398);
}

// Name list 6 refuses outright with message 4914, while list 7 asks question 4866 and lets the
// user go on. The entry "x_1  " shows that the match ignores case and trailing blanks.
TEST_F(CreateSeries, AReservedNameIsRefusedAndAnExistingOneAsked) {
  move(0, 0);
  forms_set_builtin_names(6, "X_1\n");
  EXPECT_FALSE(ok(15));
  EXPECT_EQ(boxes.back(), 4914);
  forms_set_builtin_names(6, "");
  forms_set_builtin_names(7, "x_1  \n");
  tk_queue_ask(1);  // no: do not replace it
  EXPECT_FALSE(ok(15));
  EXPECT_EQ(boxes.back(), 4866);
  tk_queue_ask(0);
  EXPECT_TRUE(ok(15));
}

// ---- Replace Missing Values (97) ----

class ReplaceMissing : public Tide {
 protected:
  void SetUp() override {
    Tide::SetUp();
    define(97, {1, 6, 78, 79, 100, 110, 120, 140, 150, 160, 170, 180, 190, 191, 200, 230});
    forms_slist_add(97, 100, 0, "X", forms_new_data());
    add_variable("X", 1);
    _BTEMPRAHOOK(97, 0, -1);
  }
  // Picks the method, then "all points" (191) or a span (190), before the transfer. A null span
  // leaves the span field as it was.
  static void move(int32_t method, const char* span, bool all) {
    forms_choice_select(170, method, 197, 0, 0, 97);
    _BTEMPRAHOOK(97, 170, 4);
    forms_item_check(all ? 191 : 190, 190, 191, 0, 0, 97);
    _BTEMPRAHOOK(97, all ? 191 : 190, 4);
    if (span) {
      forms_set_item_text(97, 200, 1, span);
      _BTEMPRAHOOK(97, 200, 12);
    }
    forms_list_select(100, 0, 0, 0, 0, 97);
    _BTEMPRAHOOK(97, 100, 6);
    _BTEMPRAHOOK(97, 110, 2);
  }
};

TEST_F(ReplaceMissing, MethodsWriteTheirArguments) {
  // MEAN and MEDIAN write a span or ALL after the variable; SMEAN and TREND write the variable
  // alone.
  const struct {
    int32_t method;
    const char* span;
    bool all;
    const char* command;
  } cases[] = {{1, "2", false, "/X_1=MEAN(X 2)"},
               {1, nullptr, true, "/X_1=MEAN(X ALL)"},
               {0, nullptr, false, "/X_1=SMEAN(X)"},
               {2, "4", false, "/X_1=MEDIAN(X 4)"},
               {4, nullptr, false, "/X_1=TREND(X)"}};
  for (const auto& c : cases) {
    // Empties the results between cases; otherwise the earlier entry would stay in the command and
    // the new name could not be X_1 again.
    forms_slist_dispose(97, 120, -1);
    move(c.method, c.span, c.all);
    ASSERT_TRUE(ok(97)) << c.command;
    EXPECT_EQ(text(97, 79), c.command);
  }
}

TEST_F(ReplaceMissing, AnEntryWithAllChecksAllPointsAndDisablesTheSpan) {
  move(1, nullptr, true);
  // Sets the choice to 190 first, so that the check found on 191 afterwards can only come from
  // selecting the ALL entry.
  forms_item_check(190, 190, 191, 0, 0, 97);
  forms_list_select(120, 0, 0, 0, 0, 97);
  _BTEMPRAHOOK(97, 120, 6);
  EXPECT_EQ(forms_list_count(97, 191), 1);
  EXPECT_EQ(forms_list_count(97, 190), 0);
  EXPECT_EQ(forms_item_enabled(97, 200, -1), 0);
}

TEST_F(ReplaceMissing, ASpanOfZeroRefusesTheTransfer) {
  move(1, "0", false);
  EXPECT_EQ(boxes, std::vector<int32_t>{1010});
  EXPECT_TRUE(entries(97, 120).empty());
}

// ---- Define Dates (184) ----

class DefineDates : public Tide {
 protected:
  // Does not start the dialog: the start reads the date table, so a test calls dates() first and
  // sends event -1 itself.
  void SetUp() override {
    Tide::SetUp();
    define(184, {1, 70, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 9284});
  }
  // Rows count from 0 and follow the strings from 4805 on: row 2 is 4807 (years, months), row 5 is
  // 4810 (weeks, days) and row 19 is 4824 (not dated).
  static void choose(int32_t row) {
    forms_list_select(100, row, 0, 0, 0, 184);
    _BTEMPRAHOOK(184, 100, 6);
  }
};

TEST_F(DefineDates, AFileWithoutDatesSelectsNotDated) {
  dates({});
  EXPECT_EQ(_BTEMPRAHOOK(184, 0, -1), 1);
  int32_t row = -1;
  ASSERT_EQ(forms_list_selection(184, 100, &row, 1), 1);
  EXPECT_EQ(row, 19);
  EXPECT_EQ(text(184, 190), "Not dated");
  ASSERT_TRUE(ok(184));
  EXPECT_EQ(text(184, 70) + ".", "DATE NONE.");
}

TEST_F(DefineDates, WeeksAndDaysWriteThePeriodicity) {
  dates({});
  _BTEMPRAHOOK(184, 0, -1);
  choose(5);
  EXPECT_EQ(text(184, 110), "Week:");
  EXPECT_EQ(text(184, 130), "Day:");
  EXPECT_EQ(text(184, 170), "7");
  EXPECT_EQ(forms_item_shown(184, 150), 0);
  ASSERT_TRUE(ok(184));
  // The two 1s are the starting week and day; the 7 is the periodicity of the day. The week is the
  // outermost component and has none. The third field row stays hidden because two components are
  // in use.
  EXPECT_EQ(text(184, 70) + ".", "DATE WEEK 1 DAY 1 7.");
}

TEST_F(DefineDates, TheMonthMustLieInTheQuarter) {
  dates({});
  _BTEMPRAHOOK(184, 0, -1);
  choose(3);
  forms_set_item_text(184, 120, -1, "1990");
  forms_set_item_text(184, 140, -1, "2");
  // Quarter 2 covers months 4 to 6, so 7 is refused with the focus on the month and no command is
  // written, while 4 passes. In the text each value is followed by its periodicity: quarter 2 of
  // 4, month 4 of 12.
  forms_set_item_text(184, 160, -1, "7");
  EXPECT_FALSE(ok(184));
  EXPECT_EQ(boxes.back(), 4839);
  EXPECT_EQ(forms_item_has_focus(184, 160), 1);
  EXPECT_EQ(text(184, 70), "");
  forms_set_item_text(184, 160, -1, "4");
  EXPECT_TRUE(ok(184));
  EXPECT_EQ(text(184, 70), "DATE YEAR 1990 QUARTER 2 4 MONTH 4 12");
}

TEST_F(DefineDates, AnEmptyFieldKeepsOkDisabled) {
  dates({});
  _BTEMPRAHOOK(184, 0, -1);
  choose(2);
  EXPECT_EQ(forms_item_enabled(184, 1, -1), 1);
  // Setting the text alone tells the dialog nothing; event 12 is the edit notice that makes it
  // look at the fields again.
  forms_set_item_text(184, 140, -1, "");
  _BTEMPRAHOOK(184, 140, 12);
  EXPECT_EQ(forms_item_enabled(184, 1, -1), 0);
}

TEST_F(DefineDates, ADatedFileShowsTheFirstCase) {
  dates({{1, 2, 0}, {2, 4, 12}}, 12);
  first_case = {{"year_", 1990}, {"month_", 11}};
  _BTEMPRAHOOK(184, 0, -1);
  int32_t row = -1;
  forms_list_selection(184, 100, &row, 1);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(text(184, 190), "Years(1990), months(11;12)");
  EXPECT_EQ(text(184, 120), "1990");
  EXPECT_EQ(text(184, 140), "11");
}

TEST_F(DefineDates, AMissingCaseNameStringStopsTheStart) {
  // String 4810 belongs to row 5, so the five rows from 4805 to 4809 are loaded before the start
  // stops with one message.
  tk_register_string(4810, nullptr);
  dates({});
  _BTEMPRAHOOK(184, 0, -1);
  EXPECT_EQ(boxes, std::vector<int32_t>{1078});
  EXPECT_EQ(entries(184, 100).size(), 5u);
}

TEST_F(DefineDates, AUseRangeAsksFirst) {
  dates({});
  // A range in force makes OK ask question 4906 first. The queued 1 is the answer no, which must
  // refuse the dialog.
  FormsUseRange use{};
  use.has_first = 1;
  use.first_case = 3;
  forms_set_use_range(&use);
  _BTEMPRAHOOK(184, 0, -1);
  tk_queue_ask(1);
  EXPECT_FALSE(ok(184));
  EXPECT_EQ(boxes.back(), 4906);
}

// ---- Periodicity check (39) and the entries ----

TEST_F(Tide, PeriodicityMustExceedTheOneInEffect) {
  define(39, {230, 250});
  // The check does nothing unless box 250 is on, so it is switched on in the live record.
  forms_set_item_state(39, 250, 1, 1);
  const struct {
    const char* typed;
    bool passes;
  } cases[] = {{"0", false}, {"1", true}, {"-3", false}, {"12", true}};
  for (const auto& c : cases) {
    boxes.clear();
    forms_set_item_text(39, 230, 1, c.typed);
    EXPECT_EQ(procedure_ok(39), c.passes) << c.typed;
    if (!c.passes) {
      EXPECT_EQ(boxes, std::vector<int32_t>{4911}) << c.typed;
    }
  }
  // With 12 in effect a typed 12 fails, since the new periodicity must be strictly greater.
  forms_set_periodicity(12);
  forms_set_item_text(39, 230, 1, "12");
  EXPECT_FALSE(procedure_ok(39));
}

TEST_F(Tide, EntriesRefuseHighHalvesAndUnknownNumbers) {
  define(39, {230, 250});
  forms_set_item_state(39, 250, 1, 1);
  forms_set_item_text(39, 230, 1, "0");
  // The low half of 0x10027 is 39, whose typed 0 would bring up message 4911. The empty log shows
  // that the number is turned away and not cut to its low half.
  EXPECT_EQ(_BTEMPRAPROCEDURE(1, 0, 0, 0, 0, 0x10027, 0), 0);
  EXPECT_TRUE(boxes.empty());
  // Answers 1 although the check refuses: the result says that the dialog is served, not that the
  // input passed.
  EXPECT_EQ(_BTEMPRAPROCEDURE(1, 0, 0, 0, 0, 39, 0), 1);
  EXPECT_EQ(_BTEMPRAPROCEDURE(1, 0, 0, 0, 0, 42, 0), 0);
  EXPECT_EQ(_SZTEMPRACUSTOMSYNTAX(31), nullptr);
  // The low halves here are 184, 100 and 6, a combination that is served, so in each call the high
  // half alone causes the 0.
  EXPECT_EQ(_BTEMPRAHOOK(0x100b8, 100, 6), 0);
  EXPECT_EQ(_BTEMPRAHOOK(184, 0x10064, 6), 0);
  EXPECT_EQ(_BTEMPRAHOOK(184, 100, 0x10006), 0);
  EXPECT_EQ(_BTEMPRAHOOK(55, 100, 6), 0);
}

TEST_F(Tide, ConfirmationAsksOnlyWhenSwitchedOn) {
  define(87, {1});
  // With the switch off, OK passes without a question. Once it is on, the answer no refuses the
  // dialog, and dialog 87 asks 4909 where 196 would ask 4910.
  EXPECT_TRUE(procedure_ok(87));
  EXPECT_TRUE(boxes.empty());
  forms_set_confirm_switch(1);
  tk_queue_ask(1);
  EXPECT_FALSE(procedure_ok(87));
  EXPECT_EQ(boxes, std::vector<int32_t>{4909});
}

// ---- Date fields and the estimation period (96) ----

class EstimationPeriod : public Tide {
 protected:
  void SetUp() override {
    Tide::SetUp();
    // Seven rows of a label, a first field and a last field, 20 apart: row 0 is 210, 220 and 225,
    // row 6 is 330, 340 and 345. Item 113 is switched on so that the typed range is used.
    std::vector<int32_t> ids = {1, 22, 75, 113, 139, 170, 171};
    for (int32_t k = 0; k < 7; ++k) {
      ids.push_back(210 + 20 * k);
      ids.push_back(220 + 20 * k);
      ids.push_back(225 + 20 * k);
    }
    define(96, ids);
    forms_set_item_state(96, 113, -1, 1);
  }
  // Fills the rows from the top, the first fields from 220 and the last fields from 225. Rows
  // beyond the given values keep their text, so clearing a field takes an explicit empty string.
  static void fields(std::vector<const char*> first, std::vector<const char*> last) {
    for (std::size_t k = 0; k < first.size(); ++k) forms_set_item_text(96, 220 + 20 * static_cast<int32_t>(k), -1, first[k]);
    for (std::size_t k = 0; k < last.size(); ++k) forms_set_item_text(96, 225 + 20 * static_cast<int32_t>(k), -1, last[k]);
  }
};

TEST_F(EstimationPeriod, RangesFollowTheComponentAndPeriodicity) {
  // Months run from 1 to the periodicity (12), hours from 0 to one below it (23 for 24), and a
  // year without a periodicity from 1 to 9999. Too large a value gives 4875, a zero where 1 is the
  // least gives 1010.
  const struct {
    int32_t component, periodicity;
    const char* value;
    int32_t message;  // 0 passes
  } cases[] = {{4, 12, "1", 0},     {4, 12, "12", 0},   {4, 12, "13", 4875}, {4, 12, "0", 1010},
               {7, 24, "0", 0},     {7, 24, "23", 0},   {7, 24, "24", 4875}, {2, 0, "1", 0},
               {2, 0, "9999", 0},   {2, 0, "10000", 4875}, {2, 0, "0", 1010}};
  for (const auto& c : cases) {
    dates({{1, c.component, c.periodicity}});
    forms_set_date_change_mask(0);
    // The start has to run again for each case, because the component ids are read from the date
    // table there.
    _BTEMPRAPROCEDURE(0, 0, 0, 0, 0, 96, 0);
    fields({c.value}, {});
    boxes.clear();
    const bool passes = procedure_ok(96, 22);
    EXPECT_EQ(passes, c.message == 0) << c.component << " " << c.value;
    if (c.message) {
      EXPECT_EQ(boxes, std::vector<int32_t>{c.message});
    }
  }
}

TEST_F(EstimationPeriod, AnEmptyFieldBeforeAFilledOneIsRefused) {
  dates({{1, 2, 0}, {2, 4, 12}}, 12);
  _BTEMPRAPROCEDURE(0, 0, 0, 0, 0, 96, 0);
  // The year is empty and the month filled, so the focus goes to the year field, the one left out.
  fields({"", "3"}, {});
  EXPECT_FALSE(procedure_ok(96, 22));
  EXPECT_EQ(boxes, std::vector<int32_t>{4876});
  EXPECT_EQ(forms_item_has_focus(96, 220), 1);
}

TEST_F(EstimationPeriod, TheCommandNamesTheComponents) {
  dates({{1, 2, 0}, {2, 4, 12}}, 12);
  _BTEMPRAPROCEDURE(0, 0, 0, 0, 0, 96, 0);
  fields({"1990", "3"}, {"1995", "6"});
  ASSERT_TRUE(procedure_ok(96, 22));
  // The words Year and Month are the label strings cut at the colon. With both ends empty the text
  // falls back to first THRU last, and a start of 1995 after an end of 1990 is refused with 4902.
  EXPECT_EQ("USE " + text(96, 75) + ".", "USE Year 1990 Month 3 THRU Year 1995 Month 6.");
  fields({"", ""}, {"", ""});
  ASSERT_TRUE(procedure_ok(96, 22));
  EXPECT_EQ(text(96, 75), "first THRU last");
  fields({"1995", "1"}, {"1990", "1"});
  EXPECT_FALSE(procedure_ok(96, 22));
  EXPECT_EQ(boxes.back(), 4902);
}

TEST_F(Tide, DateIdsReportAChangeOnce) {
  define(70, {600, 605, 610, 620, 650, 651, 660, 665, 670, 675});
  dates({{1, 2, 0}, {2, 4, 12}}, 12);
  int32_t ids[7];
  const TideDateField table[7] = {{660, 665}, {670, 675}, {680, 685}, {690, 695}, {700, 705}, {710, 715}, {720, 725}};
  // Setting the date table marks the dialog as changed. The first read reports that and clears the
  // mark, so the second read answers 0.
  EXPECT_EQ(_BREADDATEIDS(70, ids, table), 1);
  EXPECT_EQ(_BREADDATEIDS(70, ids, table), 0);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 3);
  EXPECT_EQ(ids[2], -1);
  EXPECT_EQ(text(70, 660), "Year:");
  dates({});
  EXPECT_EQ(_BREADDATEIDS(70, ids, table), 1);
  // Without dates the single row in use is the case number, id 9.
  EXPECT_EQ(ids[0], 9);
  EXPECT_EQ(text(70, 660), "Case:");
  // A dialog without a change bit never reports one.
  dates({{1, 2, 0}});
  EXPECT_EQ(_BREADDATEIDS(40, ids, table), 0);
}

TEST_F(Tide, MoreThanSevenComponentsShowTheFirstSeven) {
  std::vector<FormsDateEntry> many;
  // Nine components, two more than the ids array holds. The remainder keeps the component numbers
  // between 2 and 9, so the case number 10 does not appear among them.
  for (int32_t k = 0; k < 9; ++k) many.push_back({k + 1, 2 + (k % 8), 0});
  dates(many);
  int32_t ids[7];
  EXPECT_EQ(_BREADDATEIDS(96, ids, _SEASDATEFIELDS), 1);
  for (int k = 0; k < 7; ++k) EXPECT_GE(ids[k], 0);
}

TEST_F(Tide, PeriodicityRulesShowTheValueAndRunTheControl) {
  define(15, kCreateItems);
  forms_set_periodicity(12);
  // Shows the periodicity in item 220 and runs the rules of control 73, which enable item 72 when
  // there is one. With 0 the item shows string 4877 and 72 is disabled.
  EXPECT_EQ(_EXECPERIODBEHRULES(220, 73, 15), 12);
  EXPECT_EQ(text(15, 220), "12");
  EXPECT_EQ(forms_item_enabled(15, 72, -1), 1);
  forms_set_periodicity(0);
  EXPECT_EQ(_EXECPERIODBEHRULES(220, 73, 15), 0);
  EXPECT_EQ(text(15, 220), "None");
  EXPECT_EQ(forms_item_enabled(15, 72, -1), 0);
}

// ---- Sequence (86) ----

class Sequence : public Tide {
 protected:
  void SetUp() override {
    Tide::SetUp();
    define(86, {1, 6, 73, 80, 81, 89, 100, 120, 140, 150, 210, 280, 281, 282, 320, 340});
    // The sources go into the live record and the chart variables into the stored one, because
    // marker_name and sequence_command read them there. CASENUM and CASENU are present to force
    // the marker name down to CASEN.
    for (const char* v : {"A", "B", "C", "CASENUM", "CASENU"}) forms_slist_add(86, 100, 1, v, 0);
    for (const char* v : {"A", "B", "C"}) forms_slist_add(86, 120, 0, v, 0);
    // With 280 on, options_text writes no marker part, so the expected text ends right after
    // /NOLOG.
    forms_set_item_state(86, 280, 0, 1);
    forms_set_item_text(86, 340, 0, "5");
  }
};

TEST_F(Sequence, WithoutDatesTheTextStartsWithTheBlock) {
  dates({});
  char* command = _SZTEMPRACUSTOMSYNTAX(30);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(std::string(command),
            "TEMPORARY.\nCOMPUTE #CASE = #CASE + 1.\nCOMPUTE CASEN = ( #CASE < 5 ).\n"
            "TSPLOT VARIABLES= A B C \n  /NOLOG.");
  EXPECT_EQ(text(86, 89), "CASEN");
  forms_free_text(command);
}

TEST_F(Sequence, OneCommandPerVariable) {
  dates({{1, 2, 0}});
  forms_set_item_text(86, 73, -1, "");
  // A disabled item 73 makes prefix_block return before it looks at the dates, so no block is
  // written.
  forms_item_disable(73, 0, 0, 0, 0, 86);
  forms_set_item_state(86, 210, 0, 1);
  char* command = _SZTEMPRACUSTOMSYNTAX(30);
  ASSERT_NE(command, nullptr);
  std::string s = command;
  forms_free_text(command);
  EXPECT_EQ(s.find("TEMPORARY"), std::string::npos);
  int commands = 0;
  // Searching on from at + 1 counts every heading: three variables with 210 on give three
  // commands.
  for (std::size_t at = s.find("TSPLOT"); at != std::string::npos; at = s.find("TSPLOT", at + 1)) ++commands;
  EXPECT_EQ(commands, 3);
}

TEST_F(Sequence, NoChartVariablesGiveNoText) {
  forms_slist_dispose(86, 120, 0);
  EXPECT_EQ(_SZTEMPRACUSTOMSYNTAX(30), nullptr);
}

// ---- Curve (70) and the save subdialog (68) ----

TEST_F(Tide, CurveCountsNewVariablesAgainstTheLimit) {
  std::vector<int32_t> ids = {1, 6, 20, 77, 78, 81, 82, 110, 131, 290, 600, 605, 610, 640, 650, 651, 660, 665};
  // Adds the eleven model boxes, 170 to 270 in steps of 10; three of them are checked below.
  for (int32_t m = 170; m <= 270; m += 10) ids.push_back(m);
  define(70, ids);
  forms_slist_add(70, 110, -1, "Y1", 0);
  forms_slist_add(70, 110, -1, "Y2", 0);
  for (int32_t m : {170, 180, 190}) forms_set_item_state(70, m, 1, 1);
  forms_set_item_state(70, 600, 0, 1);
  forms_set_item_state(70, 610, 0, 1);
  // Two dependents and three models with 600 and 610 on are counted as 18 new variables, above
  // this limit of 10, so question 4869 comes up. Yes lets OK pass and no refuses it.
  forms_set_limit_word(10);
  tk_queue_ask(0);
  EXPECT_TRUE(procedure_ok(70));
  EXPECT_EQ(boxes, std::vector<int32_t>{4869});
  EXPECT_EQ(text(70, 77), "18");
  boxes.clear();
  tk_queue_ask(1);
  EXPECT_FALSE(procedure_ok(70));
  // With neither 600 nor 610 on, nothing is saved: there is no question, and the count item 77 is
  // disabled while 78 is enabled.
  forms_set_item_state(70, 600, 0, 0);
  forms_set_item_state(70, 610, 0, 0);
  boxes.clear();
  EXPECT_TRUE(procedure_ok(70));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(forms_item_enabled(70, 77, -1), 0);
  EXPECT_EQ(forms_item_enabled(70, 78, -1), 1);
}

TEST_F(Tide, SaveSubdialogOfSmoothingReportsTwoPerVariable) {
  define(68, {1, 6, 29, 90, 91, 120, 716, 717, 718, 740, 750, 751, 760, 765, 770, 775});
  for (const char* v : {"A", "B", "C"}) forms_slist_add(68, 120, -1, v, 0);
  _BTEMPRAHOOK(68, 0, -1);
  // Three variables with two new ones each make 6, just over this limit, so the question appears
  // and item 91 gets the count.
  forms_set_limit_word(5);
  tk_queue_ask(0);
  EXPECT_TRUE(ok(68));
  EXPECT_EQ(boxes, std::vector<int32_t>{4869});
  EXPECT_EQ(text(68, 91), "6");
}

TEST_F(Tide, SaveSubdialogThroughADate) {
  define(68, {1, 6, 29, 90, 91, 120, 716, 717, 718, 740, 750, 751, 760, 765, 770, 775});
  dates({{1, 2, 0}});
  // The library's start of a dated dialog reads its date ids first.
  EXPECT_EQ(_BREADDATEIDS(68, _EXSMINEFFECTDATEID, _EXSMDATEFIELDS), 1);
  // The title is put together from strings 4872 and 4874, the owning dialog's name and Save.
  _BTEMPRAHOOK(68, 9167, 0);
  char title[128];
  forms_dialog_title(68, title, sizeof title);
  EXPECT_STREQ(title, "Exponential Smoothing: Save");
  // Choosing 751 moves the focus to the date field, and item 29 stays disabled until a date has
  // been typed and event 12 sent.
  forms_item_check(751, 750, 751, 0, 0, 68);
  _BTEMPRAHOOK(68, 751, 4);
  EXPECT_EQ(forms_item_has_focus(68, 765), 1);
  EXPECT_EQ(forms_item_enabled(68, 29, -1), 0);
  forms_set_item_text(68, 765, -1, "1995");
  _BTEMPRAHOOK(68, 765, 12);
  EXPECT_EQ(forms_item_enabled(68, 29, -1), 1);
  forms_commit(68);
  EXPECT_TRUE(ok(68));
  EXPECT_EQ(text(68, 90), "Year 1995 ");
  // Choosing no new variables disables the forecast options and the count.
  forms_item_check(718, 716, 718, 0, 0, 68);
  _BTEMPRAHOOK(68, 718, 4);
  EXPECT_EQ(forms_item_enabled(68, 750, -1), 0);
  EXPECT_EQ(forms_item_enabled(68, 765, -1), 0);
  EXPECT_TRUE(ok(68));
  EXPECT_EQ(forms_item_enabled(68, 91, -1), 0);
}

}  // namespace
