// The editor's numbered messages and error box, and the small services its
// dialogs share: opening a dialog once, limiting a field, checking a typed
// value against a variable's type, and the value and text conversions.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "dataeditor/editor_instance.h"
#include "dataeditor/matrix/data_matrix.h"
#include "platform/zevoforms/zevoforms.h"
#include "platform/zevohub/zevohub.h"

namespace zevo::grid {
namespace {

// Serves the editor's dialogs with messages, a numbered error box, dialog creation, field limiting
// and value conversion. Message texts come from string resources, read through this helper, or are
// named by number to the hub's boxes. de_parse_value is the entry for typed input: it checks and
// normalises the text, resolves the optional keywords and leaves the rest to de_text_to_value,
// reporting bad values through de_message. The two functions that turn values into text share one
// helper and differ only in the matrix routine it picks.
std::string res_string(std::int32_t id, std::size_t limit) {
  std::string buffer(limit + 1, '\0');
  if (!_GET_RES_STR(id, buffer.data(), static_cast<std::int32_t>(buffer.size()))) return {};
  return buffer.c_str();
}

}  // namespace

// Beeps for every code, then shows text 2500 + code, so code 10 shows 2510. What the result means
// depends on the code: codes 8 and 35 return 1 for a nonzero answer, codes 15, 36, 40 and 41
// return 0 for one particular answer and 1 otherwise, and plain messages return 0.
std::int16_t de_message(std::int16_t code) {
  _XVT_BEEP();
  const std::int32_t s = 2500 + code;
  switch (code) {
    case 0:
    case 5:
      return 0;
    case 8:
    case 35:
      return hub_yes_no(s, 1, 0) != 0 ? 1 : 0;
    case 9: {
      const std::string b1 = res_string(1866, 16), b2 = res_string(1865, 16),
                        b3 = res_string(1862, 16), text = res_string(s, 200);
      // The answer is passed back unchanged, so for code 9 the caller gets one of the three button
      // results and not a 0 or 1.
      return _XVT_ASK(b1.c_str(), b2.c_str(), b3.c_str(), text.c_str());
    }
    case 15:
    case 36:
      return hub_message_box(s, 3, 1) == 6 ? 0 : 1;
    case 40:
      return hub_confirm_box(s, 3, 1) == 6 ? 0 : 1;
    case 41:
      return hub_yes_no(2541, 1, 1) == 1 ? 0 : 1;
    default:
      hub_message(s, 0, 0);
      return 0;
  }
}

// Splits the resource text at its first percent sign and prints the pieces as data, so the
// resource never acts as a format string. "Error %ld!" with 12 is cut at 6 and 9 and gives "Error
// 12!".
void de_error_box(std::int32_t number) {
  _XVT_BEEP();
  const std::string format = res_string(1880, 101);
  char text[160];
  // The format is the front end's; only one %ld (or %d) of it is honoured.
  const std::size_t at = format.find('%');
  // Without a placeholder the number is appended after a space, so it is still shown.
  if (at == std::string::npos) {
    std::snprintf(text, sizeof text, "%s %ld", format.c_str(), static_cast<long>(number));
  } else {
    std::size_t end = at + 1;
    while (end < format.size() && (format[end] == 'l' || format[end] == 'd')) ++end;
    std::snprintf(text, sizeof text, "%s%ld%s", format.substr(0, at).c_str(),
                  static_cast<long>(number), format.substr(end).c_str());
  }
  _XVT_ERROR(text);
}

// Returns 1 if window w is still in the toolkit's window list or a new dialog was created, 0
// otherwise. The list is searched because a stored handle may belong to a window that has since
// closed.
int de_open_dialog(std::int16_t kind, std::int16_t id, TK_EVENT_HANDLER handler, TK_WINDOW w) {
  if (w != 0) {
    TK_SLIST list = _LIST_WINDOWS();
    if (list == 0) return 0;
    bool open = false;
    for (std::int32_t i = 0, n = _SLIST_COUNT(list); i < n; ++i) {
      intptr_t data = 0;
      _SLIST_GET(list, i, &data);
      if (data == w) open = true;
    }
    _SLIST_FREE(list);
    if (open) return 1;
  }
  // The hook is set just around the creation and reset before the result is examined, so it is
  // cleared on failure too.
  dialog_hook(_RETURNDEMAINWINDOW());
  const TK_WINDOW dialog = _CREATE_RES_DIALOG(kind, id, -1, -1, TK_EM_ALL, handler, 0);
  dialog_hook(0);
  if (dialog == 0) {
    _XVT_BEEP();
    return 0;
  }
  return 1;
}

// Returns 1 if the field's text fits and 0 if it was cut or the arguments are unusable. The buffer
// must have room for length + 2 bytes, the size handed to tk_get_text.
int de_limit_text(TK_WINDOW dialog, std::int16_t control, char* buffer, std::int32_t length) {
  const TK_WINDOW ctl = tk_control_by_id(dialog, control);
  if (!ctl || !buffer || length < 0) return 0;
  const std::int32_t whole = tk_get_text(ctl, buffer, length + 2);
  if (whole <= length) return 1;
  buffer[length] = '\0';
  tk_set_text(ctl, buffer);
  // Puts the caret behind the last kept character after the text was replaced, so typing goes on
  // at the end.
  forms_set_edit_selection(dialog, control, static_cast<std::int16_t>(length),
                           static_cast<std::int16_t>(length));
  return 0;
}

// Returns 1 for an acceptable value. For types other than class 7 the caller's text is rewritten
// trimmed and in capitals, even when the value is then rejected.
int de_parse_value(std::int16_t keywords, const TypeBlock& type, char* text, std::int32_t size,
                   double* result) {
  if (text == nullptr) {
    _XVT_BEEP();
    return 0;
  }
  const std::size_t length = std::strlen(text);
  // For class 7 only the length is checked against the width: the text keeps its blanks and case,
  // and result is not written.
  if (type.type_class == 7) {
    if (length <= static_cast<std::size_t>(type.width)) return 1;
    _XVT_BEEP();
    return 0;
  }
  if (length == 0) {
    _XVT_BEEP();
    return 0;
  }
  std::string t(text);
  const std::size_t last = t.find_last_not_of(' ');
  // last is the index of the final nonblank character, so leading blanks count towards the limit
  // of 40 and trailing ones do not. This refusal gives no beep or message.
  if (last != std::string::npos && last >= 40) return 0;
  const std::size_t first = t.find_first_not_of(' ');
  t = first == std::string::npos ? std::string() : t.substr(first, last - first + 1);
  for (char& c : t)
    if (static_cast<unsigned char>(c) < 0x80 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (size > 0) {
    // strncpy does not terminate a text that fills the count, hence the explicit zero. "  lo "
    // comes back as "LO".
    std::strncpy(text, t.c_str(), static_cast<std::size_t>(size - 1));
    text[size - 1] = '\0';
  }
  if (t.empty()) {
    de_message(10);
    return 0;
  }
  // Tested before the conversion, because these words stand for the matrix's extreme values and
  // are not numbers.
  if (keywords) {
    if (t == "LOWEST" || t == "LO") {
      if (result) *result = matrix::lowest_value();
      return 1;
    }
    if (t == "HIGHEST" || t == "HI") {
      if (result) *result = matrix::highest_value();
      return 1;
    }
  }
  if (!de_text_to_value(type, t.c_str(), result)) {
    de_message(10);
    return 0;
  }
  return 1;
}

// For class 7 the characters themselves are packed into the 8 bytes of the double, padded with
// blanks: "ab" becomes "ab" and six blanks, and "abcdefg" with width 5 keeps "abcde". Other
// classes are converted by the matrix.
int de_text_to_value(const TypeBlock& type, const char* text, double* result) {
  if (type.type_class == 7 && result) {
    // A string shorter than 8 characters ends after its width.
    char bytes[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::memcpy(bytes, text, std::min<std::size_t>(std::strlen(text), std::min<int>(type.width, 8)));
    std::memcpy(result, bytes, 8);
    return 1;
  }
  // Converted into a local first, so result keeps its old value when the text is refused.
  double value = 0;
  if (matrix::dmm_class_text_value(type.type_class, type.format, type.width, text ? text : "", &value) != 0)
    return 0;
  if (result) *result = value;
  return 1;
}

namespace {

// The display (EDIT false) or edit text of VALUE by the type block's class.
void value_text(const TypeBlock& type, double value, char* text, std::int32_t size, bool edit) {
  if (!text || size <= 0) return;
  char out[matrix::kTextBufferSize] = {};
  if (edit)
    matrix::dmm_class_edit_text(type.type_class, type.format, type.width, type.decimals, &value, out);
  else
    matrix::dmm_class_value_text(type.type_class, type.format, type.width, type.decimals, &value, out);
  // Goes through a buffer of the matrix's own text size, then cuts to the caller's size with a
  // terminating zero.
  std::snprintf(text, static_cast<std::size_t>(size), "%s", out);
}

}  // namespace

void de_value_to_text(const TypeBlock& type, double value, char* text, std::int32_t size) {
  value_text(type, value, text, size, false);
}

void de_value_to_edit(const TypeBlock& type, double value, char* text, std::int32_t size) {
  value_text(type, value, text, size, true);
}

}  // namespace zevo::grid
