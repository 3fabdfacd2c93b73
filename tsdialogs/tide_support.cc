// Item access, front-end strings and boxes as the time-series dialogs use
// them: thin wrappers over the dialog library and the manager library.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/toolkit/toolkit.h"
#include "platform/zevoforms/zevoforms.h"
#include "platform/zevohub/zevohub.h"
#include "tsdialogs/tide.h"

namespace zevo::tide {

// Two calls: the first, with no buffer, gives the length n; the second fills n + 1 bytes so that
// the terminator fits. The final resize drops that terminator from the string.
std::string text(std::int32_t dialog, std::int32_t item, std::int32_t live) {
  const std::int32_t n = forms_item_text(dialog, item, live, nullptr, 0);
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  forms_item_text(dialog, item, live, out.data(), n + 1);
  out.resize(static_cast<std::size_t>(n));
  return out;
}
void set_text(std::int32_t dialog, std::int32_t item, const std::string& value, std::int32_t live) {
  forms_set_item_text(dialog, item, live, value.c_str());
}
bool enabled(std::int32_t dialog, std::int32_t item, std::int32_t live) {
  return forms_item_enabled(dialog, item, live) != 0;
}
bool on(std::int32_t dialog, std::int32_t item, std::int32_t live) {
  return forms_item_checked(dialog, item, live) != 0;
}
bool exists(std::int32_t dialog, std::int32_t item) { return forms_item_index(dialog, item) >= 0; }
// The library takes the item first and the dialog last, the reverse of these wrappers, so watch
// the order when adding one.
void enable(std::int32_t dialog, std::int32_t item) { forms_item_enable(item, 0, 0, 0, 0, dialog); }
void disable(std::int32_t dialog, std::int32_t item) { forms_item_disable(item, 0, 0, 0, 0, dialog); }
void enable_if(std::int32_t dialog, std::int32_t item, bool yes) {
  yes ? enable(dialog, item) : disable(dialog, item);
}
void focus(std::int32_t dialog, std::int32_t item) { forms_item_focus(item, 0, 0, 0, 0, dialog); }
void refuse(std::int32_t dialog) { forms_set_refusal(dialog, 1); }
bool refused(std::int32_t dialog) { return forms_refusal(dialog) != 0; }

std::string fe_string(std::int32_t number, bool* found) {
  char buffer[512] = "";
  const bool ok = hub_load_string(number, buffer, sizeof buffer) > 0;
  if (found) *found = ok;
  return buffer;
}
void message(std::int32_t number) { hub_message(number, 0, 0); }
// Only the answer 6 counts as yes; any other result is taken as declining.
bool declined(std::int32_t number) { return hub_message_box(number, 1, 0) != 6; }

std::int32_t integer_of(const std::string& value) {
  // Parsed wide and then clamped, so that a long number cannot wrap into a small or negative one:
  // 99999999999 gives INT32_MAX, while abc gives 0.
  const long long v = std::strtoll(value.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}
std::string trimmed_right(std::string value) {
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// A table is needed because the label numbers skip 4831. Id 3 loads string 4830, and a label such
// as "Month:" is cut to "Month". An id outside 0 to 9, the unused -1 included, gives an empty
// string.
std::string date_keyword(std::int32_t id) {
  static const std::int32_t labels[] = {4827, 4828, 4829, 4830, 4832, 4833, 4834, 4835, 4836, 4837};
  if (id < 0 || id > 9) return {};
  std::string label = fe_string(labels[id]);
  const std::size_t colon = label.find(':');
  if (colon != std::string::npos) label.resize(colon);
  // hub_clean_label gets a writable, null-terminated buffer and changes it in place, hence the
  // copy.
  std::vector<char> buffer(label.begin(), label.end());
  buffer.push_back('\0');
  hub_clean_label(buffer.data());
  return buffer.data();
}

}  // namespace zevo::tide
