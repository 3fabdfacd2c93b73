// The command queue: lines in blocks of the named heap "CmdQueue", linked in
// the order they were added, sent as one channel request; and the builders
// of the dictionary commands. Every line is built in a std::string, so a
// long label, three quoted missing values or a long name never cut one.
#include "dataeditor/window/command_queue.h"

#include <cstring>
#include <utility>

#include "dataeditor/editor_seams.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/manager/data_manager.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/window_seams.h"
#include "platform/zevoforms/zevoforms.h"
#include "platform/zevolink/zevolink.h"
#include "platform/zevomem/zevomem.h"

namespace zevo::grid {
namespace {

// One queued command, a block of the queue's heap. `text` is declared with one character, but
// cq_add allocates room for the whole command behind the pointer, so the size of a block never
// comes from sizeof(Line). The links are plain pointers into the heap, so clearing the heap ends
// every Line at once and q.first and q.last must be reset with it.
struct Line {
  Line* next;
  char text[1];
};

constexpr const char* kCheckpoint = "_CHECKPOINT.";

// The hold bracket of cq_begin is open. While held the channel gives the
// engine no line, so it is closed as soon as the whole batch is queued (the
// engine then runs it); cq_end closes it only when the batch never went.
bool holding = false;

// May be called at any time: the exchange clears the flag as it tests it, so cq_send and cq_end
// can both call this and link_hold_end still runs once per bracket.
void end_hold() {
  if (std::exchange(holding, false)) link_hold_end();
}

// "X" and "Z" with " TO " give "X TO Z". A last name that is null, empty or the same as the first
// gives the first name alone, so a single variable is never written as a range.
std::string name_range(const char* first, const char* last, const char* joiner) {
  std::string s = first ? first : "";
  if (last && *last && std::strcmp(last, s.c_str()) != 0) s += std::string(joiner) + last;
  return s;
}

// Dictionary positions count 8-byte words. A width of 0 (numeric) takes one word and a string
// rounds up: width 20 gives 27 / 8 = 3.
std::int32_t words_of(std::int16_t width) { return width <= 0 ? 1 : (width + 7) / 8; }

void dedata_to_queue() { de_queue_dedata(); }

}  // namespace

// The list is emptied first, before the heap its lines live in is cleared. A heap that does not
// open is not reported here; it shows as 1 from the first cq_add.
int cq_begin(CommandQueue& q) {
  q.first = q.last = nullptr;
  // A bracket left open by an earlier batch is closed before the new one opens, so one `holding`
  // flag is enough and brackets never nest.
  end_hold();
  link_hold_begin();
  holding = true;
  std::int16_t status = 0;
  q.request = link_open_request(&status);
  // A zero handle counts as failure even when the status is 0, because the rest of the queue reads
  // request 0 as "none open"; the caller then gets 1.
  if (status != 0 || q.request == 0) {
    // Nothing will end this request: the bracket is closed here.
    q.request = 0;
    end_hold();
    return status != 0 ? status : 1;
  }
  q.heap = mem_heap_open("CmdQueue");
  if (q.heap) mem_heap_clear(q.heap);
  manager::set_dedata_queue(dedata_to_queue);
  return 0;
}

// Needed after cq_send, which sets q.heap to 0 and so makes cq_add refuse. The hold bracket is not
// opened again here.
int cq_reset(CommandQueue& q) {
  q.first = q.last = nullptr;
  q.heap = mem_heap_open("CmdQueue");
  if (q.heap) mem_heap_clear(q.heap);
  return 0;
}

int cq_add(CommandQueue& q, const std::string& text) {
  if (!q.heap) return 1;
  // The block holds the link, the characters and the terminating zero: a 6-character command takes
  // sizeof(Line*) + 7 bytes.
  auto* line = static_cast<Line*>(mem_heap_alloc(sizeof(Line*) + text.size() + 1, q.heap, nullptr));
  if (!line) return 1;
  line->next = nullptr;
  std::memcpy(line->text, text.c_str(), text.size() + 1);
  // first and last are null together or set together; the tail pointer lets a line be appended
  // without walking the list.
  if (q.last)
    static_cast<Line*>(q.last)->next = line;
  else
    q.first = line;
  q.last = line;
  return 0;
}

int cq_send(CommandQueue& q, std::int32_t* request_id) {
  // Must be read before the checkpoint is added, since after that the list is never empty.
  const bool empty = q.first == nullptr;
  if (!empty) {
    if (const int r = cq_add(q, kCheckpoint); r != 0) return r;
    if (EditorInstance* e = instance()) e->data_changed = 1;
    for (Line* l = static_cast<Line*>(q.first); l; l = l->next) {
      // Only the final line, which is the checkpoint, carries the last-line flag 1.
      const int r = link_put_line(q.request, l->text, request_id, l->next == nullptr ? 1 : 0);
      if (r != 0) return r;
    }
    // Reached only when every line was accepted. A failed put returns earlier with the bracket
    // still open, and cq_end then closes it.
    end_hold();
  }
  if (q.heap) mem_heap_clear(q.heap);
  int status = 0;
  // With nothing sent there is no completion to wait for, so the request is closed here. After a
  // real batch q.request keeps its handle for the later cq_end.
  if (empty) {
    status = cq_end(q);
    q.request = 0;
  }
  q.first = q.last = nullptr;
  // A zero heap marks the batch as sent: cq_add refuses further lines until cq_begin or cq_reset,
  // and de_queue_dedata stops adding to this queue.
  q.heap = 0;
  return status;
}

// The redraw runs even when no request is open and the result is 1. The request is closed while
// the bracket is still held, and the handle is cleared whatever the close returns.
int cq_end(CommandQueue& q) {
  deferred_redraw();
  // No request open: no bracket of ours to close either.
  if (q.request == 0) return 1;
  // Lines never sent (a batch given up) go with the request.
  if (q.first && q.heap) mem_heap_clear(q.heap);
  q.first = q.last = nullptr;
  const int status = link_close_request(q.request);
  q.request = 0;
  end_hold();
  return status;
}

int cq_line_count(const CommandQueue& q) {
  int n = 0;
  for (const Line* l = static_cast<const Line*>(q.first); l; l = l->next) ++n;
  return n;
}

// INDEX counts from 0 in the order of adding; a negative index or one past the end gives an empty
// string.
std::string cq_line(const CommandQueue& q, int index) {
  for (const Line* l = static_cast<const Line*>(q.first); l; l = l->next)
    if (index-- == 0) return l->text;
  return {};
}

int cq_add_insert(CommandQueue& q, std::int16_t width, std::int32_t position, const char* name) {
  return cq_add(q, "_DIC_MOD /INSERT " + std::to_string(position) + " " + (name ? name : "") + " " +
                       std::to_string(width) + ".");
}

// Both ends are word positions and both are included, so a string must be given with its last
// word.
int cq_add_delete(CommandQueue& q, std::int32_t first, std::int32_t last) {
  return cq_add(q, "_DIC_MOD /DELETE " + std::to_string(first) + " " + std::to_string(last) + ".");
}

int cq_add_modtype(CommandQueue& q, std::int32_t position, std::int16_t width) {
  return cq_add(q, "_DIC_MOD /MODTYPE " + std::to_string(position) + " " + std::to_string(width) + ".");
}

int cq_add_rename(CommandQueue& q, const char* old_name, const char* new_name) {
  return cq_add(q, std::string("RENAME VARIABLES (") + (old_name ? old_name : "") + "=" +
                       (new_name ? new_name : "") + ").");
}

int cq_add_formats(CommandQueue& q, const char* first, const char* last, std::int16_t,
                   std::int16_t format, std::int16_t width, std::int16_t decimals) {
  return cq_add(q, "FORMATS " + name_range(first, last, " TO ") + " (" +
                       window_seam::format_text(format, width, decimals) + ").");
}

// The size of COUNT says how many texts are used, and its sign whether the first two form a range:
// -3 with 1, 5, 9 gives "(1 THRU 5 9)", 2 gives "(1 2)". A count of 0 gives "()".
int cq_add_missing(CommandQueue& q, const char* first, const char* last, std::int16_t count,
                   const char* a, const char* b, const char* c) {
  const int n = count < 0 ? -count : count;
  std::string line = "MISSING VALUES " + name_range(first, last, " TO ") + " (";
  if (n > 0) line += a ? a : "";
  if (n > 1) {
    if (count < 0) line += " THRU";
    line += " ";
    line += b ? b : "";
  }
  if (n > 2) {
    line += " ";
    line += c ? c : "";
  }
  return cq_add(q, line + ").");
}

// One command spread over several lines: the header without a period, one line per label, then the
// period alone. The separate period means the loop need not know which label is the last one
// written.
int cq_add_value_labels(CommandQueue& q, const char* first, const char* last,
                        std::int16_t string_width, std::int16_t format, const LabelList* labels) {
  cq_add(q, "VALUE LABELS " + name_range(first, last, " TO ") + " ");
  for (std::int32_t i = 0; labels && i < labels->count; ++i) {
    std::uint8_t value[8] = {};
    // A value text that does not convert is left out together with its label; the others still go.
    if (!window_seam::text_to_value(string_width, format, labels->values[i], value)) continue;
    const char* label = labels->labels[i] ? labels->labels[i] : "";
    cq_add(q, " " + window_seam::command_value(string_width, value) + " " +
                  window_seam::quote(label, std::strlen(label)));
  }
  cq_add(q, ".");
  return 0;
}

int cq_add_variable_label(CommandQueue& q, const char* name, const char* label) {
  const char* l = label ? label : "";
  return cq_add(q, std::string("VARIABLE LABELS ") + (name ? name : "") + " " +
                       window_seam::quote(l, std::strlen(l)) + ".");
}

// The data manager's copy is about to change: its first change queues
// "_DEDATA." ahead of the dictionary command that changes it.
void data_changes() { manager::fdm_mark_modified(matrix::the_view()); }

// data_changes comes first so that "_DEDATA." stands ahead of the insert in the queue. The two
// results are or-ed, so a nonzero result means either step failed, not which one.
int de_insert_variable(CommandQueue& q, std::int16_t width, std::int32_t position, const char* name) {
  data_changes();
  const int r = cq_add_insert(q, width, position, name);
  return r | manager::fdm_log_insert_variable(matrix::the_view(), position, width);
}

// FIRST and LAST are variable indexes, turned into word positions here. All lookups come before
// data_changes, so a failed one leaves the queue and the data manager untouched.
int de_delete_variables(CommandQueue& q, std::int32_t first, std::int32_t last) {
  std::int32_t from = 0, to = 0;
  std::int16_t width = 0;
  if (!link_variable_position(1, first, &from) || !link_variable_position(1, last, &to) ||
      !link_variable_width(1, last, &width))
    return 1;
  // Moves the end to the last word of a string: at position 5 with width 20 it becomes 5 + 3 - 1 =
  // 7.
  if (width > 0) to += words_of(width) - 1;
  data_changes();
  const int r = cq_add_delete(q, from, to);
  manager::fdm_log_delete_variables(matrix::the_view(), from, to);
  return r;
}

// INDEX finds the dictionary record, while POSITION is the word position used in the command and
// the log. A missing record or an unchanged width returns 0 with nothing queued.
int de_change_type(CommandQueue& q, std::int32_t index, std::int32_t position, std::int16_t width,
                   std::int16_t format_type, std::int16_t format_width, std::int16_t format_decimals) {
  const std::uint8_t* record = link_variable_record(1, index);
  if (!record) return 0;
  const std::int16_t old_width = record[LINK_REC_WIDTH];
  if (old_width == width) return 0;
  data_changes();
  cq_add_modtype(q, position, width);
  int type = 0, fw = 0, fd = 0;
  // The log gets the format of the numeric side: the current print format when a number becomes a
  // string, the caller's format when a string becomes a number, and zeros between two strings.
  if (old_width == 0) {
    type = record[LINK_REC_PRINT];
    fw = record[LINK_REC_PRINT + 1];
    fd = record[LINK_REC_PRINT + 2];
  } else if (width == 0) {
    type = format_type;
    fw = format_width;
    fd = format_decimals;
  }
  return manager::fdm_log_change_type(matrix::the_view(), position, old_width, width, type, fw, fd);
}

std::string de_missing_value_text(bool string, std::int16_t format, const char* text) {
  if (!text || !*text) return {};
  std::string t = text;
  bool raw = false;
  // Formats 33 to 37 are completed like format 3 but returned without quotes: "7" gives 7. with no
  // quotes around it.
  if (format >= 33 && format <= 37) {
    format = 3;
    raw = true;
  }
  // The range keywords must stay unquoted. For a string variable the same letters are an ordinary
  // value and are quoted below.
  if (!string && (t == "LOWEST" || t == "LO" || t == "HIGHEST" || t == "HI")) return t;
  if (format == 5 || format == 17 || format == 4) {
    const char d = forms_decimal_char();
    // A number with neither decimal character nor exponent gets the decimal character: 12 becomes
    // "12." when that is a point, while 1e3 stays as it is.
    if (t.find(d) == std::string::npos && t.find_first_of("eE") == std::string::npos) t += d;
  } else if (format == 32) {
    if (t.find(',') == std::string::npos) t += ",";
  } else if (format == 3) {
    if (t.find('.') == std::string::npos) t += ".";
  }
  return raw ? t : window_seam::quote(t.c_str(), t.size());
}

int de_set_missing(CommandQueue& q, std::int16_t string, std::int16_t format, const char* first,
                   const char* last, std::int16_t count, const char* a, const char* b, const char* c) {
  const std::string ta = de_missing_value_text(string != 0, format, a);
  const std::string tb = de_missing_value_text(string != 0, format, b);
  const std::string tc = de_missing_value_text(string != 0, format, c);
  return cq_add_missing(q, first, last, count, ta.c_str(), tb.c_str(), tc.c_str());
}

int de_rename_variable(CommandQueue& q, const char* old_name, const char* new_name) {
  return cq_add_rename(q, old_name, new_name);
}

int de_set_formats(CommandQueue& q, const char* first, const char* last, std::int16_t unused,
                   std::int16_t format, std::int16_t width, std::int16_t decimals) {
  return cq_add_formats(q, first, last, unused, format, width, decimals);
}

int de_set_value_labels(CommandQueue& q, const char* first, const char* last,
                        std::int16_t string_width, std::int16_t format, const LabelList* labels) {
  // cq_add_value_labels converts each value into an 8-byte buffer, so wider strings are turned
  // away here, with 0 and nothing queued.
  if (string_width > 8) return 0;
  return cq_add_value_labels(q, first, last, string_width, format, labels);
}

int de_set_variable_label(CommandQueue& q, const char* name, const char* label) {
  return cq_add_variable_label(q, name, label);
}

int de_insert_position(std::int32_t index, std::int32_t* position, std::int16_t* width,
                       std::int16_t new_width) {
  if (!position || !width || index < 0) return 1;
  // Steps past the variable just placed, whose position and width the caller passes in: position 5
  // and width 4 give 6. The result 1 tells this apart from a position read from the dictionary.
  if (index == 0) {
    *position += words_of(*width);
    *width = new_width;
    return 1;
  }
  const std::int32_t variables = link_dict_count(1, 0);
  if (index > variables + 1) return 1;
  std::int32_t p = 1;
  if (variables > 0 && index > 1) {
    std::int32_t before = 0;
    std::int16_t w = 0;
    if (!link_variable_position(1, index - 1, &before) || !link_variable_width(1, index - 1, &w))
      return 1;
    // The new variable starts right after the one before it: a string of width 20 at position 2
    // takes words 2 to 4, giving 5.
    p = before + words_of(w);
  }
  *position = p;
  *width = new_width;
  return 0;
}

void de_queue_dedata() {
  EditorInstance* e = instance();
  // Both fields are tested because each covers a different state: after cq_send the request is
  // open but the heap is 0, and after cq_end the heap may still be set but the request is 0.
  if (e && e->queue.request != 0 && e->queue.heap != 0) {
    cq_add(e->queue, "_DEDATA.");
    return;
  }
  link_submit_command("_DEDATA.");
}

}  // namespace zevo::grid
