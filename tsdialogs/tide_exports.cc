// The three entries of the time-series dialogs and the small procedure
// handlers that have no file of their own: the periodicity check of dialogs
// 39 and 101 and the confirmation questions of dialogs 87 and 196.
#include "platform/zevoforms/zevoforms.h"
#include "tsdialogs/tide.h"
#include "tsdialogs/zevotide.h"

namespace zevo::tide {
namespace {

constexpr std::int32_t kCheckBox = 250, kNumberField = 230;

// The periodicity typed must be greater than the one in effect. A value of
// 0 or less is refused as a too-small one is (read as a signed number, so
// that -3 cannot slip through as a large unsigned one).
void periodicity_check(std::int32_t dialog) {
  const bool live = forms_item_live(dialog, kCheckBox) != 0;
  if (!on(dialog, kCheckBox, live ? 1 : 0)) return;
  const std::int32_t typed = integer_of(text(dialog, kNumberField, live ? 1 : 0));
  if (typed > 0 && typed > forms_periodicity()) return;
  message(4911);
  if (live) focus(dialog, kNumberField);
  refuse(dialog);
}

void periodicity_procedure(std::int32_t dialog, std::int32_t event, std::int32_t a, std::int32_t b) {
  if (event == 0) {
    _EXECPERIODBEHRULES(a, b, dialog);
  } else if (event == 1 || event == 6 || event == 20) {
    periodicity_check(dialog);
  } else if (dialog == 101 && event == 75 && on(dialog, 160, 1)) {
    enable(dialog, 170);
  }
}

void confirmation(std::int32_t dialog, std::int32_t event, std::int32_t a, std::int32_t b) {
  if (event == 0) {
    _EXECPERIODBEHRULES(a, b, dialog);
  } else if ((event == 1 || event == 6) && forms_confirm_switch() != 0) {
    if (declined(dialog == 87 ? 4909 : 4910)) refuse(dialog);
  }
}

}  // namespace
}  // namespace zevo::tide

extern "C" {

int32_t _BTEMPRAPROCEDURE(int32_t event, int32_t a, int32_t b, int32_t c, int32_t d, int32_t dialog,
                          int32_t) {
  using namespace zevo::tide;
  if (!low_half(dialog) || !low_half(event)) return 0;
  switch (dialog) {
    case 39:
    case 101: periodicity_procedure(dialog, event, a, b); return 1;
    case 40:
    case 41: forms_default_proc(dialog, event, a, b, c, d); return 1;
    case 68:
    case 69:
    case 71:
    case 72:
    case 73:
    case 102: forms_default_proc_dated(dialog, event, a, b, c, d); return 1;
    case 70: curve_procedure(dialog, event, a, b, c, d); return 1;
    case 86: sequence_procedure(dialog, event, a, b, c, d); return 1;
    case 87:
    case 196: confirmation(dialog, event, a, b); return 1;
    case 96: estimation_period_procedure(dialog, event, a, b, c, d); return 1;
    default: return 0;
  }
}

int32_t _BTEMPRAHOOK(int32_t dialog, int32_t item, int32_t event) {
  using namespace zevo::tide;
  // The start event -1 has every bit set; any other event needs a zero high half.
  if (!low_half(dialog) || !low_half(item) || (event != -1 && !low_half(event))) return 0;
  switch (dialog) {
    case 184: return define_dates_hook(dialog, item, event);
    case 15: create_series_hook(dialog, item, event); return 1;
    case 97: replace_missing_hook(dialog, item, event); return 1;
    default:
      if (dialog == 68 || dialog == 71 || dialog == 102 || forms_dialog_owner(dialog) == 167)
        return save_subdialog_hook(dialog, item, event);
      return 0;
  }
}

char* _SZTEMPRACUSTOMSYNTAX(int32_t number) {
  return number == 30 ? zevo::tide::sequence_command() : nullptr;
}

}  // extern "C"
