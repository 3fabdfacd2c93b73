// The data editor's variable dialogs as toolkit dialog resources, and the
// front-end strings they show (layout and wording ours): Define Variable
// 7000; Type 7010 and 7090; Missing Values 7020 and 7080; Column Format
// 7030 and 7060; Labels 7040 and 7070; Templates 7050.
#include <iterator>

#include "frontend/editor/editor_resources.h"
#include "platform/toolkit/toolkit_driver.h"

namespace zevo::editor {
namespace {

// These tables describe nine dialogs and one string table as constant data, and the one function
// with outside linkage hands them to the toolkit. Each control array lists a dialog's controls
// with kind, number, rectangle, text and flags; kDialogs joins an array to a dialog number, a
// title and a size, and this macro supplies its control count. Control numbers are meaningful only
// inside one dialog, while dialog and string numbers are registered singly. Everything is handed
// over by pointer, so the tables have to outlive their registration, which their static storage
// ensures.
#define ZEVO_COUNT(a) static_cast<int16_t>(std::size(a))

// Rectangles run top, left, bottom, right: field 105 at {10, 115, 38, 260} is 28 high and 145
// wide. Numbers do not follow the order of the rows, so code has to find a control by number and
// not by place. The text beside "Type:" is 120 but the one beside "Variable Label:" is 110, and
// the Missing Values button is 165 while Labels, listed after it, is 160. The lowest buttons end
// at 248 and the right-hand ones at 510, inside the dialog's 520 by 260.
const TK_CONTROL_RES kDefineVariable[] = {
    {TK_C_TEXT, 91, {14, 12, 32, 110}, "Variable Name:", 0},
    {TK_C_EDIT, 105, {10, 115, 38, 260}, "", 0},
    {TK_C_TEXT, 92, {50, 12, 68, 200}, "Variable Description", 0},
    {TK_C_TEXT, 93, {72, 24, 90, 128}, "Type:", 0},
    {TK_C_TEXT, 120, {72, 132, 90, 400}, "", 0},
    {TK_C_TEXT, 94, {92, 24, 110, 128}, "Variable Label:", 0},
    {TK_C_TEXT, 110, {92, 132, 110, 400}, "", 0},
    {TK_C_TEXT, 95, {112, 24, 130, 128}, "Missing Values:", 0},
    {TK_C_TEXT, 130, {112, 132, 130, 400}, "", 0},
    {TK_C_TEXT, 96, {132, 24, 150, 128}, "Alignment:", 0},
    {TK_C_TEXT, 140, {132, 132, 150, 400}, "", 0},
    {TK_C_TEXT, 97, {162, 12, 180, 200}, "Change Settings", 0},
    {TK_C_BUTTON, 150, {184, 24, 212, 124}, "Type...", 0},
    {TK_C_BUTTON, 165, {184, 134, 212, 254}, "Missing Values...", 0},
    {TK_C_BUTTON, 160, {220, 24, 248, 124}, "Labels...", 0},
    {TK_C_BUTTON, 170, {220, 134, 248, 254}, "Column Format...", 0},
    {TK_C_BUTTON, 1, {10, 420, 38, 510}, "OK", TK_CF_DEFAULT},
    {TK_C_BUTTON, 2, {46, 420, 74, 510}, "Cancel", 0},
    {TK_C_BUTTON, 900, {82, 420, 110, 510}, "Help", 0},
};

// The Type dialog: one group of fields per class shows at a time.
const TK_CONTROL_RES kType[] = {
    {TK_C_RADIO, 180, {10, 12, 30, 160}, "Numeric", 0},
    {TK_C_RADIO, 181, {32, 12, 52, 160}, "Comma", 0},
    {TK_C_RADIO, 182, {54, 12, 74, 160}, "Dot", 0},
    {TK_C_RADIO, 183, {76, 12, 96, 160}, "Scientific notation", 0},
    {TK_C_RADIO, 184, {98, 12, 118, 160}, "Date", 0},
    {TK_C_RADIO, 185, {120, 12, 140, 160}, "Dollar", 0},
    {TK_C_RADIO, 186, {142, 12, 162, 160}, "Custom currency", 0},
    {TK_C_RADIO, 187, {164, 12, 184, 160}, "String", 0},
    {TK_C_RADIO, 188, {186, 12, 206, 160}, "", TK_CF_INVISIBLE},
    {TK_C_TEXT, 190, {14, 175, 32, 282}, "Width:", 0},
    {TK_C_EDIT, 460, {10, 287, 38, 342}, "", 0},
    {TK_C_TEXT, 200, {48, 175, 66, 282}, "Decimal Places:", 0},
    {TK_C_EDIT, 470, {44, 287, 72, 342}, "", 0},
    {TK_C_TEXT, 210, {14, 175, 32, 282}, "Characters:", 0},
    {TK_C_EDIT, 220, {10, 287, 38, 342}, "", 0},
    {TK_C_LIST, 230, {10, 175, 200, 400}, nullptr, 0},
    {TK_C_LIST, 240, {10, 175, 130, 400}, nullptr, 0},
    {TK_C_TEXT, 244, {140, 175, 158, 282}, "Width:", 0},
    {TK_C_EDIT, 246, {136, 287, 164, 342}, "", 0},
    {TK_C_TEXT, 248, {172, 175, 190, 282}, "Decimal Places:", 0},
    {TK_C_EDIT, 249, {168, 287, 196, 342}, "", 0},
    {TK_C_LIST, 250, {10, 175, 100, 260}, nullptr, 0},
    {TK_C_TEXT, 260, {10, 270, 28, 400}, "Sample", 0},
    {TK_C_TEXT, 270, {32, 270, 50, 330}, "Positive:", 0},
    {TK_C_TEXT, 261, {32, 335, 50, 460}, "", 0},
    {TK_C_TEXT, 275, {54, 270, 72, 330}, "Negative:", 0},
    {TK_C_TEXT, 262, {54, 335, 72, 460}, "", 0},
    {TK_C_TEXT, 277, {114, 175, 132, 282}, "Width:", 0},
    {TK_C_EDIT, 272, {110, 287, 138, 342}, "", 0},
    {TK_C_TEXT, 278, {148, 175, 166, 282}, "Decimal Places:", 0},
    {TK_C_EDIT, 279, {144, 287, 172, 342}, "", 0},
    {TK_C_BUTTON, 1, {10, 470, 38, 560}, "OK", TK_CF_DEFAULT},
    {TK_C_BUTTON, 2, {46, 470, 74, 560}, "Cancel", 0},
    {TK_C_BUTTON, 900, {82, 470, 110, 560}, "Help", 0},
};

// Four radio buttons, 280 to 283, each stand above the fields laid out for that choice: none for
// 280, three single values 290, 300 and 310 for 281, a low and high end 320 and 330 for 282, and
// 340, 350 and 360 for 283. The two range choices have separate Low and High fields, so code that
// reads a range must pick the pair by the radio button: 320 and 330 stay apart from 340 and 350.
// Unlike in kType, no two groups share a place, so all of them can show together.
const TK_CONTROL_RES kMissing[] = {
    {TK_C_RADIO, 280, {10, 12, 30, 300}, "No missing values", 0},
    {TK_C_RADIO, 281, {36, 12, 56, 300}, "Discrete missing values", 0},
    {TK_C_EDIT, 290, {60, 30, 88, 130}, "", 0},
    {TK_C_EDIT, 300, {60, 140, 88, 240}, "", 0},
    {TK_C_EDIT, 310, {60, 250, 88, 350}, "", 0},
    {TK_C_RADIO, 282, {98, 12, 118, 300}, "Range of missing values", 0},
    {TK_C_TEXT, 315, {126, 30, 144, 70}, "Low:", 0},
    {TK_C_EDIT, 320, {122, 75, 150, 175}, "", 0},
    {TK_C_TEXT, 325, {126, 185, 144, 225}, "High:", 0},
    {TK_C_EDIT, 330, {122, 230, 150, 330}, "", 0},
    {TK_C_RADIO, 283, {160, 12, 180, 350}, "Range plus one discrete missing value", 0},
    {TK_C_TEXT, 335, {188, 30, 206, 70}, "Low:", 0},
    {TK_C_EDIT, 340, {184, 75, 212, 175}, "", 0},
    {TK_C_TEXT, 345, {188, 185, 206, 225}, "High:", 0},
    {TK_C_EDIT, 350, {184, 230, 212, 330}, "", 0},
    {TK_C_TEXT, 355, {222, 30, 240, 125}, "Discrete value:", 0},
    {TK_C_EDIT, 360, {218, 130, 246, 230}, "", 0},
    {TK_C_BUTTON, 1, {10, 380, 38, 470}, "OK", TK_CF_DEFAULT},
    {TK_C_BUTTON, 2, {46, 380, 74, 470}, "Cancel", 0},
    {TK_C_BUTTON, 900, {82, 380, 110, 470}, "Help", 0},
};

// The width is typed in field 370, which messages 2524 and 2525 hold to 1 through 256. The
// alignment buttons run Left 380, Center 381, Right 382, whereas the strings for the same words
// run Left 1997, Right 1998, Center 1999. No fixed offset leads from one to the other: 381 plus
// 1617 gives 1998, which is "Right" and not "Center", so the mapping has to be spelled out case by
// case.
const TK_CONTROL_RES kColumnFormat[] = {
    {TK_C_TEXT, 91, {14, 12, 32, 110}, "Column Width:", 0},
    {TK_C_EDIT, 370, {10, 115, 38, 175}, "", 0},
    {TK_C_TEXT, 92, {48, 12, 66, 200}, "Text Alignment", 0},
    {TK_C_RADIO, 380, {70, 24, 90, 100}, "Left", 0},
    {TK_C_RADIO, 381, {70, 105, 90, 185}, "Center", 0},
    {TK_C_RADIO, 382, {70, 190, 90, 260}, "Right", 0},
    {TK_C_BUTTON, 1, {10, 290, 38, 380}, "OK", TK_CF_DEFAULT},
    {TK_C_BUTTON, 2, {46, 290, 74, 380}, "Cancel", 0},
    {TK_C_BUTTON, 900, {82, 290, 110, 380}, "Help", 0},
};

// Add, Change and Remove start disabled, so they can't be pressed until code enables them. Numbers
// 460 and 470 are plain captions here but edit fields in kType, so a handler shared between
// dialogs must check the dialog before it acts on a control number. Value field 450 and label
// field 440 supply one pair, and list 400 stands beside the three buttons that work on it.
const TK_CONTROL_RES kLabels[] = {
    {TK_C_TEXT, 91, {14, 12, 32, 110}, "Variable Label:", 0},
    {TK_C_EDIT, 390, {10, 115, 38, 400}, "", 0},
    {TK_C_TEXT, 460, {50, 12, 68, 200}, "Value Labels", 0},
    {TK_C_TEXT, 470, {76, 24, 94, 80}, "Value:", 0},
    {TK_C_EDIT, 450, {72, 85, 100, 200}, "", 0},
    {TK_C_TEXT, 480, {110, 24, 128, 80}, "Label:", 0},
    {TK_C_EDIT, 440, {106, 85, 134, 400}, "", 0},
    {TK_C_BUTTON, 410, {144, 24, 172, 94}, "Add", TK_CF_DISABLED},
    {TK_C_BUTTON, 420, {178, 24, 206, 94}, "Change", TK_CF_DISABLED},
    {TK_C_BUTTON, 430, {212, 24, 240, 94}, "Remove", TK_CF_DISABLED},
    {TK_C_LIST, 400, {144, 105, 300, 400}, nullptr, 0},
    {TK_C_BUTTON, 1, {10, 420, 38, 510}, "OK", TK_CF_DEFAULT},
    {TK_C_BUTTON, 2, {46, 420, 74, 510}, "Cancel", 0},
    {TK_C_BUTTON, 900, {82, 420, 110, 510}, "Help", 0},
};

// The Templates dialog: the define part below control 240 shows once the
// dialog grows with Define.
const TK_CONTROL_RES kTemplates[] = {
    {TK_C_TEXT, 91, {14, 12, 32, 90}, "Template:", 0},
    {TK_C_LIST, 100, {10, 95, 90, 260}, nullptr, 0},
    {TK_C_TEXT, 92, {100, 12, 118, 90}, "Type:", 0},
    {TK_C_TEXT, 110, {100, 95, 118, 400}, "", 0},
    {TK_C_TEXT, 93, {120, 12, 138, 90}, "Missing:", 0},
    {TK_C_TEXT, 120, {120, 95, 138, 400}, "", 0},
    {TK_C_TEXT, 94, {140, 12, 158, 90}, "Alignment:", 0},
    {TK_C_TEXT, 130, {140, 95, 158, 400}, "", 0},
    {TK_C_TEXT, 95, {166, 12, 184, 200}, "Apply", 0},
    {TK_C_CHECK, 140, {188, 24, 208, 130}, "Type", 0},
    {TK_C_CHECK, 150, {188, 150, 208, 280}, "Value labels", 0},
    {TK_C_CHECK, 160, {210, 24, 230, 145}, "Missing values", 0},
    {TK_C_CHECK, 170, {210, 150, 230, 280}, "Column format", 0},
    {TK_C_BUTTON, 1, {10, 420, 38, 510}, "OK", TK_CF_DEFAULT},
    {TK_C_BUTTON, 230, {46, 420, 74, 510}, "Cancel", 0},
    {TK_C_BUTTON, 900, {82, 420, 110, 510}, "Help", 0},
    {TK_C_BUTTON, 240, {200, 420, 228, 510}, "Define >>", 0},
    {TK_C_TEXT, 96, {254, 12, 272, 90}, "Name:", 0},
    {TK_C_EDIT, 105, {250, 95, 278, 260}, "", 0},
    {TK_C_BUTTON, 180, {288, 24, 316, 124}, "Type...", 0},
    {TK_C_BUTTON, 190, {288, 134, 316, 254}, "Value Labels...", 0},
    {TK_C_BUTTON, 200, {324, 24, 352, 124}, "Missing Values...", 0},
    {TK_C_BUTTON, 210, {324, 134, 352, 254}, "Column Format...", 0},
    {TK_C_BUTTON, 250, {250, 420, 278, 510}, "Add", 0},
    {TK_C_BUTTON, 260, {288, 420, 316, 510}, "Change", 0},
    {TK_C_BUTTON, 270, {324, 420, 352, 510}, "Remove", 0},
};

// Each entry gives number, title, width, height, control count and controls. Four arrays serve two
// dialog numbers each, so an edit to kType changes 7010 and 7090 alike, and the sizes, written out
// in both entries, must be changed in both. Templates is 238 high while its define part starts at
// 250, which keeps that part out of view until the dialog grows. Its Cancel button is 230, where
// the other dialogs use 2, so a test for 2 alone misses it.
const TK_DIALOG_RES kDialogs[] = {
    {7000, "Define Variable", 520, 260, ZEVO_COUNT(kDefineVariable), kDefineVariable},
    {7010, "Define Variable Type", 570, 216, ZEVO_COUNT(kType), kType},
    {7090, "Define Variable Type", 570, 216, ZEVO_COUNT(kType), kType},
    {7020, "Define Missing Values", 480, 256, ZEVO_COUNT(kMissing), kMissing},
    {7080, "Define Missing Values", 480, 256, ZEVO_COUNT(kMissing), kMissing},
    {7030, "Define Column Format", 390, 120, ZEVO_COUNT(kColumnFormat), kColumnFormat},
    {7060, "Define Column Format", 390, 120, ZEVO_COUNT(kColumnFormat), kColumnFormat},
    {7040, "Define Labels", 520, 310, ZEVO_COUNT(kLabels), kLabels},
    {7070, "Define Labels", 520, 310, ZEVO_COUNT(kLabels), kLabels},
    {7050, "Templates", 520, 238, ZEVO_COUNT(kTemplates), kTemplates},
};

// One string resource: the number it is looked up by and its text, which may be a printf-style
// format. The text is only pointed to, so it must be a literal or otherwise last as long as the
// registration.
struct Text {
  std::int32_t id;
  const char* text;
};

// Callers must pass the arguments each format names, in number, type and order: 1870 with "1", "5"
// and "9" reads "1 through 5, 9". Strings 1867 to 1871 cover the choices of kMissing, from several
// single values to none. The runs 1950 to 1976, 1980 to 1991 and 1992 to 1996 have no gaps, but
// 1944 and 1946 have no entry, so the type names from 1940 on can't be indexed blindly. Limits are
// written into the messages, so a changed limit needs its text changed too; by 2520, 3 decimal
// places in scientific notation need a width of at least 9.
const Text kStrings[] = {
    {1118, "What was typed is not kept. Go on without it?"},
    {1335, "This value has a label already. Replace the label?"},
    {1831, "Percent %d.%d"},
    {1867, "%s, %s"},
    {1868, "%s, %s, %s"},
    {1869, "%s through %s"},
    {1870, "%s through %s, %s"},
    {1871, "None"},
    {1872, "Define Variable Type: %s"},
    {1873, "Define Missing Values: %s"},
    {1874, "Define Column Format: %s"},
    {1875, "Define Labels: %s"},
    {1877, "Close"},
    {1940, "Numeric %d.%d"},
    {1941, "Comma %d.%d"},
    {1942, "Dot %d.%d"},
    {1943, "Scientific notation %d.%d"},
    {1945, "Dollar %d.%d"},
    {1947, "String %d"},
    {1950, "dd-mmm-yyyy"}, {1951, "dd-mmm-yy"}, {1952, "mm/dd/yyyy"}, {1953, "mm/dd/yy"},
    {1954, "dd.mm.yyyy"}, {1955, "dd.mm.yy"}, {1956, "yyddd"}, {1957, "yyyyddd"},
    {1958, "q Q yyyy"}, {1959, "q Q yy"}, {1960, "mmm yyyy"}, {1961, "mmm yy"},
    {1962, "ww WK yyyy"}, {1963, "ww WK yy"}, {1964, "dd-mmm-yyyy hh:mm"},
    {1965, "dd-mmm-yyyy hh:mm:ss"}, {1966, "dd-mmm-yyyy hh:mm:ss.ss"}, {1967, "hh:mm"},
    {1968, "hh:mm:ss"}, {1969, "hh:mm:ss.ss"}, {1970, "ddd hh:mm"}, {1971, "ddd hh:mm:ss"},
    {1972, "ddd hh:mm:ss.ss"}, {1973, "Monday, Tuesday, ..."}, {1974, "Mon, Tue, Wed, ..."},
    {1975, "January, February, ..."}, {1976, "Jan, Feb, Mar, ..."},
    {1980, "$#"}, {1981, "$##"}, {1982, "$###"}, {1983, "$###.##"}, {1984, "$#,###"},
    {1985, "$#,###.##"}, {1986, "$###,###"}, {1987, "$###,###.##"}, {1988, "$###,###,###"},
    {1989, "$###,###,###.##"}, {1990, "$###,###,###,###"}, {1991, "$###,###,###,###.##"},
    {1992, "CCA"}, {1993, "CCB"}, {1994, "CCC"}, {1995, "CCD"}, {1996, "CCE"},
    {1997, "Left"}, {1998, "Right"}, {1999, "Center"},
    {2501, "This is not a valid variable name."},
    {2502, "A variable of this name exists already."},
    {2503, "The width is at most 40."},
    {2504, "The number of decimal places lies from 0 to 16."},
    {2506, "The width must be at least 1."},
    {2507, "A string holds at most 255 characters."},
    {2508, "The value labels and missing values cannot follow this change of type. Remove them and go on?"},
    {2509, "The new width is shorter than some value labels or missing values. Yes cuts them to it, No removes them."},
    {2511, "The low end must be below the high end, and a single value must lie outside the range."},
    {2514, "The template's labels or missing values do not suit the types of the selected variables; apply its type too."},
    {2515, "The selected variables lose their value labels or missing values with the new type. Go on?"},
    {2516, "The dictionary is locked: no variable can be made now."},
    {2517, "The dictionary is locked: no type can be changed now."},
    {2518, "The number of decimal places must be less than the width."},
    {2520, "Scientific notation needs a width of at least the decimal places plus 6."},
    {2521, "A dollar format needs a width of at least the decimal places plus 2."},
    {2522, "The template file was damaged or not a template file. It is kept as ZEVO.TPL.bad; the template DEFAULT is used."},
    {2523, "The templates cannot be read: the editor is short of memory."},
    {2524, "The column width must be at least 1."},
    {2525, "The column width is at most 256."},
    {2526, "The same value is given twice."},
    {2527, "Give at least one value."},
    {2536, "The selected strings are wider than the template; their values will be cut. Go on?"},
    {2542, "The template file cannot be written; the templates are kept only while the editor runs."},
};

}  // namespace

void register_variable_dialogs() {
  // The loop variable has to be a reference: its address goes to the toolkit, and a copy would be
  // gone after each pass, leaving a dangling pointer. Bound to the table entry, the address stays
  // valid for the whole run.
  for (const TK_DIALOG_RES& d : kDialogs) tk_register_dialog(&d);
  for (const Text& s : kStrings) tk_register_string(s.id, s.text);
}

}  // namespace zevo::editor
