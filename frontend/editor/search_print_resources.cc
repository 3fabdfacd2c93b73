// The front end's resources for the editor's Search for Data, Go to Case and
// pending-transformations dialogs, and the texts of searching and printing
// (wording ours).
#include <iterator>

#include "frontend/editor/editor_resources.h"
#include "platform/toolkit/toolkit_driver.h"

namespace zevo::editor {
namespace {

// Describes three dialogs and a set of message texts as constant tables, which one function at the
// end hands to the toolkit. A control row gives the kind, item number, rectangle, caption and
// flags. The rectangle runs top, left, bottom, right: {110, 302, 140, 372} is a button 70 wide and
// 30 high. The dialog records point at the control arrays and take their counts from std::size, so
// a new row needs no second edit.
const TK_CONTROL_RES kSearchControls[] = {
    {TK_C_TEXT, 105, {14, 12, 32, 90}, "Search for:", 0},
    {TK_C_EDIT, 106, {10, 94, 36, 448}, "", 0},
    {TK_C_CHECK, 111, {46, 12, 68, 240}, "~Ignore case", 0},
    {TK_C_CHECK, 112, {72, 12, 94, 240}, "~Selected cases only", 0},
    {TK_C_BUTTON, 115, {110, 12, 140, 146}, "Search ~Forward", TK_CF_DEFAULT},
    {TK_C_BUTTON, 114, {110, 154, 140, 294}, "Search ~Backward", 0},
    {TK_C_BUTTON, 2, {110, 302, 140, 372}, "Close", 0},
    {TK_C_BUTTON, 900, {110, 380, 140, 448}, "~Help", 0},
};
// The size leaves the margin of 12 that the controls keep on the left: 448 + 12 = 460 wide and 140
// + 12 = 152 high.
const TK_DIALOG_RES kSearch{7051, "Search for Data", 460, 152,
                            static_cast<std::int16_t>(std::size(kSearchControls)), kSearchControls};

// Go starts disabled, so the code that works this dialog has to enable it before it can be
// pressed.
const TK_CONTROL_RES kGotoControls[] = {
    {TK_C_TEXT, 105, {14, 12, 32, 110}, "Case number:", 0},
    {TK_C_EDIT, 106, {10, 114, 36, 250}, "", 0},
    {TK_C_BUTTON, 1, {50, 12, 80, 90}, "~Go", TK_CF_DEFAULT | TK_CF_DISABLED},
    {TK_C_BUTTON, 2, {50, 98, 80, 170}, "Close", 0},
    {TK_C_BUTTON, 900, {50, 178, 80, 250}, "~Help", 0},
};
const TK_DIALOG_RES kGoto{7052, "Go to Case", 262, 92, static_cast<std::int16_t>(std::size(kGotoControls)),
                          kGotoControls};

const TK_CONTROL_RES kPendingControls[] = {
    {TK_C_TEXT, 101, {12, 12, 52, 330}, "Transformations are pending. Run them now?", 0},
    {TK_C_BUTTON, 1, {62, 12, 92, 110}, "~Run Now", TK_CF_DEFAULT},
    {TK_C_BUTTON, 2, {62, 118, 92, 216}, "Cancel", 0},
    {TK_C_BUTTON, 900, {62, 224, 92, 330}, "~Help", 0},
};
const TK_DIALOG_RES kPending{7045, "Pending Transformations", 342, 104,
                             static_cast<std::int16_t>(std::size(kPendingControls)), kPendingControls};

struct Text {
  std::int32_t id;
  const char* text;
};

// Text 1894 holds a %s placeholder, which a new wording has to keep.
const Text kStrings[] = {
    {1890, "The text cannot be compared with the values of this variable, which has no value labels."},
    {1891, "The text cannot be compared with the values of this variable."},
    {1892, "The text is neither a value nor part of a value label of this variable."},
    {1893, "The text was not found."},
    {1894, "Search for Data in %s"},
    {1895, "Search"},
    {3337, "There is not enough memory to print."},
    {6606, "The disk is full: the printed file is incomplete."},
    {8560, "The printer cannot be started."},
};

}  // namespace

// The tables have static storage, so the addresses passed here stay valid for the whole run.
void register_search_print_resources() {
  tk_register_dialog(&kSearch);
  tk_register_dialog(&kGoto);
  tk_register_dialog(&kPending);
  for (const Text& s : kStrings) tk_register_string(s.id, s.text);
}

}  // namespace zevo::editor
