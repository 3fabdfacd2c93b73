// zevoedit: the data editor's window over an attached session. FILE, a
// command file, runs first as if typed; a system file (.sav) is opened with
// GET FILE. Standard input stays the command line, the listing goes to
// standard output, and the session ends when the window is closed.
// --script runs a scripted editor session (headless unless --toolkit gtk).
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "frontend/editor/editor_front_end.h"
#include "frontend/editor/editor_resources.h"
#include "frontend/editor/editor_script.h"
#include "frontend/front_end_texts.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"
#include "platform/zevomem/zevomem.h"
#include "zevo/session.h"

namespace {

using zevo::editor::EditorFrontEnd;
using zevo::frontend::ConsoleFrontEnd;

// Starts the toolkit, ties signals and box observers to one EditorFrontEnd, runs a session to its
// end and turns the outcome into an exit status. Input comes from a script, from a named file
// queued as console lines, or from standard input. The order in main matters: arguments and files
// are checked before the toolkit starts, a script's prelude runs before the window opens, and file
// lines are queued before run_session. The box observers carry no context argument, so they find
// the front end through this pointer, which is null until the editor exists and again once the
// session is over.
EditorFrontEnd* front_end = nullptr;

void usage(std::FILE* stream) {
  std::fputs(
      "usage: zevoedit [FILE]\n"
      "       zevoedit --script S.zes [--toolkit gtk] [--size WxH]\n"
      "  Opens the data editor's window over an attached session. FILE, a\n"
      "  command file, runs first as if typed; a system file (.sav) is opened\n"
      "  with GET FILE. Commands typed on standard input run as in zevo, and\n"
      "  the listing goes to standard output. Closing the window ends the\n"
      "  session.\n"
      "  --script S.zes  runs a scripted editor session, headless unless\n"
      "                  --toolkit gtk; --size sets the window's client area\n"
      "                  (800x600 by default).\n"
      "  Exit status as zevo's; 3 when a script step cannot run; 1 without a\n"
      "  display.\n",
      stream);
}

// When signal_request does not take the signal, the default action is put back and the signal
// raised again, so the process ends by the signal itself and its parent can see that.
void on_signal(int signal) {
  if (!ConsoleFrontEnd::signal_request(signal)) {
    ::signal(signal, SIG_DFL);
    raise(signal);
  }
}

std::string kind_word(const char* kind) { return kind; }

// Kind "ask", number 12, text "Save?" and answer 1 give the record "box ask 12: Save? -> 1".
void box_seen(const char* kind, std::int32_t number, const char* text, int answer) {
  if (front_end)
    front_end->record("box " + kind_word(kind) + " " + std::to_string(number) + ": " + text +
                      " -> " + std::to_string(answer));
}

// Boxes the toolkit shows without the hub (the editor's error box).
void toolkit_box_seen(const char* kind, const char*, const char* text) {
  // A box of the hub is recorded by box_seen with its number and answer; recording it here too
  // would list it twice.
  if (!front_end || hub_box_showing()) return;
  const std::string k = kind;
  const std::string shown = k == "ask" ? "ask" : k;
  front_end->record("box " + shown + " 0: " + text + " -> 0");
}

// Passed to mem_set_abort_cleanup for an abort, which does not reach the removal of the temporary
// directory at the end of main.
void emergency_clean_up() {
  WINBASEKILL();
  zevo::link::remove_temp_dir();
}

bool ends_with(const std::string& text, const std::string& tail) {
  // The size test comes first because the sizes are unsigned: for "a" and ".sav" the difference
  // would wrap to a huge position and compare would throw.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* file = nullptr;
  const char* script_file = nullptr;
  std::string backend;
  int width = 800, height = 600;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--script" && i + 1 < argc) {
      script_file = argv[++i];
    } else if (a == "--toolkit" && i + 1 < argc) {
      backend = argv[++i];
    } else if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 100 || height < 100 ||
          width > 4000 || height > 4000) {
        usage(stderr);
        return 2;
      }
    } else if (a == "-h" || a == "--help") {
      usage(stdout);
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      usage(stderr);
      return 2;
    } else if (!file) {
      file = argv[i];
    } else {
      usage(stderr);
      return 2;
    }
  }
  if (file && script_file) {
    usage(stderr);
    return 2;
  }
  if (backend.empty()) backend = script_file ? "headless" : "gtk";
  if (backend != "gtk" && backend != "headless") {
    usage(stderr);
    return 2;
  }
  // Checked before tk_start, so a wrong name gives its own message and status 2 even without a
  // display.
  for (const char* named : {file, script_file}) {
    if (!named) continue;
    if (std::FILE* probe = std::fopen(named, "r")) {
      std::fclose(probe);
    } else {
      std::fprintf(stderr, "zevoedit: cannot open %s: %s\n", named, std::strerror(errno));
      return 2;
    }
  }

  if (tk_start(backend.c_str()) != 0) {
    std::fputs("zevoedit: cannot open the display\n", stderr);
    return 1;
  }
  mem_set_abort_cleanup(emergency_clean_up);
  zevo::editor::register_resources();

  struct sigaction action {};
  // sa_flags stays zero from the initializer, so without SA_RESTART a signal interrupts a blocking
  // read of standard input instead of letting it resume.
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  const bool interactive = !script_file && isatty(STDIN_FILENO);
  EditorFrontEnd editor(&std::cin, interactive, stdout, stderr);
  front_end = &editor;
  hub_set_box_observer(box_seen);
  tk_set_box_observer(toolkit_box_seen);

  // Declared after editor and so destroyed before it, which keeps the reference the script holds
  // valid.
  std::optional<zevo::editor::Script> script;
  if (script_file) {
    std::ifstream in(script_file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      // getline removes just the line feed, so the carriage return of a CRLF file is dropped here.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    zevo::link::keep_settings_in_memory();
    script.emplace(editor, script_file, std::move(lines));
    editor.set_script(&*script);
    script->run_prelude();
  }
  if (!editor.open_window(width, height)) {
    std::fputs("zevoedit: cannot open the editor's window\n", stderr);
    return 1;
  }
  if (file) {
    const std::string name = file;
    std::vector<std::string> lines;
    if (ends_with(name, ".sav") || ends_with(name, ".SAV")) {
      std::string quoted;
      for (char c : name) {
        quoted += c;
        // An apostrophe is doubled inside the quoted name: it's.sav becomes GET FILE='it''s.sav'.
        if (c == '\'') quoted += '\'';
      }
      lines.push_back("GET FILE='" + quoted + "'.");
    } else {
      std::ifstream in(name);
      for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
      }
    }
    editor.queue_console_lines(std::move(lines));
  }
  editor.run_session(nullptr, zevo::frontend::kFrontEndVersion, "zevo",
                     zevo::frontend::front_end_texts());
  // Cleared first, so that a box shown while the toolkit stops is not recorded.
  front_end = nullptr;
  hub_set_box_observer(nullptr);
  tk_set_box_observer(nullptr);
  tk_stop();
  zevo::link::remove_temp_dir();
  // A stop signal outranks script and session failures; SIGINT, number 2, gives 130.
  if (ConsoleFrontEnd::stop_signal != 0) return 128 + ConsoleFrontEnd::stop_signal;
  if (script && script->failed()) return 3;
  if (editor.session_failed()) return 1;
  return 0;
}
