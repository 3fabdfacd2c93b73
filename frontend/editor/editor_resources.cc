// The data editor's menu bar (with the Time Series menu that opens the
// time-series dialogs) and front-end strings (wording ours). The variable
// dialogs' tables are in variable_dialog_resources.cc.
#include "frontend/editor/editor_resources.h"

#include <iterator>

#include "platform/toolkit/toolkit_driver.h"

namespace zevo::editor {
namespace {

// Holds the editor's menu bar, its numbered texts and the map from Time Series items to dialog
// numbers, and hands the first two to the toolkit. One call of register_resources() registers both
// tables and then runs the two functions that register the remaining dialog resources.
// time_series_dialog() turns the tag of a menu item into the number of its dialog. The tag is the
// one link between kMenu and kTimeSeriesItems, so a number changed in one has to change in the
// other.
const TK_MENU_RES kMenu[] = {
    {0, 0, "~File", 0},
    {10005, 1, "~Save Data", 'S'},
    {10006, 1, "Save ~As...", 0},
    {10009, 1, "~Print...", 'P'},
    {0, 1, "-", 0},
    {kCloseItem, 1, "~Close", 'W'},
    {0, 0, "~Edit", 0},
    {10020, 1, "~Undo", 'Z'},
    {0, 1, "-", 0},
    {10021, 1, "Cu~t", 'X'},
    {10022, 1, "~Copy", 'C'},
    {10024, 1, "~Paste", 'V'},
    {10025, 1, "Cl~ear", 0},
    {0, 1, "-", 0},
    {10102, 1, "~Search for Data...", 'F'},
    {10100, 1, "~Font...", 0},
    {0, 0, "~Data", 0},
    {11702, 1, "~Define Variable...", 0},
    {11703, 1, "~Templates...", 0},
    {11705, 1, "Insert ~Variable", 0},
    {11706, 1, "~Insert Case", 0},
    {11711, 1, "~Go to Case...", 0},
    {0, 0, "~View", 0},
    {11707, 1, "~Grid Lines", 0},
    {11708, 1, "~Value Labels", 0},
    {11709, 1, "~Enter Moves Past Last Case", 0},
    {0, 0, "~Time Series", 0},
    {11801, 1, "~Define Dates...", 0},
    {11802, 1, "~Create Time Series...", 0},
    {11803, 1, "~Replace Missing Values...", 0},
    {0, 1, "-", 0},
    {11804, 1, "~Estimation Period...", 0},
    {11805, 1, "~Periodicity...", 0},
    {0, 1, "-", 0},
    {11806, 1, "~Sequence Charts...", 0},
    {11807, 1, "C~urve Estimation...", 0},
    {11808, 1, "E~xponential Smoothing...", 0},
};

// The dialog each item of the Time Series menu opens.
const struct {
  // Equals the item's tag in kMenu; a new Time Series item needs a row in both tables.
  std::int16_t tag;
  // Must not be 0, which time_series_dialog() returns for a tag without a row.
  std::int32_t dialog;
} kTimeSeriesItems[] = {{11801, 184}, {11802, 15}, {11803, 97}, {11804, 96},
                        {11805, 39},  {11806, 86}, {11807, 70}, {11808, 68}};

struct Text {
  std::int32_t id;
  const char* text;
};

// Texts 1880 and 1881 carry a printf-style %ld, 2530 and 2534 carry %1 and %2; a rewording has to
// keep these marks.
const Text kStrings[] = {
    {243, "Untitled"},
    {244, "The data have changed. Save them before the window closes?"},
    {1862, "Cancel"},
    {1865, "No"},
    {1866, "Yes"},
    {1880, "The data editor failed (code %ld)."},
    {1881, "Case %ld"},
    {1882, "Dictionary locked"},
    {1883, "Texts longer than 255 characters were cut."},
    {1900, "~Undo"},
    {1901, "~Undo Define Variable"},
    {1903, "~Undo Template"},
    {1905, "~Undo Typing"},
    {1907, "~Undo Value"},
    {1909, "~Undo Clear"},
    {1911, "~Undo Cut"},
    {1913, "~Undo Paste"},
    {1921, "~Undo Insert Variable"},
    {1923, "~Undo Insert Case"},
    {1925, "~Undo Column Width"},
    {1927, "~Undo Font"},
    {2500, "The editor cannot go on."},
    {2510, "The value is not valid for this variable."},
    {2512, "The value is out of range."},
    {2515, "Replace the data in the cells?"},
    {2529, "The data matrix is short of memory."},
    {2530, "The disk holding %1 is full. Free some space and retry, or cancel the change."},
    {2531, "There is not enough memory for the clipboard's cells."},
    {2532, "The clipboard cannot be used now."},
    {2533, "The editor cannot start the change now."},
    {2534, "The disk holding %1 has no room for %2 more bytes. Free some space and retry, or cancel."},
    {2535, "Delete the variables chosen?"},
    {2537, "Unrecoverable I/O error.  Select a new file."},
    {2540, "Go on with the change?"},
    {2541, "The transformations pending will be run first. Go on?"},
};

}  // namespace

// Searches the table from the top and returns the first match: tag 11803 gives dialog 97. A tag
// without a row, such as 11702 of the Data menu, gives 0.
std::int32_t time_series_dialog(std::int16_t tag) {
  for (const auto& item : kTimeSeriesItems)
    if (item.tag == tag) return item.dialog;
  return 0;
}

void register_resources() {
  // The count comes from the array itself, so rows can be added without changing a number here;
  // menu titles and separators count as rows.
  tk_register_menubar(kEditorMenuBar, kMenu, static_cast<std::int16_t>(std::size(kMenu)));
  for (const Text& s : kStrings) tk_register_string(s.id, s.text);
  register_variable_dialogs();
  register_search_print_resources();
}

}  // namespace zevo::editor
