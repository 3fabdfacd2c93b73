// The scripted steps of search_print_steps.h.
#include "frontend/editor/search_print_steps.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "dataeditor/editor_instance.h"
#include "dataeditor/window/range_text.h"
#include "dataeditor/window/search_dialog.h"
#include "frontend/editor/editor_front_end.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevolink/zevolink.h"
#include "platform/zevopress/zevopress.h"

namespace zevo::editor {

// Carries out scripted steps that print, request data, work dialogs and record what the editor
// shows. search_print_step picks the branch by the step's first words and reports a step it cannot
// run through a problem text. Steps that work a control post input and then settle the front end,
// so the next step sees the result. Callbacks for print jobs, data answers and modal dialogs get
// no front end argument; they work through file-level variables instead. script_number reads the
// numbers in steps: the whole word must be decimal, so "12" and "-3" pass while "12x" and an empty
// word give nothing.
std::optional<long> script_number(const std::string& word) {
  if (word.empty()) return std::nullopt;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (*end != '\0') return std::nullopt;
  return v;
}

namespace {

// Set at the start of each search_print_step and kept afterwards, because a print job or a modal
// dialog can report after its step has returned. The front end has to outlive such callbacks.
EditorFrontEnd* recorder = nullptr;
std::vector<std::string> answered;

// Escapes tab, quote and backslash, so a"b is recorded as "a\"b"; a line break passes unchanged.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\t') out += "\\t";
    else if (c == '"' || c == '\\') out += std::string("\\") + c;
    else out += c;
  }
  return out + "\"";
}

// A negative page count marks a failed job; zero is recorded as 0 pages.
void printed(const char* path, std::int32_t pages) {
  if (!recorder) return;
  if (pages < 0)
    recorder->record(std::string("printing to ") + path + " failed");
  else
    recorder->record(std::string("printed ") + path + " " + std::to_string(pages) + " pages");
}

