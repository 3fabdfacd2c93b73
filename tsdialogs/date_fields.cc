// The date fields that several time-series dialogs share: the in-effect
// date ids of a dialog, the exported field tables, the periodicity text, the
// estimation-period texts, the range check of one field, the fitting of a
// text into an item, and the estimation period dialog 96 built on them.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/zevoforms/zevoforms.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"
#include "tsdialogs/tide.h"

// Rows are {label item, field item}. The four dialogs number their items alike, but each gets a
// writable array of its own under a C name.
#define TIDE_FORECAST_ROWS {{760, 765}, {770, 775}, {780, 785}, {790, 795}, {800, 805}, {810, 815}, {820, 825}}

extern "C" {
TideDateField _SEASDATEFIELDS[7] = TIDE_FORECAST_ROWS;
TideDateField _AREGDATEFIELDS[7] = TIDE_FORECAST_ROWS;
TideDateField _ARIMDATEFIELDS[7] = TIDE_FORECAST_ROWS;
TideDateField _EXSMDATEFIELDS[7] = TIDE_FORECAST_ROWS;
// Zero is a valid id to used(), so these arrays describe no dialog until they have been filled
// with real ids and a closing -1.
int32_t _SEASINEFFECTDATEID[7] = {};
int32_t _AREGINEFFECTDATEID[7] = {};
int32_t _ARIMINEFFECTDATEID[7] = {};
int32_t _EXSMINEFFECTDATEID[7] = {};
}

