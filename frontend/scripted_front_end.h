// A front end driven by a script, for tests: it answers gets from queued
// answers, records every message the engine puts with its bytes, and lets a
// test act inside any callback (end the session, damage memory, count).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frontend/front_end.h"

namespace zevo::frontend {

class ScriptedFrontEnd : public FrontEnd {
 public:
  struct Answer {
    std::int32_t result = 0;
    std::vector<std::uint8_t> bytes;
  };

  // Queues the answer to the next get of TYPE. A get with nothing queued is
  // answered "nothing" (result 1).
  void queue_answer(std::int32_t type, Answer answer);
  // Queues an input line (IPCT_LINE, result 0).
  void queue_line(std::string_view line);

  std::int32_t get(std::int32_t type, std::span<std::uint8_t> buffer, std::int32_t& length,
                   std::int32_t& extra) override;
  std::int32_t put(const Message& message) override;
  void reset_channel() override { ++resets; }
  std::int16_t offer_setting(std::int16_t code, std::string_view key,
                             std::string_view value) override;
  void flush(std::int16_t n) override { flushes.push_back(n); }
  bool has_yield() const override { return own_yield; }
  void yield() override { ++yields; }

  // Runs a session with this front end's texts under MODULE.
  std::int32_t run(const char* options = nullptr,
                   zevo_version_record version = kFrontEndVersion,
                   std::string_view module = "SCRIPTED");

  // The messages put of TYPE, in order.
  std::vector<Message> of_type(std::int32_t type) const;

  // Settings of the script.
  win::StringTable texts;       // string resources of the module
  std::int32_t put_result = 0;  // what every put returns
  std::int16_t setting_answer = 1;
  bool own_yield = false;
  std::function<void(const Message&)> on_put;  // after the message is recorded
  std::function<void(std::int32_t type)> on_get;  // before a get is answered

  // What happened.
  std::vector<Message> messages;
  std::vector<std::int32_t> gets;
  std::vector<std::pair<std::int16_t, std::string>> settings;
  std::vector<std::int16_t> flushes;
  int resets = 0;
  int yields = 0;

 private:
  std::map<std::int32_t, std::deque<Answer>> answers_;
};

}  // namespace zevo::frontend
