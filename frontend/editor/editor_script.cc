// The steps of scripted editor sessions; see editor_script.h.
#include "frontend/editor/editor_script.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>

#include "dataeditor/clipboard/clipboard.h"
#include "dataeditor/editor_instance.h"
#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/matrix/data_matrix.h"
#include "frontend/editor/editor_front_end.h"
#include "frontend/editor/modal_steps.h"
#include "frontend/editor/search_print_steps.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/win/code_pages.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"
#include "tsdialogs/dialog_sessions.h"

namespace zevo::editor {
namespace {

// Drives a live editor session from a list of text steps and records what can be seen of it.
// next() takes the steps in turn and gives each to run(), which chooses by the first word and, for
// many verbs, posts toolkit events and lets them settle. Steps that read something, among them
// those of show(), write it through the front end's record(). The position, the step list and the
// failure flag are shared: a step may insert lines or consume those after it, and the first
// failure ends the script. run_prelude() has to run before next() if leading settings are to apply
// early.
const std::int16_t kMenuTags[] = {10005, 10006, 10009, 32265, 10020, 10021, 10022, 10024, 10025, 10102,
                                  10100, 11702, 11703, 11705, 11706, 11711, 11707, 11708, 11709};

// Puts a text in quotes for a record, with a backslash before each inner quote: a"b becomes
// "a\"b". Backslashes themselves pass unchanged; the clipboard's text goes through escaped()
// first, which doubles them.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// \t \n \r \\ of clipboard texts.
std::string unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char n = text[++i];
      out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The reverse of unescaped(), so that a clipboard text with tabs and line ends is recorded on one
// line.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

// The order is top, left, bottom, right, which is also the order the pane records show.
std::string rect_text(const TK_RCT& r) {
  return std::to_string(r.top) + " " + std::to_string(r.left) + " " + std::to_string(r.bottom) +
         " " + std::to_string(r.right);
}

struct KeyName {
  const char* name;
  std::int16_t code;
};
// The names allowed between braces in a key step. F1 to F15 are not listed, since parse_keys()
// computes their codes.
const KeyName kKeys[] = {{"Enter", '\r'},     {"Tab", '\t'},       {"Escape", 27},
                         {"Backspace", 8},    {"Delete", K_DEL},   {"Insert", K_INS},
                         {"Up", K_UP},        {"Down", K_DOWN},    {"Left", K_LEFT},
                         {"Right", K_RIGHT},  {"PageUp", K_PREV},  {"PageDown", K_NEXT},
                         {"Home", K_HOME},    {"End", K_END},      {"Space", ' '}};

// One key press to post; the modifiers apply to this key alone.
struct Key {
  std::int16_t code;
  bool shift, control;
};

// The keys of a key step; false for a name that is none.
bool parse_keys(const std::string& text, std::vector<Key>& keys) {
  // Plain characters stand for themselves and a name goes in braces: "ab{Enter}" gives three keys.
  // On false, KEYS may already hold the keys before the bad name, so the caller must not post
  // them.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      // The cast through unsigned char keeps bytes above 127 positive; a plain signed char would
      // give a negative key code.
      keys.push_back({static_cast<std::int16_t>(static_cast<unsigned char>(text[i])), false, false});
      continue;
    }
    // A doubled opening brace types one brace. A closing brace outside a name needs no doubling
    // and is typed as it is.
    if (i + 1 < text.size() && text[i + 1] == '{') {
      keys.push_back({'{', false, false});
      ++i;
      continue;
    }
    const std::size_t end = text.find('}', i);
    if (end == std::string::npos) return false;
    std::string name = text.substr(i + 1, end - i - 1);
    i = end;
    Key k{0, false, false};
    // Strips the prefixes one at a time, so they may come in either order: Ctrl+Shift+End and
    // Shift+Ctrl+End leave the same name and flags.
    for (;;) {
      if (name.rfind("Shift+", 0) == 0) {
        k.shift = true;
        name.erase(0, 6);
      } else if (name.rfind("Ctrl+", 0) == 0) {
        k.control = true;
        name.erase(0, 5);
      } else {
        break;
      }
    }
    for (const KeyName& n : kKeys)
      if (name == n.name) k.code = n.code;
    if (name.size() >= 2 && name[0] == 'F') {
      // F5 gives K_F1 + 5 - 1, the fifth code from K_F1 on. A number outside 1 to 15 leaves the
      // code 0 and so fails below.
      if (auto f = script_number(name.substr(1)); f && *f >= 1 && *f <= 15)
        k.code = static_cast<std::int16_t>(K_F1 + *f - 1);
    }
    // No table name matched and no function key either. A letter with a modifier, such as
    // {Ctrl+C}, also ends here, since letters are not in kKeys.
    if (k.code == 0) return false;
    // Shift with Tab becomes the key code K_BTAB, and the shift flag is cleared because the code
    // now carries it.
    if (k.code == '\t' && k.shift) k = {K_BTAB, false, k.control};
    // Control with Home, End and the arrows left and right are keys of their
    // own, as the toolkit gives them.
    if (k.control) {
      if (k.code == K_HOME) k.code = K_LHOME;
      else if (k.code == K_END) k.code = K_LEND;
      else if (k.code == K_LEFT) k.code = K_WLEFT;
      else if (k.code == K_RIGHT) k.code = K_WRIGHT;
    }
    keys.push_back(k);
  }
  return true;
}

