// Clipboard text pasted into the grid of an editor over a real session: the
// editor's front end runs the engine in this process with a short script
// that makes a few cases, puts the current cell where the input says,
// pastes, perhaps undoes the paste, and lists the data with DUMP; the text
// is what another program left on the clipboard.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dataeditor/editor_instance.h"
#include "frontend/editor/editor_front_end.h"
#include "frontend/editor/editor_resources.h"
#include "frontend/editor/editor_script.h"
#include "frontend/front_end_texts.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"
#include "tests/fuzz/editor_inputs.h"

namespace zevo::fuzz::editor {
namespace {

std::string contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string all;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) all.append(buffer, n);
  return all;
}

// The data the text is pasted over, by the choice's low two bits (the
// last: a file of one variable and no cases).
std::vector<std::string> data_lines(int choice) {
  switch (choice & 3) {
    case 0:
      return {"> DATA LIST FREE / A (F8.2) B (F8.2) S (A8).", "> BEGIN DATA", "> 1 2 x", "> 3 4 yy", "> 5 6 zzz",
              "> END DATA.", "> EXECUTE."};
    case 1:
      return {"> DATA LIST FREE / D (DATE11) T (A3) N (DOLLAR8.2).", "> BEGIN DATA", "> 01-JAN-1990 ab 1",
              "> 15-MAR-2001 c 2.5", "> END DATA.", "> EXECUTE."};
    case 2:
      return {"> SET COMPRESS ON.", "> DATA LIST FREE / L (A20) N (F8.2).", "> BEGIN DATA",
              "> abcdefghijklmnopqrst 1", "> u 2", "> END DATA.", "> EXECUTE."};
    default:
      return {"> DATA LIST FREE / X (F8.2).", "> BEGIN DATA", "> END DATA.", "> EXECUTE."};
  }
}

}  // namespace

std::string paste(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return {};
  const int choice = data[0];
  // Another program's text ends at its first NUL.
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text.resize(std::strlen(text.c_str()));
  // Without text there is nothing to paste: the menu item is disabled.
  if (text.empty()) return {};
  std::vector<std::string> lines = data_lines(choice);
  const int column = 1 + (choice >> 2) % 4, row = 1 + (choice >> 4) % 4;
  lines.push_back(choice & 0x40 ? "current " + std::to_string(column) + " " + std::to_string(row) + " " +
                                      std::to_string(column + 1) + " " + std::to_string(row + 1)
                                : "current " + std::to_string(column) + " " + std::to_string(row));
  lines.push_back("menu 10024");
  lines.push_back("show status");
  if (choice & 0x80) lines.push_back("menu 10020");
  lines.push_back("> DUMP.");

  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (!out || !err) std::abort();
  // A toolkit of its own for each session: the headless back end keeps a
  // log of everything drawn for as long as it runs.
  tk_stop();
  if (tk_start("headless") != 0) std::abort();
  zevo::editor::register_resources();
  tk_set_box_observer([](const char*, const char*, const char*) {});
  link::reset();
  grid::forget_instance();
  link::keep_settings_in_memory();
  std::string listing;
  bool script_failed = false, session_failed = false;
  {
    zevo::editor::EditorFrontEnd fe(nullptr, false, out, err);
    zevo::editor::Script script(fe, "paste.zes", std::move(lines));
    fe.set_script(&script);
    script.run_prelude();
    if (!fe.open_window(640, 480)) std::abort();
    hub_clipboard_put_text(text.c_str());
    fe.run_session(nullptr, frontend::kFrontEndVersion, "zevo", frontend::front_end_texts());
    script_failed = script.failed();
    session_failed = fe.session_failed();
  }
  grid::forget_instance();
  link::reset();
  listing = contents(out);
  const std::string errors = contents(err);
  std::fclose(out);
  std::fclose(err);
  // Every step ran, the engine ended its session normally, and the data
  // still list after the paste.
  const bool listed = listing.find("Dump of the current active file.") != std::string::npos;
  if (script_failed || session_failed || (!listed && (choice & 3) != 3)) {
    std::fprintf(stderr, "the paste session failed (script %d, session %d)\n%s\n%s\n", script_failed,
                 session_failed, listing.c_str(), errors.c_str());
    std::abort();
  }
  // ZEVO_FUZZ_SHOW set: the listing of each session on standard error.
  if (std::getenv("ZEVO_FUZZ_SHOW")) std::fprintf(stderr, "%s\n", listing.c_str());
  return listing;
}

}  // namespace zevo::fuzz::editor
