// The front end of zevoedit: the console front end's listing and command
// line, with the data editor's window beside it. The engine's messages
// become the editor's engine events; the lines the editor queues on the
// channel reach the engine before the console's; the toolkit's events are
// pumped while the engine waits for a line and from its yield.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "frontend/console_front_end.h"
#include "platform/toolkit/toolkit.h"

namespace zevo::editor {

class Script;

// The editor's window opens at this place of the screen; a time-series
// dialog opens over it at the offset below.
inline constexpr int kWindowLeft = 40, kWindowTop = 40;
inline constexpr int kDialogOffsetX = 40, kDialogOffsetY = 60;

class EditorFrontEnd : public frontend::ConsoleFrontEnd {
 public:
  EditorFrontEnd(std::istream* input, bool interactive, std::FILE* out, std::FILE* err);
  ~EditorFrontEnd() override;

  // Opens the editor's window with a client area of WIDTH x HEIGHT.
  bool open_window(int width, int height);
  TK_WINDOW main_window() const { return main_; }
  // Opens time-series dialog DIALOG as its menu item does (over the window).
  bool open_dialog(std::int32_t dialog);
  bool window_closed() const { return closed_; }
  // Lines given to the engine first, as if typed (a command file, a GET FILE).
  void queue_console_lines(std::vector<std::string> lines);
  void set_script(Script* script) { script_ = script; }
  // Writes a transcript record ("| " and TEXT) when a script runs.
  void record(const std::string& text);
  void set_events_shown(bool shown) { events_shown_ = shown; }
  // Delivers engine event NUMBER with DATA to the editor at once.
  void deliver(std::int16_t number, std::vector<std::uint8_t> data = {});
  // Runs the toolkit until nothing is queued (and, under GTK, the windows
  // have drawn).
  void settle();
  // The request of the editor outstanding, 0 none.
  std::int32_t outstanding_request() const;

  std::int32_t get(std::int32_t type, std::span<std::uint8_t> buffer, std::int32_t& length,
                   std::int32_t& extra) override;
  std::int32_t put(const frontend::Message& message) override;
  bool has_yield() const override { return true; }
  void yield() override;

  // Where OK and Paste of a dialog a person works on the screen go.
  static void dialog_command(const std::string& command, bool run);
  // The main window's handler (the front end's part: close and quit).
  static long main_handler(TK_WINDOW win, TK_EVENT* ev);
  // The name the next save-data dialog gives (a script's savefile step).
  void set_save_answer(std::string name) { save_answer_ = std::move(name); }
  static constexpr std::int32_t kSaveDataDialog = 168;

 private:
  // The next line for the engine; false at the end of input.
  bool next_line_for_engine(std::string& line, std::int32_t& request);
  // False at the end of input, and while lines of the editor wait.
  bool read_standard_input(std::string& line);
  bool editor_lines_ready();
  void report_beeps();
  void command_ended();
  void keep_time_series_notice(std::int32_t type, const std::vector<std::uint8_t>& d);

  bool interactive_input() const { return interactive_input_; }
  // The front end's dialogs the editor asks for (the save-data dialog).
  static void dialog_command(int32_t item, int32_t a, int32_t b, int32_t c, int32_t d, int32_t dialog);

  bool interactive_input_ = false;
  bool input_done_ = false;
  bool dates_defined_ = false;
  TK_WINDOW main_ = 0;
  bool closed_ = false;
  Script* script_ = nullptr;
  bool events_shown_ = false;
  std::deque<std::string> console_lines_;
  std::string input_buffer_;
  std::string save_answer_;
  bool input_ended_ = false;
  std::int32_t request_sent_last_ = 0;  // a request whose last line the engine has
  bool idle_told_ = false;
  bool name_sent_ = false;   // the command sent the active file's name
  bool command_failed_ = false;
  bool busy_ = false;
  std::int32_t beeps_ = 0;
  std::chrono::steady_clock::time_point last_pump_{};
  std::uint32_t yields_ = 0;
  char record_[7 + 256] = {};  // the main window's app data: byte 6, the name from 7
};

}  // namespace zevo::editor
