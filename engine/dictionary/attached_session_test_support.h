// Test support: whole attached sessions of the scripted front end, each in
// a private scratch directory (ZEVOTMP), and the console lines they show.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/files/file_layer_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"

namespace zevo::dict::testing {

class AttachedSessionTest : public zevo::testing::ScratchDirectoryTest {
 protected:
  // The console lines of an attached session running LINES; ON_GET is
  // called before every get of the engine.
  static std::vector<std::string> run(const std::vector<std::string>& lines,
                                      const std::function<void(std::int32_t type)>& on_get = {}) {
    frontend::ScriptedFrontEnd fe;
    fe.on_put = [&fe](const frontend::Message& m) {
      if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
    };
    if (on_get) fe.on_get = on_get;
    for (const std::string& line : lines) fe.queue_line(line);
    fe.run();
    std::vector<std::string> console;
    for (const frontend::Message& m : fe.messages)
      if (m.type == IPCT_CONSOLE) console.emplace_back(m.text());
    return console;
  }
  // The console lines that hold TEXT.
  static std::size_t count(const std::vector<std::string>& console, const std::string& text) {
    std::size_t n = 0;
    for (const std::string& line : console) n += line.find(text) != std::string::npos;
    return n;
  }
};

}  // namespace zevo::dict::testing