// Draws the dialog's picture DIALOG_PNG over the window's picture PATH at
// the dialog's place, with a title bar and a frame as a window manager
// would give it.
bool draw_over(const std::string& path, const std::string& dialog_png) {
  // cairo returns an error surface instead of null when a file cannot be read, so both can be
  // checked by status and destroyed at the end on every path.
  cairo_surface_t* base = cairo_image_surface_create_from_png(path.c_str());
  cairo_surface_t* part = cairo_image_surface_create_from_png(dialog_png.c_str());
  bool ok = cairo_surface_status(base) == CAIRO_STATUS_SUCCESS && cairo_surface_status(part) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    constexpr int kTitle = 24;
    // The title bar lies above the dialog's offset, so the dialog's own picture, drawn at y +
    // kTitle, lands exactly at kDialogOffsetY.
    const int x = kDialogOffsetX, y = kDialogOffsetY - kTitle;
    const int width = cairo_image_surface_get_width(part), height = cairo_image_surface_get_height(part);
    cairo_t* cr = cairo_create(base);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    // A dark rectangle one pixel larger on each side. The title bar and the picture are painted
    // over it and leave just its edge as the frame, so it has to come first.
    cairo_rectangle(cr, x - 1, y - 1, width + 2, height + kTitle + 2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.86, 0.86, 0.86);
    cairo_rectangle(cr, x, y, width, kTitle);
    cairo_fill(cr);
    const std::string title = tide::dialog_title();
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 12);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, x + 10, y + 17);
    cairo_show_text(cr, title.c_str());
    cairo_set_source_surface(cr, part, x, y + kTitle);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The result replaces the window's picture in the same file.
    ok = cairo_surface_write_to_png(base, path.c_str()) == CAIRO_STATUS_SUCCESS;
  }
  cairo_surface_destroy(part);
  cairo_surface_destroy(base);
  return ok;
}

}  // namespace

// Splits a step at blanks. A word that starts with a quote runs to the next unescaped quote, or to
// the end of the step if there is none, and may hold blanks or be empty. A step of blanks gives an
// empty list.
std::vector<std::string> step_words(const std::string& step) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < step.size()) {
    while (i < step.size() && step[i] == ' ') ++i;
    if (i >= step.size()) break;
    std::string word;
    if (step[i] == '"') {
      for (++i; i < step.size() && step[i] != '"'; ++i) {
        // Just \" is undone here. Other backslashes stay in the word, so the \t of a clipboard
        // step still reaches unescaped().
        if (step[i] == '\\' && i + 1 < step.size() && step[i + 1] == '"') ++i;
        word += step[i];
      }
      ++i;
    } else {
      while (i < step.size() && step[i] != ' ') word += step[i++];
    }
    words.push_back(word);
  }
  return words;
}

// The status pane's texts since the last "show status".
std::vector<std::string>& status_shown() {
  // One list for the whole process: the sink set by the constructor appends to it, and "show
  // status" reads and empties it.
  static std::vector<std::string> texts;
  return texts;
}

// The time taken here is the starting point for the first reading of every clock name.
Script::Script(EditorFrontEnd& front_end, std::string name, std::vector<std::string> lines)
    : front_end_(front_end), name_(std::move(name)), lines_(std::move(lines)),
      start_(std::chrono::steady_clock::now()) {
  // The lambda captures nothing, so it does not depend on this Script staying alive.
  link::set_status_sink([](std::int32_t, const std::string& text) { status_shown().push_back(text); });
}

// Runs the leading setting and string steps and stops at the first other step, leaving at_ on it
// so that next() goes on from there. An include also stops it, so settings inside an included file
// run later, through next().
void Script::run_prelude() {
  for (; at_ < lines_.size(); ++at_) {
    // A reference into lines_ is enough here because neither verb run in this loop changes the
    // list.
    const std::string& step = lines_[at_];
    const std::vector<std::string> words = step_words(step);
    if (words.empty() || step[0] == '#') continue;
    if (words[0] != "setting" && words[0] != "string") return;
    std::string line;
    bool console = false;
    // fail() has set the failure flag by now, so next() will run no step and report the end.
    if (!run(step, line, console)) return;
  }
}

// Returns false so that a step can record its reason and leave in one statement. The flag is not
// cleared again here, and next() stops on it.
bool Script::fail(const std::string& step, const std::string& reason) {
  front_end_.record("step " + step + " failed: " + reason);
  failed_ = true;
  return false;
}

// True means LINE holds a console line for the engine. False with ENDED unset means the script
// waits and next() is to be called again; false with ENDED set means that it is over, by its last
// step, a failure or a closed window.
bool Script::next(std::string& line, bool& ended) {
  ended = false;
  while (at_ < lines_.size() && !failed_) {
    // A copy, not a reference: an include step inserts into lines_, which can move the strings.
    // at_ moves on before the step runs, so included lines go right after the include and a dialog
    // step reads from the line below it.
    const std::string step = lines_[at_++];
    const std::size_t first = step.find_first_not_of(' ');
    if (first == std::string::npos || step[first] == '#') continue;
    bool console = false;
    if (!run(step.substr(first), line, console)) break;
    // Checked before the closed window and the queue, so a console line is handed over at once.
    if (console) return true;
    if (front_end_.window_closed()) break;
    // A step that queued lines or opened a request waits for the engine.
    if (link::lines_queued() || front_end_.outstanding_request() != 0) return false;
  }
  // A window that closes ends the script even if steps are left; they are not run.
  if (front_end_.window_closed() && !failed_) return ended = true, false;
  // After the last step has led to a wait, ENDED is still unset; the next call finds no step left
  // and sets it here.
  ended = at_ >= lines_.size() || failed_;
  return false;
}

