// The Define Dates dialog (184): how the cases are dated and the date of
// the first case; it shows the working file's definition with the first
// case's values and builds the DATE command into item 70.
#include <cstdio>
#include <vector>

#include "platform/toolkit/toolkit.h"
#include "platform/zevoforms/zevoforms.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"
#include "tsdialogs/grid_values.h"
#include "tsdialogs/tide.h"

namespace zevo::tide {
namespace {

constexpr std::int32_t kCases = 100, kCurrent = 190, kFirstCaseText = 200, kCommand = 70;
const std::int32_t kLabels[3] = {110, 130, 150};
const std::int32_t kFields[3] = {120, 140, 160};
// The first component has no periodicity item, and 0 marks that.
const std::int32_t kPeriodTexts[3] = {0, 170, 180};
// The last two rows of kRows. They have no components, and the loops over dated rows stop before
// kNotDated.
constexpr int kNotDated = 19, kCustom = 20;

// One way of dating cases. A row's index is also its position in list 100, whose entries start
// loads from strings 4805 to 4825, so the rows, the strings and the two constants above must keep
// the same order.
struct CaseRow {
  std::int32_t components[3];  // component ids, 0 past the last
  bool year_family;
  const char* first_default;
  // The digits of the components in a row, as digit gives them. Year, quarter and week, day both
  // make 23, so year_family is needed to tell them apart.
  std::int32_t code;
  // The third comes before the second in the initializers: "12, 4" in the year, quarter, month row
  // means 12 months and 4 quarters.
  std::int32_t third, second;  // the periodicities of the third and second component
  int count() const { return components[2] ? 3 : components[1] ? 2 : components[0] ? 1 : 0; }
  std::int32_t periodicity(int k) const { return k == 1 ? second : k == 2 ? third : 0; }
  // The periodicity of the last component, or 0 for a row with a single one. It separates rows of
  // equal code, such as weeks of 7, 5 and 6 days.
  std::int32_t lowest() const { return count() == 3 ? third : second; }
};

// YEAR 2, QUARTER 3, MONTH 4, WEEK 5, DAY 6, HOUR 7, MINUTE 8, SECOND 9.
const CaseRow kRows[21] = {
    {{2, 0, 0}, true, "1900", 2, 0, 0},     {{2, 3, 0}, true, "1900", 23, 0, 4},
    {{2, 4, 0}, true, "1900", 24, 0, 12},   {{2, 3, 4}, true, "1900", 234, 12, 4},
    {{6, 0, 0}, false, "1", 3, 0, 0},       {{5, 6, 0}, false, "1", 23, 0, 7},
    {{5, 6, 0}, false, "1", 23, 0, 5},      {{5, 6, 0}, false, "1", 23, 0, 6},
    {{7, 0, 0}, false, "1", 4, 0, 0},       {{6, 7, 0}, false, "1", 34, 0, 24},
    {{6, 7, 0}, false, "1", 34, 0, 8},      {{5, 6, 7}, false, "1", 234, 24, 7},
    {{5, 6, 7}, false, "1", 234, 8, 5},     {{8, 0, 0}, false, "1", 5, 0, 0},
    {{7, 8, 0}, false, "1", 45, 0, 60},     {{6, 7, 8}, false, "1", 345, 60, 24},
    {{9, 0, 0}, false, "1", 6, 0, 0},       {{8, 9, 0}, false, "1", 56, 0, 60},
    {{7, 8, 9}, false, "1", 456, 60, 60},   {{0, 0, 0}, false, "", 0, 0, 0},
    {{0, 0, 0}, false, "", 0, 0, 0}};

const char* const kKeywords[] = {"", "", "YEAR", "QUARTER", "MONTH", "WEEK", "DAY", "HOUR", "MINUTE", "SECOND"};

std::string keyword(std::int32_t component) {
  return component >= 2 && component <= 9 ? kKeywords[component] : "";
}
std::string lower_variable(std::int32_t component) {
  std::string name = keyword(component);
  for (char& c : name) c = static_cast<char>(hub_to_lower(c));
  return name + "_";
}
// Year, quarter and month keep 2 to 4, while week to second, 5 to 9, become 2 to 6. show_fields
// adds 4 for the second family to reach its label: week gives 4826 + 2 + 4 = 4832.
std::int32_t digit(std::int32_t component) { return component <= 4 ? component : component - 3; }

int components() {
  const FormsDateTable* t = forms_date_table();
  return t->defined && t->count > 1 ? std::min(t->count - 1, 7) : 0;
}

int chosen_row(std::int32_t dialog) {
  std::int32_t index = -1;
  return forms_list_selection(dialog, kCases, &index, 1) > 0 ? index : -1;
}

std::string number_text(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

std::string variable_name_by_id(std::int32_t id) {
  const std::int32_t number = link_variable_by_id(1, id);
  const std::uint8_t* record = number ? link_variable_record(1, number) : nullptr;
  if (!record) return {};
  std::string name(reinterpret_cast<const char*>(record + LINK_REC_NAME), 8);
  const std::size_t end = name.find_first_of(std::string(" \0", 2));
  if (end != std::string::npos) name.resize(end);
  return name;
}

// The row the working file's definition is: -1 without one, 20 custom.
int current_row() {
  const FormsDateTable* t = forms_date_table();
  if (!t->defined) return -1;
  const int n = components();
  std::int32_t code = 0;
  // Year, quarter, month builds 2, 23, 234. With a last periodicity of 12 and the year family that
  // is row 3; week, day, hour also gives 234, but with 24 it is row 11.
  for (int k = 0; k < n; ++k) code = code * 10 + digit(t->entries[k].component);
  const std::int32_t last_p = n > 0 ? t->entries[n - 1].periodicity : 0;
  const bool year = n > 0 && t->entries[0].component <= 4;
  // Stops before the undated row, whose zeros would otherwise match a definition without
  // components.
  for (int r = 0; r < kNotDated; ++r)
    if (kRows[r].code == code && kRows[r].lowest() == last_p && kRows[r].year_family == year) return r;
  return kCustom;
}

// Selects the matching list row, so the list must be loaded first. Returns -1 for an undated file
// after writing item 190 itself; callers then skip build_current_text.
int find_current(std::int32_t dialog) {
  const int row = current_row();
  if (row < 0) {
    forms_list_select(kCases, kNotDated, 0, 0, 0, dialog);
    set_text(dialog, kCurrent, fe_string(4841));
    return -1;
  }
  forms_list_select(kCases, row, 0, 0, 0, dialog);
  return row;
}

void build_current_text(std::int32_t dialog, int row) {
  const FormsDateTable* t = forms_date_table();
  const int n = components();
  std::string words;
  std::vector<std::string> variables;
  // A custom definition has no list entry to describe it, so its words come from the names of the
  // date variables, up to the underscore.
  if (row == kCustom) {
    for (int k = 0; k < n; ++k) {
      const std::string name = variable_name_by_id(t->entries[k].variable);
      variables.push_back(name);
      std::string word = name.substr(0, name.find('_'));
      for (char& c : word) c = static_cast<char>(hub_to_upper(c));
      words += (k ? ", " : "") + word;
    }
  } else {
    char buffer[81] = "";
    forms_slist_element(dialog, kCases, -1, row, buffer, sizeof buffer, nullptr);
    words = buffer;
    for (int k = 0; k < n; ++k) variables.push_back(lower_variable(t->entries[k].component));
  }
  std::vector<std::string> pieces;
  for (int k = 0; k < n; ++k) {
    double v = 0;
    bool beeped = false;
    std::string value = first_case_value(variables[static_cast<std::size_t>(k)], v, beeped) ? number_text(v) : fe_string(4905);
    if (beeped) _XVT_BEEP();
    std::string piece = "(" + value;
    // The first component shows its value alone, the later ones add their periodicity: "(1990)"
    // but "(3;12)".
    if (k > 0) piece += ";" + std::to_string(t->entries[k].periodicity);
    pieces.push_back(piece + ")");
  }
  // Drops a parenthesis in the list entry, as the values are about to supply their own.
  words = words.substr(0, words.find('('));
  std::string out;
  std::size_t start = 0;
  // Puts the k-th piece behind the k-th comma-separated word: "A, B" with "(1990)" and "(3;12)"
  // becomes "A(1990), B(3;12)". Words without a piece stay bare.
  for (std::size_t k = 0; start <= words.size(); ++k) {
    const std::size_t comma = words.find(',', start);
    const std::string part = words.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    out += part + (k < pieces.size() ? pieces[k] : std::string());
    if (comma == std::string::npos) break;
    out += ",";
    start = comma + 1;
  }
  fit_text(dialog, kCurrent, out);
}

void show_fields(std::int32_t dialog, int row) {
  forms_item_text_id(kFirstCaseText, 4840, 0, 0, 0, dialog);
  if (row < 0 || row > kCustom) return;
  const CaseRow& r = kRows[row];
  const int n = r.count();
  // The last two rows have no components, so everything here is hidden for them.
  forms_item_show(dialog, kFirstCaseText, n > 0);
  const bool defined_here = current_row() == row;
  for (int k = 0; k < 3; ++k) {
    const bool used = k < n;
    forms_item_show(dialog, kLabels[k], used);
    forms_item_show(dialog, kFields[k], used);
    if (kPeriodTexts[k]) forms_item_show(dialog, kPeriodTexts[k], used);
    if (!used) continue;
    const std::int32_t c = r.components[k];
    set_text(dialog, kLabels[k], fe_string(4826 + digit(c) + (r.year_family ? 0 : 4)));
    std::string value;
    // For the definition already in effect the fields show the first case's real values. One that
    // cannot be read stays blank, and update_ok then keeps item 1 disabled.
    if (defined_here) {
      double v = 0;
      bool beeped = false;
      if (first_case_value(lower_variable(c), v, beeped)) value = number_text(v);
      if (beeped) _XVT_BEEP();
    } else if (!r.year_family && (c == 7 || c == 8 || c == 9)) {
      value = fe_string(4842);
    } else if (k == 0) {
      value = r.first_default;
    } else {
      value = fe_string(4843);
    }
    set_text(dialog, kFields[k], value);
    if (kPeriodTexts[k]) set_text(dialog, kPeriodTexts[k], std::to_string(r.periodicity(k)));
  }
}

void update_ok(std::int32_t dialog) {
  const int row = chosen_row(dialog);
  bool all = true;
  // A dated row needs all its fields filled, which matters because range_check_with lets blanks
  // pass. For the other rows, or no selection, nothing is required.
  if (row >= 0 && row < kNotDated)
    for (int k = 0; k < kRows[row].count(); ++k) all = all && !text(dialog, kFields[k]).empty();
  enable_if(dialog, 1, all);
}

bool value_checks(std::int32_t dialog, int row) {
  if (row < 0 || row >= kNotDated) return true;
  const CaseRow& r = kRows[row];
  // The first component has periodicity 0 and is held to 9999; a later one is held to its cycle,
  // so a quarter may be 1 to 4.
  for (int k = 0; k < r.count(); ++k)
    if (!range_check_with(dialog, kFields[k], r.components[k], r.periodicity(k), true)) return false;
  // Row 3 is the one row with both quarter and month, and the two must agree: quarter 1 takes
  // months 1 to 3.
  if (row == 3) {
    const std::int32_t q = integer_of(text(dialog, kFields[1]));
    const std::int32_t m = integer_of(text(dialog, kFields[2]));
    if (!(3 * q - 3 < m && m <= 3 * q)) {
      message(4839);
      focus(dialog, kFields[2]);
      refuse(dialog);
      return false;
    }
  }
  return true;
}

// Row 3 with 1990, 1 and 1 gives "DATE YEAR 1990 QUARTER 1 4 MONTH 1 12", the periodicities read
// back from the items show_fields wrote. A custom row or no selection gives an empty text.
std::string command_text(std::int32_t dialog, int row) {
  if (row == kNotDated) return "DATE NONE";
  if (row < 0 || row >= kNotDated) return {};
  const CaseRow& r = kRows[row];
  std::string out = "DATE " + keyword(r.components[0]) + " " + text(dialog, kFields[0]);
  for (int k = 1; k < r.count(); ++k)
    out += " " + keyword(r.components[k]) + " " + text(dialog, kFields[k]) + " " + text(dialog, kPeriodTexts[k]);
  return out;
}

bool start(std::int32_t dialog) {
  forms_item_text_id(kFirstCaseText, 4840, 0, 0, 0, dialog);
  forms_slist_dispose(dialog, kCases, 1);
  // Loads the entries only into an empty list. If a string is missing it reports that and gives
  // up, and the hook then leaves the fields as they are.
  if (forms_slist_count(dialog, kCases, 0) == 0) {
    for (std::int32_t s = 4805; s <= 4825; ++s) {
      bool found = false;
      const std::string entry = fe_string(s, &found);
      if (!found) {
        message(1078);
        return false;
      }
      forms_slist_add(dialog, kCases, 1, entry.c_str(), 0);
    }
  } else {
    forms_item_init(kCases, 0, 0, 0, 0, dialog);
  }
  const int row = find_current(dialog);
  if (row >= 0) build_current_text(dialog, row);
  return true;
}

}  // namespace

// Returns 1 for an event handled here, even one that ended in a refusal, and 0 for the rest.
std::int32_t define_dates_hook(std::int32_t dialog, std::int32_t item, std::int32_t event) {
  if (event == -1) {
    if (start(dialog)) {
      show_fields(dialog, chosen_row(dialog));
      update_ok(dialog);
    }
    return 1;
  }
  if (item == kCases) {
    if (event == 6 || event == 7) {
      show_fields(dialog, chosen_row(dialog));
      update_ok(dialog);
    }
    return 1;
  }
  if (item == kFields[0] || item == kFields[1] || item == kFields[2]) {
    update_ok(dialog);
    return 1;
  }
  // Reads the definition in effect again and renews the list selection and item 190.
  if (item == 9284) {
    const int row = find_current(dialog);
    if (row >= 0) build_current_text(dialog, row);
    return 1;
  }
  if (item == 1 && event == 1) {
    const int row = chosen_row(dialog);
    if (!value_checks(dialog, row)) return 1;
    const FormsUseRange* u = forms_use_range();
    // With a USE range in force the user is asked first. The command is written only after the
    // value checks and this question have passed, so a refusal leaves item 70 untouched.
    if ((u->has_first || u->has_last) && declined(4906)) {
      refuse(dialog);
      return 1;
    }
    set_text(dialog, kCommand, command_text(dialog, row), 1);
    return 1;
  }
  return 0;
}

}  // namespace zevo::tide