// Takes over the block: its text is copied while locked, then the block is unlocked and freed. The
// text is cut at each CR LF, so "1\r\n2" gives two lines, a break at the end adds an empty last
// line, and empty text gives one empty line.
void answer(std::int16_t, TK_GHANDLE block) {
  const char* text = static_cast<const char*>(_GLOCK(block));
  std::string all = text ? text : "";
  _GUNLOCK(block);
  _GFREE(block);
  for (std::size_t start = 0;;) {
    const std::size_t end = all.find("\r\n", start);
    answered.push_back(all.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
}

struct ModalPress {
  std::int16_t res, item;
};

// Runs when the queued dialog opens, and deletes the ModalPress that the modal step allocated, so
// one queued entry can serve one call.
void press_in_modal(TK_WINDOW dialog, void* data) {
  auto* p = static_cast<ModalPress*>(data);
  if (recorder) recorder->record("dialog " + std::to_string(p->res) + " opened");
  if (TK_WINDOW c = tk_control_by_id(dialog, p->item)) tk_post_control_press(c);
  delete p;
}

// The control ITEM of the open modeless dialog RES (0 with PROBLEM set).
TK_WINDOW control_of(const std::vector<std::string>& w, std::size_t at, std::string& problem, TK_WINDOW* dialog) {
  auto res = w.size() > at + 1 ? script_number(w[at]) : std::nullopt;
  auto item = w.size() > at + 1 ? script_number(w[at + 1]) : std::nullopt;
  if (!res || !item) {
    problem = "a dialog's resource and an item are needed";
    return 0;
  }
  const TK_WINDOW d = grid::modeless_dialog(static_cast<std::int16_t>(*res));
  if (dialog) *dialog = d;
  if (d == 0) {
    problem = "dialog " + w[at] + " is not open";
    return 0;
  }
  // Item 0 stands for the dialog itself; show item uses it for the title.
  if (*item == 0) return d;
  const TK_WINDOW c = tk_control_by_id(d, static_cast<std::int16_t>(*item));
  if (c == 0) problem = "dialog " + w[at] + " has no item " + w[at + 1];
  return c;
}

}  // namespace

// W must hold at least the verb. True means the step was recognized here, even when PROBLEM tells
// why it could not run; false leaves the step to the caller. PROBLEM should come in empty, since a
// step that succeeds does not generally clear it.
bool search_print_step(EditorFrontEnd& front_end, const std::vector<std::string>& w, std::string& problem) {
  const std::string& verb = w[0];
  recorder = &front_end;
  if (verb == "printto") {
    auto copies = w.size() > 2 ? script_number(w[2]) : std::optional<long>(1);
    if (w.size() < 2 || !copies || *copies < 1) {
      problem = "printto PATH [COPIES]";
      return true;
    }
    press_set_job_observer(printed);
    // The cap keeps the count within 16 bits: 40000 copies become 999.
    press_queue_answer(w[1].c_str(), static_cast<std::int16_t>(std::min<long>(*copies, 999)));
    return true;
  }
  if (verb == "request") {
    std::string item = w.size() > 1 ? w[1] : std::string();
    for (std::size_t i = 2; i < w.size(); ++i) item += " " + w[i];
    // The request is a fixed header followed by the item text and its final zero. The zeroed
    // header gets the text's offset at 4, the format at 8 and the answer procedure at 16; without
    // an item the offset stays 0. For "a b" the block is kDataRequestSize + 4 bytes long.
    std::vector<std::uint8_t> data(grid::kDataRequestSize + item.size() + 1, 0);
    const std::int32_t offset = item.empty() ? 0 : grid::kDataRequestSize;
    std::memcpy(data.data() + 4, &offset, 4);
    const std::int16_t format = 1;
    std::memcpy(data.data() + 8, &format, 2);
    const grid::DataRequestAnswer procedure = answer;
    std::memcpy(data.data() + 16, &procedure, sizeof procedure);
    std::memcpy(data.data() + grid::kDataRequestSize, item.c_str(), item.size() + 1);
    answered.clear();
    // The lines are read straight after this call, so answer has to have run by the time deliver
    // returns.
    front_end.deliver(grid::INTRADDEREQUEST, data);
    for (const std::string& line : answered) front_end.record("text " + quoted(line));
    answered.clear();
    return true;
  }
  if (verb == "modal") {
    auto res = w.size() > 3 ? script_number(w[1]) : std::nullopt;
    auto item = w.size() > 3 ? script_number(w[3]) : std::nullopt;
    if (!res || !item || w[2] != "press") {
      problem = "modal RES press ITEM";
      return true;
    }
    // Queued ahead: the press happens when the dialog opens, so this step comes before the one
    // that opens it.
    tk_queue_modal(static_cast<std::int16_t>(*res), press_in_modal,
                   new ModalPress{static_cast<std::int16_t>(*res), static_cast<std::int16_t>(*item)}, "modal step");
    return true;
  }
  if (verb == "type" || verb == "push") {
    TK_WINDOW dialog = 0;
    const TK_WINDOW c = control_of(w, 1, problem, &dialog);
    if (c == 0 || c == dialog) {
      if (c == dialog) problem = "no item 0 to work";
      return true;
    }
    if (verb == "push") {
      if (!tk_is_enabled(c)) {
        problem = "item " + w[2] + " is disabled";
        return true;
      }
      tk_post_control_press(c);
    } else {
      // Emptied as a user selects all and deletes it, then typed.
      tk_set_text(c, "");
      // A text notice made by hand follows tk_set_text, so the dialog handles the emptied edit
      // before the first key arrives.
      TK_EVENT ev{};
      ev.type = E_CONTROL;
      // Dereferenced without a test because control_of has already read the same word as a number.
      ev.v.ctl.id = static_cast<std::int16_t>(*script_number(w[2]));
      ev.v.ctl.ctl = c;
      ev.v.ctl.notice = TK_NOTICE_TEXT;
      tk_post_event(dialog, &ev);
      front_end.settle();
      std::string text = w.size() > 3 ? w[3] : std::string();
      // The step was split at blanks; its words are joined again with one blank, so wider gaps
      // need double quotes in the script.
      for (std::size_t i = 4; i < w.size(); ++i) text += " " + w[i];
      // One key at a time: each is seen before the next is typed.
      for (char ch : text) {
        const char key[2] = {ch, '\0'};
        tk_post_control_text(c, key);
        front_end.settle();
      }
    }
    front_end.settle();
    return true;
  }
  // Without the gtk backend or one of these two dialogs the step reaches the final false and is
  // left to the caller.
  if (verb == "snapshot" && w.size() == 2 && std::string(tk_backend()) == "gtk" &&
      (grid::modeless_dialog(grid::kSearchDialog) || grid::modeless_dialog(grid::kGotoDialog))) {
    // The editor's window with its dialog over it, as the screen shows them:
    // the display's picture cut to the main window.
    front_end.settle();
    auto* top = reinterpret_cast<GtkWidget*>(_GET_VALUE(front_end.main_window(), ATTR_NATIVE_WINDOW));
    if (!top || !GTK_IS_WINDOW(top)) {
      problem = "no native window to take";
      return true;
    }
    // What GTK has still to draw is drawn on its frame clock: let a few
    // frames pass before the display is read.
    for (int frame = 0; frame < 20; ++frame) {
      // Drains the waiting events without blocking; with the pause below, 20 rounds take at least
      // 200 ms.
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      gdk_display_sync(gdk_display_get_default());
      g_usleep(10000);
    }
    gint x = 0, y = 0;
    // The origin is in screen coordinates, as the crop needs: a window 800 by 600 at 40, 30 gives
    // 800x600+40+30.
    gdk_window_get_origin(gtk_widget_get_window(top), &x, &y);
    const int width = gtk_widget_get_allocated_width(top), height = gtk_widget_get_allocated_height(top);
    const std::string command = "import -window root -crop " + std::to_string(width) + "x" +
                                std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y) +
                                " +repage '" + w[1] + "'";
    if (std::system(command.c_str()) != 0) problem = "cannot take the screen into " + w[1];
    return true;
  }
  if (verb == "show" && w.size() > 2 && w[1] == "printed") {
    // The page numbers of a printed file as poppler's pdftotext reads them:
    // each page's last line.
    std::string all;
    if (FILE* p = popen(("pdftotext -layout '" + w[2] + "' - 2>/dev/null").c_str(), "r")) {
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) all.append(buffer, n);
      pclose(p);
    }
    int page = 0;
    // pdftotext ends a page with a form feed, so text after the last one is no page.
    for (std::size_t start = 0, ff; (ff = all.find('\f', start)) != std::string::npos; start = ff + 1) {
      std::string text = all.substr(start, ff - start);
      while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
      // "Title\n\n   12" leaves "12"; a blank page leaves an empty text, since erasing up to npos
      // clears it all.
      std::string last = text.substr(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1);
      last.erase(0, last.find_first_not_of(' '));
      front_end.record("page " + std::to_string(++page) + " " + quoted(last));
    }
    if (page == 0) front_end.record("no pages in " + w[2]);
    return true;
  }
  if (verb == "show" && w.size() > 1 && w[1] == "switches") {
    for (std::int16_t tag : {11707, 11708, 11709}) {
      char text[80] = {};
      const int state = tk_menu_state(front_end.main_window(), tag, text, sizeof text);
      std::string shown;
      for (const char* c = text; *c; ++c)
        if (*c != '~') shown += *c;
      // Bit 2 means checked. A negative state is ruled out first, since -1 & 2 is not zero either.
      front_end.record("menu " + std::to_string(tag) + (state >= 0 && (state & 2) ? " checked " : " unchecked ") +
                       quoted(shown));
    }
    return true;
  }
  if (verb == "show" && w.size() > 1 && w[1] == "fonts") {
    const grid::EditorInstance* e = grid::instance();
    for (const TK_FONT_DESC* f : {&e->cell_font, &e->header_font})
      front_end.record(std::string(f == &e->cell_font ? "cell" : "header") + " font " + quoted(f->face) + " " +
                       std::to_string(f->size) + " style " + std::to_string(f->style));
    return true;
  }
  if (verb == "show" && w.size() > 3 && w[1] == "setting") {
    auto section = script_number(w[2]), key = script_number(w[3]);
    if (!section || !key) {
      problem = "show setting SECTION KEY";
      return true;
    }
    char value[300] = {};
    link_get_string_setting(static_cast<std::int32_t>(*section), static_cast<std::int32_t>(*key), value, sizeof value,
                            "(none)");
    front_end.record("setting " + w[2] + " " + w[3] + " " + quoted(value));
    return true;
  }
  if (verb == "show" && w.size() > 2 && w[1] == "lines") {
    // The lines a fresh repaint of a pane draws with a visible pen.
    const grid::EditorInstance* e = grid::instance();
    const TK_WINDOW win = w[2] == "columns" ? e->column_header.window
                          : w[2] == "rows"  ? e->row_header.window
                          : w[2] == "cells" ? e->cells.window
                                            : 0;
    if (win == 0) {
      problem = "show lines columns, rows or cells";
      return true;
    }
    // The log is emptied before the repaint is asked for and read after settle, so earlier drawing
    // is not counted.
    tk_clear_drawing_log(win);
    tk_invalidate_rect(win, nullptr);
    front_end.settle();
    std::vector<char> log(1 << 20);
    const std::int32_t n = tk_drawing_log(win, log.data(), static_cast<std::int32_t>(log.size()));
    const std::string text(log.data(), static_cast<std::size_t>(std::max(n, 0)));
    int lines = 0;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string entry = text.substr(at, end - at);
      if (entry.compare(0, 5, "line ") == 0 && entry.find(" pen 1/") != std::string::npos) ++lines;
      at = end + 1;
    }
    front_end.record("lines " + w[2] + " " + std::to_string(lines));
    return true;
  }
  if (verb == "show" && w.size() > 2 && w[1] == "rules") {
    // The ruled lines on the first page of a printed file, as poppler's
    // pdftoppm renders it at 100 dots per inch: the rows and the columns of
    // pixels that hold a dark run an inch long (no text makes one).
    const std::string page = w[2] + ".rules";
    // Without smoothing, thin rules are not blurred into light gray, and -singlefile fixes the
    // output name at PAGE.pgm, which is opened below.
    const std::string command = "pdftoppm -r 100 -gray -aa no -aaVector no -f 1 -l 1 -singlefile '" + w[2] +
                                "' '" + page + "' 2>/dev/null";
    int width = 0, height = 0, max = 0;
    std::vector<unsigned char> pixels;
    if (std::system(command.c_str()) == 0) {
      if (FILE* f = std::fopen((page + ".pgm").c_str(), "rb")) {
        if (std::fscanf(f, "P5 %d %d %d", &width, &height, &max) == 3 && width > 0 && height > 0) {
          // One whitespace byte parts the header from the pixels; left unread, it would shift the
          // picture by a pixel.
          std::fgetc(f);
          pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
          if (std::fread(pixels.data(), 1, pixels.size(), f) != pixels.size()) pixels.clear();
        }
        std::fclose(f);
      }
      std::remove((page + ".pgm").c_str());
    }
    if (pixels.empty()) {
      problem = "cannot render " + w[2];
      return true;
    }
    auto dark = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x] < 128; };
    int rows = 0, columns = 0;
    for (int y = 0; y < height; ++y) {
      int run = 0, longest = 0;
      for (int x = 0; x < width; ++x) longest = std::max(longest, run = dark(x, y) ? run + 1 : 0);
      // 100 pixels are one inch at 100 dots per inch. Pixel rows are counted, so a rule two pixels
      // thick adds 2.
      rows += longest >= 100;
    }
    for (int x = 0; x < width; ++x) {
      int run = 0, longest = 0;
      for (int y = 0; y < height; ++y) longest = std::max(longest, run = dark(x, y) ? run + 1 : 0);
      columns += longest >= 100;
    }
    front_end.record("rules " + w[2] + " across " + std::to_string(rows) + " down " + std::to_string(columns));
    return true;
  }
  if (verb == "show" && w.size() > 1 && w[1] == "current") {
    const grid::EditorInstance* e = grid::instance();
    std::string text = "current " + std::to_string(e->current_column) + " " + std::to_string(e->current_row);
    if (e->grid) {
      const std::int32_t* s = e->grid->selection;
      text += " selection " + std::to_string(s[0]) + " " + std::to_string(s[1]) + " " + std::to_string(s[2]) + " " +
              std::to_string(s[3]);
    }
    front_end.record(text);
    return true;
  }
  if (verb == "show" && w.size() > 1 && w[1] == "item") {
    TK_WINDOW dialog = 0;
    const TK_WINDOW c = control_of(w, 2, problem, &dialog);
    if (c == 0) {
      // A dialog that is not open is recorded as closed and is no failure; with the dialog open
      // and the item missing, PROBLEM stays.
      if (dialog == 0 && w.size() > 3) {
        problem.clear();
        front_end.record("item " + w[2] + " closed");
      }
      return true;
    }
    char text[300] = {};
    tk_get_text(c, text, sizeof text);
    if (c == dialog) {
      front_end.record("item " + w[2] + " 0 title " + quoted(text));
      return true;
    }
    front_end.record("item " + w[2] + " " + w[3] + (tk_is_enabled(c) ? " enabled" : " disabled") +
                     (tk_get_check(c) ? " checked" : "") + " " + quoted(text));
    return true;
  }
  return false;
}

}  // namespace zevo::editor