// STEP must hold at least one word, since the verb is read without a check; both callers skip
// blank steps. The verbs down to printto work without an editor window, and the ones after the
// window test need it. LINE and CONSOLE are set by a ">" step and by pressing OK in a time-series
// dialog.
bool Script::run(const std::string& step, std::string& line, bool& console) {
  if (step.rfind("> ", 0) == 0 || step == ">") {
    // The text after "> " goes on unchanged, with its quotes and blanks; a bare ">" gives an empty
    // line.
    line = step.size() > 2 ? step.substr(2) : std::string();
    console = true;
    return true;
  }
  const std::vector<std::string> w = step_words(step);
  const std::string& verb = w[0];
  const TK_WINDOW main = front_end_.main_window();
  grid::EditorInstance* e = grid::instance();
  // The count includes the verb, so need(2) asks for one argument.
  auto need = [&](std::size_t n) { return w.size() >= n; };

  if (verb == "include") {
    if (!need(2)) return fail(step, "no file named");
    std::string path = w[1];
    // A relative path starts from the directory of the script's name: "b.txt" named in
    // "tests/a.txt" opens "tests/b.txt". name_ does not change for included lines, so a nested
    // include is also resolved from the main script's directory.
    if (path[0] != '/') {
      const std::size_t slash = name_.rfind('/');
      if (slash != std::string::npos) path = name_.substr(0, slash + 1) + path;
    }
    std::ifstream in(path);
    if (!in) return fail(step, "cannot open " + w[1]);
    std::vector<std::string> included;
    for (std::string l; std::getline(in, l);) {
      // Takes off the carriage return of files with Windows line ends, which would otherwise
      // become part of the last word.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      included.push_back(l);
    }
    // at_ is already past the include step, so the new lines run next and the rest of the script
    // follows them.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at_), included.begin(), included.end());
    return true;
  }
  if (verb == "setting") {
    auto section = need(4) ? script_number(w[1]) : std::nullopt;
    if (!section) return fail(step, "a setting needs a section number, a key and a value");
    std::string value = w[3];
    // The words are joined again with single blanks; a value with several blanks in a row has to
    // be quoted.
    for (std::size_t i = 4; i < w.size(); ++i) value += " " + w[i];
    link::put_setting(static_cast<std::int32_t>(*section), w[2], value);
    return true;
  }
  if (verb == "string") {
    auto n = need(2) ? script_number(w[1]) : std::nullopt;
    if (!n) return fail(step, "a string needs its number");
    // With the number alone a null text is registered, which differs from an empty quoted text:
    // string 243 "" passes an empty string.
    if (w.size() == 2) {
      tk_register_string(static_cast<std::int32_t>(*n), nullptr);
    } else {
      std::string text = w[2];
      for (std::size_t i = 3; i < w.size(); ++i) text += " " + w[i];
      tk_register_string(static_cast<std::int32_t>(*n), text.c_str());
    }
    return true;
  }
  if (verb == "events") {
    if (!need(2) || (w[1] != "on" && w[1] != "off")) return fail(step, "events on or off");
    front_end_.set_events_shown(w[1] == "on");
    return true;
  }
  if (verb == "answer") {
    // Without a number the answer is button 0.
    auto n = need(2) ? script_number(w[1]) : std::optional<long>(0);
    if (!n || *n < 0 || *n > 2) return fail(step, "an answer is a button number 0 to 2");
    tk_queue_ask(static_cast<std::int16_t>(*n));
    return true;
  }
  if (verb == "font") {
    if (need(2) && w[1] == "cancel") return true;  // the font dialog is cancelled unless answered
    auto points = need(3) ? script_number(w[2]) : std::nullopt;
    if (!points) return fail(step, "a font needs a face and points");
    TK_FONT_DESC font{};
    // Fills the description from the point size first; the face and the styles are then set over
    // it.
    _SELECT_FONT(8, 0, static_cast<std::int16_t>(*points), &font);
    std::strncpy(font.face, w[1].c_str(), sizeof font.face - 1);
    for (std::size_t i = 3; i < w.size(); ++i) {
      // Styles are bits and add up: bold and italic together set 3.
      if (w[i] == "bold") font.style |= 1;
      else if (w[i] == "italic") font.style |= 2;
      else return fail(step, "a font style is bold or italic");
    }
    tk_queue_font(&font);
    return true;
  }
  if (verb == "clipboard") {
    if (!need(2)) return fail(step, "no text for the clipboard");
    std::string text = w[1];
    for (std::size_t i = 2; i < w.size(); ++i) text += " " + w[i];
    hub_clipboard_put_text(unescaped(text).c_str());
    return true;
  }
  if (verb == "pause") {
    // pause MS: the toolkit runs for MS milliseconds (other programs on the
    // display may then talk to the window, e.g. read the clipboard).
    auto ms = need(2) ? script_number(w[1]) : std::nullopt;
    if (!ms || *ms < 0) return fail(step, "pause MILLISECONDS");
    // The steady clock does not jump when the system time is set. With 0 milliseconds the loop
    // does not run at all.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(*ms);
    while (std::chrono::steady_clock::now() < until) {
      tk_pump(0);
      // A short sleep between pumps keeps the wait from using the processor fully; the pause may
      // run over by a few milliseconds.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  if (verb == "fault") {
    // Exactly three words are accepted, so a fault step with something extra fails instead of
    // raising an error by chance.
    auto n = w.size() == 3 && w[1] == "internal" ? script_number(w[2]) : std::nullopt;
    if (!n) return fail(step, "fault internal N");
    tk_raise_internal_error(static_cast<std::uint16_t>(*n));
    front_end_.settle();
    return true;
  }
  if (verb == "clock") {
    // clock NAME [frame] [us]: the time since NAME's last reading; "frame"
    // first waits (2 s at most) until the cell pane has shown a frame since
    // the last clock, "us" reads microseconds.
    if (!need(2)) return fail(step, "a clock needs a name");
    // With a name alone, begin() + 2 is the end of the list, so the search is over an empty range.
    const bool frame = std::find(w.begin() + 2, w.end(), "frame") != w.end();
    const bool micro = std::find(w.begin() + 2, w.end(), "us") != w.end();
    // The window test comes further down, so there may be no editor yet; the clock then still
    // reads, without frames.
    const TK_WINDOW cells = e ? e->cells.window : 0;
    // The wait applies to the gtk backend; with others the word "frame" has no effect.
    if (frame && cells && std::string(tk_backend()) == "gtk") {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (tk_frames_shown(cells) <= frames_seen_ && std::chrono::steady_clock::now() < limit) tk_pump(1);
    }
    const auto now = std::chrono::steady_clock::now();
    // The first reading of a name counts from the script's start, later ones from the name's own
    // last reading.
    auto since = clocks_.count(w[1]) ? clocks_[w[1]] : start_;
    clocks_[w[1]] = now;
    // Noted on every reading, also without "frame", so that a later wait looks for a frame newer
    // than this one.
    if (cells) frames_seen_ = tk_frames_shown(cells);
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - since).count();
    // Milliseconds are cut, not rounded: 1999 microseconds are recorded as 1.
    front_end_.record("clock " + w[1] + " " + std::to_string(micro ? us : us / 1000) + (micro ? " us" : ""));
    return true;
  }
  if (verb == "printto") {
    std::string problem;
    // Taken before the window test, so a script can say where printing goes while no editor is
    // open.
    search_print_step(front_end_, w, problem);
    return problem.empty() ? true : fail(step, problem);
  }
  if (main == 0 || !e) return fail(step, "the editor's window is not open");
  // The search and print steps get the first look at every verb left. A true result means the step
  // was theirs, and an empty problem that it worked; a verb they take does not reach the tests
  // below.
  if (std::string problem; search_print_step(front_end_, w, problem))
    return problem.empty() ? true : fail(step, problem);
  if (verb == "show") return show(step, w);
  if (verb == "menu") {
    auto tag = need(2) ? script_number(w[1]) : std::nullopt;
    if (!tag) return fail(step, "a menu step needs an item tag");
    char text[80];
    // This first query just finds out whether the item exists; its enabled bit is not used yet.
    if (tk_menu_state(main, static_cast<std::int16_t>(*tag), text, sizeof text) < 0)
      return fail(step, "no menu item " + w[1]);
    // Opening a menu by hand would announce it to the editor, and posting the item directly skips
    // that. The message is delivered here so the item's state is asked after the editor has had
    // the chance to set it.
    front_end_.deliver(grid::INTRAINITMENU);
    // Bit 1 of the state means enabled. A disabled item fails the step, as a user could not choose
    // it either.
    if (!(tk_menu_state(main, static_cast<std::int16_t>(*tag), text, sizeof text) & 1))
      return fail(step, "menu item " + w[1] + " is disabled");
    tk_post_menu(main, static_cast<std::int16_t>(*tag));
    front_end_.settle();
    return true;
  }
  if (verb == "close") {
    // Put back before the close is posted, so that a value from an earlier close does not remain.
    last_close_ = -1;
    tk_post_close(main);
    front_end_.settle();
    return true;
  }
  if (verb == "size") {
    auto width = need(3) ? script_number(w[1]) : std::nullopt;
    auto height = need(3) ? script_number(w[2]) : std::nullopt;
    // The limits also keep both numbers well inside the 16 bits they are cast to.
    if (!width || !height || *width < 100 || *height < 100 || *width > 4000 || *height > 4000)
      return fail(step, "a size is a width and a height from 100 to 4000");
    tk_set_client_size(main, static_cast<std::int16_t>(*width), static_cast<std::int16_t>(*height));
    front_end_.settle();
    return true;
  }
  if (verb == "key") {
    if (!need(2)) return fail(step, "no keys");
    std::vector<Key> keys;
    // Takes the raw text after the verb, not the split words, so blanks and quotes are typed as
    // well. All keys are parsed before any is posted; a wrong name therefore types nothing.
    if (!parse_keys(step.substr(step.find(' ') + 1), keys)) return fail(step, "a key name that is none");
    // The target is chosen once. All keys of the step go to that window, even if one of them moves
    // the focus; keys for the new focus belong in a step of their own.
    TK_WINDOW target = tk_focus_window();
    if (target == 0) target = main;
    for (const Key& k : keys) tk_post_key(target, k.code, k.shift, k.control);
    front_end_.settle();
    return true;
  }
  if (verb == "scroll") {
    // The order matters: a name's place plus one is the scroll code, so "line-up" is 1 and "thumb"
    // is 5.
    static const char* const kWhat[] = {"line-up", "line-down", "page-up", "page-down", "thumb"};
    if (!need(3) || (w[1] != "v" && w[1] != "h")) return fail(step, "scroll v or h and a move");
    TK_EVENT ev{};
    ev.type = static_cast<int16_t>(w[1] == "v" ? E_VSCROLL : E_HSCROLL);
    for (int i = 0; i < 5; ++i)
      if (w[2] == kWhat[i]) ev.v.scroll.what = static_cast<int16_t>(i + 1);
    // The event starts out zeroed and the codes begin at 1, so 0 means that no name matched.
    if (ev.v.scroll.what == 0) return fail(step, "no scroll move " + w[2]);
    if (ev.v.scroll.what == SC_THUMB) {
      auto pos = need(4) ? script_number(w[3]) : std::nullopt;
      if (!pos) return fail(step, "a thumb move needs its position");
      ev.v.scroll.pos = static_cast<int16_t>(*pos);
    }
    tk_post_event(main, &ev);
    front_end_.settle();
    return true;
  }
  if (verb == "wheel") {
    // One step of the mouse wheel over the cells: wheel up|down [shift].
    if (!need(2) || (w[1] != "up" && w[1] != "down")) return fail(step, "wheel up or down");
    const int shift = need(3) && w[2] == "shift" ? 1 : 0;
    // The toolkit takes a wheel step as a mouse press with a button number of its own; the point
    // lies just inside the top left corner of the cells.
    tk_post_mouse(e->cells.window, E_MOUSE_DOWN, 10, 10, w[1] == "up" ? TK_WHEEL_UP : TK_WHEEL_DOWN, shift, 0);
    front_end_.settle();
    return true;
  }
  if (verb == "click" || verb == "drag") {
    // Where a click lands: a cell, a header, the edit line.
    auto point = [&](const std::string& what, const std::string& a, TK_WINDOW& pane, TK_RCT& r) {
      const grid::GridView* g = e->grid;
      if (what == "edit") {
        // The edit line: at the given character of its text, else its start.
        pane = e->edit_line.window;
        const TK_RCT edit_rect = grid::grid_edit_rect();
        const auto at = script_number(a);
        // With left 100 and characters 8 pixels wide, position 3 gives 100 + 1 + 24 = 125. Left
        // and right are both set to this, so the middle taken later is the same 125.
        const std::int32_t x = edit_rect.left + 1 + (at ? static_cast<std::int32_t>(*at) * grid::data_font().char_width : 0);
        r = {edit_rect.top, static_cast<int16_t>(x), edit_rect.bottom, static_cast<int16_t>(x)};
        return true;
      }
      auto n = script_number(a);
      if (!n || !g) return false;
      if (what == "header") {
        pane = e->column_header.window;
        return grid::grid_header_rect(static_cast<std::int32_t>(*n), r) == 1;
      }
      if (what == "rowheader") {
        // The rectangle is computed from the top row, so a row outside the visible range is
        // refused here.
        if (*n < g->top_row || *n > g->last_visible_row) return false;
        pane = e->row_header.window;
        // With top row 10 and rows 20 pixels high, row 12 starts at 40 and ends at 59, and the
        // click lands at 49.
        const int16_t y = static_cast<int16_t>((*n - g->top_row) * g->row_height);
        r = {y, 0, static_cast<int16_t>(y + g->row_height - 1), g->row_header_width};
        return true;
      }
      return false;
    };
    TK_WINDOW pane = 0;
    TK_RCT r{};
    bool found = false;
    // Index of the word that may say right, double or shift; it depends on how many words the
    // place takes.
    std::size_t options = 0;
    if (verb == "click" && need(2) && (w[1] == "header" || w[1] == "rowheader" || w[1] == "edit")) {
      found = point(w[1], need(3) ? w[2] : std::string(), pane, r);
      // The position on the edit line is optional: in "click edit double" the option is word 2, in
      // "click edit 3 double" it is word 3.
      options = w[1] == "edit" ? (need(3) && script_number(w[2]) ? 3 : 2) : 3;
    } else if (verb == "click" && need(3)) {
      // Column first, then row, as in the other cell steps.
      auto c = script_number(w[1]), row = script_number(w[2]);
      pane = e->cells.window;
      found = c && row && grid::grid_cell_rect(static_cast<std::int32_t>(*c), static_cast<std::int32_t>(*row), r) == 1;
      options = 3;
    } else if (verb == "drag" && need(4) && (w[1] == "header" || w[1] == "border")) {
      // drag header FROM TO: across the column headers; drag border COLUMN
      // DX: the header's right border by DX pixels.
      auto a = script_number(w[2]), b = script_number(w[3]);
      TK_RCT from{}, to{};
      if (!a || !b || grid::grid_header_rect(static_cast<std::int32_t>(*a), from) != 1)
        return fail(step, "the place is not in view");
      const TK_WINDOW header = e->column_header.window;
      const int16_t y = static_cast<int16_t>((from.top + from.bottom) / 2);
      // The press is on the right edge of the header, and DX moves it from there; a negative DX
      // makes the column narrower.
      if (w[1] == "border") {
        const int16_t x = from.right;
        tk_post_mouse(header, E_MOUSE_DOWN, x, y, 0, 0, 0);
        tk_post_mouse(header, E_MOUSE_MOVE, static_cast<int16_t>(x + *b), y, 0, 0, 0);
        tk_post_mouse(header, E_MOUSE_UP, static_cast<int16_t>(x + *b), y, 0, 0, 0);
      } else {
        // The target is checked before the press is posted, so a failing step does not leave the
        // button held down.
        if (grid::grid_header_rect(static_cast<std::int32_t>(*b), to) != 1) return fail(step, "the place is not in view");
        tk_post_mouse(header, E_MOUSE_DOWN, static_cast<int16_t>((from.left + from.right) / 2), y, 0, 0, 0);
        // The pointer goes through the middle of each column in either direction: from 4 to 2 it
        // visits 4, 3 and 2. Columns without a visible header are passed over.
        const std::int32_t step_by = *b >= *a ? 1 : -1;
        for (std::int32_t c = static_cast<std::int32_t>(*a);; c += step_by) {
          TK_RCT at{};
          if (grid::grid_header_rect(c, at) == 1) {
            const int16_t x = static_cast<int16_t>((at.left + at.right) / 2);
            tk_post_mouse(header, E_MOUSE_MOVE, x, y, 0, 0, 0);
            if (c != *a) tk_post_mouse(header, E_MOUSE_MOVE, x, y, 0, 0, 0);
          }
          // Tested after the moves, so the last column is visited too, and a drag onto the same
          // column still makes one move.
          if (c == *b) break;
        }
        tk_post_mouse(header, E_MOUSE_UP, static_cast<int16_t>((to.left + to.right) / 2), y, 0, 0, 0);
      }
      front_end_.settle();
      return true;
    } else {
      return fail(step, "drag header FROM TO or drag border COLUMN DX");
    }
    if (!found) return fail(step, "the place is not in view");
    // An empty option means a plain left click.
    const std::string how = w.size() > options ? w[options] : std::string();
    const int16_t x = static_cast<int16_t>((r.left + r.right) / 2), y = static_cast<int16_t>((r.top + r.bottom) / 2);
    const int16_t button = how == "right" ? 1 : 0;
    const int shift = how == "shift" ? 1 : 0;
    // Checked before the first event is posted, so a misspelt option clicks nothing.
    if (!how.empty() && how != "right" && how != "double" && how != "shift")
      return fail(step, "a click is right, double or shift");
    tk_post_mouse(pane, E_MOUSE_DOWN, x, y, button, shift, 0);
    tk_post_mouse(pane, E_MOUSE_UP, x, y, button, shift, 0);
    // A double click is a full press and release followed by the double-click event.
    if (how == "double") tk_post_mouse(pane, E_MOUSE_DBL, x, y, button, 0, 0);
    front_end_.settle();
    return true;
  }
  if (verb == "snapshot") {
    if (!need(2)) return fail(step, "no file for the snapshot");
    // Lets pending work finish first, so that the picture shows the result of the steps before.
    front_end_.settle();
    if (!tk_snapshot_png(main, w[1].c_str())) return fail(step, "cannot write " + w[1]);
    // An open time-series dialog is drawn over the window where it shows.
    if (const TK_WINDOW dialog = tide::dialog_window(); dialog != 0) {
      // The dialog is drawn into a file of its own beside the picture, merged, and removed whether
      // or not the merge worked.
      const std::string part = w[1] + ".dialog.png";
      const bool drawn = tk_snapshot_png(dialog, part.c_str()) && draw_over(w[1], part);
      std::remove(part.c_str());
      if (!drawn) return fail(step, "cannot draw the dialog over " + w[1]);
    }
    return true;
  }
  // Reads a value through the data access calls rather than from the grid. A name or value that
  // cannot be read is recorded as "fail" and the script goes on, so scripts can also check for
  // missing ones.
  if (verb == "peek") {
    auto c = need(3) ? script_number(w[1]) : std::nullopt;
    if (!c) return fail(step, "peek CASE NAME");
    const std::int32_t v = _DEVFIND(w[2].c_str());
    const std::int32_t position = v ? _DEIDOBS(v) : 0;
    double value = 0;
    std::int16_t width = 0;
    // A width above 0 marks a string variable; the 0 set beforehand leaves the numeric path.
    if (v != 0) link_variable_width(1, v, &width);
    if (v != 0 && width > 0) {
      // A string comes back as its bytes, blank-padded.
      std::string bytes(static_cast<std::size_t>(width), ' ');
      if (_DEGETVAL(static_cast<std::int32_t>(*c), position, width, bytes.data()) != 0)
        front_end_.record("peek " + w[1] + " " + w[2] + " fail");
      else
        front_end_.record("peek " + w[1] + " " + w[2] + " " + quoted(bytes));
    } else if (v == 0 || _DEGETVAL(static_cast<std::int32_t>(*c), position, 8, &value) != 0) {
      front_end_.record("peek " + w[1] + " " + w[2] + " fail");
    } else {
      char text[40];
      // Seventeen digits are enough to give any double back exactly, so 0.1 is recorded as
      // 0.10000000000000001.
      std::snprintf(text, sizeof text, "%.17g", value);
      front_end_.record("peek " + w[1] + " " + w[2] + " " + text);
    }
    return true;
  }
  // Writes the fields directly, without mouse events, and does not settle or ask for a repaint.
  if (verb == "current") {
    // current C R [C2 R2] [columns|rows]: the current cell, and the
    // selection from it to (C2, R2), as a click and a shift click make them
    // (on the headers: whole columns or rows).
    auto c = need(3) ? script_number(w[1]) : std::nullopt, r = need(3) ? script_number(w[2]) : std::nullopt;
    if (!c || !r || *c < 1 || *r < 1 || !e || !e->grid) return fail(step, "current COLUMN ROW [COLUMN ROW]");
    // Without a second pair the selection is the one cell. "current 2 3 columns" has four words,
    // so the last one is not taken for a number.
    auto c2 = w.size() >= 5 ? script_number(w[3]) : c, r2 = w.size() >= 5 ? script_number(w[4]) : r;
    if (!c2 || !r2) return fail(step, "current COLUMN ROW [COLUMN ROW]");
    e->current_column = static_cast<std::int32_t>(*c);
    e->current_row = static_cast<std::int32_t>(*r);
    // The four numbers are first column, first row, last column and last row.
    std::int32_t* sel = e->grid->selection;
    sel[0] = static_cast<std::int32_t>(*c), sel[1] = static_cast<std::int32_t>(*r);
    sel[2] = static_cast<std::int32_t>(*c2), sel[3] = static_cast<std::int32_t>(*r2);
    // The last word decides, with or without a second pair; without the word, a flag left by an
    // earlier step is cleared.
    e->grid->whole_columns = w.back() == "columns" ? 1 : 0;
    e->grid->whole_rows = w.back() == "rows" ? 1 : 0;
    return true;
  }
  // A modal dialog holds up the step that opens it, so its answers must be queued by this block
  // beforehand.
  if (verb == "dialog") {
    // The steps up to "end" answer modal dialog ID when it opens.
    auto id = need(2) ? script_number(w[1]) : std::nullopt;
    if (!id) return fail(step, "dialog ID, then its steps and end");
    std::vector<std::string> steps;
    // Moves at_ itself, so next() does not run these lines as steps of the main script.
    // Indentation is removed, and blank and # lines are dropped.
    for (; at_ < lines_.size(); ++at_) {
      const std::size_t first = lines_[at_].find_first_not_of(' ');
      const std::string body = first == std::string::npos ? std::string() : lines_[at_].substr(first);
      if (body == "end") break;
      if (!body.empty() && body[0] != '#') steps.push_back(body);
    }
    // Without an "end" the loop has used up the rest of the script, so the step fails instead of
    // queueing all of it.
    if (at_ >= lines_.size()) return fail(step, "no end");
    ++at_;
    // The script's name and this step go along as the place to name for the queued steps.
    queue_modal_steps(front_end_, static_cast<std::int16_t>(*id), std::move(steps), name_ + ": " + step);
    return true;
  }
  if (verb == "forms") {
    auto n = need(2) ? script_number(w[1]) : std::nullopt;
    if (!n || !front_end_.open_dialog(static_cast<std::int32_t>(*n))) return fail(step, "no such dialog");
    front_end_.settle();
    return true;
  }
  // These verbs belong to an open time-series dialog; without one they fall through to the failure
  // below.
  if ((verb == "set" || verb == "press" || verb == "choose" || verb == "double") && tide::dialog_open()) {
    auto item = need(2) ? script_number(w[1]) : std::nullopt;
    if (!item) return fail(step, "an item number is needed");
    const auto id = static_cast<std::int32_t>(*item);
    if (verb == "set") {
      // Takes one word, so a text with blanks has to be quoted; without a word the item gets an
      // empty text.
      tide::set_item(id, need(3) ? w[2] : std::string());
    } else if (verb == "press") {
      std::string command;
      tide::press_item(id, command);
      std::vector<std::string> lines = tide::command_lines(command);
      // OK runs the command (one record a line); Paste only shows it.
      for (const std::string& l : lines) front_end_.record(std::string(id == 1 ? "run: " : "paste: ") + l);
      // The dialog's bytes are code page 1252 and the console lines go on as UTF-8. The first line
      // leaves through LINE and the others are queued, so a command of three lines gives one now
      // and two later. An empty command hands over nothing and the script goes on.
      if (id == 1 && !lines.empty()) {
        // The engine takes the lines one by one, before the next step.
        for (std::string& l : lines) l = win::cp1252_to_utf8(l);
        line = lines.front();
        front_end_.queue_console_lines({lines.begin() + 1, lines.end()});
        console = true;
      }
    } else {
      std::vector<std::int32_t> indexes;
      // Words that are no numbers are skipped, so the list of indexes may be empty.
      for (std::size_t k = 2; k < w.size(); ++k)
        if (auto v = script_number(w[k])) indexes.push_back(static_cast<std::int32_t>(*v));
      tide::choose_item(id, indexes, verb == "double");
    }
    return true;
  }
  if (verb == "set" || verb == "press" || verb == "choose" || verb == "double")
    return fail(step, "no dialog is open");
  if (verb == "savefile") {
    if (!need(2)) return fail(step, "savefile needs a file name");
    front_end_.set_save_answer(w[1]);
    return true;
  }
  // No verb matched. A misspelt one gets here while the editor is open; otherwise the window test
  // has already failed it.
  return fail(step, "no such step");
}

