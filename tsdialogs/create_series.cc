// The Create Time Series dialog (15): new series by one of nine functions,
// with an order or a span field, over the shared new-variable list. Its
// command item 74 receives "/X_1=DIFF(X 1) /Y_1=CSUM(Y)".
#include "platform/zevoforms/zevoforms.h"
#include "tsdialogs/new_variable_list.h"
#include "tsdialogs/tide.h"

namespace zevo::tide {
namespace {

// Connects the dialog's items to the shared list code through one table, kDialog, and three
// callbacks. The hook sets up the items, handles periodicity, the two command buttons and edits of
// the argument itself, and passes the other events it knows to route, whose result apply_result
// turns into enabled, disabled or refilled items. The chosen function decides whether the order
// field, the span field or neither is live. Item 71 mirrors that field's text and must be
// refreshed before route runs.
constexpr std::int32_t
  kSource = 100, kTransfer = 110, kList = 120, kNameLabel = 140, kNameField = 150, kFunctionLabel = 160,
  kFunction = 170, kOrderLabel = 185, kOrder = 190, kSpanLabel = 200, kSpan = 210, kChange = 230,
  kHolder = 71, kCommand = 74, kPeriodText = 220, kPeriodControl = 73, kSeasonal = 72, kChoiceList = 115;

// Each row gives a name, whether it takes an order and whether it takes a span; no row sets both.
// The position is the choice index, so reordering rows would break the test for index 1 (SDIFF) in
// seasonal_check and the bound of 8 used below.
const FunctionRow kFunctions[] = {{"DIFF", true, false}, {"SDIFF", true, false}, {"MA", false, true},
                                  {"PMA", false, true},  {"RMED", false, true},  {"CSUM", false, false},
                                  {"LAG", true, false},  {"LEAD", true, false},  {"T4253H", false, false}};

// Reads the choice anew on each call, so it follows a selection made just before. An index outside
// 0 to 8 falls back to DIFF.
const FunctionRow& function(std::int32_t dialog) {
  std::int32_t c = forms_choice_index(dialog, kFunction);
  if (c < 0 || c > 8) c = 0;
  return kFunctions[c];
}

// Returns 0 for a function without an argument, such as CSUM.
std::int32_t argument_field(std::int32_t dialog) {
  const FunctionRow& f = function(dialog);
  return f.order ? kOrder : f.span ? kSpan : 0;
}

// Compares the entry's stored argument with the field its own function uses, not the one chosen
// now: an MA entry is checked against the span field even while DIFF is selected. Without an
// argument there is nothing to differ, so it matches.
bool argument_matches(std::int32_t dialog, const EntryValues& e) {
  const FunctionRow& was = kFunctions[e.function >= 0 && e.function <= 8 ? e.function : 0];
  if (!was.takes_argument()) return true;
  return text(dialog, was.order ? kOrder : kSpan, 1) == e.argument;
}

// Seasonal differences need a periodicity: item 72 is enabled by the
// periodicity rules only while one is in effect.
bool seasonal_check(std::int32_t dialog, const EntryValues& e) {
  if (e.function != 1 || enabled(dialog, kSeasonal)) return true;
  message(4868);
  return false;
}

const NewVariableDialog kDialog{kSource, kTransfer, kList, kNameLabel, kNameField, kFunctionLabel, kFunction,
                                kChange, kHolder, kFunctions, 9, kCommand, argument_field, argument_matches,
                                seasonal_check};

// With MA chosen and a span of 3 the holder gets "3"; with CSUM it is emptied.
void fill_holder(std::int32_t dialog) {
  const FunctionRow& f = function(dialog);
  set_text(dialog, kHolder, f.order ? text(dialog, kOrder, 1) : f.span ? text(dialog, kSpan, 1) : "", 1);
}

// Enables at most one of the two label and field pairs, then brings the holder into line, leaving
// it enabled only when there is an argument. The hook relies on that enabled state when a field is
// edited.
void apply_function(std::int32_t dialog) {
  const FunctionRow& f = function(dialog);
  for (std::int32_t item : {kOrderLabel, kOrder}) enable_if(dialog, item, f.order);
  for (std::int32_t item : {kSpanLabel, kSpan}) enable_if(dialog, item, f.span);
  fill_holder(dialog);
  enable_if(dialog, kHolder, f.takes_argument());
}

void apply_result(std::int32_t dialog, std::int32_t result) {
  // With several entries selected no single name or function applies, so the name is cleared and
  // the editing items go dead, while items 1 and 6 stay usable.
  if (result == kSeveralSelected) {
    disable(dialog, kNameLabel);
    disable(dialog, kNameField);
    forms_item_text_id(kNameField, 0, 0, 0, 0, dialog);
    for (std::int32_t item : {kFunctionLabel, kFunction, kOrderLabel, kSpanLabel, kOrder, kSpan, kChange})
      disable(dialog, item);
    enable(dialog, 1);
    enable(dialog, 6);
  } else if (result == kFreshEntry) {
    disable(dialog, kNameLabel);
    disable(dialog, kNameField);
    forms_item_text_id(kNameField, 0, 0, 0, 0, dialog);
    enable(dialog, kFunctionLabel);
    enable(dialog, kFunction);
    disable(dialog, kChange);
    apply_function(dialog);
  } else if (result == kOneSelected) {
    EntryValues e;
    // If no entry can be read, the dialog is left as it is.
    if (!selected_entry(dialog, kDialog, e)) return;
    // The choice must be set first, because function() reads it to decide which field is enabled
    // and receives the entry's argument.
    forms_choice_select(kFunction, e.function, kChoiceList, 0, 0, dialog);
    const FunctionRow& f = function(dialog);
    for (std::int32_t item : {kOrderLabel, kOrder}) enable_if(dialog, item, f.order);
    for (std::int32_t item : {kSpanLabel, kSpan}) enable_if(dialog, item, f.span);
    if (f.takes_argument()) set_text(dialog, f.order ? kOrder : kSpan, e.argument, 1);
    enable_if(dialog, kHolder, f.takes_argument());
    disable(dialog, kChange);
    enable(dialog, 1);
    enable(dialog, 6);
  } else if (result >= 0 && result <= 9) {
    apply_function(dialog);
  }
}

}  // namespace

std::int32_t create_series_hook(std::int32_t dialog, std::int32_t item, std::int32_t event) {
  if (event == -1) {
    forms_item_init(kSource, 0, 0, 0, 0, dialog);
    forms_choice_select(kFunction, 0, kChoiceList, 0, 0, dialog);
    forms_list_mode(kOrder, 1, 0, 0, 0, dialog);
    forms_list_mode(kSpan, 1, 0, 0, 0, dialog);
    // Both fields get their starting text before apply_function copies one into the holder. With
    // DIFF chosen first, the order field is live and the holder starts as "1".
    set_text(dialog, kOrder, "1", 1);
    set_text(dialog, kSpan, "1", 1);
    disable(dialog, kNameLabel);
    disable(dialog, kNameField);
    enable(dialog, kFunctionLabel);
    for (std::int32_t i : {kSpanLabel, kSpan, kChange, 1, 6}) disable(dialog, i);
    apply_function(dialog);
    return 1;
  }
  if (item == 9115) {
    _EXECPERIODBEHRULES(kPeriodText, kPeriodControl, dialog);
    return 1;
  }
  if (item == kPeriodControl) {
    if (event == 4) enable(dialog, kSeasonal);
    if (event == 5) disable(dialog, kSeasonal);
    return 1;
  }
  if ((item == 1 || item == 6) && event == 1) {
    ok_and_paste(dialog, kDialog);
    return 1;
  }
  if ((item == kOrder || item == kSpan) && event >= 12 && event <= 14) {
    // An enabled holder means the function takes an argument, and whichever field is enabled
    // supplies it. The change button is tested after the copy, so that it sees the new text.
    if (enabled(dialog, kHolder)) {
      if (enabled(dialog, kOrder)) set_text(dialog, kHolder, text(dialog, kOrder, 1), 1);
      else if (enabled(dialog, kSpan)) set_text(dialog, kHolder, text(dialog, kSpan, 1), 1);
    } else {
      set_text(dialog, kHolder, "", 1);
    }
    change_button_test(dialog, kDialog);
    return 1;
  }
  // The function choice is matched as a range of items, 170 to 179. Events from items not listed
  // here are ignored, and the hook still returns 1.
  const bool routed = item == kSource || item == kTransfer || item == kList || item == kNameField ||
                      (item >= kFunction && item <= kFunction + 9) || item == kChange;
  if (!routed) return 1;
  // The holder is filled before route, since kDialog hands that item to the shared code and it
  // must match the function chosen now.
  fill_holder(dialog);
  apply_result(dialog, route(dialog, kDialog, item, event));
  return 1;
}

}  // namespace zevo::tide
