// The curve estimation dialog (70): the estimation period, the count of new
// variables the chosen models and save options make against the TSET
// limit, and the forecast end as "YEAR 1995 " into item 82.
#include <cstdlib>
#include <string>

#include "platform/zevoforms/zevoforms.h"
#include "tsdialogs/tide.h"

namespace zevo::tide {
namespace {

// Ids in effect, packed at the front with -1 after them. _BREADDATEIDS fills them on event 0,
// which has to come before the events that read them, since the shared helpers walk this array up
// to the first negative id.
std::int32_t ids[7] = {-1, -1, -1, -1, -1, -1, -1};
const TideDateField kTable[7] = {{660, 665}, {670, 675}, {680, 685}, {690, 695},
                                 {700, 705}, {710, 715}, {720, 725}};
const std::int32_t kModels[11] = {170, 180, 190, 200, 210, 220, 230, 240, 250, 260, 270};

// True when item 290 is on and its text reads as zero or less; ok then leaves out both the
// counting and the date text. A blank bound gives false, but text that strtod cannot read yields 0
// and so gives true.
bool bound_skips(std::int32_t dialog) {
  if (!on(dialog, 290)) return false;
  std::string bound = text(dialog, 290);
  if (bound.empty()) return false;
  for (char& c : bound)
    if (c == forms_decimal_char()) c = '.';
  return std::strtod(bound.c_str(), nullptr) <= 0;
}

std::int32_t ok(std::int32_t dialog) {
  if (!bound_skips(dialog)) {
    int models = 0;
    for (std::int32_t m : kModels) models += on(dialog, m, 1) ? 1 : 0;
    // Item 610 weighs two, the others one. With 2 listed variables, 3 models and items 600 and 610
    // on, saves is 3 and the count is 2 * 3 * 3 = 18.
    const int saves = (on(dialog, 600, 0) ? 1 : 0) + (on(dialog, 605, 0) ? 1 : 0) + (on(dialog, 610, 0) ? 2 : 0);
    const std::int32_t count = forms_slist_count(dialog, 110, -1) * saves * models;
    if (saves > 0) {
      if (forms_limit_word() < count) {
        // Past the limit the user may still go on, and only then is the count handed over in item
        // 77.
        if (declined(4869)) {
          refuse(dialog);
          return 0;
        }
        set_text(dialog, 77, std::to_string(count));
        enable(dialog, 77);
      } else {
        disable(dialog, 77);
      }
      disable(dialog, 78);
    } else {
      disable(dialog, 77);
      enable(dialog, 78);
    }
    if (!exists(dialog, 82)) {
      message(1068);
      return 0;
    }
    if (enabled(dialog, 82)) set_text(dialog, 82, date_spec(dialog, ids, kTable));
  }
  enable_if(dialog, 82, enabled(dialog, kTable[0].field));
  return 1;
}

void forecast_group(std::int32_t dialog, std::int32_t event) {
  const std::int32_t rec = event == 600 ? 1 : 0;
  const bool saving = on(dialog, 600, rec) || on(dialog, 605, rec) || on(dialog, 610, rec);
  if (event == 310) show_date_fields(dialog, ids, kTable);
  // The date fields need three things at once: item 131, a save option and item 651. If one is
  // missing they are disabled.
  if (on(dialog, 131) && saving) {
    for (std::int32_t i : {640, 650, 651}) enable(dialog, i);
    if (on(dialog, 651, rec)) {
      enable_date_fields(dialog, ids, kTable, true);
      forms_exec_rules(81, dialog, 1);
    } else {
      enable_date_fields(dialog, ids, kTable, false);
      enable(dialog, 20);
    }
  } else {
    for (std::int32_t i : {640, 650, 651}) disable(dialog, i);
    enable_date_fields(dialog, ids, kTable, false);
    enable(dialog, 20);
  }
}

}  // namespace

std::int32_t curve_procedure(std::int32_t dialog, std::int32_t event, std::int32_t, std::int32_t, std::int32_t,
                             std::int32_t) {
  switch (event) {
    case 0:
      _BREADDATEIDS(dialog, ids, kTable);
      _VFILLESTIMATIONPERIOD(730, 740, dialog);
      return 0;
    case 1:
    case 6: return ok(dialog);
    case 20:
      // Starting at row 1 lets a blank first field pass. Ranges are tested only when no gap was
      // found, so one refusal is not followed by a second message.
      if (no_gaps(dialog, ids, kTable, 1, false)) ranges_ok(dialog, ids, kTable);
      return 0;
    case 131:
    case 310:
    case 600: forecast_group(dialog, event); return 0;
    default: return 0;
  }
}

}  // namespace zevo::tide