// Called after run() has found the window and the editor instance, so neither is tested again.
// Each branch records what it reads; a request it does not know fails the script.
bool Script::show(const std::string& step, const std::vector<std::string>& w) {
  if (w.size() < 2) return fail(step, "show what");
  grid::EditorInstance* e = grid::instance();
  const TK_WINDOW main = front_end_.main_window();
  const std::string& what = w[1];
  if (what == "mode") {
    front_end_.record("mode " + std::to_string(e->mode));
  } else if (what == "title") {
    char title[300] = {};
    // A file without a name shows text 243, so the title may read "Untitled" while the file record
    // below it stays empty.
    if (e->file_name[0] != '\0')
      std::snprintf(title, sizeof title, "%s", e->file_name);
    else
      _GET_RES_STR(243, title, sizeof title);
    front_end_.record("title " + quoted(title));
    front_end_.record("file " + quoted(e->file_name));
  } else if (what == "panes") {
    front_end_.record("pane edit " + rect_text(e->edit_line.rct));
    front_end_.record("pane columns " + rect_text(e->column_header.rct));
    front_end_.record("pane rows " + rect_text(e->row_header.rct));
    front_end_.record("pane cells " + rect_text(e->cells.rct));
  } else if (what == "menu") {
    for (std::int16_t tag : kMenuTags) {
      // Reads the states as they stand; unlike a menu step it does not deliver INTRAINITMENU
      // first. Items the menu does not have are left out.
      char text[80] = {};
      const int state = tk_menu_state(main, tag, text, sizeof text);
      if (state < 0) continue;
      std::string shown;
      // Removes the mark of the access key, so "Cu~t" is recorded as "Cut".
      for (const char* p = text; *p; ++p)
        if (*p != '~') shown += *p;
      front_end_.record("menu " + std::to_string(tag) + (state & 1 ? " enabled" : " disabled") +
                        (state & 2 ? " checked" : "") + " " + quoted(shown));
    }
  } else if (what == "grid") {
    const grid::GridView& g = *e->grid;
    const std::int32_t* s = g.selection;
    front_end_.record("grid columns " + std::to_string(g.left_column) + "-" +
                      std::to_string(g.last_visible_column) + " rows " + std::to_string(g.top_row) +
                      "-" + std::to_string(g.last_visible_row) + " current " +
                      std::to_string(e->current_column) + " " + std::to_string(e->current_row) +
                      " selection " + std::to_string(s[0]) + " " + std::to_string(s[1]) + " " +
                      std::to_string(s[2]) + " " + std::to_string(s[3]));
    // The texts as the grid draws them: names, then each row's number and cells.
    std::string names = "names";
    // The header texts follow "names", and each row's cells its number, with a bar before each:
    // "3|1.5|2". Just the columns and rows in view are listed.
    for (std::int32_t c = g.left_column; c <= g.last_visible_column; ++c) names += "|" + grid::grid_header_shown(c);
    front_end_.record(names);
    for (std::int32_t r = g.top_row; r <= g.last_visible_row; ++r) {
      std::string row = std::to_string(r);
      for (std::int32_t c = g.left_column; c <= g.last_visible_column; ++c) row += "|" + grid::grid_cell_shown(c, r);
      front_end_.record(row);
    }
  } else if (what == "scrollbars") {
    for (std::int16_t bar : {HSCROLL, VSCROLL}) {
      std::int16_t lo = 0, hi = 0, pos = 0;
      // A bar whose state cannot be had gives no record.
      if (!tk_scroll_state(main, bar, &lo, &hi, &pos)) continue;
      // The bar's constant is also the index of its scale, so both have to keep matching the
      // array.
      const grid::ScrollScale& scale = e->scroll_scale[bar];
      front_end_.record(std::string(bar == HSCROLL ? "scroll h" : "scroll v") + " range " + std::to_string(lo) +
                        "-" + std::to_string(hi) + " at " + std::to_string(pos) + " origin " +
                        std::to_string(scale.origin) + " shift " + std::to_string(scale.shift));
    }
  } else if (what == "drawing") {
    // The texts a fresh repaint of one pane draws, as the drawing log has them.
    const std::string pane = w.size() > 2 ? w[2] : std::string();
    const TK_WINDOW win = pane == "columns" ? e->column_header.window
                          : pane == "rows"  ? e->row_header.window
                          : pane == "cells" ? e->cells.window
                          : pane == "edit"  ? e->edit_line.window
                                            : 0;
    if (win == 0) return fail(step, "show drawing columns, rows, cells or edit");
    // Clearing the log, marking the whole pane and settling must stay in this order; otherwise
    // texts of earlier drawing would be mixed into the list.
    tk_clear_drawing_log(win);
    tk_invalidate_rect(win, nullptr);
    front_end_.settle();
    std::vector<char> log(1 << 20);
    const std::int32_t n = tk_drawing_log(win, log.data(), static_cast<std::int32_t>(log.size()));
    // A negative count is taken as an empty log, since the cast to an unsigned size would make it
    // huge.
    const std::string text(log.data(), static_cast<std::size_t>(std::max(n, 0)));
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      // The last line may lack its newline; AT then passes the end and the loop stops.
      if (end == std::string::npos) end = text.size();
      if (text.compare(at, 5, "text ") == 0) front_end_.record("drawn " + text.substr(at, end - at));
      at = end + 1;
    }
  } else if (what == "clipboard") {
    char text[4096];
    // A negative result means there is no text, which is recorded differently from an empty one.
    if (hub_clipboard_get_text(text, sizeof text) < 0)
      front_end_.record("clipboard none");
    else
      front_end_.record("clipboard text " + quoted(escaped(text)));
    // Besides the text, the editor may own the clipboard with a block of cells, whose size is
    // recorded on a second line.
    if (grid::clipboard::clipboard_is_ours()) {
      const grid::clipboard::SavedBlock* b = grid::clipboard::kept_block();
      front_end_.record("clipboard private " + std::to_string(b->rows) + "x" + std::to_string(b->columns) +
                        " cells " + std::to_string(b->cells.size()) + " bytes");
    }
  } else if (what == "status") {
    for (const std::string& text : status_shown()) front_end_.record("status " + quoted(text));
    // Emptied after recording, so the next "show status" gives just the texts that came since.
    status_shown().clear();
  } else if (what == "cell") {
    // The texts the data matrix gives for the cell: as displayed (with
    // value labels while they are shown) and as edited.
    auto c = w.size() > 3 ? script_number(w[2]) : std::nullopt;
    auto r = w.size() > 3 ? script_number(w[3]) : std::nullopt;
    if (!c || !r) return fail(step, "show cell COLUMN ROW");
    grid::matrix::DataMatrix* d = grid::matrix::the_matrix();
    const auto column = static_cast<std::int32_t>(*c), row = static_cast<std::int32_t>(*r);
    const char* text = nullptr;
    grid::matrix::dmm_cell_text(d, column, row, 1, e->value_labels_shown, &text);
    // Copied into a string at once, because the next call writes its result into the same pointer.
    // A null text is shown as empty.
    const std::string display = text ? text : "";
    grid::matrix::dmm_edit_text(d, column, row, 1, &text);
    front_end_.record("cell " + w[2] + " " + w[3] + " display " + quoted(display) + " edit " +
                      quoted(text ? text : ""));
  } else if (what == "width") {
    auto c = w.size() > 2 ? script_number(w[2]) : std::nullopt;
    if (!c) return fail(step, "show width COLUMN");
    std::int32_t width = 0;
    grid::matrix::dmm_column_width(grid::matrix::the_matrix(), static_cast<std::int32_t>(*c), &width);
    front_end_.record("width " + w[2] + " " + std::to_string(width));
  } else if (what == "selection") {
    // The same numbers as in the grid record, without the cell texts, and with the marks for whole
    // columns and rows.
    const std::int32_t* s = e->grid->selection;
    front_end_.record("current " + std::to_string(e->current_column) + " " + std::to_string(e->current_row) +
                      " selection " + std::to_string(s[0]) + " " + std::to_string(s[1]) + " " +
                      std::to_string(s[2]) + " " + std::to_string(s[3]) +
                      (e->grid->whole_columns ? " columns" : "") + (e->grid->whole_rows ? " rows" : ""));
  } else if (what == "edit") {
    // The cell editor's text, its selection (anchor and caret) and mode.
    char text[grid::kCellTextSize] = {};
    grid::uice_get_text(text);
    std::int16_t anchor = 0, caret = 0;
    grid::uice_get_selection(anchor, caret);
    const grid::GridView* g = e->grid;
    // The marks after the caret appear just when they apply, so a cell that is not being edited
    // gives a shorter record.
    front_end_.record("edit " + quoted(text) + " anchor " + std::to_string(anchor) + " caret " +
                      std::to_string(caret) + (grid::uice_overtype() ? " overtype" : "") +
                      (g && g->entry_pending ? " pending" : "") + (g && g->edit_mode ? " editing" : "") +
                      (g && !g->value_list_hidden ? " list" : ""));
  } else if (what == "dialog") {
    auto item = w.size() > 2 ? script_number(w[2]) : std::nullopt;
    if (!tide::dialog_open()) return fail(step, "no dialog is open");
    if (!item) return fail(step, "show dialog ITEM [state]");
    // With "state" the item's state is recorded unquoted, otherwise its text in quotes.
    if (w.size() > 3 && w[3] == "state")
      front_end_.record("dialog " + w[2] + " " + tide::item_state(static_cast<std::int32_t>(*item)));
    else
      front_end_.record("dialog " + w[2] + " " + quoted(tide::item_text(static_cast<std::int32_t>(*item))));
  } else {
    return fail(step, "no such thing to show");
  }
  return true;
}

}  // namespace zevo::editor
