// Test support for whole sessions through WINBASEM with the scripted front
// end and a small message-text file of the test's own (named by ZEVOERR):
// a body runs at the job loop's first get, and the test sees what the
// session sent while the body ran, or until the session ended when the
// body ended the job.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/files/file_layer_test_support.h"
#include "engine/kernel/message_file_layout.h"
#include "frontend/scripted_front_end.h"
#include "messages/message_catalogue.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"

namespace zevo::testing {

// What a session sent: console lines apart, every other message in order.
struct Sent {
  std::vector<std::string> lines;           // IPCT_CONSOLE texts
  std::vector<frontend::Message> messages;  // all other messages
  bool body_returned = false;

  std::vector<std::int32_t> types() const {
    std::vector<std::int32_t> out;
    for (const auto& m : messages) out.push_back(m.type);
    return out;
  }
  std::size_t count(std::string_view line) const {
    std::size_t n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
  }
};

class MessageFileSession : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ScratchDirectoryTest::SetUp());
    use_message_file(kCatalogue);
  }
  void TearDown() override {
    unsetenv("ZEVOERR");
    ScratchDirectoryTest::TearDown();
  }

  // The test's message file; VERSION replaces the file's version word.
  void use_message_file(const messages::Catalogue& catalogue,
                        std::int32_t version = kernel::message_file::kFileVersion) {
    std::vector<std::uint8_t> bytes =
        messages::build_message_file(catalogue, kernel::message_file::kRecordWords);
    const std::size_t at = 4 * (kernel::message_file::kVersionWord - 1);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(version >> (8 * i));
    const std::string file = path("test.err");
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    setenv("ZEVOERR", file.c_str(), 1);
  }
  void use_no_message_file() { setenv("ZEVOERR", path("none.err").c_str(), 1); }

  // Runs a session of FE; BODY runs at the first get of the job loop on a
  // fresh listing page. The result holds what was sent from the body's
  // start to its return (the listing flushed), or to the session's end when
  // the body ended the job; with no body, the whole session.
  Sent run(frontend::ScriptedFrontEnd& fe, const std::function<void()>& body = {}) {
    std::size_t first = 0, last = 0;
    bool returned = false, done = false;
    if (body) {
      fe.on_get = [&](std::int32_t) {
        if (done) return;
        done = true;
        CMNSYS.LINLFT = CMNGLB.PAGLEN;
        CMNGLB.LINREM = CMNGLB.PAGLEN;
        first = fe.messages.size();
        body();
        FCFLSH(&CMNSYS.LSTUNT);
        last = fe.messages.size();
        returned = true;
      };
    }
    fe.run();
    if (!returned) last = fe.messages.size();
    Sent sent;
    sent.body_returned = returned;
    for (std::size_t i = first; i < last; ++i) {
      if (fe.messages[i].type == IPCT_CONSOLE) {
        sent.lines.emplace_back(fe.messages[i].text());
      } else {
        sent.messages.push_back(fe.messages[i]);
      }
    }
    return sent;
  }

  static inline const messages::Catalogue kCatalogue = {
      {3, {"Text of message three."}},
      {7, {"First of three lines.", "Second of three lines.", "Third of three lines."}},
      {8, {"Text of message eight.", "It names )1 and )2."}},
      {42, {"Catastrophe: )1"}},
      {91, {"An internal check failed."}},
  };
};

}  // namespace zevo::testing
