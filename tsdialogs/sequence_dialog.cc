// The sequence chart dialog (86): its whole command text is built here and
// handed to the dialog library through the custom-syntax entry; without
// dates a TEMPORARY block makes a case counter and a marker variable.
#include <cstring>
#include <vector>

#include "platform/zevoforms/zevoforms.h"
#include "platform/zevohub/zevohub.h"
#include "tsdialogs/tide.h"

namespace zevo::tide {
namespace {

constexpr std::int32_t kDialog = 86;
// Component ids for the rows of kTable, index for index, with -1 for an unused row. Event 0 fills
// them through _BREADDATEIDS; the later events read them, so they hold what the last start of the
// dialog found.
std::int32_t ids[7] = {-1, -1, -1, -1, -1, -1, -1};
const TideDateField kTable[7] = {{330, 340}, {350, 360}, {370, 380}, {390, 400},
                                 {410, 420}, {430, 440}, {450, 460}};

std::string first_entry(std::int32_t dialog, std::int32_t item, std::int32_t live) {
  char buffer[256] = "";
  forms_slist_element(dialog, item, live, 0, buffer, sizeof buffer, nullptr);
  return trimmed_right(buffer);
}

bool same_name(std::string a, std::string b) {
  a = trimmed_right(a);
  b = trimmed_right(b);
  // Also keeps b[k] in range in the loop below, whose casts keep bytes above 127 from reaching the
  // fold as negative numbers.
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (hub_fold_char(static_cast<unsigned char>(a[k])) != hub_fold_char(static_cast<unsigned char>(b[k]))) return false;
  return true;
}

// Runs for OK and Paste. A marker that is also the axis entry or a chart variable is refused
// before any item is changed; otherwise the variable count enables 80 or 81, and item 89 takes the
// date specification that options_text can quote.
void ok(std::int32_t dialog) {
  if (on(dialog, 320)) {
    const std::string marker = first_entry(dialog, 320, 0);
    bool clash = marker == first_entry(dialog, 140, 0) && !marker.empty();
    for (std::int32_t k = 0; k < forms_slist_count(dialog, 120, 0) && !clash; ++k) {
      char buffer[256] = "";
      forms_slist_element(dialog, 120, 0, k, buffer, sizeof buffer, nullptr);
      clash = same_name(buffer, marker);
    }
    if (clash) {
      message(4803);
      refuse(dialog);
      return;
    }
  }
  const bool one = forms_slist_count(dialog, 120, -1) == 1;
  enable_if(dialog, 80, one);
  enable_if(dialog, 81, !one);
  if (!exists(dialog, 89)) {
    message(1068);
    return;
  }
  if (enabled(dialog, 89)) set_text(dialog, 89, date_spec(dialog, ids, kTable));
}

std::string options_text(std::int32_t dialog) {
  const std::string s = fe_string(4630);
  std::string o;
  const std::string axis = first_entry(dialog, 140, 0);
  if (!axis.empty()) o += "  " + fe_string(4885) + " " + axis + s;
  // One of these two strings is always written. The axis part ends with the separator and the
  // later parts begin with it, so parts are one separator apart and none stands before the final
  // period.
  o += "  " + fe_string(on(dialog, 150, 0) ? 4887 : 4888);
  if (on(dialog, 160, 0)) o += s + "  " + fe_string(4889) + text(dialog, 170, 0);
  if (on(dialog, 180, 0) && enabled(dialog, 180)) o += s + "  " + fe_string(4890) + text(dialog, 190, 0);
  if (on(dialog, 80, 0) || on(dialog, 210, 0))
    o += s + "  " + fe_string(4891) + " " +
         fe_string(on(dialog, 250, 0) ? 4892 : on(dialog, 240, 0) ? 4893 : 4894) + " " +
         fe_string(on(dialog, 252, 0) ? 4895 : 4896);
  if (on(dialog, 81, 0) && on(dialog, 260, 0) && !on(dialog, 210, 0))
    o += s + "  " + fe_string(4891) + " " + fe_string(4897);
  if (!on(dialog, 280, 0))
    o += s + "  " + fe_string(4898) + " " + (on(dialog, 281, 0) ? first_entry(dialog, 320, 0) : text(dialog, 89, 0));
  return o + ".";
}

// The marker is string 4913 shortened until no source variable has its name.
std::string marker_name(std::int32_t dialog) {
  std::string marker = trimmed_right(fe_string(4913));
  // One try fewer than the length leaves at least one character, and the empty case keeps size() -
  // 1 from wrapping. With CASENUM and CASENU in list 100, two tries shorten the name to CASEN and
  // the third finds it free.
  const std::size_t tries = marker.empty() ? 0 : marker.size() - 1;
  for (std::size_t t = 0; t < tries; ++t) {
    bool taken = false;
    for (std::int32_t k = 0; k < forms_slist_count(dialog, 100, 1) && !taken; ++k) {
      char buffer[256] = "";
      forms_slist_element(dialog, 100, 1, k, buffer, sizeof buffer, nullptr);
      taken = same_name(buffer, marker);
    }
    if (!taken) break;
    marker.pop_back();
  }
  return marker;
}

// Has side effects: without dates it stores the marker name in item 89 and the block in item 73. A
// disabled item 73 gives no block, and with dates defined the text already in 73 is used as it
// stands.
std::string prefix_block(std::int32_t dialog) {
  if (!enabled(dialog, 73)) return {};
  if (forms_date_table()->defined) return text(dialog, 73);
  const std::string s = fe_string(4630);
  const std::string counter = trimmed_right(fe_string(4912));
  const std::string marker = marker_name(dialog);
  set_text(dialog, 89, marker);
  const std::string block = "TEMPORARY." + s + "COMPUTE " + counter + " = " + counter + " + 1." + s + "COMPUTE " +
                            marker + " = ( " + counter + " < " + text(dialog, 340, 0) + " ).";
  set_text(dialog, 73, block);
  return block;
}

}  // namespace

std::int32_t sequence_procedure(std::int32_t dialog, std::int32_t event, std::int32_t a, std::int32_t b,
                                std::int32_t, std::int32_t) {
  switch (event) {
    case 0:
      _EXECPERIODBEHRULES(a, b, dialog);
      return _BREADDATEIDS(dialog, ids, kTable);
    case 1:
    case 6:
      if (a != 2) ok(dialog);
      return 0;
    case 21:
      // The range checks run only once no_gaps has passed.
      if (on(dialog, 282) && no_gaps(dialog, ids, kTable, 1, false)) ranges_ok(dialog, ids, kTable);
      return 0;
    case 220:
      show_date_fields(dialog, ids, kTable);
      enable_date_fields(dialog, ids, kTable, on(dialog, 282));
      if (forms_slist_count(dialog, 100, 1) > 0) {
        enable(dialog, 281);
      } else if (on(dialog, 281)) {
        // Moves the choice off 281 before that item is disabled, because an empty source list
        // offers no variable to mark by.
        forms_item_check(280, 280, 282, 0, 0, dialog);
        disable(dialog, 281);
      }
      return 0;
    case 281: {
      forms_slist_dispose(dialog, 290, 0);
      forms_slist_copy(dialog, 100, 290);
      const std::string chosen = first_entry(dialog, 320, 0);
      return chosen.empty() ? 0 : forms_slist_pick(dialog, 290, chosen.c_str());
    }
    case 282: enable_date_fields(dialog, ids, kTable, on(dialog, 282)); return 0;
    default: return 0;
  }
}

char* sequence_command() {
  const std::int32_t dialog = kDialog;
  const std::int32_t count = forms_slist_count(dialog, 120, 0);
  if (count == 0) return nullptr;
  const std::string s = fe_string(4630);
  // Must come before options_text, which may read item 89 after prefix_block has put the marker
  // name there.
  const std::string block = prefix_block(dialog);
  const std::string options = options_text(dialog);
  const std::string heading =
      fe_string(on(dialog, 240, 0) ? 4883 : 4884) + " " + fe_string(4886) + " ";
  std::vector<std::string> variables;
  for (std::int32_t k = 0; k < count; ++k) {
    char buffer[256] = "";
    forms_slist_element(dialog, 120, 0, k, buffer, sizeof buffer, nullptr);
    variables.push_back(trimmed_right(buffer));
  }
  std::string out;
  // One command per variable: a non-empty block is repeated before each, and each ends with a
  // separator. The other branch names the variables in one command with nothing after its period.
  if (on(dialog, 210, 0)) {
    for (const std::string& v : variables) {
      if (!block.empty()) out += block + s;
      out += heading + v + s + options + s;
    }
  } else {
    std::string list = heading;
    for (const std::string& v : variables) list += v + " ";
    if (!block.empty()) out += block + s;
    out += list + s + options;
  }
  // One byte more than the text, for the terminator that memcpy takes along from c_str(). The
  // caller frees the result with forms_free_text.
  char* result = forms_alloc_text(static_cast<std::int32_t>(out.size()) + 1);
  std::memcpy(result, out.c_str(), out.size() + 1);
  return result;
}

}  // namespace zevo::tide