namespace zevo::tide {
namespace {

constexpr int kRows = 7;

// The label strings of the in-effect ids 0 to 9.
std::int32_t label_string(std::int32_t id) {
  // The position is the id, which is the component number less one. The strings skip 4831, so the
  // number cannot be had by adding the id to a base.
  static const std::int32_t labels[] = {4827, 4828, 4829, 4830, 4832, 4833, 4834, 4835, 4836, 4837};
  return id >= 0 && id <= 9 ? labels[id] : 0;
}

// The change bit of a dialog's date fields; 0 for a dialog that has none.
std::uint32_t change_bit(std::int32_t dialog) {
  switch (dialog) {
    case 71: return 1u << 1;
    case 102: return 1u << 2;
    case 68: return 1u << 3;
    case 70: return 1u << 5;
    case 86: return 1u << 6;
    case 96: return 1u << 7;
    default: return 0;
  }
}

// The date components of the working file (at most the 7 a table can show).
int component_count() {
  const FormsDateTable* t = forms_date_table();
  if (!t->defined || t->count < 1) return 0;
  // The table's count is one more than its components: a count of 3 means 2 components.
  // range_check uses the entry past the last component as its fallback.
  return std::min(t->count - 1, kRows);
}

// Gives an empty string when the id has no variable or the variable has no record, so callers need
// no separate test.
std::string variable_name(std::int32_t id) {
  const std::int32_t number = link_variable_by_id(1, id);
  const std::uint8_t* record = number ? link_variable_record(1, number) : nullptr;
  if (!record) return {};
  std::string name(reinterpret_cast<const char*>(record + LINK_REC_NAME), 8);
  // The 8-byte name field is padded, so the name ends at the first blank or NUL. The explicit
  // length 2 keeps the NUL in the search set; without it the literal would end at the blank.
  const std::size_t end = name.find_first_of(std::string(" \0", 2));
  if (end != std::string::npos) name.resize(end);
  return name;
}

std::string with_first(std::string s, bool upper) {
  if (!s.empty()) s[0] = static_cast<char>(upper ? hub_to_upper(s[0]) : hub_to_lower(s[0]));
  return s;
}

std::string number_text(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// "Year 1990, month 3": the date limit of the USE range by its variables.
std::string dated_limit(bool first) {
  const FormsUseRange* u = forms_use_range();
  std::string out;
  for (int k = 0; k < u->count && k < 12; ++k) {
    const FormsUseEntry& e = u->entries[k];
    const double v = first ? e.first : e.last;
    // A system-missing limit ends the text, so the components after it are left out as well.
    if (v == forms_sysmis()) break;
    if (k > 0) out += ", ";
    std::string name = variable_name(static_cast<std::int32_t>(e.variable));
    // The date variables carry a trailing underscore: "MONTH_" is cut to "MONTH" and lowered to
    // "month", and the first name alone gets its capital back.
    const std::size_t cut = name.find('_');
    if (cut != std::string::npos) name.resize(cut);
    for (char& c : name) c = static_cast<char>(hub_to_lower(c));
    if (k == 0) name = with_first(name, true);
    out += name + " " + number_text(v);
  }
  return out;
}

// State of dialog 96 between events. Event 0 fills it through _BREADDATEIDS, and the checks, the
// field display and the command text then rely on it.
std::int32_t estimation_ids[kRows];
const TideDateField kEstimationFirst[kRows] = {{210, 220}, {230, 240}, {250, 260}, {270, 280},
                                               {290, 300}, {310, 320}, {330, 340}};
// The last-case fields, parallel to the rows above: row 0 has label 210, first-case field 220 and
// last-case field 225.
const std::int32_t kEstimationLast[kRows] = {225, 245, 265, 285, 305, 325, 345};

// Counts up to the first negative id, so ids must be packed at the front. An id after a -1 would
// be ignored by all the loops built on this.
int used(const std::int32_t* ids) {
  int n = 0;
  while (n < kRows && ids[n] >= 0) ++n;
  return n;
}

// Dialog 96's checks on OK, in order; false after the first refusal.
bool estimation_checks(std::int32_t dialog) {
  const std::int32_t* ids = estimation_ids;
  const int n = used(ids);
  TideDateField last_rows[kRows];
  // no_gaps wants a table but reads just the field half, so the label can be 0.
  for (int k = 0; k < kRows; ++k) last_rows[k] = {0, kEstimationLast[k]};
  if (!no_gaps(dialog, ids, kEstimationFirst, 0, false)) return false;
  if (!no_gaps(dialog, ids, last_rows, 0, false)) return false;
  for (int k = 0; k < n; ++k)
    if (!range_check(dialog, kEstimationFirst[k].field, ids[k] + 1)) return false;
  for (int k = 0; k < n; ++k)
    if (!range_check(dialog, kEstimationLast[k], ids[k] + 1)) return false;
  // Compares the two ends from the largest component down. For 1990 month 5 to 1991 month 3 the
  // year settles it and the loop stops; going on would wrongly refuse 3 against 5. Equal values
  // pass the decision to the next component, and a pair with a blank side is passed over.
  for (int k = 0; k < n; ++k) {
    const std::string f = text(dialog, kEstimationFirst[k].field);
    const std::string l = text(dialog, kEstimationLast[k]);
    if (f.empty() || l.empty()) continue;
    if (integer_of(l) > integer_of(f)) break;  // an earlier component already ends later
    if (integer_of(l) < integer_of(f)) {
      message(4902);
      focus(dialog, kEstimationFirst[k].field);
      refuse(dialog);
      return false;
    }
  }
  for (int k = 0; k < n; ++k) {
    if (ids[k] != 2) continue;  // QUARTER
    for (int m = k + 1; m < n; ++m) {
      if (ids[m] != 3) continue;  // MONTH
      const std::int32_t fields[2][2] = {{kEstimationFirst[k].field, kEstimationFirst[m].field},
                                         {kEstimationLast[k], kEstimationLast[m]}};
      // The first and the last case are tested separately, and a pair with a blank side is
      // skipped.
      for (const auto& pair : fields) {
        const std::string qt = text(dialog, pair[0]), mt = text(dialog, pair[1]);
        if (qt.empty() || mt.empty()) continue;
        const std::int32_t q = integer_of(qt), mo = integer_of(mt);
        // Quarter q covers months 3q-2 to 3q: for quarter 2 the test is 3 < mo <= 6, so months 4,
        // 5 and 6 pass.
        if (!(3 * q - 3 < mo && mo <= 3 * q)) {
          message(4839);
          focus(dialog, pair[1]);
          refuse(dialog);
          return false;
        }
      }
    }
  }
  if (!forms_date_table()->defined) {
    const std::string f = text(dialog, 220);
    if (!f.empty() && integer_of(f) == 0) {
      message(1010);
      focus(dialog, 220);
      refuse(dialog);
      return false;
    }
  }
  return true;
}

// "YEAR 1990 MONTH 3 " of the fields that hold text, else the keyword.
std::string period_part(std::int32_t dialog, const std::int32_t* fields, std::int32_t keyword) {
  std::string out;
  for (int k = 0; k < used(estimation_ids); ++k) {
    const std::string t = text(dialog, fields[k]);
    if (t.empty()) continue;
    // USE takes a case number alone: the label of a case-number field names
    // no date component.
    out += estimation_ids[k] == 9 ? t + " " : date_keyword(estimation_ids[k]) + " " + t + " ";
  }
  // With all fields blank the period is open at this end, and the keyword string stands in for a
  // date.
  return out.empty() ? fe_string(keyword) + " " : out;
}

}  // namespace

// The component is the id plus one, as stored in the date table. Finds that component's
// periodicity and leaves the test itself to range_check_with.
bool range_check(std::int32_t dialog, std::int32_t field, std::int32_t component) {
  const FormsDateTable* t = forms_date_table();
  const int n = t->count - 1;
  std::int32_t p = 0;
  bool found = false;
  for (int k = 0; k < n && k < 12; ++k)
    if (t->entries[k].component == component) {
      p = t->entries[k].periodicity;
      found = true;
      break;
    }
  // A component the table does not list takes the periodicity of the entry past the last one. The
  // test of n guards against an index of -1 when the count is 0.
  if (!found && n >= 0 && n < 12) p = t->entries[n].periodicity;
  return range_check_with(dialog, field, component, p, t->defined != 0);
}

// Blank text passes, so a caller that needs a value must test for that itself. On failure the
// message, the focus and the refusal are done here, and the caller has just to stop.
bool range_check_with(std::int32_t dialog, std::int32_t field, std::int32_t component, std::int32_t p,
                      bool dated) {
  const std::string value = text(dialog, field);
  if (value.empty()) return true;
  // A periodicity below 2 sets no cycle, so the limit is 9999 in a dated file and 999999999 for a
  // plain case number.
  std::int64_t largest = p >= 2 ? p : dated ? 9999 : 999999999;
  std::int64_t smallest = 1;
  // Hours, minutes and seconds count from 0: a periodicity of 24 allows 0 to 23, while a month
  // with 12 allows 1 to 12.
  if (component == 7 || component == 8 || component == 9) {
    if (p >= 2) largest = p - 1;
    smallest = 0;
  }
  const std::int32_t v = integer_of(value);
  if (v >= smallest && v <= largest) return true;
  message(v > largest ? 4875 : 1010);
  focus(dialog, field);
  refuse(dialog);
  return false;
}

void fit_text(std::int32_t dialog, std::int32_t item, const std::string& value) {
  std::string out;
  // These four dialogs get the whole text, without measuring; the cap of 255 characters below
  // still holds for them.
  if (dialog == 68 || dialog == 71 || dialog == 102 || dialog == 70) {
    out = value;
  } else {
    std::int32_t width = forms_item_width(dialog, item);
    if (width == 0) width = 548;
    const std::string ellipsis = fe_string(3401);
    // Keeps 5 percent of the width free and reserves the ellipsis beforehand. For the fallback
    // width 548 that is 548 - 27 = 521, less the ellipsis, so the ellipsis added after a cut still
    // fits.
    const std::int32_t room = width - width * 5 / 100 - forms_text_width(dialog, ellipsis.c_str());
    for (char c : value) {
      std::string next = out + c;
      if (forms_text_width(dialog, next.c_str()) > room) {
        out += ellipsis;
        break;
      }
      out = std::move(next);
    }
  }
  if (out.size() > 255) out.resize(255);
  set_text(dialog, item, out);
}

void show_date_fields(std::int32_t dialog, const std::int32_t* ids, const TideDateField* table) {
  if (dialog == 102 || dialog == 68 || dialog == 71) {
    const std::int32_t title = dialog == 102 ? 4871 : dialog == 68 ? 4872 : 4873;
    forms_set_dialog_title(dialog, (fe_string(title) + ": " + fe_string(4874)).c_str());
  }
  // Hides all seven rows first, because an earlier definition may have shown more components than
  // the present one has.
  for (int k = 0; k < kRows; ++k) {
    forms_item_show(dialog, table[k].label, 0);
    forms_item_show(dialog, table[k].field, 0);
  }
  const bool dated = forms_date_table()->defined != 0;
  for (int k = 0; k < used(ids); ++k) {
    forms_item_show(dialog, table[k].label, 1);
    set_text(dialog, table[k].label, fe_string(label_string(ids[k])).substr(0, 40));
    forms_item_show(dialog, table[k].field, 1);
    forms_set_item_limit(dialog, table[k].field, dated ? 5 : 10);
  }
  if (dialog == 102 || dialog == 68 || dialog == 71) save_copy_ids(ids, table);
}

// Touches the rows in use only; the others keep their state, as show_date_fields has hidden them.
void enable_date_fields(std::int32_t dialog, const std::int32_t* ids, const TideDateField* table, bool yes) {
  for (int k = 0; k < used(ids); ++k) {
    enable_if(dialog, table[k].label, yes);
    enable_if(dialog, table[k].field, yes);
  }
}

// A blank field may not be followed by a filled one: year 1990, blank quarter, month 3 is refused
// with the focus on the quarter. Blanks at the end are fine, and rows before "from" may be blank
// unpunished.
bool no_gaps(std::int32_t dialog, const std::int32_t* ids, const TideDateField* table, int from,
             bool stored) {
  const int n = used(ids);
  for (int k = from; k < n; ++k) {
    if (!text(dialog, table[k].field, stored ? 0 : -1).empty()) continue;
    for (int m = k + 1; m < n; ++m)
      if (!text(dialog, table[m].field, stored ? 0 : -1).empty()) {
        message(4876);
        focus(dialog, table[k].field);
        refuse(dialog);
        return false;
      }
  }
  return true;
}

bool ranges_ok(std::int32_t dialog, const std::int32_t* ids, const TideDateField* table) {
  for (int k = 0; k < used(ids); ++k) {
    // A disabled field ends the test with success, since enable_date_fields switches the rows as a
    // group.
    if (!enabled(dialog, table[k].field)) return true;
    if (!range_check(dialog, table[k].field, ids[k] + 1)) return false;
  }
  return true;
}

std::string date_spec(std::int32_t dialog, const std::int32_t* ids, const TideDateField* table) {
  std::string out;
  for (int k = 0; k < used(ids); ++k) {
    const std::string t = text(dialog, table[k].field, 0);
    // A case number in the first row names no date component, so for an undated file the result is
    // empty.
    if (t.empty() || (k == 0 && ids[k] == 9)) continue;
    out += date_keyword(ids[k]) + " " + t + " ";
  }
  return out.substr(0, 255);
}

std::int32_t estimation_period_procedure(std::int32_t dialog, std::int32_t event, std::int32_t a,
                                         std::int32_t b, std::int32_t c, std::int32_t d) {
  switch (event) {
    case 0:
      // A result of 1 means the date definition changed and the first-case fields were blanked.
      // The last-case fields are not in the table passed, so they are cleared here, together with
      // the command built from the old dates in item 75.
      if (_BREADDATEIDS(dialog, estimation_ids, kEstimationFirst)) {
        for (std::int32_t f : kEstimationLast) set_text(dialog, f, "");
        forms_set_item_state(dialog, 22, -1, 0);
        set_text(dialog, 139, "");
        set_text(dialog, 75, "");
      }
      return 0;
    case 8:
      if (forms_option(1)) forms_item_init(100, 0, 0, 0, 0, dialog);
      else disable(dialog, 114);
      return 0;
    case 70: {
      // Resets item 171 before the three cases, since just the USE range case writes it again.
      forms_item_text_id(171, 0, 0, 0, 0, dialog);
      const FormsUseRange* u = forms_use_range();
      if (forms_range_variable() != 0) {
        const std::string name = variable_name(forms_range_variable());
        std::string s = fe_string(1112);
        const std::size_t at = s.find("%s");
        if (at != std::string::npos) s.replace(at, 2, name);
        set_text(dialog, 170, name.empty() ? std::string() : s);
      } else if (u->has_first || u->has_last) {
        _VFILLESTIMATIONPERIOD(170, 171, dialog);
      } else {
        set_text(dialog, 170, fe_string(1111));
      }
      return 0;
    }
    case 130: {
      if (!enabled(dialog, 21)) return 0;
      std::string s;
      if (exists(dialog, b) && enabled(dialog, b)) {
        s = fe_string(1113);
        const std::size_t at = s.find("%s");
        if (at != std::string::npos) s.replace(at, 2, text(dialog, b, 0));
      } else {
        s = fe_string(1114);
        // Each pass replaces the first "%s" still in the text, so item c fills the first place and
        // c + 1 the second.
        for (std::int32_t item : {c, c + 1}) {
          const std::size_t at = s.find("%s");
          if (at != std::string::npos) s.replace(at, 2, text(dialog, item, 0));
        }
      }
      set_text(dialog, d, s, 1);
      return 0;
    }
    case 137:
      if (a == 1) {
        show_date_fields(dialog, estimation_ids, kEstimationFirst);
        const bool dated = forms_date_table()->defined != 0;
        // show_date_fields knows the first-case fields only, so the last-case ones are shown,
        // hidden and limited here by the same rule.
        for (int k = 0; k < kRows; ++k) {
          forms_item_show(dialog, kEstimationLast[k], k < used(estimation_ids));
          forms_set_item_limit(dialog, kEstimationLast[k], dated ? 5 : 10);
        }
      }
      return 0;
    case 22:
      // estimation_checks has already shown its message and refused, so item 75 keeps its old
      // text.
      if (!estimation_checks(dialog)) return 0;
      if (on(dialog, 113)) {
        // Repeats the field halves of kEstimationFirst, because period_part takes a plain array; a
        // changed item number must be changed in both.
        const std::int32_t first[kRows] = {220, 240, 260, 280, 300, 320, 340};
        std::string command = period_part(dialog, first, 4899) + fe_string(4901) + " " +
                              period_part(dialog, kEstimationLast, 4900);
        // hub_finish_text works on a writable C string, so the command is copied and given its
        // closing NUL.
        std::vector<char> buffer(command.begin(), command.end());
        buffer.push_back('\0');
        hub_finish_text(buffer.data());
        set_text(dialog, 75, buffer.data());
      }
      return 0;
    default: return 0;
  }
}

}  // namespace zevo::tide

extern "C" {

// Fills ids, which must have room for 7, and the labels on every call. Returns 1 only if the
// dialog's change bit was set; its fields are then blanked and the bit is cleared, so a second
// call returns 0 until the next change. Callers use the 1 to reset whatever else depends on the
// dates.
int32_t _BREADDATEIDS(int32_t dialog, int32_t* ids, const TideDateField* table) {
  using namespace zevo::tide;
  if (!ids || !table) return 0;
  for (int k = 0; k < kRows; ++k) ids[k] = -1;
  const FormsDateTable* t = forms_date_table();
  if (t->defined) {
    for (int k = 0; k < component_count(); ++k) ids[k] = t->entries[k].component - 1;
  } else {
    // Id 9 stands for the case number, the one row of a file without dates.
    ids[0] = 9;
  }
  for (int k = 0; k < used(ids); ++k) set_text(dialog, table[k].label, fe_string(label_string(ids[k])).substr(0, 40));
  const std::uint32_t bit = change_bit(dialog);
  if (bit == 0 || (forms_date_change_mask() & bit) == 0) return 0;
  forms_set_date_change_mask(forms_date_change_mask() & ~bit);
  for (int k = 0; k < kRows; ++k) set_text(dialog, table[k].field, "");
  if (dialog == 68 || dialog == 71 || dialog == 102) {
    save_subdialog_hook(dialog, 0, -1);
  } else if (dialog == 70) {
    forms_choice_select(620, 1, 5555, 0, 0, dialog);
    forms_item_check(650, 650, 650, 0, 0, dialog);
    for (int32_t item : {600, 605, 610}) forms_item_reset(item, 0, 0, 0, 0, dialog);
    disable(dialog, 650);
    disable(dialog, 651);
    forms_exec_rules(651, dialog, 5);
  } else if (dialog == 86) {
    forms_item_check(280, 280, 282, 0, 0, dialog);
    forms_exec_rules(282, dialog, 5);
  }
  return 1;
}

// Shows the periodicity, or a substitute text when it is 0, then runs the control's rules with
// event 4 or 5 to match. A control of 0 runs no rules.
int32_t _EXECPERIODBEHRULES(int32_t item, int32_t control, int32_t dialog) {
  using namespace zevo::tide;
  const int32_t p = forms_periodicity();
  std::string shown;
  int32_t event = 5;
  if (p != 0) {
    shown = std::to_string(p);
    event = 4;
  } else {
    shown = fe_string(4877).substr(0, 9);
  }
  set_text(dialog, item, shown);
  if (control != 0) forms_exec_rules(control, dialog, event);
  return p & 0xFFFF;
}

// Writes the two ends of the USE range into two items. An open end is shown by its keyword, a
// dated one by its variables, and the rest by case number. With no range at all, the first item
// takes string 4904 and the last one is blanked.
void _VFILLESTIMATIONPERIOD(int32_t first, int32_t last, int32_t dialog) {
  using namespace zevo::tide;
  const int32_t live = forms_item_live(dialog, first) ? 1 : 0;
  std::string a = dialog == 96 ? fe_string(4903) : std::string();
  std::string b;
  const FormsUseRange* u = forms_use_range();
  // The label of the case-number field doubles as the word for cases, without its colon.
  std::string cases = fe_string(4837);
  const std::size_t colon = cases.find(':');
  if (colon != std::string::npos) cases.resize(colon);
  if (!u->has_first && !u->has_last) {
    a += fe_string(4904);
  } else {
    if (!u->has_first) a += with_first(fe_string(4899), true);
    else if (u->first_by_date) a += dated_limit(true);
    else a += cases + " " + std::to_string(u->first_case);
    if (!u->has_last) b = "--" + fe_string(4900);
    else if (u->last_by_date) b = "--" + dated_limit(false);
    else b = with_first(cases, false) + " " + std::to_string(u->last_case);
  }
  forms_set_item_live(dialog, last, live);
  fit_text(dialog, first, a);
  fit_text(dialog, last, b);
}

}  // extern "C"
