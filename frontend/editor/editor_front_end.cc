// zevoedit's front end: engine messages to engine events, the channel's
// lines to the engine, the toolkit pumped while the engine waits.
#include "frontend/editor/editor_front_end.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "dataeditor/editor_instance.h"
#include "dataeditor/manager/data_manager.h"
#include "dataeditor/window/editor_window.h"
#include "engine/blocks/locale_block.h"
#include "frontend/editor/editor_resources.h"
#include "frontend/editor/editor_script.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/win/code_pages.h"
#include "platform/zevoforms/zevoforms.h"
#include "platform/zevolink/zevolink.h"
#include "tsdialogs/dialog_sessions.h"
#include "zevo/conversion.h"
#include "zevo/frontend_link.h"

namespace zevo::editor {
namespace {

EditorFrontEnd* the_front_end = nullptr;

std::vector<std::uint8_t> int32_bytes(std::int32_t v) {
  std::vector<std::uint8_t> d(4);
  std::memcpy(d.data(), &v, 4);
  return d;
}

std::vector<std::uint8_t> variable_event(std::int32_t number) {
  std::vector<std::uint8_t> d(5, 0);
  d[0] = 1;
  std::memcpy(d.data() + 1, &number, 4);
  return d;
}

std::int32_t read32(const std::vector<std::uint8_t>& d, std::size_t at) {
  std::int32_t v = 0;
  if (d.size() >= at + 4) std::memcpy(&v, d.data() + at, 4);
  return v;
}

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

// The variable number of the variable at case position ENTRY, 0 none.
std::int32_t number_at(std::int32_t entry) { return link_variable_by_id(1, entry); }

}  // namespace

EditorFrontEnd::EditorFrontEnd(std::istream* input, bool interactive, std::FILE* out,
                               std::FILE* err)
    : ConsoleFrontEnd(input, interactive, out, err), interactive_input_(interactive) {
  the_front_end = this;
  beeps_ = tk_beep_count();
  // The editor's data manager converts retyped values with the engine's
  // own conversions (same process).
  grid::manager::set_conversions(OBOCV, OBICV);
  forms_set_dialog_command(dialog_command);
  // A person opening a menu sees the editor's items as they are now.
  tk_set_menu_open_hook([](TK_WINDOW) {
    if (the_front_end && !the_front_end->script_) the_front_end->deliver(grid::INTRAINITMENU);
  });
}

EditorFrontEnd::~EditorFrontEnd() {
  if (the_front_end == this) {
    the_front_end = nullptr;
    forms_set_dialog_command(nullptr);
    tk_set_menu_open_hook(nullptr);
  }
}

void EditorFrontEnd::dialog_command(int32_t item, int32_t, int32_t, int32_t, int32_t, int32_t dialog) {
  EditorFrontEnd* self = the_front_end;
  if (!self || dialog != kSaveDataDialog || item != 268) return;
  // The save-data dialog: the name a script step chose, else the one a
  // person chooses in the display's file chooser.
  std::string name = std::exchange(self->save_answer_, std::string());
  if (name.empty() && !self->script_) {
    // The working file's own name is proposed when it has one.
    char chosen[4096] = {};
    if (const grid::EditorInstance* e = grid::instance())
      std::snprintf(chosen, sizeof chosen, "%s", e->file_name);
    if (tk_save_file_dialog(self->main_, "Save Data As", chosen, sizeof chosen) > 0) name = chosen;
  }
  if (name.empty()) {
    self->record("save-data dialog cancelled");
    return;
  }
  self->record("save-data dialog " + name);
  link_submit_command(grid::save_command(name.c_str()).c_str());
}

long EditorFrontEnd::main_handler(TK_WINDOW win, TK_EVENT* ev) {
  EditorFrontEnd* self = the_front_end;
  // An accelerator chooses an item without opening its menu: the menu state
  // is brought up to date when an item is chosen too (a script's menu step
  // does it before).
  if (ev->type == E_COMMAND && ev->v.cmd.tag != grid::kIntraCommandTag && self && !self->script_)
    self->deliver(grid::INTRAINITMENU);
  if (ev->type == E_COMMAND && ev->v.cmd.tag == kCloseItem) {
    tk_post_close(win);
    return 0;
  }
  if (ev->type == E_COMMAND && self) {
    if (const std::int32_t dialog = time_series_dialog(ev->v.cmd.tag); dialog != 0) {
      self->open_dialog(dialog);
      return 0;
    }
  }
  const long result = _UIEVMAIN(win, ev, nullptr);
  if (ev->type == E_CLOSE) {
    if (self && self->script_) self->script_->close_answered(result != 0);
    if (result != 0) _CLOSE_WINDOW(win);
  }
  if (ev->type == E_DESTROY && self && win == self->main_) self->closed_ = true;
  return result;
}

bool EditorFrontEnd::open_window(int width, int height) {
  TK_RCT r{kWindowTop, kWindowLeft, static_cast<int16_t>(kWindowTop + height),
           static_cast<int16_t>(kWindowLeft + width)};
  main_ = _CREATE_WINDOW(W_DOC, &r, "", kEditorMenuBar, 0,
                         TK_WF_HSCROLL | TK_WF_VSCROLL | TK_WF_SIZE, TK_EM_ALL, main_handler,
                         reinterpret_cast<intptr_t>(record_));
  if (main_ == 0) return false;
  tk_set_client_size(main_, static_cast<int16_t>(width), static_cast<int16_t>(height));
  grid::set_title();
  settle();
  // On a display the first step waits until the window has been shown
  // (two seconds at most).
  if (std::string_view(tk_backend()) == "gtk")
    for (int i = 0; i < 100 && tk_frames_shown(main_) == 0; ++i) tk_pump(i > 10);
  settle();
  return true;
}

// OK of a dialog a person works gives the engine its lines; Paste shows
// them on the console.
void EditorFrontEnd::dialog_command(const std::string& command, bool run) {
  EditorFrontEnd* self = the_front_end;
  if (!self) return;
  std::vector<std::string> lines = tide::command_lines(command);
  for (std::string& l : lines) l = win::cp1252_to_utf8(l);
  if (run) {
    self->queue_console_lines(std::move(lines));
    return;
  }
  for (const std::string& l : lines) std::fputs((l + "\n").c_str(), self->out());
  std::fflush(self->out());
}

bool EditorFrontEnd::open_dialog(std::int32_t dialog) {
  tide::set_command_sink(dialog_command);
  return tide::open_dialog(dialog, main_ != 0, static_cast<int16_t>(kWindowLeft + kDialogOffsetX),
                           static_cast<int16_t>(kWindowTop + kDialogOffsetY));
}

void EditorFrontEnd::settle() {
  for (int i = 0; i < 3; ++i) tk_pump(0);
  report_beeps();
}

std::int32_t EditorFrontEnd::outstanding_request() const {
  const grid::EditorInstance* e = grid::instance();
  return e ? e->request_id : 0;
}

void EditorFrontEnd::queue_console_lines(std::vector<std::string> lines) {
  for (auto& l : lines) console_lines_.push_back(std::move(l));
}

void EditorFrontEnd::record(const std::string& text) {
  if (!script_) return;
  std::fflush(stderr);
  std::string line = win::cp1252_to_utf8("| " + text);
  line += '\n';
  std::fputs(line.c_str(), out());
}

void EditorFrontEnd::report_beeps() {
  const std::int32_t now = tk_beep_count();
  for (; beeps_ < now; ++beeps_) record("beep");
}

void EditorFrontEnd::deliver(std::int16_t number, std::vector<std::uint8_t> data) {
  if (events_shown_) {
    const char* name = grid::intra_event_name(number);
    std::string text = "event " + std::to_string(number) + " " + (name ? name : "(unknown)");
    if (number == grid::INTRADLOCK) {
      const std::int32_t w = read32(data, 0);
      if (w >= 1 && w <= 3) text += std::string(" ") + (w == 1 ? "LOCK_DICT" : w == 2 ? "UNLK_DICT" : "LOCK_DATA");
    }
    record(text);
  }
  if (main_ == 0 || closed_) return;
  grid::IntraEvent ev;
  ev.number = number;
  ev.data = data.empty() ? nullptr : data.data();
  ev.data_size = static_cast<std::int32_t>(data.size());
  TK_EVENT command{};
  command.type = E_COMMAND;
  command.v.cmd.tag = grid::kIntraCommandTag;
  _UIEVMAIN(main_, &command, &ev);
  report_beeps();
}

void EditorFrontEnd::command_ended() {
  if (!busy_) return;
  busy_ = false;
  // The dialogs' decimal character follows SET DECIMAL, as the engine's
  // conversions do.
  forms_set_decimal_char(static_cast<char>(CMNLOC.DECPT));
  if (name_sent_ && !command_failed_) deliver(grid::INTRADESAVE, int32_bytes(0));
  name_sent_ = command_failed_ = false;
  std::vector<std::uint8_t> normal(2, 0);
  deliver(grid::INTRACURSORWAIT, normal);
}

bool EditorFrontEnd::editor_lines_ready() { return link::lines_queued() && !link::held(); }

bool EditorFrontEnd::read_standard_input(std::string& line) {
  for (;;) {
    // A dialog's OK while the input waits.
    if (!console_lines_.empty()) {
      line = std::move(console_lines_.front());
      console_lines_.pop_front();
      return true;
    }
    // The editor's batch goes before any later typed line.
    if (editor_lines_ready()) return false;
    const std::size_t end = input_buffer_.find('\n');
    if (end != std::string::npos) {
      line = input_buffer_.substr(0, end);
      input_buffer_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    if (closed_ || stop_requested) return false;
    if (input_ended_) {
      if (!input_buffer_.empty()) {
        line = std::move(input_buffer_);
        input_buffer_.clear();
        return true;
      }
      // A window a person can close outlives its standard input (started
      // from a desktop, or with < /dev/null): the session ends with it.
      if (std::string_view(tk_backend()) != "gtk") return false;
      tk_pump(1);
      report_beeps();
      if (editor_lines_ready()) return false;
      continue;
    }
    // Lines the editor queued meanwhile (a menu command) go first.
    if (editor_lines_ready()) return false;
    pollfd wait{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&wait, 1, 20);
    if (ready > 0) {
      char chunk[4096];
      const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
      if (n > 0)
        input_buffer_.append(chunk, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR)
        input_ended_ = true;
    }
    tk_pump(0);
    report_beeps();
  }
}

bool EditorFrontEnd::next_line_for_engine(std::string& line, std::int32_t& request) {
  request = 0;
  for (;;) {
    if (closed_ || stop_requested) return false;
    tk_pump(0);
    report_beeps();
    link::QueuedLine queued;
    if (link::take_line(queued)) {
      line = queued.text;
      request = queued.request;
      record("sent " + std::to_string(queued.request) + ": " + escaped(queued.text));
      if (queued.last) request_sent_last_ = queued.request;
      return true;
    }
    if (!idle_told_) {
      idle_told_ = true;
      deliver(grid::INTRAIDLE);
      continue;
    }
    if (!console_lines_.empty()) {
      line = std::move(console_lines_.front());
      console_lines_.pop_front();
      return true;
    }
    if (script_) {
      if (outstanding_request() != 0 || link::lines_queued()) {
        // The editor's batch is not done: wait for the toolkit.
        tk_pump(1);
        continue;
      }
      bool ended = false;
      if (script_->next(line, ended)) return true;
      if (ended) return false;
      continue;  // a step queued lines or changed the window
    }
    if (interactive_input()) {
      // The window stays live while a line is typed; a batch the editor
      // queued (a menu command) breaks the typing off and goes first.
      ConsoleFrontEnd::terminal_wait_hook = [] {
        tk_pump(0);
        EditorFrontEnd* self = the_front_end;
        return self && self->editor_lines_ready();
      };
      if (next_line(line)) return true;
      if (line_set_aside()) continue;
      return false;
    }
    if (read_standard_input(line)) return true;
    if (!editor_lines_ready()) return false;
  }
}

std::int32_t EditorFrontEnd::get(std::int32_t type, std::span<std::uint8_t> buffer,
                                 std::int32_t& length, std::int32_t& extra) {
  length = 0;
  switch (type) {
    case IPCT_LINE: {
      command_ended();
      // The engine asks after the last line of a request: that request is done.
      if (request_sent_last_ != 0) {
        const std::int32_t done = std::exchange(request_sent_last_, 0);
        deliver(grid::INTRAREQDONE, int32_bytes(done));
      }
      std::string line;
      std::int32_t request = 0;
      if (!next_line_for_engine(line, request)) {
        input_done_ = true;
        return 1;
      }
      idle_told_ = false;
      busy_ = true;
      deliver(grid::INTRABUSY);
      std::vector<std::uint8_t> wait(2, 0);
      wait[0] = 1;
      deliver(grid::INTRACURSORWAIT, wait);
      const std::string text = request != 0 ? line : win::utf8_to_cp1252(line);
      const std::size_t n = std::min(text.size(), buffer.size());
      std::memcpy(buffer.data(), text.data(), n);
      length = static_cast<std::int32_t>(n);
      return 0;
    }
    case IPCT_DATA: {
      std::vector<std::uint8_t> chunk;
      if (!link::take_data(chunk)) return 1;
      const std::size_t n = std::min(chunk.size(), buffer.size());
      std::memcpy(buffer.data(), chunk.data(), n);
      length = static_cast<std::int32_t>(n);
      return 0;
    }
    case IPCT_ATTN:
      if (link::take_interrupt()) return 0;
      return ConsoleFrontEnd::get(type, buffer, length, extra);
    case IPCT_STOP:
      // A window closed while the engine works stops it; closed at the
      // prompt, it is the end of the input and the job ends in order.
      if (closed_ && !input_done_) return 0;
      return ConsoleFrontEnd::get(type, buffer, length, extra);
    default:
      return ConsoleFrontEnd::get(type, buffer, length, extra);
  }
}

// The date definition, the USE range and the periodicity as the
// time-series dialogs read them from the dialog library. A periodicity is
// in effect only with a date definition or when it was set explicitly.
void EditorFrontEnd::keep_time_series_notice(std::int32_t type, const std::vector<std::uint8_t>& d) {
  if (type == IPCT_DATEVARS && d.size() >= 13) {
    FormsDateTable t{};
    t.count = std::min<std::int32_t>(read32(d, 0), 12);
    t.defined = d[12];
    for (std::int32_t k = 0; k < t.count && 13 + 12 * static_cast<std::size_t>(k + 1) <= d.size(); ++k) {
      const std::size_t at = 13 + 12 * static_cast<std::size_t>(k);
      t.entries[k] = {read32(d, at), read32(d, at + 4), read32(d, at + 8)};
    }
    dates_defined_ = t.defined != 0;
    forms_set_date_table(&t);
  } else if (type == IPCT_USE && d.size() >= 17) {
    FormsUseRange u{};
    u.count = std::min<std::int32_t>(read32(d, 0), 12);
    u.has_first = d[4];
    u.has_last = d[5];
    u.first_case = read32(d, 6);
    u.last_case = read32(d, 10);
    u.first_by_date = d[14];
    u.last_by_date = d[15];
    for (std::int32_t k = 0; k < u.count && 17 + 24 * static_cast<std::size_t>(k + 1) <= d.size(); ++k) {
      const std::size_t at = 17 + 24 * static_cast<std::size_t>(k);
      std::memcpy(&u.entries[k].first, d.data() + at, 8);
      std::memcpy(&u.entries[k].last, d.data() + at + 8, 8);
      std::memcpy(&u.entries[k].variable, d.data() + at + 16, 8);
    }
    forms_set_use_range(&u);
  } else if (type == IPCT_PERIOD && d.size() >= 5) {
    forms_set_periodicity(d[0] != 0 || dates_defined_ ? read32(d, 1) : 0);
  }
}

std::int32_t EditorFrontEnd::put(const frontend::Message& m) {
  const std::vector<std::uint8_t>& d = m.data;
  switch (m.type) {
    case IPCT_DICBEGIN:
      deliver(grid::INTRADICNEW, d);
      break;
    case IPCT_DICEND:
      deliver(grid::INTRADICENW, d);
      break;
    case IPCT_DICVOID:
      if (!d.empty()) link::dictionary_void(d[0]);
      deliver(grid::INTRADICVOID, d);
      break;
    case IPCT_VARNEW:
    case IPCT_VARCHG: {
      if (d.empty() || d[0] != 1) break;  // dictionaries 2 to 4 are not kept
      const bool change = m.type == IPCT_VARCHG;
      link::dictionary_record(1, d.data(), d.size(), change);
      const std::int32_t number = number_at(read32(d, 12));
      deliver(change ? grid::INTRADICREP : grid::INTRADICADD, variable_event(number));
      break;
    }
    case IPCT_VARDEL: {
      if (d.size() < 9 || d[0] != 1) break;
      // The report names case positions; the editor counts variables.
      const std::int32_t first_entry = read32(d, 1), last_entry = read32(d, 5);
      std::int32_t first = 0, last = 0;
      for (std::int32_t v = 1, n = link_dict_count(1, 0); v <= n; ++v) {
        std::int32_t position = 0;
        link_variable_position(1, v, &position);
        if (position >= first_entry && position <= last_entry) {
          if (first == 0) first = v;
          last = v;
        }
      }
      link::dictionary_delete(1, first_entry, last_entry);
      if (first == 0) break;
      std::vector<std::uint8_t> range(9, 0);
      range[0] = 1;
      std::memcpy(range.data() + 1, &first, 4);
      std::memcpy(range.data() + 5, &last, 4);
      deliver(grid::INTRADICDEL, range);
      break;
    }
    case IPCT_VARMOVE: {
      if (d.empty() || d[0] != 1) break;
      deliver(grid::INTRADICVOID, {1});
      for (std::int32_t v = 1, n = link_dict_count(1, 0); v <= n; ++v)
        deliver(grid::INTRADICADD, variable_event(v));
      break;
    }
    case IPCT_FILENAME:
      if (d.size() >= 5 && d[4] == 3) name_sent_ = true;
      deliver(grid::INTRADEWRK, d);
      break;
    case IPCT_WORKFILE:
      deliver(grid::INTRADEACT, d);
      break;
    case IPCT_LOCK:
      deliver(grid::INTRADLOCK, d);
      break;
    case IPCT_MACHINE:
      deliver(grid::INTRAPRINI, d);
      break;
    case IPCT_CURRENCY:
      deliver(grid::INTRAPRCCF, d);
      break;
    case IPCT_DATAREQ:
      deliver(grid::INTRADEOPN, d);
      break;
    case IPCT_FILTER:
      deliver(grid::INTRAFILTER, d);
      break;
    case IPCT_TSET:
      // The time-series dialogs' new-variable limit.
      if (d.size() >= 4) forms_set_limit_word(read32(d, 0));
      break;
    case IPCT_DATEVARS:
    case IPCT_PERIOD:
      keep_time_series_notice(m.type, d);
      break;
    case IPCT_NEWFILE:
      deliver(grid::INTRANEWDATA, d);
      break;
    case IPCT_USE:
      keep_time_series_notice(m.type, d);
      deliver(grid::INTRAUSEVAR, d);
      break;
    case IPCT_CHANGED:
      deliver(grid::INTRADESAVE, int32_bytes(1));
      break;
    case IPCT_FAILED:
      command_failed_ = true;
      break;
    case IPCT_END:
      deliver(grid::INTRAEXITNOW);
      break;
    default:
      break;
  }
  return ConsoleFrontEnd::put(m);
}

void EditorFrontEnd::yield() {
  // The engine yields often in a pass: the clock is read every 32nd time.
  if (++yields_ % 32 != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_pump_ < std::chrono::milliseconds(20)) return;
  last_pump_ = now;
  tk_pump(0);
}

}  // namespace zevo::editor
