// The save options that the autoregression (102), exponential smoothing
// (68) and ARIMA (71) dialogs share, and any dialog owned by 167: whether
// new variables are made, how many, and the date forecasts run through,
// written as "YEAR 1995 MONTH 6 " into item 90.
#include <algorithm>

#include "platform/zevoforms/zevoforms.h"
#include "tsdialogs/tide.h"

namespace zevo::tide {
namespace {

// The date fields now in use, with -1 for an unused place. The dialogs share this one set, so
// setting up a dialog clears the ids left by the one before.
std::int32_t working_ids[7] = {-1, -1, -1, -1, -1, -1, -1};
TideDateField working_table[7] = {};

bool arima_like(std::int32_t dialog) { return dialog == 71 || dialog == 102; }

// A dialog other than 102 and 68 gets the ARIMA ids here, so the hook tests OWN before it relies
// on them.
std::int32_t* dialog_ids(std::int32_t dialog) {
  return dialog == 102 ? _AREGINEFFECTDATEID : dialog == 68 ? _EXSMINEFFECTDATEID : _ARIMINEFFECTDATEID;
}
const TideDateField* dialog_table(std::int32_t dialog) {
  return dialog == 102 ? _AREGDATEFIELDS : dialog == 68 ? _EXSMDATEFIELDS : _ARIMDATEFIELDS;
}

// Exponential smoothing makes two variables for each entry in list 120, so 3 entries give 6; the
// other two dialogs make a fixed five.
std::int32_t new_variables(std::int32_t dialog) {
  if (arima_like(dialog)) return 5;
  if (dialog == 68) return 2 * forms_slist_count(dialog, 120, -1);
  return 0;
}

// Item 29 is shut in just one case: a forecast date is asked for (751) while its first field, 765,
// is empty.
void update_close(std::int32_t dialog) {
  enable_if(dialog, 29, !(on(dialog, 751) && text(dialog, 765).empty()));
}

void date_fields(std::int32_t dialog, bool yes) { enable_date_fields(dialog, working_ids, working_table, yes); }

}  // namespace

// Both arrays must hold seven elements, as the full length is copied.
void save_copy_ids(const std::int32_t* ids, const TideDateField* table) {
  std::copy(ids, ids + 7, working_ids);
  std::copy(table, table + 7, working_table);
}

std::int32_t save_subdialog_hook(std::int32_t dialog, std::int32_t item, std::int32_t event) {
  const bool own = dialog == 68 || arima_like(dialog);
  if (event == -1) {
    std::fill(working_ids, working_ids + 7, -1);
    forms_item_check(750, 750, 751, 0, 0, dialog);
    forms_item_check(716, 716, 718, 0, 0, dialog);
    // The hook calls itself as if the two buttons had been pressed, so the starting state comes
    // from the same code as a later click. The buttons are checked first because those branches
    // read them.
    save_subdialog_hook(dialog, 750, 4);
    save_subdialog_hook(dialog, 716, 4);
    if (arima_like(dialog)) forms_choice_select(720, 1, 167, 0, 0, dialog);
    return 0;
  }
  if ((item == 1 || item == 6) && event == 1) {
    if (!own) return 0;
    if (on(dialog, 718, 1)) {
      disable(dialog, 91);
      return 0;
    }
    const std::int32_t count = new_variables(dialog);
    // The count goes into item 91 when it is above the limit and the user agrees; within the limit
    // the item is disabled, and declining refuses the dialog.
    if (forms_limit_word() >= count) {
      disable(dialog, 91);
    } else if (declined(4869)) {
      disable(dialog, 91);
      refuse(dialog);
      return 1;
    } else {
      set_text(dialog, 91, std::to_string(count));
      enable(dialog, 91);
    }
    if (!exists(dialog, 90)) {
      message(1068);
      return 0;
    }
    // Item 90 is enabled when a date is asked for, so otherwise its text is left alone.
    if (enabled(dialog, 90)) {
      save_copy_ids(dialog_ids(dialog), dialog_table(dialog));
      set_text(dialog, 90, date_spec(dialog, working_ids, working_table));
    }
    return 0;
  }
  if (item == 29) {
    // The ranges are checked after the gap test has passed, so one mistake does not bring up two
    // complaints.
    if (no_gaps(dialog, working_ids, working_table, 1, false)) ranges_ok(dialog, working_ids, working_table);
    return 1;
  }
  if ((item == 716 || item == 717) && event == 4) {
    for (std::int32_t i : {740, 750, 751}) enable(dialog, i);
    update_close(dialog);
    // The date fields reopen just when the choice without a date is off, so switching the saving
    // back on keeps the earlier choice.
    if (!on(dialog, 750)) date_fields(dialog, true);
    if (arima_like(dialog)) {
      enable(dialog, 720);
      enable(dialog, 730);
    }
    return 1;
  }
  if (item == 718 && event == 4) {
    for (std::int32_t i : {740, 750, 751}) disable(dialog, i);
    // With no variables saved the date does not matter, so an empty first field must not hold item
    // 29 shut.
    enable(dialog, 29);
    date_fields(dialog, false);
    if (arima_like(dialog)) {
      disable(dialog, 720);
      disable(dialog, 730);
    }
    disable(dialog, 90);
    return 1;
  }
  if (item == 750 && event == 4) {
    date_fields(dialog, false);
    update_close(dialog);
    disable(dialog, 90);
    return 1;
  }
  if (item == 751 && event == 4) {
    date_fields(dialog, true);
    // With 765 still empty this shuts item 29; typing there opens it again through the branch for
    // the date fields below.
    update_close(dialog);
    enable(dialog, 90);
    focus(dialog, 765);
    return 1;
  }
  if (item == 765 || item == 775 || item == 785 || item == 795 || item == 805 || item == 815 || item == 825) {
    enable_if(dialog, 29, !text(dialog, 765).empty());
    return 1;
  }
  if (item == 9167) {
    if (!arima_like(dialog)) {
      for (std::int32_t i : {720, 730}) {
        forms_item_show(dialog, i, 0);
        disable(dialog, i);
      }
    }
    if (own) show_date_fields(dialog, dialog_ids(dialog), dialog_table(dialog));
    // Comes after the date fields are shown, so that they end up disabled when the current choices
    // need no date.
    if ((on(dialog, 750) && enabled(dialog, 750)) || on(dialog, 718)) {
      date_fields(dialog, false);
      disable(dialog, 90);
    }
    return 1;
  }
  // Other events of these buttons count as handled; items unknown to this hook return 0.
  if (item == 716 || item == 717 || item == 718 || item == 750 || item == 751) return 1;
  return 0;
}

}  // namespace zevo::tide
