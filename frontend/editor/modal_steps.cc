// The steps of scripted modal dialogs (see modal_steps.h):
//   set ID TEXT      types TEXT into edit ID (its old text is cleared first)
//   press ID         presses button, check box or radio button ID
//   choose ID INDEX  selects entry INDEX of list ID
//   answer N         the next box is answered with button N
//   show ID          records the control's text and state
//   list ID          records the entries of list ID and its selection
//   title            records the dialog's title
#include "frontend/editor/modal_steps.h"

#include <cstdlib>
#include <deque>
#include <memory>

#include "frontend/editor/editor_front_end.h"
#include "frontend/editor/editor_script.h"
#include "platform/toolkit/toolkit_driver.h"

namespace zevo::editor {
namespace {

struct Block {
  EditorFrontEnd* front_end = nullptr;
  std::int16_t resource = 0;
  std::vector<std::string> steps;
};

// Blocks live until the session ends (the toolkit keeps their address).
std::deque<std::unique_ptr<Block>>& blocks() {
  static std::deque<std::unique_ptr<Block>> all;
  return all;
}

bool still_open(TK_WINDOW dialog) {
  TK_SLIST list = _LIST_WINDOWS();
  bool open = false;
  for (std::int32_t i = 0, n = _SLIST_COUNT(list); i < n; ++i) {
    intptr_t data = 0;
    _SLIST_GET(list, i, &data);
    if (static_cast<TK_WINDOW>(data) == dialog) open = true;
  }
  _SLIST_FREE(list);
  return open;
}

std::string state_of(TK_WINDOW ctl) {
  std::string s = tk_is_enabled(ctl) ? "enabled" : "disabled";
  if (tk_get_check(ctl)) s += " checked";
  return s;
}

void run_step(Block& b, TK_WINDOW dialog, const std::vector<std::string>& w) {
  EditorFrontEnd& fe = *b.front_end;
  const std::string& verb = w[0];
  const std::int16_t id = w.size() > 1 ? static_cast<std::int16_t>(std::atoi(w[1].c_str())) : 0;
  const TK_WINDOW ctl = id != 0 ? tk_control_by_id(dialog, id) : 0;
  const std::string where = "dialog " + std::to_string(b.resource) + " ";
  if (verb == "answer") {
    tk_queue_ask(static_cast<std::int16_t>(w.size() > 1 ? std::atoi(w[1].c_str()) : 0));
    return;
  }
  if (verb == "title") {
    char title[300] = {};
    tk_get_text(dialog, title, sizeof title);
    fe.record(where + "title \"" + title + "\"");
    return;
  }
  if (!ctl) {
    fe.record(where + "has no control " + (w.size() > 1 ? w[1] : std::string("?")));
    return;
  }
  if (verb == "set") {
    tk_set_text(ctl, "");
    tk_post_control_text(ctl, w.size() > 2 ? w[2].c_str() : "");
  } else if (verb == "press") {
    if (!tk_is_enabled(ctl)) fe.record(where + "control " + w[1] + " is disabled");
    tk_post_control_press(ctl);
  } else if (verb == "choose") {
    tk_post_control_select(ctl, static_cast<std::int16_t>(w.size() > 2 ? std::atoi(w[2].c_str()) : 0), 0);
  } else if (verb == "show") {
    char text[300] = {};
    tk_get_text(ctl, text, sizeof text);
    fe.record(where + w[1] + " \"" + text + "\" " + state_of(ctl));
  } else if (verb == "list") {
    std::string line = where + "list " + w[1] + ":";
    for (std::int16_t i = 0, n = tk_list_count(ctl); i < n; ++i) {
      char text[300] = {};
      tk_list_text(ctl, i, text, sizeof text);
      line += std::string(" [") + text + "]";
    }
    line += " selected " + std::to_string(_WIN_LIST_GET_SEL_INDEX(ctl)) + " " + state_of(ctl);
    fe.record(line);
  } else {
    fe.record(where + "no such step: " + verb);
  }
}

void run_block(TK_WINDOW dialog, void* data) {
  Block& b = *static_cast<Block*>(data);
  for (const std::string& step : b.steps) {
    if (!still_open(dialog)) {
      b.front_end->record("dialog " + std::to_string(b.resource) + " closed before: " + step);
      return;
    }
    const std::vector<std::string> words = step_words(step);
    if (words.empty()) continue;
    run_step(b, dialog, words);
    b.front_end->settle();
  }
}

}  // namespace

void queue_modal_steps(EditorFrontEnd& front_end, std::int16_t resource, std::vector<std::string> steps,
                       const std::string& queued_by) {
  auto block = std::make_unique<Block>();
  block->front_end = &front_end;
  block->resource = resource;
  block->steps = std::move(steps);
  tk_queue_modal(resource, run_block, block.get(), queued_by.c_str());
  blocks().push_back(std::move(block));
}

}  // namespace zevo::editor
