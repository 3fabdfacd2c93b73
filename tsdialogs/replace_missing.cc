// The Replace Missing Values dialog (97): new variables whose missing
// values are replaced by one of five methods, two of them over a span of
// points or all points, over the shared new-variable list. Its command
// item 79 receives "/X_1=MEAN(X 2)".
#include "platform/zevoforms/zevoforms.h"
#include "tsdialogs/new_variable_list.h"
#include "tsdialogs/tide.h"

namespace zevo::tide {
namespace {

// kHolder gathers the argument as one text, the span number, "ALL" or nothing, whichever control
// it comes from. The shared list takes an entry's argument from there.
constexpr std::int32_t
  kSource = 100, kTransfer = 110, kList = 120, kNameLabel = 140, kNameField = 150, kMethodLabel = 160,
  kMethod = 170, kSpanLabel = 180, kSpanNumber = 190, kAllPoints = 191, kSpan = 200, kChange = 230,
  kHolder = 78, kCommand = 79, kChoiceList = 197;

// The order must match the choices of kMethod, because entries store the index and not the
// keyword.
const FunctionRow kMethods[] = {{"SMEAN", false, false}, {"MEAN", false, true}, {"MEDIAN", false, true},
                                {"LINT", false, false},  {"TREND", false, false}};

const FunctionRow& method(std::int32_t dialog) {
  std::int32_t c = forms_choice_index(dialog, kMethod);
  if (c < 0 || c > 4) c = 0;
  return kMethods[c];
}

bool all_points(std::int32_t dialog) { return forms_list_count(dialog, kAllPoints) != 0; }
bool span_number(std::int32_t dialog) { return forms_list_count(dialog, kSpanNumber) != 0; }

// Gives 0 for all points as well as for methods without a span, so the shared checks do not look
// at a number that does not count.
std::int32_t argument_field(std::int32_t dialog) {
  return method(dialog).span && !all_points(dialog) ? kSpan : 0;
}

// Judges by the method stored in the entry and not the one now chosen; change_button_test compares
// the methods itself. MEAN(X 2) matches while the number button is on and the field reads "2".
bool argument_matches(std::int32_t dialog, const EntryValues& e) {
  const FunctionRow& was = kMethods[e.function >= 0 && e.function <= 4 ? e.function : 0];
  if (!was.span) return true;
  if (e.argument == "ALL") return all_points(dialog);
  return span_number(dialog) && text(dialog, kSpan, 1) == e.argument;
}

const NewVariableDialog kDialog{kSource, kTransfer, kList, kNameLabel, kNameField, kMethodLabel, kMethod,
                                kChange, kHolder, kMethods, 5, kCommand, argument_field, argument_matches,
                                nullptr};

// If neither button is on for a span method, the holder keeps its text.
void fill_holder(std::int32_t dialog) {
  if (!method(dialog).span) set_text(dialog, kHolder, "", 1);
  else if (span_number(dialog)) set_text(dialog, kHolder, text(dialog, kSpan, 1), 1);
  else if (all_points(dialog)) set_text(dialog, kHolder, "ALL", 1);
}

// The order matters: the loop opens the span field with the others, and the next line shuts it
// again under all points. The holder ends up enabled just for span methods, which is how the
// shared list knows whether to read it.
void apply_method(std::int32_t dialog) {
  const bool span = method(dialog).span;
  for (std::int32_t item : {kSpanLabel, kSpan, kSpanNumber, kAllPoints}) enable_if(dialog, item, span);
  if (span) enable_if(dialog, kSpan, !all_points(dialog));
  fill_holder(dialog);
  enable_if(dialog, kHolder, span);
}

// Sets the fields by what route reports. Several entries shut them, as they can show just one; a
// fresh entry leaves the method open for the next transfer but shuts the name, which is generated
// then.
void apply_result(std::int32_t dialog, std::int32_t result) {
  if (result == kSeveralSelected) {
    disable(dialog, kNameLabel);
    disable(dialog, kNameField);
    forms_item_text_id(kNameField, 0, 0, 0, 0, dialog);
    for (std::int32_t item : {kMethodLabel, kMethod, kSpanLabel, kSpanNumber, kAllPoints, kSpan, kChange})
      disable(dialog, item);
  } else if (result == kFreshEntry) {
    disable(dialog, kNameLabel);
    disable(dialog, kNameField);
    forms_item_text_id(kNameField, 0, 0, 0, 0, dialog);
    enable(dialog, kMethodLabel);
    enable(dialog, kMethod);
    disable(dialog, kChange);
    apply_method(dialog);
  } else if (result == kOneSelected) {
    EntryValues e;
    if (!selected_entry(dialog, kDialog, e)) return;
    // Must come before the tests below, since method() reads the choice that is set here.
    forms_choice_select(kMethod, e.function, kChoiceList, 0, 0, dialog);
    if (method(dialog).span) {
      enable(dialog, kSpanLabel);
      if (e.argument != "ALL") {
        set_text(dialog, kSpan, e.argument, 1);
        forms_item_check(kSpanNumber, kSpanNumber, kAllPoints, 0, 0, dialog);
        enable(dialog, kSpan);
      } else {
        forms_item_check(kAllPoints, kSpanNumber, kAllPoints, 0, 0, dialog);
        disable(dialog, kSpan);
      }
      enable(dialog, kAllPoints);
      enable(dialog, kSpanNumber);
    } else {
      for (std::int32_t item : {kSpanLabel, kSpan, kSpanNumber, kAllPoints}) disable(dialog, item);
    }
    enable_if(dialog, kHolder, method(dialog).span);
    // The fields were just loaded from the entry, so there is nothing to change yet.
    disable(dialog, kChange);
    enable(dialog, 1);
    enable(dialog, 6);
  } else if (result >= 0 && result <= 9) {
    apply_method(dialog);
  }
}

}  // namespace

std::int32_t replace_missing_hook(std::int32_t dialog, std::int32_t item, std::int32_t event) {
  if (event == -1) {
    forms_item_init(kSource, 0, 0, 0, 0, dialog);
    forms_choice_select(kMethod, 0, kChoiceList, 0, 0, dialog);
    forms_list_mode(kSpan, 2, 0, 0, 0, dialog);
    set_text(dialog, kSpan, "1", 1);
    forms_item_check(kSpanNumber, kSpanNumber, kAllPoints, 0, 0, dialog);
    disable(dialog, kNameLabel);
    disable(dialog, kNameField);
    enable(dialog, kMethodLabel);
    for (std::int32_t i : {kSpanLabel, kSpan, kChange, 1, 6}) disable(dialog, i);
    // Has the last word on the span fields: the first method, SMEAN, has no span, so they start
    // disabled although the number button is checked and "1" is filled in.
    apply_method(dialog);
    return 1;
  }
  if ((item == 1 || item == 6) && event == 1) {
    ok_and_paste(dialog, kDialog);
    return 1;
  }
  if ((item == kSpanNumber || item == kAllPoints) && (event == 4 || event == 5)) {
    if (span_number(dialog)) {
      enable(dialog, kSpan);
      focus(dialog, kSpan);
    } else if (all_points(dialog)) {
      disable(dialog, kSpan);
    }
    // The holder has to follow the buttons at once, because a later transfer or Change reads the
    // argument from it.
    fill_holder(dialog);
    change_button_test(dialog, kDialog);
    return 1;
  }
  if (item == kSpan && event >= 12 && event <= 14) {
    if (enabled(dialog, kHolder)) set_text(dialog, kHolder, span_number(dialog) ? text(dialog, kSpan, 1) : "ALL", 1);
    else set_text(dialog, kHolder, "", 1);
    change_button_test(dialog, kDialog);
    return 1;
  }
  const bool routed = item == kSource || item == kTransfer || item == kList || item == kNameField ||
                      (item >= kMethod && item <= kMethod + 5) || item == kChange;
  if (!routed) return 1;
  // Filled before routing, since route may add or change entries with the holder's text; the
  // fields are set from the result afterwards.
  fill_holder(dialog);
  apply_result(dialog, route(dialog, kDialog, item, event));
  return 1;
}

}  // namespace zevo::tide
