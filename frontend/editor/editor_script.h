// Scripted editor sessions (.zes): one step a line, run when the engine
// waits for a command and no request of the editor is outstanding; console
// lines go to the engine, the other steps work the editor's window as a user
// would, answer what blocks, and print what they show as "| " records.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace zevo::editor {

class EditorFrontEnd;

class Script {
 public:
  // LINES of the script file NAME (includes are read beside it).
  Script(EditorFrontEnd& front_end, std::string name, std::vector<std::string> lines);

  // Runs the settings and strings before the first other step.
  void run_prelude();
  // Runs steps until one gives the engine LINE (true). False when a step
  // ran that gives no line (the caller lets the engine's side go on), with
  // ENDED set once the script is over or a step failed.
  bool next(std::string& line, bool& ended);
  bool failed() const { return failed_; }
  // The editor answered a close request (true: the window closes).
  void close_answered(bool closes) { last_close_ = closes ? 1 : 0; }

 private:
  bool run(const std::string& step, std::string& line, bool& console);
  bool fail(const std::string& step, const std::string& reason);
  bool show(const std::string& step, const std::vector<std::string>& words);

  EditorFrontEnd& front_end_;
  std::string name_;
  std::vector<std::string> lines_;
  std::size_t at_ = 0;
  bool failed_ = false;
  int last_close_ = -1;
  std::chrono::steady_clock::time_point start_;
  std::map<std::string, std::chrono::steady_clock::time_point> clocks_;
  std::int32_t frames_seen_ = 0;  // the cell pane's frames shown at the last clock
};

// The words of a step: blanks separate them; a word in double quotes holds
// blanks (\" a quote).
std::vector<std::string> step_words(const std::string& step);

}  // namespace zevo::editor
