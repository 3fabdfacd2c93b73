// The front end's manager services over the toolkit layer: every box goes
// through the toolkit's own (so that queued answers and a person alike
// answer it) and is reported to the observer with its answer.
#include "platform/zevohub/zevohub.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Puts up the toolkit's boxes for numbered front-end strings and turns the button pressed into the
// answer code that each kind of question promises. A box function loads its text, raises the
// showing count, runs the toolkit box, lowers the count and then reports to the observer. The
// observer pointer and the count are the state shared here. The remaining functions are small
// helpers for colours, CP1252 letters, the clipboard and label text, and they keep nothing between
// calls.
HUB_BOX_OBSERVER box_observer = nullptr;
// A count and not a flag, so that a box opened while another is up does not clear the state when
// it closes first.
int showing = 0;

// A number without a string gives an empty text, and the box is still shown. Texts are cut at 511
// bytes by the buffer.
std::string text_of(int32_t number) {
  char buffer[512];
  return hub_load_string(number, buffer, sizeof buffer) > 0 ? std::string(buffer) : std::string();
}

// The text pointer belongs to the caller's string and holds only during the call; an observer that
// keeps the text has to copy it.
void report(const char* kind, int32_t number, const std::string& text, int answer) {
  if (box_observer) box_observer(kind, number, text.c_str(), answer);
}

int16_t ask(const char* kind, int32_t number, const std::string& text, const char* b1,
            const char* b2, const char* b3) {
  ++showing;
  const int16_t answer = _XVT_ASK(b1, b2, b3, text.c_str());
  // Lowered before the report, so the observer no longer finds this box counted as showing.
  --showing;
  report(kind, number, text, answer);
  return answer;
}

}  // namespace

extern "C" {

int32_t hub_load_string(int32_t number, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!_GET_RES_STR(number, buffer, size)) return 0;
  // Measured up to the first zero byte, so a string that exists but is empty also gives 0, the
  // same as a missing one.
  return static_cast<int32_t>(std::string(buffer).size());
}

void hub_message(int32_t number, int16_t, int16_t) {
  const std::string text = text_of(number);
  ++showing;
  _XVT_NOTE(text.c_str());
  --showing;
  report("message", number, text, 0);
}

int16_t hub_yes_no(int32_t number, int16_t, int16_t) {
  return ask("yesno", number, text_of(number), "Yes", "No", nullptr) == 0 ? 0 : 1;
}

int16_t hub_message_box(int32_t number, int16_t, int16_t) {
  // The observer gets the button's index, 0 or 1, while the caller gets 6 or 7. Any answer but the
  // first button counts as no.
  return ask("question", number, text_of(number), "Yes", "No", nullptr) == 0 ? 6 : 7;
}

int16_t hub_confirm_box(int32_t number, int16_t, int16_t) {
  return ask("question", number, text_of(number), "OK", "Cancel", nullptr) == 0 ? 6 : 7;
}

int16_t hub_close_query(TK_WINDOW, int16_t, int16_t, int16_t) {
  // String 244 asks the question; the buttons are the query's own words.
  return ask("close", 244, text_of(244), "Save", "Keep open", "Close");
}

void hub_help(int32_t topic) {
  const std::string text = "Help topic " + std::to_string(topic);
  ++showing;
  _XVT_NOTE(text.c_str());
  --showing;
  report("note", 0, text, 0);
}

TK_COLOR hub_system_color(int32_t index) {
  switch (index) {
    case 2:  // the active caption: the selection
      return 0x00000080u;
    case 5:  // window background
      return TK_COLOR_WHITE;
    case 8:  // window text
      return TK_COLOR_BLACK;
    case 15:  // button face: the headers
      return TK_COLOR_LIGHT_GRAY;
    case 18:  // button text
      return TK_COLOR_BLACK;
    default:
      return TK_COLOR_BLACK;
  }
}

int hub_to_upper(int c) {
  // Masking lets a plain signed char be passed: -23 becomes 0xE9 and folds to 0xC9.
  c &= 0xFF;
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 16;
  // Subtracting 32 would give 0xDF, the sharp s, so this letter has its own line.
  if (c == 0xFF) return 0x9F;
  return c;
}

int hub_to_lower(int c) {
  c &= 0xFF;
  // The range stops at 0xDE, which leaves the sharp s at 0xDF unchanged.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 16;
  if (c == 0x9F) return 0xFF;
  return c;
}

const char* hub_next_char(const char* text) { return text && *text ? text + 1 : text; }
const char* hub_prev_char(const char* start, const char* at) { return at > start ? at - 1 : start; }

int hub_file_exists(const char* path) {
  struct stat s {};
  return path && stat(path, &s) == 0 && S_ISREG(s.st_mode) ? 1 : 0;
}

void hub_huge_copy(void* to, const void* from, int64_t count) {
  if (to && from && count > 0) std::memmove(to, from, static_cast<std::size_t>(count));
}

void hub_radio_group(TK_WINDOW chosen, const TK_WINDOW* group, int16_t count) {
  if (group && count > 0) _WIN_CHECK_RADIO_BUTTON(chosen, group, count);
}

int hub_clipboard_put_text(const char* text) {
  if (!text) return 0;
  return tk_clipboard_put(CB_TEXT, nullptr, text, static_cast<int32_t>(std::string(text).size()));
}

int32_t hub_clipboard_get_text(char* buffer, int32_t size) {
  // The first call passes no buffer and only learns the length, which sizes the copy taken next.
  const int32_t whole = tk_clipboard_get(CB_TEXT, nullptr, nullptr, 0);
  if (whole < 0) return -1;
  std::vector<char> all(static_cast<std::size_t>(whole) + 1, '\0');
  tk_clipboard_get(CB_TEXT, nullptr, all.data(), whole);
  if (buffer && size > 0) {
    // One byte is kept for the zero: with 6 bytes on the clipboard and a size of 4, n is 3. The
    // return value is still 6, so a caller can see the cut and ask again.
    const int32_t n = whole < size - 1 ? whole : size - 1;
    std::copy(all.begin(), all.begin() + n, buffer);
    buffer[n] = '\0';
  }
  return whole;
}

void hub_set_box_observer(HUB_BOX_OBSERVER observer) { box_observer = observer; }
int hub_box_showing(void) { return showing; }

int hub_fold_char(int c) { return hub_to_upper(c); }

// Works in place because the write position never passes the read position: a blank is written
// only after at least one was read. "  a  b " becomes "a b". Only spaces count as blanks; tabs
// stay.
void hub_clean_label(char* text) {
  if (!text) return;
  char* out = text;
  bool blank = false;
  for (const char* p = text; *p; ++p) {
    if (*p == ' ') {
      // A blank is only remembered here and written before the next word, so leading and trailing
      // ones vanish.
      blank = out != text;
      continue;
    }
    if (blank) *out++ = ' ';
    blank = false;
    *out++ = *p;
  }
  *out = '\0';
}

void hub_finish_text(char* text) {
  if (!text) return;
  std::size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  text[n] = '\0';
}

}  // extern "C"
