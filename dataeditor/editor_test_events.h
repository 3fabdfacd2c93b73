// Engine events for the editor's tests: event NUMBER with DATA handed to the
// main window as the front end hands it over (E_COMMAND, tag 7000).
#pragma once

#include <cstdint>
#include <vector>

#include "dataeditor/editor_instance.h"

namespace zevo::grid {

inline void send_engine_event(TK_WINDOW main, int number, std::vector<std::uint8_t> data = {}) {
  IntraEvent ev;
  ev.number = static_cast<std::int16_t>(number);
  ev.data = data.empty() ? nullptr : data.data();
  ev.data_size = static_cast<std::int32_t>(data.size());
  TK_EVENT command{};
  command.type = E_COMMAND;
  command.v.cmd.tag = kIntraCommandTag;
  _UIEVMAIN(main, &command, &ev);
}

}  // namespace zevo::grid
