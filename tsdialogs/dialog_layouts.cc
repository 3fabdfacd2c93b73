// The layouts of the time-series dialogs as toolkit dialog resources, and
// the front-end strings they show (wording ours).
#include "tsdialogs/dialog_layouts.h"

namespace zevo::tide {
namespace {

constexpr int16_t kDefineDatesLayout = 18400;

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
const TK_DIALOG_RES kDefineDatesRes{kDefineDatesLayout, "Define Dates", 530, 330,
                                    static_cast<int16_t>(sizeof kDefineDates / sizeof kDefineDates[0]), kDefineDates};

const struct {
  int32_t number;
  const char* text;
} kStrings[] = {
    {1010, "The value is too small."}, {1078, "A text of the program is missing."},
    {1073, "Not all the chosen variables fit. Move the first ones?"},
    {4805, "Years"}, {4806, "Years, quarters"}, {4807, "Years, months"},
    {4808, "Years, quarters, months"}, {4809, "Days"}, {4810, "Weeks, days"},
    {4811, "Weeks, work days(5)"}, {4812, "Weeks, work days(6)"}, {4813, "Hours"},
    {4814, "Days, hours"}, {4815, "Days, work hours(8)"}, {4816, "Weeks, days, hours"},
    {4817, "Weeks, work days, hours"}, {4818, "Minutes"}, {4819, "Hours, minutes"},
    {4820, "Days, hours, minutes"}, {4821, "Seconds"}, {4822, "Minutes, seconds"},
    {4823, "Hours, minutes, seconds"}, {4824, "Not dated"}, {4825, "Custom"},
    {4827, "Cycle:"}, {4828, "Year:"}, {4829, "Quarter:"}, {4830, "Month:"}, {4832, "Week:"},
    {4833, "Day:"}, {4834, "Hour:"}, {4835, "Minute:"}, {4836, "Second:"}, {4837, "Case:"},
    {4839, "The month does not lie in the quarter."}, {4840, "First Case Is:"},
    {4841, "Not dated"}, {4842, "0"}, {4843, "1"}, {4865, "Another new variable has this name."},
    {4866, "A variable of this name exists. Replace it?"}, {4867, "Apply the pending change first?"},
    {4868, "Seasonal differences need a periodicity."}, {4869, "The new variables pass the limit. Go on?"},
    {4875, "The value is too large."}, {4876, "Fill the earlier date fields first."},
    {4877, "None"}, {4899, "FIRST"}, {4900, "LAST"}, {4901, "THRU"}, {4902, "The period ends before it starts."},
    {4905, "?"}, {4906, "A USE period is in effect. Go on?"}, {4911, "The periodicity must be greater."},
    {4912, "#CASE"}, {4913, "CASENUM"}, {4914, "The name is reserved."}, {3401, "..."},
};

}  // namespace

void register_layouts() {
  tk_register_dialog(&kDefineDatesRes);
  for (const auto& s : kStrings) tk_register_string(s.number, s.text);
}

const TK_DIALOG_RES* layout_of(int32_t dialog) { return dialog == 184 ? &kDefineDatesRes : nullptr; }

}  // namespace zevo::tide
