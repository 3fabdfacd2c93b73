// The layouts of the time-series dialogs as toolkit dialog resources, their
// choice lists, and the front-end strings they show (wording ours). A
// control's id is the item it shows; items that only carry values (command
// items, argument holders) have no control.
#include "tsdialogs/dialog_layouts.h"

#include <iterator>

#include "platform/zevoforms/zevoforms.h"

namespace zevo::tide {
namespace {

// Rows of a layout: edits and buttons are 34 pixels high under GTK, texts,
// check boxes and radio buttons 18 to 22; an edit is at least 170 wide.
#define TEXT(id, top, left, right, text) {TK_C_TEXT, id, {top, left, (top) + 18, right}, text, 0}
// Takes no right edge, since the field is 170 wide: EDIT(190, 224, 345) fills 224 to 258 down and
// 345 to 515 across. Rectangles run top, left, bottom, right, and a control to the right of the
// field must start at left + 170 or later.
#define EDIT(id, top, left) {TK_C_EDIT, id, {top, left, (top) + 34, (left) + 170}, "", 0}
// A box beside an edit starts 6 lower than the edit, (34 - 22) / 2, as the box at 48 does beside
// the field at 42. The type decides more than the look: observe() sends a pressed check box to
// choose_item(), which flips its state, but a pressed button to press_item().
#define CHECK(id, top, left, right, text) {TK_C_CHECK, id, {top, left, (top) + 22, right}, text, 0}
// The resource says nothing of grouping. The session's groups are ranges of ids, such as 280 to
// 282, so a check box with an id inside such a range would be handled by choose_item() as one of
// its radio buttons.
#define RADIO(id, top, left, right, text) {TK_C_RADIO, id, {top, left, (top) + 22, right}, text, 0}
// Flag 0 leaves the default mark to the OK of ACTIONS. press_item() gives ids 1, 2 and 6 fixed
// meanings (OK, Cancel, Paste); a button with another id runs a transfer or reports a change of
// its item.
#define BUTTON(id, top, left, right, text) {TK_C_BUTTON, id, {top, left, (top) + 34, right}, text, 0}
// The bottom edge comes before the right one, and swapping them still compiles: LIST(100, 30, 10,
// 300, 180) is 270 high and 170 wide. The null text means that the entries are not part of the
// layout.
#define LIST(id, top, left, bottom, right) {TK_C_LIST, id, {top, left, bottom, right}, nullptr, 0}
// The entries come from the choice list that the session's definition ties to this id, so a new
// combo box also needs a pair in that definition's choices.
#define COMBO(id, top, left, right) {TK_C_COMBO, id, {top, left, (top) + 34, right}, nullptr, 0}
// OK, Paste and Cancel centred under a dialog WIDTH wide.
#define ACTIONS(top, width)                                                                           \
  {TK_C_BUTTON, 1, {top, (width) / 2 - 150, (top) + 34, (width) / 2 - 60}, "OK", TK_CF_DEFAULT},      \
      BUTTON(6, top, (width) / 2 - 45, (width) / 2 + 45, "Paste"),                                    \
      BUTTON(2, top, (width) / 2 + 60, (width) / 2 + 150, "Cancel")
// Seven rows of date fields: label LABEL + 20 k (or + 10 k) beside field FIELD + 20 k.
#define DATE_ROW(label, field, top, left) TEXT(label, (top) + 8, left, (left) + 75, ""), EDIT(field, top, (left) + 80)
// STEP is the distance between rows for labels and fields alike. DATE_ROWS(330, 340, 20, 114, 560)
// gives labels 330, 350 to 450 and fields 340, 360 to 460, with tops from 114 to 342 in steps of
// 38. The ids must stay among the items the session defines for the dialog.
#define DATE_ROWS(label, field, step, top, left)                                                       \
  DATE_ROW(label, field, top, left), DATE_ROW((label) + (step), (field) + (step), (top) + 38, left),   \
      DATE_ROW((label) + 2 * (step), (field) + 2 * (step), (top) + 76, left),                          \
      DATE_ROW((label) + 3 * (step), (field) + 3 * (step), (top) + 114, left),                         \
      DATE_ROW((label) + 4 * (step), (field) + 4 * (step), (top) + 152, left),                         \
      DATE_ROW((label) + 5 * (step), (field) + 5 * (step), (top) + 190, left),                         \
      DATE_ROW((label) + 6 * (step), (field) + 6 * (step), (top) + 228, left)

// Written out because its fields are 65 wide and 30 high and its buttons 28 high, which the row
// macros cannot give. Each label starts 6 below the top of its field. Ids 99 and 189 are plain
// captions that the session does not define as items.
const TK_CONTROL_RES kDefineDates[] = {
    {TK_C_TEXT, 99, {10, 10, 28, 200}, "Cases Are:", 0},
    {TK_C_LIST, 100, {30, 10, 250, 200}, nullptr, 0},
    {TK_C_TEXT, 200, {30, 215, 48, 410}, "", 0},
    {TK_C_TEXT, 110, {62, 215, 80, 290}, "", 0},
    {TK_C_EDIT, 120, {56, 295, 86, 360}, "", 0},
    {TK_C_TEXT, 130, {102, 215, 120, 290}, "", 0},
    {TK_C_EDIT, 140, {96, 295, 126, 360}, "", 0},
    {TK_C_TEXT, 170, {102, 480, 120, 520}, "", 0},
    {TK_C_TEXT, 150, {142, 215, 160, 290}, "", 0},
    {TK_C_EDIT, 160, {136, 295, 166, 360}, "", 0},
    {TK_C_TEXT, 180, {142, 480, 160, 520}, "", 0},
    {TK_C_TEXT, 189, {262, 10, 280, 120}, "Current Dates:", 0},
    {TK_C_TEXT, 190, {262, 120, 280, 520}, "", 0},
    {TK_C_BUTTON, 1, {292, 110, 320, 190}, "OK", TK_CF_DEFAULT},
    {TK_C_BUTTON, 6, {292, 220, 320, 300}, "Paste", 0},
    {TK_C_BUTTON, 2, {292, 330, 320, 410}, "Cancel", 0},
};

// Create Time Series (15) and Replace Missing Values (97) share the source
// list, the transfer button, the new-variable list and the name row.
#define NEW_VARIABLE_ROWS(function_label)                                                              \
  TEXT(99, 10, 10, 180, "Variables:"), LIST(100, 30, 10, 300, 180),                                   \
      BUTTON(110, 130, 192, 256, "Move"), TEXT(119, 10, 268, 600, "New Variables:"),                  \
      LIST(120, 30, 268, 130, 600), TEXT(140, 148, 268, 340, "Name:"), EDIT(150, 140, 345),           \
      BUTTON(230, 140, 525, 600, "Change"), TEXT(160, 190, 268, 340, function_label),                 \
      COMBO(170, 182, 345, 600)

// Item 170, the combo box from the shared rows, is tied to choice list 115 here and to list 197 in
// Replace Missing Values. The 610 given to ACTIONS must match the width in kLayouts: OK then
// starts at 305 - 150 = 155 and Cancel ends at 455.
const TK_CONTROL_RES kCreateSeries[] = {
    NEW_VARIABLE_ROWS("Function:"),
    TEXT(185, 232, 268, 340, "Order:"),
    EDIT(190, 224, 345),
    TEXT(200, 274, 268, 340, "Span:"),
    EDIT(210, 266, 345),
    TEXT(219, 316, 10, 180, "Current periodicity:"),
    TEXT(220, 316, 185, 300, ""),
    ACTIONS(350, 610),
};

// Radio buttons 190 and 191 form one group, and open_dialog() turns on the first, 190, which
// stands beside the span field 200.
const TK_CONTROL_RES kReplaceMissing[] = {
    NEW_VARIABLE_ROWS("Method:"),
    TEXT(180, 228, 268, 600, "Span of nearby points:"),
    RADIO(190, 258, 268, 360, "Number:"),
    RADIO(191, 296, 268, 360, "All"),
    EDIT(200, 252, 370),
    ACTIONS(350, 610),
};

// Row k has label 210 + 20k, first field 220 + 20k and last field 225 + 20k, so the seventh row is
// 330, 340 and 345. open_dialog() callers get the same ids from the loop in definitions(), and the
// two must change together.
const TK_CONTROL_RES kEstimationPeriod[] = {
    TEXT(169, 10, 10, 150, "Current period:"),
    TEXT(170, 10, 155, 330, ""),
    TEXT(171, 10, 335, 520, ""),
    CHECK(113, 40, 10, 330, "Use the range below"),
    TEXT(209, 72, 90, 260, "First:"),
    TEXT(208, 72, 270, 440, "Last:"),
    DATE_ROW(210, 220, 92, 10),
    EDIT(225, 92, 270),
    DATE_ROW(230, 240, 130, 10),
    EDIT(245, 130, 270),
    DATE_ROW(250, 260, 168, 10),
    EDIT(265, 168, 270),
    DATE_ROW(270, 280, 206, 10),
    EDIT(285, 206, 270),
    DATE_ROW(290, 300, 244, 10),
    EDIT(305, 244, 270),
    DATE_ROW(310, 320, 282, 10),
    EDIT(325, 282, 270),
    DATE_ROW(330, 340, 320, 10),
    EDIT(345, 320, 270),
    ACTIONS(370, 530),
};

// periodicity_template() builds a command only while box 250 is on. With 12 typed in field 230 it
// gives "TSET PERIODICITY=12.".
const TK_CONTROL_RES kPeriodicity[] = {
    TEXT(219, 10, 10, 160, "Current periodicity:"),
    TEXT(220, 10, 165, 300, ""),
    CHECK(250, 48, 10, 130, "Periodicity:"),
    EDIT(230, 42, 135),
    ACTIONS(96, 330),
};

// Both Move buttons take from list 100: 110 fills list 120, while 130 keeps a single entry in list
// 140, which is why that list is only one row high. Fields 170 and 190 end at 390 + 170 = 560,
// exactly where the time-line column begins.
const TK_CONTROL_RES kSequence[] = {
    TEXT(99, 10, 10, 180, "Variables:"),
    LIST(100, 30, 10, 330, 180),
    BUTTON(110, 60, 192, 256, "Move"),
    TEXT(119, 10, 268, 500, "Chart Variables:"),
    LIST(120, 30, 268, 130, 500),
    BUTTON(130, 150, 192, 256, "Move"),
    TEXT(139, 142, 268, 500, "Time Axis Labels:"),
    LIST(140, 162, 268, 196, 500),
    CHECK(150, 210, 268, 500, "Natural log transform"),
    CHECK(210, 236, 268, 500, "One chart per variable"),
    CHECK(240, 262, 268, 500, "Time on the vertical axis"),
    CHECK(160, 300, 268, 380, "Difference:"),
    EDIT(170, 294, 390),
    CHECK(180, 342, 268, 380, "Seasonal:"),
    EDIT(190, 336, 390),
    TEXT(279, 10, 560, 810, "Time Lines:"),
    RADIO(280, 32, 560, 810, "None"),
    RADIO(281, 58, 560, 810, "At each change of a variable"),
    RADIO(282, 84, 560, 810, "At the date:"),
    DATE_ROWS(330, 340, 20, 114, 560),
    ACTIONS(390, 820),
};

// curve_template() finds model k at id 170 + 10k and takes its keyword from a table in the same
// order, so caption and id must stay paired: Cubic is k = 4, id 210. Boxes 600, 605 and 610
// likewise stand for PRED, RESID and CIN.
const TK_CONTROL_RES kCurve[] = {
    TEXT(99, 10, 10, 180, "Variables:"),
    LIST(100, 30, 10, 300, 180),
    BUTTON(105, 60, 192, 256, "Move"),
    TEXT(109, 10, 268, 470, "Dependent:"),
    LIST(110, 30, 268, 130, 470),
    TEXT(169, 144, 268, 470, "Models:"),
    CHECK(170, 166, 268, 370, "Linear"),
    CHECK(180, 190, 268, 370, "Logarithmic"),
    CHECK(190, 214, 268, 370, "Inverse"),
    CHECK(200, 238, 268, 370, "Quadratic"),
    CHECK(210, 262, 268, 370, "Cubic"),
    CHECK(220, 286, 268, 370, "Compound"),
    CHECK(230, 166, 380, 480, "Power"),
    CHECK(240, 190, 380, 480, "S-curve"),
    CHECK(250, 214, 380, 480, "Growth"),
    CHECK(260, 238, 380, 480, "Exponential"),
    CHECK(270, 262, 380, 480, "Logistic"),
    TEXT(289, 324, 268, 370, "Upper bound:"),
    EDIT(290, 316, 375),
    TEXT(599, 10, 500, 760, "Save:"),
    CHECK(600, 32, 500, 760, "Predicted values"),
    CHECK(605, 56, 500, 760, "Residuals"),
    CHECK(610, 80, 500, 760, "Prediction intervals"),
    TEXT(77, 108, 500, 760, ""),
    CHECK(131, 140, 500, 760, "Forecast cases"),
    TEXT(640, 166, 520, 760, "From the estimation period"),
    RADIO(650, 190, 520, 760, "Through the last case"),
    RADIO(651, 214, 520, 760, "Through:"),
    DATE_ROW(660, 665, 240, 520),
    DATE_ROW(670, 675, 278, 520),
    DATE_ROW(680, 685, 316, 520),
    TEXT(729, 368, 10, 150, "Estimation period:"),
    TEXT(730, 368, 155, 400, ""),
    TEXT(740, 368, 405, 770, ""),
    ACTIONS(400, 780),
};

// Two separate radio groups, 716 to 718 and 750 to 751. With series A and B and button 718 on,
// smoothing_template() writes "EXSMOOTH A B /SAVE=NONE."; button 716 adds no /SAVE at all.
const TK_CONTROL_RES kSmoothing[] = {
    TEXT(99, 10, 10, 180, "Variables:"),
    LIST(100, 30, 10, 300, 180),
    BUTTON(110, 60, 192, 256, "Move"),
    TEXT(119, 10, 268, 470, "Series:"),
    LIST(120, 30, 268, 300, 470),
    TEXT(715, 10, 500, 760, "New Variables:"),
    RADIO(716, 32, 500, 760, "Add to the file"),
    RADIO(717, 56, 500, 760, "Replace the last ones"),
    RADIO(718, 80, 500, 760, "Do not create"),
    TEXT(91, 110, 500, 760, ""),
    TEXT(740, 140, 500, 760, "Forecast:"),
    RADIO(750, 162, 500, 760, "Through the last case"),
    RADIO(751, 186, 500, 760, "Through:"),
    DATE_ROW(760, 765, 212, 520),
    DATE_ROW(770, 775, 250, 520),
    DATE_ROW(780, 785, 288, 520),
    ACTIONS(340, 780),
};

// The control count is taken from the array, so adding a control needs no second edit. CONTROLS
// must be the array itself, as std::size does not accept a pointer, and its size must fit in 16
// bits.
#define RES(id, title, width, height, controls) \
  {id, title, width, height, static_cast<int16_t>(std::size(controls)), controls}

// Resource ids are the dialog numbers times 100. Each height leaves 10 pixels under the buttons:
// for Periodicity, 96 + 34 + 10 = 140. kDialogLayouts refers to these entries by index, so their
// order matters.
const TK_DIALOG_RES kLayouts[] = {
    RES(18400, "Define Dates", 530, 330, kDefineDates),
    RES(1500, "Create Time Series", 610, 394, kCreateSeries),
    RES(9700, "Replace Missing Values", 610, 394, kReplaceMissing),
    RES(9600, "Estimation Period", 530, 414, kEstimationPeriod),
    RES(3900, "Periodicity", 330, 140, kPeriodicity),
    RES(8600, "Sequence Charts", 820, 434, kSequence),
    RES(7000, "Curve Estimation", 780, 444, kCurve),
    RES(6800, "Exponential Smoothing", 780, 384, kSmoothing),
};

// Ties dialog numbers to entries of kLayouts by position. The compiler does not check the pairing:
// inserting or moving an entry above without renumbering here would show one dialog with another's
// layout.
const struct {
  // The number the session opens the dialog by, such as 184, not the resource id 18400.
  int32_t dialog;
  const TK_DIALOG_RES* layout;
} kDialogLayouts[] = {{184, &kLayouts[0]}, {15, &kLayouts[1]}, {97, &kLayouts[2]}, {96, &kLayouts[3]},
                      {39, &kLayouts[4]},  {86, &kLayouts[5]}, {70, &kLayouts[6]}, {68, &kLayouts[7]}};

// The choices as the function, method and fit choices list them.
const char* const kFunctions[] = {"Difference",      "Seasonal difference", "Centred moving average",
                                  "Prior moving average", "Running medians", "Cumulative sum",
                                  "Lag",             "Lead",                "Smoothing"};
// The session selects by index and not by wording, so a text can be reworded in place, but moving
// one changes what an index means.
const char* const kMethods[] = {"Series mean", "Mean of nearby points", "Median of nearby points",
                                "Linear interpolation", "Linear trend at point"};
// Serves item 620 of Curve Estimation, which has no control in kCurve; open_dialog() selects index
// 0 for it.
const char* const kFitCases[] = {"All cases", "Estimation period"};

// The rows need no order, since each is registered by itself. Some are messages and captions,
// while others, such as "/DIFF=" or "VARIABLES=", are spelled as command syntax and must not be
// reworded like captions. The %s in 1112 is a placeholder to keep.
const struct {
  // The number identifies a string, not its text: 4824 and 4841 both read "Not dated", and
  // changing one leaves the other as it is.
  int32_t number;
  const char* text;
} kStrings[] = {
    {1010, "The value is too small."}, {1068, "An item of the dialog is missing."},
    {1078, "A text of the program is missing."}, {1111, "All cases"}, {1112, "Cases chosen by %s"},
    {1073, "Not all the chosen variables fit. Move the first ones?"},
    {3398, "A variable of the list is not in the file."},
    {3399, "A variable of the list has a type the dialog does not take."},
    {4630, "\n"}, {4803, "The time-line variable is charted or labels the axis."},
    {4805, "Years"}, {4806, "Years, quarters"}, {4807, "Years, months"},
    {4808, "Years, quarters, months"}, {4809, "Days"}, {4810, "Weeks, days"},
    {4811, "Weeks, work days(5)"}, {4812, "Weeks, work days(6)"}, {4813, "Hours"},
    {4814, "Days, hours"}, {4815, "Days, work hours(8)"}, {4816, "Weeks, days, hours"},
    {4817, "Weeks, work days, hours"}, {4818, "Minutes"}, {4819, "Hours, minutes"},
    {4820, "Days, hours, minutes"}, {4821, "Seconds"}, {4822, "Minutes, seconds"},
    {4823, "Hours, minutes, seconds"}, {4824, "Not dated"}, {4825, "Custom"},
    {4827, "Cycle:"}, {4828, "Year:"}, {4829, "Quarter:"}, {4830, "Month:"},
    {4832, "Week:"}, {4833, "Day:"}, {4834, "Hour:"}, {4835, "Minute:"}, {4836, "Second:"},
    {4837, "Case:"}, {4839, "The month does not lie in the quarter."}, {4840, "First Case Is:"},
    {4841, "Not dated"}, {4842, "0"}, {4843, "1"}, {4865, "Another new variable has this name."},
    {4866, "A variable of this name exists. Replace it?"}, {4867, "Apply the pending change first?"},
    {4868, "Seasonal differences need a periodicity."}, {4869, "The new variables pass the limit. Go on?"},
    {4871, "Autoregression"}, {4872, "Exponential Smoothing"}, {4873, "Integrated Models"},
    {4874, "Save"}, {4875, "The value is too large."}, {4876, "Fill the earlier date fields first."},
    {4877, "None"}, {4883, "CASEPLOT"}, {4884, "TSPLOT"}, {4885, "/ID="}, {4886, "VARIABLES="},
    {4887, "/LN"}, {4888, "/NOLOG"}, {4889, "/DIFF="}, {4890, "/SDIFF="}, {4891, "/FORMAT="},
    {4892, "JOIN"}, {4893, "REFERENCE"}, {4894, "NOFILL"}, {4895, "MARK"}, {4896, "NOMARK"},
    {4897, "JOIN"}, {4898, "/MARK="}, {4899, "FIRST"}, {4900, "LAST"}, {4901, "THRU"},
    {4902, "The period ends before it starts."}, {4903, "Use: "}, {4904, "all cases"},
    {4905, "?"}, {4906, "A USE period is in effect. Go on?"},
    {4909, "Replace the model file?"}, {4910, "Replace the models kept?"},
    {4911, "The periodicity must be greater."},
    {4912, "#CASE"}, {4913, "CASENUM"}, {4914, "The name is reserved."}, {3401, "..."},
};

}  // namespace

// open_dialog() calls this at each opening, before it defines the items and selects in the choice
// lists, so the lists must exist by the time it returns and the calls here must bear repeating.
void register_layouts() {
  // The reference matters: &res is the address of the table entry, which lasts as long as the
  // program. A copy in the loop would pass on an address that dies with each turn.
  for (const TK_DIALOG_RES& res : kLayouts) tk_register_dialog(&res);
  for (const auto& s : kStrings) tk_register_string(s.number, s.text);
  // The numbers 115, 197 and 5555 must equal those in the choices of definitions(), where items
  // are tied to their lists.
  forms_define_choice_list(115, kFunctions, static_cast<int32_t>(std::size(kFunctions)));
  forms_define_choice_list(197, kMethods, static_cast<int32_t>(std::size(kMethods)));
  forms_define_choice_list(5555, kFitCases, static_cast<int32_t>(std::size(kFitCases)));
}

// Searches by dialog number from the front: 96 passes 184, 15 and 97, then yields &kLayouts[3],
// resource 9600. The result points into the static table, so callers may keep it and must not free
// it.
const TK_DIALOG_RES* layout_of(int32_t dialog) {
  for (const auto& d : kDialogLayouts)
    if (d.dialog == dialog) return d.layout;
  // Null is an ordinary answer, also for 0, the session's number when no dialog is open. The
  // callers test for it: open_dialog() then opens the dialog without a window, and dialog_title()
  // falls back to an empty title.
  return nullptr;
}

}  // namespace zevo::tide
